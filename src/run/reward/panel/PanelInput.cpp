/*
 * Switches to the panel's action map and binds Select and Submit to its focus group, or binds
 * nothing when the input system or the group is absent.
 */
#include "run/reward/panel/PanelInput.h"

#include "core/input/InputActionExtensions.h"

namespace Zelt::App::Reward {

PanelWaitInput::PanelWaitInput(const char* actionMapName, Engine::Handle<UI::SelectableUIGroup> group) {
    if (!InputManagement::InputSystemManager::TryInstance() || !group) return;
    m_scope.emplace(actionMapName);
    const auto& actions = m_scope->ActionGroup();
    if (auto* action = actions.Select())
        m_select.emplace(UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*action, *group));
    // Submit captures the handle and looks the group up on each press, since the group may be gone
    // by then.
    if (auto* action = actions.Submit())
        m_inputs.Add(InputManagement::InputActionExtensions::OnStarted(*action, [group] {
            if (auto* live = group.Get()) live->Submit();
        }));
}

}  // namespace Zelt::App::Reward
