#pragma once
// The UI's way to the sound layer: its system cues by name, played as system sound effects.

#include <string_view>

#include "sound_settings/sound/SystemSE.h"

namespace Zelt::App::UI::UiSound {

inline constexpr std::string_view k_decision = Sound::SystemSE::k_decision;
inline constexpr std::string_view k_cancel = Sound::SystemSE::k_cancel;
inline constexpr std::string_view k_select = Sound::SystemSE::k_select;
inline constexpr std::string_view k_windowOpen = Sound::SystemSE::k_windowOpen;
inline constexpr std::string_view k_windowClose = Sound::SystemSE::k_windowClose;
inline constexpr std::string_view k_notice = Sound::SystemSE::k_notice;

// A system cue; an empty name plays nothing.
void PlaySystemSE(std::string_view cue);
// A cue named by master data (a button's click sound); an empty name plays nothing.
void PlaySE(std::string_view cue);

}  // namespace Zelt::App::UI::UiSound
