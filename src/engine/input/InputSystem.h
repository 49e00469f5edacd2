#pragma once
// InputSystem: the process-wide devices, event queue, enabled maps and composite registry. Its Update
// is the frame's input step: per-frame resets, then every source's events in order; each event first
// goes to the OnEvent hooks, then applies to its device, then the enabled maps' actions react.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/ActionSet.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputEvent.h"
#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

ZELT_ENUM(InputDeviceChange, int, (Added)(Removed));

// Something that feeds events in the input step (the SDL source, the scripted input).
class IInputSource {
public:
    virtual ~IInputSource() = default;
    virtual void Poll() = 0;
    // Coming input steps in which Poll would do nothing (fast-forward); 0 when unknown.
    virtual int IdleFrames() const { return 0; }
};

class InputSystem {
public:
    using CompositeFactory = std::function<std::unique_ptr<InputBindingComposite>()>;
    using EventHook = std::function<void(const InputEvent&, InputDevice&)>;

    // Runs Update in every frame's input step. Calling it again replaces the earlier hook, so it is
    // safe after FrameLoop::Reset().
    static void Install();
    static bool IsInstalled();
    static void Update();
    // Coming frames in which Update would do nothing: no queued event, no device with a delta to
    // reset, no source with input due.
    static int IdleFrames();

    static std::vector<InputDevice*> Devices();
    static InputDevice& AddDevice(std::unique_ptr<InputDevice> device);
    template <class T, class... Args>
    static T& AddDevice(Args&&... args) {
        return static_cast<T&>(AddDevice(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Actions driven by the device are canceled first.
    static void RemoveDevice(InputDevice& device);
    static InputDevice* FindDevice(int id);
    template <class T>
    static T* FindFirst() {
        for (InputDevice* device : Devices()) {
            if (auto* typed = dynamic_cast<T*>(device)) return typed;
        }
        return nullptr;
    }
    static Signal<InputDevice&, InputDeviceChange>& DeviceChanged();

    // Processed in the next Update (or the running one).
    static void QueueEvent(InputEvent event);
    static void AddSource(IInputSource& source);
    static void RemoveSource(IInputSource& source);

    // Runs before each event applies to its device.
    [[nodiscard]] static Connection OnEvent(EventHook hook);

    // A duplicate name is a DuplicateKeyError. "Axis1D" and "Axis2D" are built in.
    static void RegisterComposite(const std::string& name, CompositeFactory factory);
    static bool HasComposite(const std::string& name);
    // nullptr for an unknown name.
    static std::unique_ptr<InputBindingComposite> CreateComposite(const std::string& name);

    // Read by composites when their binding is set up; nothing else consumes shortcut keys.
    static void SetShortcutKeysConsumeInput(bool consume);
    static bool ShortcutKeysConsumeInput();

    static void ResetRumble();

    // Every control that a path "Layout/Control" names, over all devices of that layout.
    static std::vector<InputControl*> ResolvePath(const std::string& path);
    // Changes whenever a device is added or removed.
    static long long DeviceGeneration();

    // For tests: drops devices, sources, hooks, queued events and the frame hook; enabled maps become
    // disabled without signals; the shortcut setting returns to false. Registered composites stay.
    static void Reset();

private:
    friend class ActionMap;
    static void AddEnabledMap(ActionMap& map);
    static void RemoveEnabledMap(ActionMap& map);
    static void ProcessEvent(InputEvent& event);
    static void EvaluateActions();
};

}  // namespace Zelt::Engine
