/*
 * Keeps a scroll handle in step with a scroll area and turns presses and drags on the bar into
 * scroll positions. LateUpdate runs Refresh, which reads the area and lays out the handle;
 * OnPointerDown stores where the handle was taken, and it and OnDrag then pass through ScrollTo,
 * which writes the area's position and refreshes. HandleLength decides for both directions whether
 * there is anything to scroll, with 0 as the answer for no. The parts are held through handles
 * that are looked up again at each use.
 */
#include "ui/scroll/VerticalScrollBar.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectMath.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::UI {

using Engine::SceneNode;

namespace {
// Less than this much hidden content is no reason to show a bar.
constexpr float k_fitSlack = 0.5f;
}  // namespace

void VerticalScrollBar::SetParts(Engine::Ui::ScrollRect* scroll, SceneNode* track,
                                 Engine::RectTransform* handle) {
    m_scroll = scroll;
    m_track = track;
    m_handle = handle;
    // Neither value can come out of Refresh (position is 0 to 1, a shown length is above 0), so
    // the next visible layout is written to the new handle even if its numbers equal the old
    // one's.
    m_shownPosition = -1.0f;
    m_shownLength = -1.0f;
    Refresh();
}

Engine::RectTransform* VerticalScrollBar::Track() const {
    SceneNode* track = m_track.Get();
    return track ? track->GetRectTransform() : nullptr;
}

bool VerticalScrollBar::IsShown() const {
    SceneNode* track = m_track.Get();
    return track && track->ActiveSelf() && IsActiveAndEnabled();
}

float VerticalScrollBar::HandleLength(float trackLength) const {
    Engine::Ui::ScrollRect* scroll = m_scroll.Get();
    Engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content || trackLength <= 0.0f) return 0.0f;
    const float view = scroll->Viewport().Rect().height;
    const float whole = content->Rect().height;
    if (whole <= view + k_fitSlack || whole <= 0.0f) return 0.0f;
    // A track of 400 with 300 of 1200 in view gives 100; with 300 of 6000 it gives 20, raised to
    // 40. The inner min keeps the clamp's lower bound from passing its upper one on a track
    // shorter than 40, which std::clamp does not allow.
    return std::clamp(trackLength * view / whole, std::min(k_minHandleLength, trackLength), trackLength);
}

void VerticalScrollBar::Refresh() {
    SceneNode* track = m_track.Get();
    Engine::RectTransform* trackRect = Track();
    Engine::RectTransform* handle = m_handle.Get();
    Engine::Ui::ScrollRect* scroll = m_scroll.Get();
    if (!track || !trackRect || !handle || !scroll) return;
    const float trackLength = trackRect->Rect().height;
    const float length = HandleLength(trackLength);
    const bool show = length > 0.0f;
    if (track->ActiveSelf() != show) track->SetActive(show);
    if (!show) return;
    const float position = std::clamp(scroll->VerticalNormalizedPosition(), 0.0f, 1.0f);
    if (position == m_shownPosition && length == m_shownLength) return;
    m_shownPosition = position;
    m_shownLength = length;
    // 1 is the top: the handle's middle runs from half its length above the bottom to as far below the top.
    const float middle = -trackLength / 2 + length / 2 + (trackLength - length) * position;
    // With a track of 400 and a length of 100, position 1 puts the middle at 150 and position 0 at
    // -150, measured from the track's centre. The width is passed through unchanged.
    handle->SetSizeDelta({handle->SizeDelta().x, length});
    handle->SetAnchoredPosition({0.0f, middle});
}

void VerticalScrollBar::LateUpdate() { Refresh(); }

void VerticalScrollBar::OnPointerDown(Engine::Ui::PointerEvent& e) {
    if (e.button != Engine::Ui::PointerButton::Left || !IsShown()) return;
    Engine::RectTransform* handle = m_handle.Get();
    // Cleared first, so a press beside the handle does not inherit the offset of an earlier drag.
    m_grab = 0.0f;
    if (handle) {
        const auto local = Engine::Ui::RectMath::ScreenToLocal(*handle, e.position);
        const Engine::Rect r = handle->Rect();
        // Taken on the handle: it keeps its place under the pointer; beside it, its middle comes there.
        if (local && local->y >= r.y && local->y <= r.y + r.height) m_grab = local->y - (r.y + r.height / 2);
    }
    ScrollTo(e.position);
}

void VerticalScrollBar::OnDrag(Engine::Ui::PointerEvent& e) {
    if (e.button != Engine::Ui::PointerButton::Left || !IsShown()) return;
    ScrollTo(e.position);
}

void VerticalScrollBar::ScrollTo(Engine::Vector2 screen) {
    Engine::RectTransform* trackRect = Track();
    Engine::Ui::ScrollRect* scroll = m_scroll.Get();
    if (!trackRect || !scroll) return;
    const auto local = Engine::Ui::RectMath::ScreenToLocal(*trackRect, screen);
    if (!local) return;
    const Engine::Rect r = trackRect->Rect();
    const float length = HandleLength(r.height);
    const float travel = r.height - length;
    // Also keeps the division below from a zero travel, when the handle fills the track.
    if (length <= 0.0f || travel <= 0.0f) return;
    const float middle = local->y - m_grab;
    // With r.y -200, height 400 and length 100, travel is 300 and a middle of 0 gives (0 + 150) /
    // 300 = 0.5. The clamp holds a drag beyond the track at its end.
    const float position = std::clamp((middle - (r.y + length / 2)) / travel, 0.0f, 1.0f);
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(position);
    Refresh();
}

VerticalScrollBar& MakeVerticalScrollBar(const std::string& name, SceneNode& parent,
                                         Engine::Ui::ScrollRect& scroll, Engine::Vector2 position,
                                         Engine::Vector2 size, Engine::Color trackColor,
                                         Engine::Color handleColor) {
    using TemplateLayout::Place;
    SceneNode& root = Place(SceneNode::CreateUi(name, &parent), position, size);
    SceneNode& track = TemplateLayout::Stretch(SceneNode::CreateUi("Track", &root));
    // The track takes the pointer for the bar (the handle's picture lets it through).
    track.AddComponent<Engine::Ui::Image>().SetColor(trackColor);
    // The height here is provisional: Refresh replaces it and keeps only the width.
    SceneNode& handle = Place(SceneNode::CreateUi("Handle", &track), {0, 0}, {size.x, size.y});
    auto& picture = handle.AddComponent<Engine::Ui::Image>();
    picture.SetColor(handleColor);
    picture.SetRaycastTarget(false);
    auto& bar = root.AddComponent<VerticalScrollBar>();
    bar.SetParts(&scroll, &track, handle.GetRectTransform());
    return bar;
}

}  // namespace Zelt::App::UI
