#include "master/records/Glossary.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "master/records/MasterLanguage.h"

namespace Zelt::App::Mst::Tables {

// The keys view the table's own characters, which live as long as the table.
struct GlossaryTable::ByKey {
    std::string language;
    std::unordered_map<std::string_view, std::uint32_t> rows;
};

const GlossaryTable::ByKey& GlossaryTable::RowsIn(const std::string& language) const {
    for (const auto& byKey : m_byLanguage) {
        if (byKey->language == language) return *byKey;
    }
    auto byKey = std::make_shared<ByKey>();
    byKey->language = language;
    const auto& records = Records();
    // A row without a key or a language matches no text; of two rows with one key (a table that
    // fails validation) the first is found, as the sorted key finds it.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const MstString key = records[i]->MasterID();
        const MstString lang = records[i]->Laungage();
        if (key.HasValue() && lang.HasValue() && lang.View() == language) {
            byKey->rows.emplace(key.View(), static_cast<std::uint32_t>(i));
        }
    }
    m_byLanguage.push_back(std::move(byKey));
    return *m_byLanguage.back();
}

const GlossaryTable::Ptr& GlossaryTable::FindByMasterID(std::string_view masterID) const {
    const ByKey& byKey = RowsIn(MasterLanguage::CurrentKey());
    const auto found = byKey.rows.find(masterID);
    return found == byKey.rows.end() ? NoRow() : Records()[found->second];
}

const GlossaryTable::Ptr& GlossaryTable::NoRow() {
    static const Ptr none;
    return none;
}

bool GlossaryTable::TryFindByMasterID(std::string_view masterID, Ptr& glossary) const {
    glossary = FindByMasterID(masterID);
    return glossary != nullptr;
}

}  // namespace Zelt::App::Mst::Tables
