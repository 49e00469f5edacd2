#pragma once
// A reward panel's input while it waits: its own action map, Select moving the group's focus and Submit
// submitting the focused button. Without an input system (tests that drive the group) nothing is bound.
// The map goes back and the bindings end with the object.

#include <optional>

#include "core/input/InputSystemManager.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Handle.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::Reward {

class PanelWaitInput {
public:
    PanelWaitInput(const char* actionMapName, Engine::Handle<UI::SelectableUIGroup> group);
    // The map's actions, for a panel's own bindings; null without an input system.
    const InputManagement::InputActionGroup* Actions() const { return m_scope ? &m_scope->ActionGroup() : nullptr; }
    // Bindings of the panel's own that end with the others.
    Engine::CompositeDisposable& Inputs() { return m_inputs; }

private:
    std::optional<InputManagement::InputSystemManager::SwitchActionMapScope> m_scope;
    Engine::CompositeDisposable m_inputs;
    std::optional<Engine::Subscription> m_select;
};

}  // namespace Zelt::App::Reward
