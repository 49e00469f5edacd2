/*
 * Lookup and insertion over an ordered map whose comparer accepts a string_view, so Find needs no
 * temporary string.
 */
#include "engine/locale/StringTable.h"

namespace Zelt::Engine {

const std::string* StringTable::Find(std::string_view key) const {
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool StringTable::Add(std::string key, std::string value) {
    return m_entries.emplace(std::move(key), std::move(value)).second;
}

}  // namespace Zelt::Engine
