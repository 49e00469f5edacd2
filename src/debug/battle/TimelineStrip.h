#pragma once
// The animation checker's timeline view: one row per output track of the playing camera timeline (the
// timeline's own marker row first, when it has markers), its clips as bars and its markers as ticks
// along a shared time axis, and a cursor at the director's time.

#include <string>
#include <vector>

namespace Zelt::Engine {
class Timeline;
}

namespace Zelt::App::DebugTools::AnimationCheck {

struct StripBar {
    float x = 0.0f, width = 0.0f;
};
struct StripRow {
    std::string name;
    float y = 0.0f;
    std::vector<StripBar> clips;
};
struct StripMarker {
    float x = 0.0f;
    int row = 0;
    // The reaction index for a reaction marker (what a check event is registered under), else -1.
    int reactionIndex = -1;
};
struct StripLayout {
    std::vector<StripRow> rows;
    std::vector<StripMarker> markers;
    float cursorX = 0.0f;
    float height = 0.0f;
};

struct StripMetrics {
    float labelWidth = 160.0f;  // the track names' column; the time axis starts after it
    float width = 800.0f;
    float rowHeight = 20.0f;
};

// The layout at that time of the director: times outside [0, duration] are held at the ends.
StripLayout LayoutTimelineStrip(const Engine::Timeline& timeline, double time, const StripMetrics& metrics = {});

}  // namespace Zelt::App::DebugTools::AnimationCheck
