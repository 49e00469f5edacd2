#pragma once
// The UI's way to the sound layer: system cues by name. Until the sound subsystem plugs itself in
// through SetSink, cues go nowhere; tests install a sink to hear them.

#include <functional>
#include <string>
#include <string_view>

namespace Zelt::App::UI::UiSound {

inline constexpr std::string_view k_decision = "se_sys_Decision01";
inline constexpr std::string_view k_cancel = "se_sys_Cancel";
inline constexpr std::string_view k_select = "se_sys_Select";
inline constexpr std::string_view k_windowOpen = "se_sys_WindowOpen";
inline constexpr std::string_view k_windowClose = "se_sys_WindowClose";
inline constexpr std::string_view k_notice = "se_sys_Notice";

using Sink = std::function<void(const std::string& cue)>;

// Replaces the sink; an empty one drops every cue.
void SetSink(Sink sink);

// A system cue; an empty name plays nothing.
void PlaySystemSE(std::string_view cue);
// A cue named by master data (a button's click sound); an empty name plays nothing.
void PlaySE(std::string_view cue);

}  // namespace Zelt::App::UI::UiSound
