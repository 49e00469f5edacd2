#pragma once
// PointerInput: what the pointer did this frame, fed by the input module (or a test) before the UI-events
// step. EventSystem: selection, hit tests and pointer dispatch, run once per frame in that step.

#include <array>
#include <vector>

#include "engine/runtime/Signal.h"
#include "engine/ui/EventHandlers.h"

namespace Zelt::Engine::Ui {

class Canvas;
class Graphic;

class PointerInput {
public:
    static PointerInput& Instance();

    void MoveTo(Vector2 screen) { m_position = screen; }
    void Press(PointerButton button) { m_pressed[Index(button)] = true; }
    void Release(PointerButton button) { m_released[Index(button)] = true; }
    void Scroll(Vector2 delta) { m_scroll += delta; }

    Vector2 Position() const { return m_position; }
    bool PressedThisFrame(PointerButton b) const { return m_pressed[Index(b)]; }
    bool ReleasedThisFrame(PointerButton b) const { return m_released[Index(b)]; }
    Vector2 ScrollDelta() const { return m_scroll; }
    // The frame's presses, releases and scrolling are spent; the position stays.
    void EndFrame();
    // No pointer has come yet and no press, release or scroll waits.
    bool IsIdle() const {
        return m_position.x < 0.0f && m_scroll == Vector2() && m_pressed == std::array<bool, 3>{} &&
               m_released == std::array<bool, 3>{};
    }
    void Reset() { *this = PointerInput(); }

private:
    static std::size_t Index(PointerButton b) { return static_cast<std::size_t>(b); }

    Vector2 m_position{-1.0f, -1.0f};
    std::array<bool, 3> m_pressed{};
    std::array<bool, 3> m_released{};
    Vector2 m_scroll;
};

struct RaycastHit {
    Graphic* graphic = nullptr;
    SceneNode* node = nullptr;
    int sortingOrder = 0;
};

class EventSystem {
public:
    // Pointer moves of at least this many pixels from the press start a drag.
    static constexpr float kDragThreshold = 10.0f;

    static EventSystem& Instance();

    SceneNode* CurrentSelected() const { return m_selected.Get(); }
    // Deselects the old node and selects the new one (nullptr: nothing); the same node again does nothing.
    void SetSelected(SceneNode* node, bool fromPointer = false);
    // Raised with the new node after each change of the selection, so a listener sees selections that
    // do not last until the end of a frame. Kept across Reset.
    Signal<SceneNode*>& OnSelectedChanged();

    // Raycast targets under the point, topmost first: higher sorting order, then later in pre-order.
    // Graphics under a canvas group that does not block raycasts are skipped.
    std::vector<RaycastHit> HitTestAll(Vector2 screen) const;

    // Sent to the selected node.
    void Submit();
    void Cancel();
    void Navigate(MoveDirection direction);

    // The UI-events step: pointer events from PointerInput.
    void Process();
    void Reset();

private:
    struct ButtonState {
        Handle<SceneNode> press;
        Handle<SceneNode> click;
        Handle<SceneNode> drag;
        Vector2 pressPosition;
        bool down = false;
        bool dragging = false;
    };

    // HitTestAll into a buffer the caller keeps.
    void HitTest(Vector2 screen, std::vector<RaycastHit>& hits) const;
    void UpdateHover(SceneNode* hit, PointerEvent& e);
    void ProcessButton(PointerButton button, SceneNode* hit, Vector2 position, Vector2 delta);

    Handle<SceneNode> m_selected;
    std::vector<Handle<SceneNode>> m_hovered;  // the hit and its ancestors, deepest first
    std::array<ButtonState, 3> m_buttons;
    Vector2 m_lastPosition{-1.0f, -1.0f};
    bool m_selecting = false;
    // Reused every frame, so a steady frame allocates nothing.
    mutable std::vector<Canvas*> m_canvasScratch;
    std::vector<RaycastHit> m_hits;
    std::vector<Handle<SceneNode>> m_hoverOld;
};

}  // namespace Zelt::Engine::Ui
