/*
 * Joins a base ID with a word for the latest controller kind and looks the result up through a
 * replaceable function. The one-argument GetWord uses the function that SetGlossaryLookup
 * installed. The controller kind is read anew at each call, so a change of controller shows in the
 * next lookup, but text already handed out stays as it was.
 */
#include "core/text/PlatformWordUtil.h"

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::PlatformWord {
namespace {

using InputManagement::InputSystemManager;

PlatformWordUtil::GlossaryLookup& InstalledGlossary() {
    static PlatformWordUtil::GlossaryLookup glossary;
    return glossary;
}

}  // namespace

std::string_view PlatformWordUtil::WordOf(ControllerType type) {
    switch (type) {
        case ControllerType::DualShockController:
            return "PS5";
        case ControllerType::XInput:
            return "Xbox";
        case ControllerType::SwitchController:
            return "Switch";
        case ControllerType::SteamDeck:
            return "SteamDeck";
        case ControllerType::KeyboardAndMouse:
        case ControllerType::Invalid:
            return "PC";
    }
    return "PC";
}

std::string PlatformWordUtil::CurrentWord() {
    InputSystemManager* manager = InputSystemManager::Instance();
    if (!manager) throw Engine::InvalidOperationError("PlatformWordUtil needs a live InputSystemManager.");
    return std::string(WordOf(manager->OnLatestControllerTypeRp().Value()));
}

std::string PlatformWordUtil::GetWord(const std::string& id) { return GetWord(id, InstalledGlossary()); }

std::string PlatformWordUtil::GetWord(const std::string& id, const GlossaryLookup& glossary) {
    // For "jump" with an XInput controller this gives "jump_Xbox". CurrentWord runs before the
    // glossary is tested, so a missing manager throws even when no lookup is installed.
    const std::string masterId = id + "_" + CurrentWord();
    // Calling an empty std::function would throw, so an uninstalled lookup is treated like a
    // missing row.
    if (glossary) {
        if (auto text = glossary(masterId)) return *text;
    }
    Engine::Log::Error(masterId + "が定義されていません");
    return id;
}

void PlatformWordUtil::SetGlossaryLookup(GlossaryLookup glossary) {
    InstalledGlossary() = std::move(glossary);
}

}  // namespace Zelt::App::PlatformWord
