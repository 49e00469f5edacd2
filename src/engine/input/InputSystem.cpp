/*
 * Runs the input step: it collects events, applies them to devices and lets enabled actions react.
 * Update first queues resets for per-frame controls, then polls the sources, then drains the
 * queue; ProcessEvent shows an event to the hooks, applies it and evaluates the actions before the
 * next one is taken. The methods share one SystemState, which owns the devices but holds sources
 * and action maps as plain pointers, so those must be taken out before they are destroyed. Hooks,
 * listeners and actions may call back in, so several loops work on copies or search again after a
 * call.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <map>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"

namespace Zelt::Engine {

namespace {

struct SystemState {
    std::vector<std::unique_ptr<InputDevice>> devices;
    std::vector<IInputSource*> sources;
    std::deque<InputEvent> queue;
    std::vector<ActionMap*> enabledMaps;  // enable order
    std::map<std::string, InputSystem::CompositeFactory> composites;
    Signal<const InputEvent&, InputDevice&> onEvent;
    Signal<InputDevice&, InputDeviceChange> deviceChanged;
    Connection hook;
    bool shortcutKeysConsumeInput = false;
    // Rises whenever the set of devices changes, so code that keeps resolved controls can tell
    // that they are out of date.
    long long generation = 0;
    // Starts at 1 because 0 marks a device not yet added; Reset leaves it alone, so an id is not
    // used twice.
    int nextDeviceId = 1;
    bool updating = false;

    SystemState() {
        composites.emplace("Axis1D", [] { return std::make_unique<Axis1DComposite>(); });
        composites.emplace("Axis2D", [] { return std::make_unique<Axis2DComposite>(); });
    }
};

SystemState& S() {
    // Never deleted, so static destructors that run at exit can still call into the input system.
    static SystemState* state = new SystemState();
    return *state;
}

}  // namespace

void InputSystem::Install() {
    S().hook = FrameLoop::AddHook(FrameStep::Input, [] { Update(); }, [] { return IdleFrames(); });
}

// Gives 0 when the next step has work: a queued event or a device with something to reset.
// Otherwise the source with the fewest idle frames decides, and with no sources the answer is
// kIdleForever.
int InputSystem::IdleFrames() {
    const auto& s = S();
    if (!s.queue.empty()) return 0;
    for (const auto& device : s.devices) {
        InputEvent reset(InputEventType::Delta, device->Id());
        if (device->MakeFrameReset(reset)) return 0;
    }
    int idle = kIdleForever;
    for (const IInputSource* source : s.sources) idle = std::min(idle, source->IdleFrames());
    return idle;
}

bool InputSystem::IsInstalled() { return S().hook.IsConnected(); }

void InputSystem::Update() {
    auto& s = S();
    if (s.updating) throw InvalidOperationError("InputSystem::Update was called from inside the input step.");
    s.updating = true;
    // Clears the flag when a source or hook throws as well; otherwise each later Update would be
    // refused.
    struct Guard {
        ~Guard() { S().updating = false; }
    } guard;
    for (const auto& device : s.devices) {
        InputEvent reset(InputEventType::Delta, device->Id());
        // Goes to the front so last frame's mouse delta or tap is cleared before any newer event
        // is applied.
        if (device->MakeFrameReset(reset)) s.queue.push_front(std::move(reset));
    }
    auto sources = s.sources;
    for (IInputSource* source : sources) {
        // A poll may add or remove sources: the copy keeps the loop valid, a removed source is
        // skipped, and one added now waits for the next step.
        if (std::find(s.sources.begin(), s.sources.end(), source) != s.sources.end()) source->Poll();
    }
    while (!s.queue.empty()) {
        // Taken out before processing, since handlers may queue more; those events are still
        // handled in this step.
        InputEvent event = std::move(s.queue.front());
        s.queue.pop_front();
        ProcessEvent(event);
    }
}

void InputSystem::ProcessEvent(InputEvent& event) {
    InputDevice* device = FindDevice(event.DeviceId());
    if (!device) return;
    event.m_device = device;
    S().onEvent.Invoke(event, *device);
    if (!FindDevice(event.DeviceId())) return;  // a hook removed it
    if (event.Type() == InputEventType::Text) {
        if (auto* keyboard = dynamic_cast<Keyboard*>(device)) keyboard->TextInput().Invoke(event.Text());
        return;
    }
    auto* touch = dynamic_cast<Touchscreen*>(device);
    // Must be read before Apply replaces the state, or the press and release edges below could not
    // be seen.
    const bool touchWasDown = touch && touch->TryGetControl("Press")->IsPressed();
    device->Apply(event, Time::FrameCount(), Time::UnscaledTime());
    if (touch) {
        const InputControl* press = touch->TryGetControl("Press");
        const Vector2 position = touch->TryGetControl("Position")->ReadVector2();
        if (!touchWasDown && press->IsPressed()) touch->m_touchStart = position;
        // A touch that starts at (100, 100) and lifts 0.15 seconds later at (103, 104) has moved 5
        // pixels, so it counts as a tap.
        if (touchWasDown && !press->IsPressed() &&
            Time::UnscaledTime() - press->LastPressTime() <= Touchscreen::kTapTime &&
            (position - touch->m_touchStart).Magnitude() <= Touchscreen::kTapRadius) {
            InputEvent tap(InputEventType::Delta, touch->Id());
            tap.Add(touch->TryGetControl("Tap")->Index(), Vector2(1.0f, 0.0f));
            // Queued in front, so the tap follows the release directly, ahead of other waiting
            // events.
            S().queue.push_front(std::move(tap));
        }
    }
    EvaluateActions();
}

void InputSystem::EvaluateActions() {
    auto maps = S().enabledMaps;
    for (ActionMap* map : maps) {
        auto& enabled = S().enabledMaps;
        if (std::find(enabled.begin(), enabled.end(), map) == enabled.end()) continue;
        for (const auto& action : map->Actions()) {
            // Updating one action may lead to its map being disabled, and the remaining actions
            // are then left alone.
            if (!map->Enabled()) break;
            action->Update();
        }
    }
}

std::vector<InputDevice*> InputSystem::Devices() {
    std::vector<InputDevice*> devices;
    for (const auto& device : S().devices) devices.push_back(device.get());
    return devices;
}

InputDevice& InputSystem::AddDevice(std::unique_ptr<InputDevice> device) {
    if (!device) throw ArgumentError("InputSystem::AddDevice needs a device.");
    if (device->m_id != 0)
        throw InvalidOperationError("InputSystem::AddDevice: the device was added before.");
    auto& s = S();
    device->m_id = s.nextDeviceId++;
    InputDevice& added = *device;
    s.devices.push_back(std::move(device));
    ++s.generation;
    s.deviceChanged.Invoke(added, InputDeviceChange::Added);
    return added;
}

void InputSystem::RemoveDevice(InputDevice& device) {
    auto& s = S();
    auto it =
        std::find_if(s.devices.begin(), s.devices.end(), [&](const auto& d) { return d.get() == &device; });
    if (it == s.devices.end()) return;
    // Back to rest first, so actions it drives end with a cancellation while its controls still exist.
    InputEvent rest(InputEventType::State, device.Id());
    for (const auto& control : device.Controls()) {
        if (!control->IsSynthetic()) rest.Add(control->Index(), Vector2::Zero());
    }
    device.Apply(rest, Time::FrameCount(), Time::UnscaledTime());
    EvaluateActions();
    s.deviceChanged.Invoke(device, InputDeviceChange::Removed);
    // Listeners may have added or removed devices, so the old iterator may no longer be valid.
    it = std::find_if(s.devices.begin(), s.devices.end(), [&](const auto& d) { return d.get() == &device; });
    if (it == s.devices.end()) return;
    // Kept alive to the end of the function because the queue clean-up still needs its id.
    std::unique_ptr<InputDevice> removed = std::move(*it);
    s.devices.erase(it);
    ++s.generation;
    std::erase_if(s.queue, [&](const InputEvent& e) { return e.DeviceId() == removed->Id(); });
}

InputDevice* InputSystem::FindDevice(int id) {
    for (const auto& device : S().devices) {
        if (device->Id() == id) return device.get();
    }
    return nullptr;
}

Signal<InputDevice&, InputDeviceChange>& InputSystem::DeviceChanged() { return S().deviceChanged; }

void InputSystem::QueueEvent(InputEvent event) { S().queue.push_back(std::move(event)); }

void InputSystem::AddSource(IInputSource& source) {
    auto& sources = S().sources;
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) sources.push_back(&source);
}

void InputSystem::RemoveSource(IInputSource& source) { std::erase(S().sources, &source); }

Connection InputSystem::OnEvent(EventHook hook) {
    if (!hook) throw ArgumentError("InputSystem::OnEvent needs a function.");
    return S().onEvent.Connect(std::move(hook));
}

void InputSystem::RegisterComposite(const std::string& name, CompositeFactory factory) {
    if (name.empty() || !factory)
        throw ArgumentError("InputSystem::RegisterComposite needs a name and a factory.");
    // emplace leaves an existing entry in place, so the built-in "Axis1D" and "Axis2D" cannot be
    // replaced.
    if (!S().composites.emplace(name, std::move(factory)).second) {
        throw DuplicateKeyError("InputSystem: a composite named '" + name + "' is registered.");
    }
}

bool InputSystem::HasComposite(const std::string& name) { return S().composites.contains(name); }

std::unique_ptr<InputBindingComposite> InputSystem::CreateComposite(const std::string& name) {
    auto it = S().composites.find(name);
    if (it == S().composites.end()) return nullptr;
    return it->second();
}

void InputSystem::SetShortcutKeysConsumeInput(bool consume) { S().shortcutKeysConsumeInput = consume; }
bool InputSystem::ShortcutKeysConsumeInput() { return S().shortcutKeysConsumeInput; }

void InputSystem::ResetRumble() {
    for (const auto& device : S().devices) {
        if (auto* pad = dynamic_cast<Gamepad*>(device.get())) pad->SetRumble(0.0f, 0.0f);
    }
}

// Several devices can share a layout, so two gamepads give two controls for "Gamepad/South", in
// the order they were added.
std::vector<InputControl*> InputSystem::ResolvePath(const std::string& path) {
    std::vector<InputControl*> controls;
    const auto slash = path.find('/');
    if (slash == std::string::npos) return controls;
    const std::string layout = path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    for (const auto& device : S().devices) {
        if (device->LayoutName() != layout) continue;
        if (InputControl* control = device->TryGetControl(name)) controls.push_back(control);
    }
    return controls;
}

long long InputSystem::DeviceGeneration() { return S().generation; }

void InputSystem::AddEnabledMap(ActionMap& map) { S().enabledMaps.push_back(&map); }
void InputSystem::RemoveEnabledMap(ActionMap& map) { std::erase(S().enabledMaps, &map); }

void InputSystem::Reset() {
    auto& s = S();
    s.hook.Dispose();
    for (ActionMap* map : s.enabledMaps) {
        // The map and its actions are set directly, so no action update runs during a reset.
        map->m_enabled = false;
        for (const auto& action : map->Actions()) {
            action->m_phase = InputActionPhase::Disabled;
            action->m_value = Vector2::Zero();
        }
    }
    s.enabledMaps.clear();
    s.queue.clear();
    s.sources.clear();
    s.onEvent.DisconnectAll();
    s.deviceChanged.DisconnectAll();
    s.devices.clear();
    s.shortcutKeysConsumeInput = false;
    // Raised rather than set back to 0, so a number remembered from before cannot match.
    ++s.generation;
}

}  // namespace Zelt::Engine
