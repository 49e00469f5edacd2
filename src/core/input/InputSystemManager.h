#pragma once
// InputSystemManager: the scene singleton beside the player input. It switches action maps by name,
// hands out the action groups, and watches every input event for the latest device and the kind of
// controller in use (button guides, platform words and rumble read it).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/input/InputActionGroup.h"
#include "core/util/SingletonActor.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/rx/ReactiveProperty.h"

namespace Zelt::App::InputManagement {

class InputSystemManager : public ZeltKit::SingletonActor<InputSystemManager> {
public:
    enum class ControllerType : std::int32_t {
        Invalid = -1,
        DualShockController = 0,
        XInput = 1,
        SwitchController = 2,
        KeyboardAndMouse = 3,
        SteamDeck = 4,
    };

    class SwitchActionMapScope;
    class EmptyActionMapScope;
    class DeactivateInputScope;
    class DeactivateCurrentInputScope;

    // An unknown name: false, no group, nothing changed and nothing logged.
    bool TrySwitchCurrentActionMap(std::string_view actionMapName,
                                   std::optional<InputActionGroup>& actiongroup);
    // The group of the map current after the request (the old one when the name is unknown).
    InputActionGroup SwitchCurrentActionMap(std::string_view actionMapName);
    std::string CurrentActionMapName();

    // The device of the latest event that changed a control; null before one, or once it is gone.
    Engine::InputDevice* LatestInputDevice() const;
    Engine::ReadOnlyReactiveProperty<ControllerType> OnLatestControllerTypeRp() const {
        return m_onLastInputDeviceRp;
    }

    // Keyboard, mouse and touch: KeyboardAndMouse; pads by family (a generic pad reads as XInput).
    static ControllerType GetControllerType(const Engine::InputDevice& device);

protected:
    void AwakeChild() override;
    void OnDestroyChild() override;

private:
    // The player input on the manager's own node, looked up once.
    Engine::PlayerInput& CachedPlayerInput();
    void OnInputEvent(const Engine::InputEvent& event, Engine::InputDevice& device);
    Engine::ActionMap& CurrentMap();

    Engine::Handle<Engine::PlayerInput> m_playerInput;
    Engine::ReactiveProperty<ControllerType> m_onLastInputDeviceRp{ControllerType::DualShockController};
    int m_latestInputDevice = 0;
    Engine::Connection m_eventHook;
};

// Switches to a map and back. Dispose switches back to the remembered map on every call; a scope
// destroyed without a Dispose switches back then.
class InputSystemManager::SwitchActionMapScope {
public:
    explicit SwitchActionMapScope(std::string_view actionMapName);
    ~SwitchActionMapScope();
    SwitchActionMapScope(const SwitchActionMapScope&) = delete;
    SwitchActionMapScope& operator=(const SwitchActionMapScope&) = delete;

    const InputActionGroup& ActionGroup() const { return m_actionGroup; }
    void Dispose();

private:
    const std::string& PrevActionMapName() const { return m_prevActionMapName; }

    std::string m_prevActionMapName;
    InputActionGroup m_actionGroup;
    bool m_disposedOnce = false;
};

// Parks input on "Empty" and restores the map before it once.
class InputSystemManager::EmptyActionMapScope {
public:
    EmptyActionMapScope();
    ~EmptyActionMapScope() { Dispose(); }
    EmptyActionMapScope(const EmptyActionMapScope&) = delete;
    EmptyActionMapScope& operator=(const EmptyActionMapScope&) = delete;

    void Dispose();

private:
    std::unique_ptr<SwitchActionMapScope> m_scope;
};

// Deactivates the player input (its current map stays current) until disposed.
class InputSystemManager::DeactivateInputScope {
public:
    DeactivateInputScope();
    ~DeactivateInputScope();
    DeactivateInputScope(const DeactivateInputScope&) = delete;
    DeactivateInputScope& operator=(const DeactivateInputScope&) = delete;

    void Dispose();

private:
    bool m_disposedOnce = false;
};

// Disables the current map until disposed; then makes it current again and enables it.
class InputSystemManager::DeactivateCurrentInputScope {
public:
    DeactivateCurrentInputScope();
    ~DeactivateCurrentInputScope();
    DeactivateCurrentInputScope(const DeactivateCurrentInputScope&) = delete;
    DeactivateCurrentInputScope& operator=(const DeactivateCurrentInputScope&) = delete;

    void Dispose();

private:
    std::string m_currentActionMap;
    bool m_disposedOnce = false;
};

}  // namespace Zelt::App::InputManagement

namespace Zelt::App::InputManagement {
ZELT_ENUM_NAMES(InputSystemManager::ControllerType,
                (Invalid)(DualShockController)(XInput)(SwitchController)(KeyboardAndMouse)(SteamDeck));
}
