#include "debug/battle/TimelineStrip.h"

#include <algorithm>
#include <memory>

#include "battle_view/direction/TimelineMarkers.h"
#include "engine/anim/Timeline.h"

namespace Zelt::App::DebugTools::AnimationCheck {

StripLayout LayoutTimelineStrip(const Engine::Timeline& timeline, double time, const StripMetrics& metrics) {
    StripLayout layout;
    const double duration = timeline.Duration();
    const float axis = std::max(0.0f, metrics.width - metrics.labelWidth);
    const auto xAt = [&](double t) {
        if (duration <= 0.0) return metrics.labelWidth;
        const double clamped = std::clamp(t, 0.0, duration);
        return metrics.labelWidth + static_cast<float>(clamped / duration) * axis;
    };
    const auto addRow = [&](const Engine::Track& track, std::string name) {
        const int row = static_cast<int>(layout.rows.size());
        StripRow strip{std::move(name), static_cast<float>(row) * metrics.rowHeight, {}};
        for (const auto& clip : track.Clips()) {
            const float x = xAt(clip.start);
            strip.clips.push_back({x, xAt(clip.End()) - x});
        }
        for (const auto& marker : track.Markers()) {
            auto reaction = std::dynamic_pointer_cast<Battle::Direction::TokenReactionMarker>(marker);
            layout.markers.push_back({xAt(marker->Time()), row, reaction ? reaction->Index() : -1});
        }
        layout.rows.push_back(std::move(strip));
    };
    if (const auto* own = timeline.MarkerTrack(); own && !own->Markers().empty()) addRow(*own, "Markers");
    for (const auto* track : timeline.OutputTracks()) addRow(*track, track->Name());
    layout.cursorX = xAt(time);
    layout.height = static_cast<float>(layout.rows.size()) * metrics.rowHeight;
    return layout;
}

}  // namespace Zelt::App::DebugTools::AnimationCheck
