/*
 * Finds glossary texts for records and splits comma lists. The three glossary getters share one
 * row lookup and differ only in the column they return; no result is kept, so each call searches
 * again.
 */
#include "master/records/BattleRecordSupport.h"

#include <memory>

#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst::Detail {

namespace {

// The row stays in its table, which outlives the call: no reference is taken to either.
const Class::Glossary* FindGlossary(const MstString& masterID) {
    const Tables::GlossaryTable* table = MstMemoryManager::Peek<Tables::GlossaryTable>();
    if (!table) table = MstMemoryManager::Glossary().get();  // throws before the first load
    return table->FindByMasterID(masterID).get();
}

}  // namespace

MstString GlossaryName(const MstString& masterID) {
    const auto* entry = FindGlossary(masterID);
    return entry ? entry->Name() : MstString("");
}

MstString GlossaryText(const MstString& masterID) {
    const auto* entry = FindGlossary(masterID);
    return entry ? entry->Text() : MstString("");
}

MstString GlossaryIcon(const MstString& masterID) {
    const auto* entry = FindGlossary(masterID);
    return entry ? entry->Icon() : MstString("");
}

std::vector<std::string> SplitList(const MstString& text) {
    std::vector<std::string> items;
    std::string_view rest = text.View();
    // ",A,,B" gives "A" and "B": the empty parts before A and between the two are skipped.
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        if (!item.empty()) items.emplace_back(item);
        // Has to come before the removal: npos + 1 wraps to 0, which would remove nothing and loop
        // forever.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return items;
}

}  // namespace Zelt::App::Mst::Detail
