#include "app/boot/TextLookups.h"

#include <memory>
#include <optional>
#include <string>

#include "core/text/Language.h"
#include "core/text/PlatformWordUtil.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App {

void InstallTextLookups() {
    Mst::MasterLanguage::SetProvider(&Language::CurrentLanguageName);
    PlatformWord::PlatformWordUtil::SetGlossaryLookup([](const std::string& id) -> std::optional<std::string> {
        auto glossary = Mst::MstMemoryManager::Glossary();
        std::shared_ptr<const Mst::Class::Glossary> row;
        if (!glossary || !glossary->TryFindByMasterID(id, row)) return std::nullopt;
        return std::string(row->Text().View());
    });
}

void ResetTextLookups() {
    PlatformWord::PlatformWordUtil::SetGlossaryLookup(nullptr);
    Mst::MasterLanguage::ResetProvider();
}

}  // namespace Zelt::App
