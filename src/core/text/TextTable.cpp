/*
 * Resolves a key against the user-interface or the story string table, with both public families
 * ending in the shared GetText.
 */
#include "core/text/TextTable.h"

#include "engine/locale/LocaleService.h"

namespace Zelt::App {

std::string TextTable::GetText(std::string_view tableName, const std::string& entryName) {
    // An empty key comes back empty without asking the locale service.
    if (entryName.empty()) return entryName;
    std::string value;
    if (Engine::LocaleService::TryGetString(tableName, entryName, value)) return value;
    return entryName;
}

std::string TextTable::GetUIText(const std::string& key) { return GetText(k_uiTextTableName, key); }

std::string TextTable::GetStoryText(const std::string& key) { return GetText(k_storyTextTableName, key); }

std::optional<std::string> TextTable::GetUIText(const std::optional<std::string>& key) {
    // Only a missing key gives null; a key that is present but empty goes on to the string
    // overload and gives an empty string.
    if (!key) return std::nullopt;
    return GetUIText(*key);
}

std::optional<std::string> TextTable::GetStoryText(const std::optional<std::string>& key) {
    if (!key) return std::nullopt;
    return GetStoryText(*key);
}

}  // namespace Zelt::App
