/*
 * Turns a timeline into plain strip coordinates and draws them as UI nodes. LayoutTimelineStrip
 * does the arithmetic without touching the scene; Show keeps its result and builds panels and
 * labels from it. All times pass through StripX, so bars, ticks and cursor share one axis. Rows
 * are rebuilt when Show gets another timeline, while the cursor is placed anew on each LateUpdate.
 */
#include "debug/battle/TimelineStrip.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "battle_view/direction/TimelineMarkers.h"
#include "engine/anim/Timeline.h"
#include "engine/runtime/MathColor.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::DebugTools::AnimationCheck {

// Scales the time onto the width left beside the label column. With the default metrics and a
// duration of 4, time 1 gives 160 + 0.25 * 640 = 320. A duration of zero or less returns the axis
// start, which avoids the division, and a strip narrower than its label column gets an axis of
// length zero.
float StripX(const StripMetrics& metrics, double duration, double time) {
    if (duration <= 0.0) return metrics.labelWidth;
    const float axis = std::max(0.0f, metrics.width - metrics.labelWidth);
    return metrics.labelWidth + static_cast<float>(std::clamp(time, 0.0, duration) / duration) * axis;
}

StripLayout LayoutTimelineStrip(const Engine::Timeline& timeline, double time, const StripMetrics& metrics) {
    StripLayout layout;
    const double duration = timeline.Duration();
    const auto xAt = [&](double t) { return StripX(metrics, duration, t); };
    const auto addRow = [&](const Engine::Track& track, std::string name) {
        // Taken before the row is pushed, so it equals the row's index in layout.rows; the markers
        // refer to their row by it.
        const int row = static_cast<int>(layout.rows.size());
        StripRow strip{std::move(name), static_cast<float>(row) * metrics.rowHeight, {}};
        for (const auto& clip : track.Clips()) {
            const float x = xAt(clip.start);
            // The width is the difference of two clamped positions, so a clip running past the end
            // is cut there and one wholly outside the duration gets width 0.
            strip.clips.push_back({x, xAt(clip.End()) - x});
        }
        for (const auto& marker : track.Markers()) {
            auto reaction = std::dynamic_pointer_cast<Battle::Direction::TokenReactionMarker>(marker);
            layout.markers.push_back({xAt(marker->Time()), row, reaction ? reaction->Index() : -1});
        }
        layout.rows.push_back(std::move(strip));
    };
    // A marker track without markers takes no row, and the output tracks then start at row 0.
    if (const auto* own = timeline.MarkerTrack(); own && !own->Markers().empty()) addRow(*own, "Markers");
    for (const auto* track : timeline.OutputTracks()) addRow(*track, track->Name());
    layout.cursorX = xAt(time);
    layout.height = static_cast<float>(layout.rows.size()) * metrics.rowHeight;
    return layout;
}

namespace {

namespace Layout = UI::TemplateLayout;
// Fixes the strip's height whatever the track count. Further rows stay in the layout but are not
// drawn.
constexpr int k_shownRows = 8;

// The centre of a strip rectangle (x from the left, y from the top) in the strip node's centred frame.
Engine::Vector2 Centre(const StripMetrics& m, float x, float y, float w, float h) {
    // With the default metrics the strip is 160 high, so a 40 by 20 rectangle at x 160, y 20 has
    // its centre at (-220, 50).
    const float height = m.rowHeight * static_cast<float>(k_shownRows);
    return {x + w * 0.5f - m.width * 0.5f, height * 0.5f - (y + h * 0.5f)};
}

}  // namespace

TimelineStripView& TimelineStripView::Build(Engine::SceneNode& parent, Engine::Vector2 position, const StripMetrics& metrics) {
    const float height = metrics.rowHeight * static_cast<float>(k_shownRows);
    auto& node = Layout::MakePanel("TimelineStrip", parent, position, {metrics.width, height}, Engine::Color(0.05f, 0.05f, 0.08f, 0.85f));
    auto& view = node.AddComponent<TimelineStripView>();
    view.m_metrics = metrics;
    auto& rows = Engine::SceneNode::CreateUi("Rows", &node);
    Layout::Stretch(rows);
    view.m_rows = Engine::Handle<Engine::SceneNode>(&rows);
    auto& cursor = Layout::MakePanel("Cursor", node, Centre(metrics, metrics.labelWidth - 1.0f, 0.0f, 2.0f, height), {2.0f, height},
                                     Engine::Color(1.0f, 0.85f, 0.2f, 1.0f));
    view.m_cursor = Engine::Handle<Engine::SceneNode>(&cursor);
    return view;
}

void TimelineStripView::Show(Engine::ClipDirector* director) {
    m_director = Engine::Handle<Engine::ClipDirector>(director);
    auto timeline = director ? director->GetTimeline() : nullptr;
    // The director has already been replaced above, so a new director playing the same timeline
    // moves the cursor without a rebuild. A null timeline goes on and leaves an empty strip.
    if (timeline == m_shown && timeline) return;
    m_shown = timeline;
    if (auto* old = m_rows.Get()) Engine::Destroy(*old);
    auto& fresh = Engine::SceneNode::CreateUi("Rows", &GetNode());
    Layout::Stretch(fresh);
    // Under the cursor.
    fresh.GetTransform().SetSiblingIndex(0);
    m_rows = Engine::Handle<Engine::SceneNode>(&fresh);
    auto* rows = &fresh;
    m_layout = timeline ? LayoutTimelineStrip(*timeline, director->Time(), m_metrics) : StripLayout{};
    const auto& m = m_metrics;
    for (std::size_t r = 0; r < m_layout.rows.size() && r < static_cast<std::size_t>(k_shownRows); ++r) {
        const auto& row = m_layout.rows[r];
        const Engine::Color band = r % 2 == 0 ? Engine::Color(1.0f, 1.0f, 1.0f, 0.06f) : Engine::Color(1.0f, 1.0f, 1.0f, 0.02f);
        Layout::MakePanel("Row", *rows, Centre(m, 0.0f, row.y, m.width, m.rowHeight), {m.width, m.rowHeight}, band);
        Layout::MakeLabel("Name", *rows, row.name, Centre(m, 4.0f, row.y, m.labelWidth - 8.0f, m.rowHeight),
                          {m.labelWidth - 8.0f, m.rowHeight}, m.rowHeight * 0.7f, Engine::Ui::TextAnchor::MiddleLeft);
        // Bars are at least 2 units wide, so that a clip of no width can still be seen.
        for (const auto& clip : row.clips)
            Layout::MakePanel("Clip", *rows, Centre(m, clip.x, row.y + 3.0f, std::max(clip.width, 2.0f), m.rowHeight - 6.0f),
                              {std::max(clip.width, 2.0f), m.rowHeight - 6.0f}, Engine::Color(0.3f, 0.55f, 0.9f, 0.9f));
    }
    // Markers at one time (the camera timelines start several at 0) list their indices side by side.
    std::vector<std::pair<const StripMarker*, int>> placed;
    for (const auto& marker : m_layout.markers) {
        if (marker.row >= k_shownRows) continue;
        // Counts the reaction markers already placed at this spot. Three at x 160 in one row get
        // 0, 1 and 2, which puts their labels at 163, 181 and 199. The exact float comparison
        // works because equal times give equal results from StripX. Plain markers carry no label
        // and so are not recorded.
        int before = 0;
        for (const auto& [other, n] : placed)
            if (other->row == marker.row && other->x == marker.x) before = n + 1;
        if (marker.reactionIndex >= 0) placed.emplace_back(&marker, before);
        const float y = static_cast<float>(marker.row) * m.rowHeight;
        const bool reaction = marker.reactionIndex >= 0;
        Layout::MakePanel("Marker", *rows, Centre(m, marker.x - 2.0f, y + 2.0f, 4.0f, m.rowHeight - 4.0f), {4.0f, m.rowHeight - 4.0f},
                          reaction ? Engine::Color(0.95f, 0.35f, 0.3f, 1.0f) : Engine::Color(0.7f, 0.7f, 0.7f, 1.0f));
        if (reaction)
            Layout::MakeLabel("Index", *rows, std::to_string(marker.reactionIndex), Centre(m, marker.x + 3.0f + 18.0f * static_cast<float>(before), y, 24.0f, m.rowHeight),
                              {24.0f, m.rowHeight}, m.rowHeight * 0.6f, Engine::Ui::TextAnchor::MiddleLeft);
    }
    // Places the cursor at once instead of leaving it at its old position until the next frame.
    LateUpdate();
}

void TimelineStripView::LateUpdate() {
    auto* cursor = m_cursor.Get();
    if (!cursor) return;
    const float height = m_metrics.rowHeight * static_cast<float>(k_shownRows);
    // The cursor rests at the axis start when the director is gone or no timeline is shown.
    float x = m_metrics.labelWidth;
    if (auto* director = m_director.Get(); director && m_shown) x = StripX(m_metrics, m_shown->Duration(), director->Time());
    cursor->GetRectTransform()->SetAnchoredPosition(Centre(m_metrics, x - 1.0f, 0.0f, 2.0f, height));
}

}  // namespace Zelt::App::DebugTools::AnimationCheck
