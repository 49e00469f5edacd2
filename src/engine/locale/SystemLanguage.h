#pragma once
// The device's language as the platform reports it, and how a POSIX or BCP 47 locale tag reads.

#include <string_view>

namespace Zelt::Engine {

enum class SystemLanguage {
    Unknown,
    Japanese,
    English,
    Chinese,  // no script given
    ChineseSimplified,
    ChineseTraditional,
    Korean,
    French,
    German,
    Spanish,
    Other,
};

// "ja_JP.UTF-8", "zh-Hans-CN", "zh_TW", "en-US"...: the language, with the Chinese script from an
// explicit script subtag or else the region (CN, SG: simplified; TW, HK, MO: traditional).
// "C", "POSIX" and empty tags are Unknown.
SystemLanguage SystemLanguageFromTag(std::string_view tag);

}  // namespace Zelt::Engine
