#pragma once
// The animation checker's timeline view: one row per output track of the playing camera timeline (the
// timeline's own marker row first, when it has markers), its clips as bars and its markers as ticks
// along a shared time axis, and a cursor at the director's time.

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/MathVector.h"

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

// Where a time falls on the axis.
float StripX(const StripMetrics& metrics, double duration, double time);
// The layout at that time of the director: times outside [0, duration] are held at the ends.
StripLayout LayoutTimelineStrip(const Engine::Timeline& timeline, double time, const StripMetrics& metrics = {});

}  // namespace Zelt::App::DebugTools::AnimationCheck

#include "engine/anim/ClipDirector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::DebugTools::AnimationCheck {

// The strip on screen: a name column, clip bars and marker ticks (reaction markers with their index),
// and the cursor that follows the shown director's time each frame.
class TimelineStripView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static TimelineStripView& Build(Engine::SceneNode& parent, Engine::Vector2 position, const StripMetrics& metrics = {});
    // Rebuilds the rows for the director's timeline (none: an empty strip) and follows its time.
    void Show(Engine::ClipDirector* director);
    Engine::SceneNode* Cursor() const { return m_cursor.Get(); }
    const StripLayout& Layout() const { return m_layout; }

protected:
    void LateUpdate() override;

private:
    StripMetrics m_metrics;
    StripLayout m_layout;
    Engine::Handle<Engine::ClipDirector> m_director;
    Engine::Handle<Engine::SceneNode> m_rows, m_cursor;
    std::shared_ptr<Engine::Timeline> m_shown;
};

}  // namespace Zelt::App::DebugTools::AnimationCheck
