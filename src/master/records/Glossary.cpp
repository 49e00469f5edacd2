#include "master/records/Glossary.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "master/records/MasterLanguage.h"

namespace Zelt::App::Mst::Tables {

// The texts view the table's own characters, which live as long as the table.
struct GlossaryTable::ByKey {
    using Key = std::pair<std::string_view, std::string_view>;
    struct Hash {
        std::size_t operator()(const Key& key) const {
            const std::size_t h = std::hash<std::string_view>{}(key.first);
            return h ^ (std::hash<std::string_view>{}(key.second) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
        }
    };
    std::unordered_map<Key, std::uint32_t, Hash> rows;
};

const GlossaryTable::Ptr& GlossaryTable::FindByMasterID(std::string_view masterID) const {
    const std::string language = MasterLanguage::CurrentKey();
    if (!m_byKey) {
        auto byKey = std::make_shared<ByKey>();
        const auto& records = Records();
        byKey->rows.reserve(records.size());
        // A row without a key or a language matches no text; of two rows with one key (a table that
        // fails validation) the first is found, as the sorted key finds it.
        for (std::size_t i = 0; i < records.size(); ++i) {
            const MstString key = records[i]->MasterID();
            const MstString lang = records[i]->Laungage();
            if (key.HasValue() && lang.HasValue()) byKey->rows.emplace(ByKey::Key{key.View(), lang.View()}, static_cast<std::uint32_t>(i));
        }
        m_byKey = std::move(byKey);
    }
    const auto found = m_byKey->rows.find(ByKey::Key{masterID, language});
    return found == m_byKey->rows.end() ? NoRow() : Records()[found->second];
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
