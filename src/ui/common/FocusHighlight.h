#pragma once
// The focus look of a built-in template: tints the node's image while the event system has the node
// (or, for a frame behind a widget, its parent) selected, so keyboard and gamepad players see where the
// focus is.

#include "engine/runtime/MathColor.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::UI {

// The one highlight colour of the built-in templates.
inline constexpr Engine::Color k_focusFrameColor{0.95f, 0.62f, 0.18f, 1.0f};

class FocusHighlight : public Engine::Component {
public:
    FocusHighlight(Engine::Color normal, Engine::Color focused, bool watchParent = false)
        : m_normal(normal), m_focused(focused), m_watchParent(watchParent) {}

    // The look while the watched node's widget is not interactable (a locked button); without one such
    // a widget keeps its normal look.
    void SetLockedColor(Engine::Color locked) {
        m_locked = locked;
        m_hasLocked = true;
    }

    void Update() override;

private:
    Engine::Color m_normal;
    Engine::Color m_focused;
    Engine::Color m_locked{};
    bool m_hasLocked = false;
    bool m_watchParent;
};

// A frame just outside the parent's rectangle, drawn behind what the parent holds when it is made
// first, lit while the parent has the focus.
void AddFocusFrame(Engine::SceneNode& parent, float border, Engine::Color focused);

}  // namespace Zelt::App::UI
