/*
 * Maps a locale tag to a language by cutting it into lower-case subtags: "zh_TW.UTF-8" becomes
 * "zh" and "tw", which gives ChineseTraditional.
 */
#include "engine/locale/SystemLanguage.h"

#include <string>
#include <vector>

#include "engine/text/Strings.h"

namespace Zelt::Engine {

SystemLanguage SystemLanguageFromTag(std::string_view tag) {
    // Drop the encoding and modifier ("ja_JP.UTF-8@x").
    tag = tag.substr(0, tag.find_first_of(".@"));
    std::vector<std::string> parts;
    std::string part;
    for (char c : tag) {
        if (c == '_' || c == '-') {
            parts.push_back(ToLowerAscii(part));
            part.clear();
        } else {
            part += c;
        }
    }
    // The last subtag has no separator after it, so it is added here. This also guarantees at
    // least one part, which makes front() valid for an empty tag.
    parts.push_back(ToLowerAscii(part));
    const std::string& language = parts.front();
    if (language.empty() || language == "c" || language == "posix") return SystemLanguage::Unknown;
    if (language == "ja") return SystemLanguage::Japanese;
    if (language == "en") return SystemLanguage::English;
    if (language == "ko") return SystemLanguage::Korean;
    if (language == "fr") return SystemLanguage::French;
    if (language == "de") return SystemLanguage::German;
    if (language == "es") return SystemLanguage::Spanish;
    if (language == "zh") {
        // Scripts are searched through the whole tag before regions, so "zh-Hant-CN" is
        // ChineseTraditional although "zh-CN" is ChineseSimplified. Index 0 is the language and is
        // skipped.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "hans") return SystemLanguage::ChineseSimplified;
            if (parts[i] == "hant") return SystemLanguage::ChineseTraditional;
        }
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "cn" || parts[i] == "sg") return SystemLanguage::ChineseSimplified;
            if (parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo")
                return SystemLanguage::ChineseTraditional;
        }
        return SystemLanguage::Chinese;
    }
    return SystemLanguage::Other;
}

}  // namespace Zelt::Engine
