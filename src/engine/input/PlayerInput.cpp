#include "engine/input/PlayerInput.h"

#include "engine/runtime/Log.h"

namespace Zelt::Engine {

PlayerInput::PlayerInput(std::shared_ptr<ActionSet> actions, std::string defaultMap) {
    SetActions(std::move(actions), std::move(defaultMap));
}

void PlayerInput::SetActions(std::shared_ptr<ActionSet> actions, std::string defaultMap) {
    if (m_current) m_current->Disable();
    m_actions = std::move(actions);
    m_current = nullptr;
    if (!m_actions) return;
    m_current = m_actions->FindMap(defaultMap);
    if (!m_current && !m_actions->Maps().empty()) m_current = m_actions->Maps().front().get();
    if (m_current && ShouldEnable()) m_current->Enable();
}

bool PlayerInput::SwitchMap(std::string_view name) {
    ActionMap* next = m_actions ? m_actions->FindMap(name) : nullptr;
    if (!next) {
        Log::Warning("PlayerInput: no action map named '" + std::string(name) + "'.");
        return false;
    }
    if (m_current && m_current != next) m_current->Disable();
    m_current = next;
    // A switch enables the new map even while input is deactivated: a window opened from a deactivated
    // menu needs its own map. Activate re-enables whatever map is current then.
    if (IsActiveAndEnabled()) m_current->Enable();
    return true;
}

void PlayerInput::Deactivate() {
    m_active = false;
    if (m_current) m_current->Disable();
}

void PlayerInput::Activate() {
    m_active = true;
    if (m_current && ShouldEnable()) m_current->Enable();
}

void PlayerInput::OnEnable() {
    if (m_current && ShouldEnable()) m_current->Enable();
}

void PlayerInput::OnDisable() {
    if (m_current) m_current->Disable();
}

void PlayerInput::OnDestroy() {
    if (m_current) m_current->Disable();
}

}  // namespace Zelt::Engine
