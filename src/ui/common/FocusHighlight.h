#pragma once
// The focus look of a built-in template: tints the node's image while the event system has the node
// selected, so keyboard and gamepad players see where the focus is.

#include "engine/runtime/MathColor.h"
#include "engine/scene/Component.h"

namespace Zelt::App::UI {

class FocusHighlight : public Engine::Component {
public:
    FocusHighlight(Engine::Color normal, Engine::Color focused) : m_normal(normal), m_focused(focused) {}

    void Update() override;

private:
    Engine::Color m_normal;
    Engine::Color m_focused;
};

}  // namespace Zelt::App::UI
