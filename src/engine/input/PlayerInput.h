#pragma once
// PlayerInput: one current map of an action set, enabled while the component is enabled and input is
// active. Switching disables the old map and enables the new one.

#include <memory>
#include <string>
#include <string_view>

#include "engine/input/ActionSet.h"
#include "engine/scene/Component.h"

namespace Zelt::Engine {

class PlayerInput : public Component {
public:
    PlayerInput() = default;
    explicit PlayerInput(std::shared_ptr<ActionSet> actions, std::string defaultMap = {});
    static constexpr bool kCloneable = false;

    // The current map becomes `defaultMap` (the first map when empty or unknown).
    void SetActions(std::shared_ptr<ActionSet> actions, std::string defaultMap = {});
    ActionSet* Actions() const { return m_actions.get(); }
    ActionMap* CurrentMap() const { return m_current; }

    // Unknown name: a warning, false, the current map kept. Otherwise the old map is disabled and the new
    // one enabled (also while input is deactivated).
    bool SwitchMap(std::string_view name);
    // Disables the current map until Activate or a switch; the current map stays.
    void Deactivate();
    void Activate();
    bool InputIsActive() const { return m_active; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool ShouldEnable() const { return m_active && IsActiveAndEnabled(); }

    std::shared_ptr<ActionSet> m_actions;
    ActionMap* m_current = nullptr;
    bool m_active = true;
};

}  // namespace Zelt::Engine
