/*
 * Finds a tutorial's pages for the current language and returns them in page order, or an empty
 * list when none match.
 */
#include "master/records/TutorialPage.h"

#include <algorithm>

#include "master/records/MasterLanguage.h"

namespace Zelt::App::Mst::Tables {

std::vector<TutorialPageTable::Ptr> TutorialPageTable::GetList(std::string_view id) const {
    std::string language = MasterLanguage::CurrentKey();
    std::vector<Ptr> pages =
        FindByTutorialIDAndLaungage({MstString::Borrow(id), MstString::Borrow(language)}).ToVector();
    // Stable, so pages with equal numbers keep the lookup's order.
    std::stable_sort(pages.begin(), pages.end(),
                     [](const Ptr& a, const Ptr& b) { return a->Page() < b->Page(); });
    return pages;
}

}  // namespace Zelt::App::Mst::Tables
