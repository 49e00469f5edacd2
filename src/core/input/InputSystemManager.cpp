/*
 * Moves a PlayerInput between action maps and records which device last changed a control. The
 * hook opened in AwakeChild feeds OnInputEvent, which stores the device id and publishes the
 * controller kind. The scope classes reach the manager through Instance(): their constructors
 * throw without one, while Dispose then does nothing, so a scope can outlive the manager. A scope
 * that was not disposed by hand undoes its change when destroyed.
 */
#include "core/input/InputSystemManager.h"

#include "engine/runtime/Errors.h"

namespace Zelt::App::InputManagement {

using namespace Engine;

namespace {

InputSystemManager& NeedInstance(const char* what) {
    InputSystemManager* manager = InputSystemManager::Instance();
    if (!manager) throw InvalidOperationError(std::string(what) + " needs a live InputSystemManager.");
    return *manager;
}

}  // namespace

// The lookup runs again whenever the handle is empty, so a failed search is not remembered.
// Callers get a reference and need no null check, because a missing component throws here.
PlayerInput& InputSystemManager::CachedPlayerInput() {
    if (!m_playerInput) m_playerInput = GetNode().GetComponent<PlayerInput>();
    if (!m_playerInput)
        throw InvalidOperationError("InputSystemManager: no PlayerInput on '" + GetNode().Name() + "'.");
    return *m_playerInput.Get();
}

ActionMap& InputSystemManager::CurrentMap() {
    ActionMap* map = CachedPlayerInput().CurrentMap();
    if (!map) throw InvalidOperationError("InputSystemManager: the player input has no current action map.");
    return *map;
}

bool InputSystemManager::TrySwitchCurrentActionMap(std::string_view actionMapName,
                                                   std::optional<InputActionGroup>& actiongroup) {
    ActionSet* actions = CachedPlayerInput().Actions();
    // The name is tested before any switch, so a failure leaves the current map alone. It does
    // drop whatever group the caller passed in.
    if (!actions || !actions->FindMap(actionMapName)) {
        actiongroup.reset();
        return false;
    }
    actiongroup.emplace(SwitchCurrentActionMap(actionMapName));
    return true;
}

InputActionGroup InputSystemManager::SwitchCurrentActionMap(std::string_view actionMapName) {
    CachedPlayerInput().SwitchMap(actionMapName);
    return InputActionGroup(CurrentMap());
}

std::string InputSystemManager::CurrentActionMapName() { return CurrentMap().Name(); }

InputDevice* InputSystemManager::LatestInputDevice() const {
    // Only the id is stored and the device is looked up on each call, so no pointer to a removed
    // device is kept.
    return InputSystem::FindDevice(m_latestInputDevice);
}

InputSystemManager::ControllerType InputSystemManager::GetControllerType(const InputDevice& device) {
    const auto* pad = dynamic_cast<const Gamepad*>(&device);
    if (!pad) return ControllerType::KeyboardAndMouse;
    switch (pad->Kind()) {
        case GamepadKind::PlayStation:
            return ControllerType::DualShockController;
        case GamepadKind::Switch:
            return ControllerType::SwitchController;
        case GamepadKind::SteamDeck:
            return ControllerType::SteamDeck;
        case GamepadKind::Xbox:
        case GamepadKind::Generic:
            return ControllerType::XInput;
    }
    // Reached only by a kind that the switch does not list; a new GamepadKind needs its own case
    // above.
    throw ArgumentOutOfRangeError("InputSystemManager: unknown gamepad kind " + EnumName(pad->Kind()) + ".");
}

void InputSystemManager::OnInputEvent(const InputEvent& event, InputDevice& device) {
    if (event.Type() != InputEventType::State && event.Type() != InputEventType::Delta) return;
    if (event.ChangedControls(true).empty()) return;
    // The id must be stored before SetValue: subscribers run from it, and KeyDeviceOf reads
    // LatestInputDevice first. In the other order the first input would still look like no device.
    m_latestInputDevice = device.Id();
    m_onLastInputDeviceRp.SetValue(GetControllerType(device));
}

void InputSystemManager::AwakeChild() {
    // The callback captures this, so OnDestroyChild has to dispose the hook before the manager
    // goes away.
    m_eventHook = InputSystem::OnEvent(
        [this](const InputEvent& event, InputDevice& device) { OnInputEvent(event, device); });
}

void InputSystemManager::OnDestroyChild() { m_eventHook.Dispose(); }

// ---- SwitchActionMapScope ----

InputSystemManager::SwitchActionMapScope::SwitchActionMapScope(std::string_view actionMapName)
    : m_prevActionMapName(NeedInstance("SwitchActionMapScope").CurrentActionMapName()),
      m_actionGroup(NeedInstance("SwitchActionMapScope").SwitchCurrentActionMap(actionMapName)) {}

InputSystemManager::SwitchActionMapScope::~SwitchActionMapScope() {
    // After an explicit Dispose the destructor must not switch again, or it would undo a map
    // chosen since then.
    if (!m_disposedOnce) Dispose();
}

void InputSystemManager::SwitchActionMapScope::Dispose() {
    m_disposedOnce = true;
    InputSystemManager* manager = Instance();
    if (!manager) return;
    (void)manager->SwitchCurrentActionMap(PrevActionMapName());
}

// ---- EmptyActionMapScope ----

InputSystemManager::EmptyActionMapScope::EmptyActionMapScope()
    : m_scope(std::make_unique<SwitchActionMapScope>("Empty")) {}

void InputSystemManager::EmptyActionMapScope::Dispose() {
    // The inner scope is disposed and then released. Its destructor sees the flag and does not
    // switch a second time, and a later call here finds a null pointer.
    if (m_scope) m_scope->Dispose();
    m_scope.reset();
}

// ---- DeactivateInputScope ----

InputSystemManager::DeactivateInputScope::DeactivateInputScope() {
    NeedInstance("DeactivateInputScope").CachedPlayerInput().Deactivate();
}

InputSystemManager::DeactivateInputScope::~DeactivateInputScope() {
    if (!m_disposedOnce) Dispose();
}

void InputSystemManager::DeactivateInputScope::Dispose() {
    m_disposedOnce = true;
    if (InputSystemManager* manager = Instance()) manager->CachedPlayerInput().Activate();
}

// ---- DeactivateCurrentInputScope ----

InputSystemManager::DeactivateCurrentInputScope::DeactivateCurrentInputScope() {
    ActionMap& map = NeedInstance("DeactivateCurrentInputScope").CurrentMap();
    // The name is kept instead of the map, so Dispose can find the map again even if another one
    // has become current.
    m_currentActionMap = map.Name();
    map.Disable();
}

InputSystemManager::DeactivateCurrentInputScope::~DeactivateCurrentInputScope() {
    if (!m_disposedOnce) Dispose();
}

void InputSystemManager::DeactivateCurrentInputScope::Dispose() {
    m_disposedOnce = true;
    InputSystemManager* manager = Instance();
    if (!manager) return;
    PlayerInput& player = manager->CachedPlayerInput();
    // CurrentMap() is dereferenced only after SwitchMap reports success.
    if (player.SwitchMap(m_currentActionMap)) player.CurrentMap()->Enable();
}

}  // namespace Zelt::App::InputManagement
