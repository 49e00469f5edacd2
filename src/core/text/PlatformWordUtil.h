#pragma once
// The word variant of a glossary text for the controller the player used last ("PS5", "Xbox",
// "Switch", "PC", "SteamDeck"): the glossary row of id + "_" + word in the current language.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/input/InputSystemManager.h"

namespace Zelt::App::PlatformWord {

class PlatformWordUtil {
public:
    using ControllerType = InputManagement::InputSystemManager::ControllerType;
    // The glossary text of a master ID in the current language, if there is a row.
    using GlossaryLookup = std::function<std::optional<std::string>(const std::string& masterId)>;

    PlatformWordUtil() = delete;

    // Any value outside the table, Invalid included, reads as "PC".
    static std::string_view WordOf(ControllerType type);
    // The word of the input manager's current controller kind; no manager is an InvalidOperationError.
    static std::string CurrentWord();
    // The text of id + "_" + the current word; when there is none, logs that ID as undefined and gives id.
    static std::string GetWord(const std::string& id);
    static std::string GetWord(const std::string& id, const GlossaryLookup& glossary);

    // The master glossary sits above this library: whoever loads it installs its lookup here.
    static void SetGlossaryLookup(GlossaryLookup glossary);
};

}  // namespace Zelt::App::PlatformWord
