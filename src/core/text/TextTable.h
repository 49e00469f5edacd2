#pragma once
// Localised user-interface and story texts by key, from the locale service's string tables in the
// current locale. A missing entry gives the key itself; nothing is logged.

#include <optional>
#include <string>
#include <string_view>

namespace Zelt::App {

class TextTable {
public:
    static constexpr std::string_view k_uiTextTableName = "UI_TextTable";
    static constexpr std::string_view k_storyTextTableName = "Story_TextTable";

    TextTable() = delete;

    static std::string GetUIText(const std::string& key);
    static std::string GetStoryText(const std::string& key);
    // A null pointer reads as the empty key.
    static std::string GetUIText(const char* key) { return GetUIText(std::string(key ? key : "")); }
    static std::string GetStoryText(const char* key) { return GetStoryText(std::string(key ? key : "")); }
    // A null key stays null, without a lookup.
    static std::optional<std::string> GetUIText(const std::optional<std::string>& key);
    static std::optional<std::string> GetStoryText(const std::optional<std::string>& key);

private:
    static std::string GetText(std::string_view tableName, const std::string& entryName);
};

}  // namespace Zelt::App
