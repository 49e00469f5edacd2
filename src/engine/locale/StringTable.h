#pragma once
// One string table in one locale: entries by key, read synchronously once the locale is loaded.

#include <map>
#include <string>
#include <string_view>

#include "engine/text/Unicode.h"

namespace Zelt::Engine {

class StringTable {
public:
    StringTable() = default;
    StringTable(std::string name, std::string locale)
        : m_name(std::move(name)), m_locale(std::move(locale)) {}

    const std::string& Name() const { return m_name; }
    const std::string& Locale() const { return m_locale; }
    // The stored value as it is (placeholders unformatted; an empty value stays empty).
    const std::string* Find(std::string_view key) const;
    // false when the key is taken (the first value stays).
    bool Add(std::string key, std::string value);
    std::size_t Count() const { return m_entries.size(); }
    const std::map<std::string, std::string, OrdinalComparer>& Entries() const { return m_entries; }

private:
    std::string m_name;
    std::string m_locale;
    std::map<std::string, std::string, OrdinalComparer> m_entries;
};

}  // namespace Zelt::Engine
