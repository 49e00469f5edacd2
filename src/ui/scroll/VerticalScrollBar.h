#pragma once
// A vertical scroll bar beside a scroll area's viewport: the handle's length is the share of the
// content in view and its place follows the area's position, so a mouse player sees that more lies
// below the fold. Dragging the handle scrolls the area; a press on the track beside the handle brings
// the handle's middle there. The bar is no focus stop: keys and pad go on from the focused widget. While
// the whole content fits, the track and handle hide.

#include <string>

#include "engine/runtime/MathColor.h"
#include "engine/runtime/MathVector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollRect.h"

namespace Zelt::App::UI {

class VerticalScrollBar : public Engine::Component,
                          public Engine::Ui::IPointerDownHandler,
                          public Engine::Ui::IDragHandler {
public:
    static constexpr bool kCloneable = false;
    // The shortest handle, in canvas units, so a long content still leaves something to grab.
    static constexpr float k_minHandleLength = 40.0f;

    void SetParts(Engine::Ui::ScrollRect* scroll, Engine::SceneNode* track, Engine::RectTransform* handle);
    // Lays the handle out for the area's position now (also done every frame after the area moves).
    void Refresh();

    bool IsShown() const;
    Engine::RectTransform* Track() const;
    Engine::RectTransform* Handle() const { return m_handle.Get(); }

    void OnPointerDown(Engine::Ui::PointerEvent& e) override;
    void OnDrag(Engine::Ui::PointerEvent& e) override;

protected:
    void LateUpdate() override;

private:
    // The handle's length and the track's for the area's content and viewport (0 when the bar hides).
    float HandleLength(float trackLength) const;
    void ScrollTo(Engine::Vector2 screen);

    Engine::Handle<Engine::Ui::ScrollRect> m_scroll;
    Engine::Handle<Engine::SceneNode> m_track;
    Engine::Handle<Engine::RectTransform> m_handle;
    // Where in the handle the pointer took it, from the handle's middle.
    float m_grab = 0.0f;
    float m_shownPosition = -1.0f;
    float m_shownLength = -1.0f;
};

// The bar's usual colours: a dim track and a handle in the buttons' blue.
inline constexpr Engine::Color k_scrollTrackColor{0.2f, 0.22f, 0.28f, 1.0f};
inline constexpr Engine::Color k_scrollHandleColor{0.22f, 0.38f, 0.66f, 1.0f};
inline constexpr float k_scrollBarWidth = 18.0f;

// A bar at position (centre) of size under parent, bound to scroll; the track and handle take the colours.
VerticalScrollBar& MakeVerticalScrollBar(const std::string& name, Engine::SceneNode& parent,
                                         Engine::Ui::ScrollRect& scroll, Engine::Vector2 position,
                                         Engine::Vector2 size, Engine::Color trackColor,
                                         Engine::Color handleColor);

}  // namespace Zelt::App::UI
