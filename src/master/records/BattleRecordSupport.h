#pragma once
// Pieces shared by the battle records: nested enumerations with name tables, glossary-backed texts
// and comma lists split once and kept.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/EnumNames.h"
#include "master/db/MstString.h"

// Declares an enumeration inside a record class from a sequence such as (InValid, -1)(A)(B); write
// ZELT_ENUM_NAMES(Record::Name, sequence) after the class so that its names can be found.
#define ZELT_MST_NESTED_ENUM(E, seq) \
    enum class E : int { ZELT_DETAIL_ENUM_DECLS_A seq() }

namespace Zelt::App::Mst::Detail {

// Glossary texts of `masterID` in the current language; "" when there is no row.
// A key taken from a record: absent finds no row.
MstString GlossaryName(const MstString& masterID);
MstString GlossaryText(const MstString& masterID);
MstString GlossaryIcon(const MstString& masterID);

// Split at every ',' with empty parts dropped and nothing trimmed; an absent text gives no items.
std::vector<std::string> SplitList(const MstString& text);

// A list field's items, split on the first read; later reads give the same object. Records are
// shared as const, so the cache is mutable; all reads happen on the main loop.
class CachedList {
public:
    const std::vector<std::string>& Get(const MstString& text) const {
        if (!m_items) m_items = SplitList(text);
        return *m_items;
    }

private:
    mutable std::optional<std::vector<std::string>> m_items;
};

}  // namespace Zelt::App::Mst::Detail
