#pragma once
// The system sound cues the home's scene and presenter both play.

namespace Zelt::App::Home {

inline constexpr const char* k_seDecision = "se_sys_Decision01";

}  // namespace Zelt::App::Home
