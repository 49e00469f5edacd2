#pragma once
// Event data and the handler interfaces the event system sends to. A component implements the interfaces
// it wants; the pointer goes to the first node up from the hit that has one.

#include "engine/runtime/Math.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine::Ui {

enum class PointerButton { Left, Right, Middle };
enum class MoveDirection { None, Left, Up, Right, Down };

struct PointerEvent {
    PointerButton button = PointerButton::Left;
    Vector2 position;
    Vector2 delta;          // since the last frame
    bool moved = false;     // the pointer moved this frame, or came for the first time
    Vector2 pressPosition;  // where the button went down
    Vector2 scrollDelta;
    bool dragging = false;
    Handle<SceneNode> pointerEnter;  // the node under the pointer
    Handle<SceneNode> pointerPress;  // the node that took the press
    bool used = false;
};

// Tells a pointer that moved onto a node from one the node slid under while it rested (a list re-laid by
// the keys, a leaning camera): the first is the pointer's choice, the second is not until it moves on
// the node. The node forwards its enter, move and exit here and takes the pointer when told to.
class RestingPointerGuard {
public:
    // True: the pointer moved onto the node and may take it now.
    bool Enter(const PointerEvent& e) {
        m_over = true;
        m_taken = false;
        return e.moved;
    }
    void Exit() { m_over = m_taken = false; }
    // True: the pointer is over the node and has not taken it yet (it moved on it, or a click came).
    bool Untaken() const { return m_over && !m_taken; }
    // The node took the pointer: later moves over it change nothing.
    void Taken() { m_taken = true; }
    bool Over() const { return m_over; }

private:
    bool m_over = false;
    bool m_taken = false;
};

struct SelectionEvent {
    bool fromPointer = false;
};

struct MoveEvent {
    MoveDirection direction = MoveDirection::None;
    bool used = false;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEvent& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEvent& e) = 0;
};
// The pointer moved while its hover stayed the same: sent to every node of the hovered chain.
class IPointerMoveHandler {
public:
    virtual ~IPointerMoveHandler() = default;
    virtual void OnPointerMove(PointerEvent& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEvent& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEvent& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEvent& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEvent& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(SelectionEvent& e) = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(SelectionEvent& e) = 0;
};
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(SelectionEvent& e) = 0;
};
class ICancelHandler {
public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel(SelectionEvent& e) = 0;
};
class IMoveHandler {
public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(MoveEvent& e) = 0;
};
// Sent to the selected node when a press lands on nothing that takes the selection. The selection
// stays (a press on nothing is no choice); a widget that is only open while it is worked in can close.
class IPointerPressAwayHandler {
public:
    virtual ~IPointerPressAwayHandler() = default;
    virtual void OnPointerPressAway(PointerEvent& e) = 0;
};

namespace Events {

// The enabled handlers of type H on exactly this node, in component order; whether there was one.
template <class H, class Fn>
bool Execute(SceneNode* node, Fn&& fn) {
    if (!node || !node->ActiveInHierarchy()) return false;
    bool any = false;
    for (H* handler : node->GetComponents<H>()) {
        auto* component = dynamic_cast<Component*>(handler);
        if (component && !component->Enabled()) continue;
        any = true;
        fn(*handler);
    }
    return any;
}

// The first node from `node` upwards with an enabled handler of type H, or nullptr.
template <class H>
SceneNode* FindHandler(SceneNode* node) {
    for (SceneNode* n = node; n; n = n->Parent()) {
        if (!n->ActiveInHierarchy()) continue;
        for (H* handler : n->GetComponents<H>()) {
            auto* component = dynamic_cast<Component*>(handler);
            if (!component || component->Enabled()) return n;
        }
    }
    return nullptr;
}

// Sends to the first handler up from `node`; the node that took it, or nullptr.
template <class H, class Fn>
SceneNode* ExecuteHierarchy(SceneNode* node, Fn&& fn) {
    SceneNode* target = FindHandler<H>(node);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace Events
}  // namespace Zelt::Engine::Ui
