/*
 * Keeps the current language in one process-wide variable and converts between language types,
 * names, locale codes and system languages. Start-up and switching by name both end in the private
 * ChangeLanguage overload, which stores the type, selects the locale and then awaits the locale
 * service. A failed switch is logged and rethrown to the awaiting caller, while an unknown name is
 * logged and ends the task normally.
 */
#include "core/text/Language.h"

#include <array>
#include <exception>

#include "engine/app/Application.h"
#include "engine/locale/LocaleService.h"
#include "engine/runtime/Log.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::App {
namespace {

using Engine::SystemLanguage;

// Indexed by the numeric value of LanguageType, so both orders must match: zh_TW = 2 reads the
// third entry. Reordering one side alone would break GetTypeName and TryParseTypeName together.
constexpr std::array<std::string_view, 4> k_typeNames{"ja", "en_US", "zh_TW", "zh_CN"};

Language::LanguageType s_currentLanguageType = Language::LanguageType::ja;

// A function-local static is built on first use, so a source can be installed even during static
// initialisation. It starts empty, which InitializeTask tests for.
Language::SystemLanguageSource& Source() {
    static Language::SystemLanguageSource source;
    return source;
}

}  // namespace

Language::LanguageType Language::CurrentLanguageType() { return s_currentLanguageType; }

std::string Language::CurrentLanguageName() { return GetTypeName(s_currentLanguageType); }

std::vector<std::string> Language::GetTypeNames() { return {k_typeNames.begin(), k_typeNames.end()}; }

std::string Language::GetTypeName(LanguageType type) {
    const auto index = static_cast<std::int32_t>(type);
    // The signed index lets this test catch negative values too; a type of 7 falls through and
    // comes back as "7".
    if (index >= 0 && index < static_cast<std::int32_t>(k_typeNames.size()))
        return std::string(k_typeNames[index]);
    return std::to_string(index);
}

bool Language::TryParseTypeName(std::string_view name, LanguageType& type) {
    for (std::size_t i = 0; i < k_typeNames.size(); ++i) {
        if (k_typeNames[i] == name) {
            type = static_cast<LanguageType>(i);
            return true;
        }
    }
    return false;
}

std::string Language::GetLocaleCode(LanguageType type) {
    switch (type) {
        case LanguageType::ja:
            return "ja";
        case LanguageType::en_US:
            return "en-US";
        case LanguageType::zh_TW:
            return "zh-TW";
        case LanguageType::zh_CN:
            return "zh-CN";
    }
    // Reached only by a value outside the enumeration. Without a default label, a compiler that
    // checks enum switches can point out a newly added language here.
    return "en-US";
}

Language::LanguageType Language::GetPlatformLanguageType(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Japanese:
            return LanguageType::ja;
        case SystemLanguage::ChineseSimplified:
            return LanguageType::zh_CN;
        case SystemLanguage::ChineseTraditional:
            return LanguageType::zh_TW;
        default:
            return LanguageType::en_US;
    }
}

void Language::SetSystemLanguageSource(SystemLanguageSource source) { Source() = std::move(source); }

void Language::ResetForTests() {
    s_currentLanguageType = LanguageType::ja;
    Source() = nullptr;
}

Engine::Task<> Language::InitializeTask() {
    const auto& source = Source();
    const SystemLanguage system = source ? source() : Engine::Application::GetSystemLanguage();
    co_await ChangeLanguage(GetPlatformLanguageType(system));
}

Engine::Task<> Language::ChangeLanguage(std::string languageTypeName) {
    // Left uninitialised because TryParseTypeName writes it only on a match, and the failure path
    // returns without reading it.
    LanguageType type;
    if (!TryParseTypeName(languageTypeName, type)) {
        Engine::Log::Error("LanguageTypeに変換できません。" + languageTypeName);
        co_return;
    }
    co_await ChangeLanguage(type);
}

Engine::Task<> Language::ChangeLanguage(LanguageType type) {
    // Set before anything is awaited, so the latest request wins and the glossary follows at once.
    s_currentLanguageType = type;
    // Taken before the wait: another call may change the current type meanwhile, and the messages
    // below must still name this request.
    const std::string name = GetTypeName(type);
    try {
        Engine::LocaleService::SelectLocale(GetLocaleCode(type));
        co_await Engine::LocaleService::InitializationOperation();
    } catch (const Engine::OperationCanceledError&) {
        // Cancellation passes through without an error log. This handler must stay above the
        // std::exception one, which could otherwise take it for a failure.
        throw;
    } catch (const std::exception& e) {
        // The string tables keep the previous language; the master texts already follow the new one.
        Engine::Log::Error("<color=red>言語の切替に失敗：" + name + " (" + e.what() + ")</color>");
        // The stored type is not rolled back, so CurrentLanguageType reports the requested
        // language even after a failure.
        throw;
    }
    ZELT_LOG_INFO("<color=lime>言語を " + name + " に切替</color>");
}

}  // namespace Zelt::App
