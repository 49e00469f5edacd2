#pragma once
// The home stage's timelines: a character ID followed by "_idle" (a looping scene behind the menu) or
// "_transition" (the departure, which plays for its length). The stage plays only these.

#include <array>
#include <string_view>

namespace Zelt::App::Mst {

struct HomeTimeline {
    std::string_view name;
    float seconds;  // 0 for an idle scene, which loops
};

inline constexpr std::array<HomeTimeline, 8> k_homeTimelines = {{
    {"tirwen_transition", 2.5f},
    {"broch_idle", 0.0f},
    {"wisp_moth_idle", 0.0f},
    {"wisp_moth_transition", 2.5f},
    {"wisp_owl_idle", 0.0f},
    {"wisp_owl_transition", 2.5f},
    {"wisp_fox_idle", 0.0f},
    {"wisp_fox_transition", 2.5f},
}};

// The timeline of that name, or null.
inline const HomeTimeline* FindHomeTimeline(std::string_view name) {
    for (const auto& timeline : k_homeTimelines)
        if (timeline.name == name) return &timeline;
    return nullptr;
}

}  // namespace Zelt::App::Mst
