#pragma once
// The game's language: chosen at start-up from the system language, switched by name, and handed to
// the locale service as its locale code. The names are also the language keys of master rows and saves.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/locale/SystemLanguage.h"
#include "engine/task/Task.h"

namespace Zelt::App {

class Language {
public:
    enum class LanguageType : std::int32_t { ja = 0, en_US = 1, zh_TW = 2, zh_CN = 3 };
    using SystemLanguageSource = std::function<Engine::SystemLanguage()>;

    Language() = delete;

    static LanguageType CurrentLanguageType();
    // The name of the current language ("ja", "en_US", "zh_TW", "zh_CN").
    static std::string CurrentLanguageName();

    // Maps the system language and awaits the switch to it.
    static Engine::Task<> InitializeTask();
    // "ja", "en_US", "zh_TW", "zh_CN".
    static std::vector<std::string> GetTypeNames();
    // A name that is no LanguageType name (case-sensitive) is logged and changes nothing.
    static Engine::Task<> ChangeLanguage(std::string languageTypeName);

    // The name of a type; a value outside the enumeration gives its digits.
    static std::string GetTypeName(LanguageType type);
    static bool TryParseTypeName(std::string_view name, LanguageType& type);
    // "ja", "en-US", "zh-TW", "zh-CN"; a value outside the enumeration gives "en-US".
    static std::string GetLocaleCode(LanguageType type);
    // Japanese, simplified and traditional Chinese map to their languages; anything else to en_US.
    static LanguageType GetPlatformLanguageType(Engine::SystemLanguage language);

    // Where InitializeTask reads the system language; the default asks the application.
    static void SetSystemLanguageSource(SystemLanguageSource source);
    // For tests: ja again and the default source.
    static void ResetForTests();

private:
    static Engine::Task<> ChangeLanguage(LanguageType type);
};

}  // namespace Zelt::App
