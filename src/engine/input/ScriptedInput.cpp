/*
 * Turns scripted calls into input events that pass through the same queue as real input. The
 * setters resolve a path at once and store a closure with a step count; Poll, called in the input
 * step, first runs the At calls that are due, then queues the events of the closures whose count
 * has reached 0 and counts the others down. Because At calls run first, a Press made inside one
 * takes effect in that same step.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <iterator>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"

namespace Zelt::Engine {

ScriptedInput::ScriptedInput() {
    if (!InputSystem::FindFirst<Keyboard>()) InputSystem::AddDevice<Keyboard>();
    if (!InputSystem::FindFirst<Mouse>()) InputSystem::AddDevice<Mouse>();
    if (!InputSystem::FindFirst<Gamepad>()) InputSystem::AddDevice<Gamepad>();
    if (!InputSystem::FindFirst<Touchscreen>()) InputSystem::AddDevice<Touchscreen>();
    InputSystem::AddSource(*this);
}

// The input system holds a reference to this source, so it must be unregistered here; devices the
// constructor added stay.
ScriptedInput::~ScriptedInput() { InputSystem::RemoveSource(*this); }

namespace {
template <class T>
T& Need() {
    T* device = InputSystem::FindFirst<T>();
    if (!device) throw InvalidOperationError("ScriptedInput: the device was removed.");
    return *device;
}
}  // namespace

Keyboard& ScriptedInput::GetKeyboard() const { return Need<Keyboard>(); }
Mouse& ScriptedInput::GetMouse() const { return Need<Mouse>(); }
Gamepad& ScriptedInput::GetGamepad() const { return Need<Gamepad>(); }
Touchscreen& ScriptedInput::GetTouchscreen() const { return Need<Touchscreen>(); }

// Splits at the first slash only, so "Gamepad/Dpad/Up" is the control "Dpad/Up" of the first
// device with layout "Gamepad". A path without a slash finds no device and throws like an unknown
// control.
InputControl& ScriptedInput::Resolve(const std::string& path) const {
    const auto slash = path.find('/');
    InputDevice* device = nullptr;
    if (slash != std::string::npos) {
        const std::string layout = path.substr(0, slash);
        for (InputDevice* d : InputSystem::Devices()) {
            if (d->LayoutName() == layout) {
                device = d;
                break;
            }
        }
    }
    InputControl* control = device ? device->TryGetControl(path.substr(slash + 1)) : nullptr;
    if (!control) throw ArgumentError("ScriptedInput: no control at '" + path + "'.");
    if (control->IsSynthetic()) {
        throw InvalidOperationError("ScriptedInput: '" + path +
                                    "' is computed from other controls; set those.");
    }
    return *control;
}

void ScriptedInput::Set(const std::string& path, Vector2 value, int steps) {
    InputControl& control = Resolve(path);
    // The closure keeps the id and index, not the control, so a device removed before the poll
    // leaves no dangling reference.
    const int deviceId = control.Device().Id();
    const int index = control.Index();
    m_pending.push_back({steps, [deviceId, index, value] {
                             InputEvent event(InputEventType::Delta, deviceId);
                             event.Add(index, value);
                             InputSystem::QueueEvent(std::move(event));
                         }});
}

void ScriptedInput::Press(const std::string& path) { Set(path, {1.0f, 0.0f}); }
void ScriptedInput::Release(const std::string& path) { Set(path, Vector2::Zero()); }
void ScriptedInput::SetAxis(const std::string& path, float value) { Set(path, {value, 0.0f}); }
void ScriptedInput::SetVector(const std::string& path, Vector2 value) { Set(path, value); }

void ScriptedInput::Tap(const std::string& path, int frames) {
    if (frames < 1) throw ArgumentOutOfRangeError("ScriptedInput::Tap: frames must be at least 1.");
    Set(path, {1.0f, 0.0f});
    // With frames 2 the release enters at 2: the poll that presses lowers it to 1, the next to 0,
    // and the one after sends it. A count of 0 would release in the step of the press.
    Set(path, Vector2::Zero(), frames);
}

namespace {
// By button number.
constexpr const char* kMouseButtonPaths[] = {"Mouse/LeftButton", "Mouse/RightButton", "Mouse/MiddleButton"};

const char* ButtonName(int button) {
    if (button < 0 || button >= static_cast<int>(std::size(kMouseButtonPaths)))
        throw ArgumentOutOfRangeError("ScriptedInput: mouse button " + std::to_string(button) + " does not exist.");
    return kMouseButtonPaths[button];
}
}  // namespace

int ScriptedInput::MouseButtonOf(const std::string& path) {
    for (int i = 0; i < static_cast<int>(std::size(kMouseButtonPaths)); ++i)
        if (path == kMouseButtonPaths[i]) return i;
    return -1;
}

void ScriptedInput::PointerMove(Vector2 position) {
    // Measured from the position the device has now, not from a move still pending: from (0, 0),
    // moves to (10, 0) and (15, 0) before one poll give x deltas of 10 and 15.
    const Vector2 delta = position - GetMouse().TryGetControl("Position")->ReadVector2();
    Set("Mouse/Position", position);
    Set("Mouse/Delta", delta);
}

void ScriptedInput::PointerDown(int button) { Press(ButtonName(button)); }
void ScriptedInput::PointerUp(int button) { Release(ButtonName(button)); }

void ScriptedInput::TypeText(const std::string& text) {
    const int deviceId = GetKeyboard().Id();
    m_pending.push_back({0, [deviceId, text] {
                             InputEvent event(InputEventType::Text, deviceId);
                             event.SetText(text);
                             InputSystem::QueueEvent(std::move(event));
                         }});
}

void ScriptedInput::At(int frame, std::function<void()> fn) {
    if (!fn) throw ArgumentError("ScriptedInput::At needs a function.");
    m_timed.emplace(frame, Timed{m_nextTimed++, std::move(fn)});
}

int ScriptedInput::IdleFrames() const {
    // A pending entry needs each poll for its countdown, even when it is not due yet.
    if (!m_pending.empty()) return 0;
    if (m_timed.empty()) return kIdleForever;
    // At frame 10 with the first call due at 15 this is 4: frames 11 to 14 can be skipped. An
    // overdue call gives a negative number, returned as 0.
    const int idle = m_timed.begin()->first - (Time::FrameCount() + 1);
    return idle < 0 ? 0 : idle;
}

void ScriptedInput::Poll() {
    const int frame = Time::FrameCount();
    // Due calls run in the order they were scheduled; those a call schedules for now run too.
    while (!m_timed.empty() && m_timed.begin()->first <= frame) {
        m_due.clear();
        while (!m_timed.empty() && m_timed.begin()->first <= frame) {
            m_due.push_back(std::move(m_timed.begin()->second));
            m_timed.erase(m_timed.begin());
        }
        // The map yields calls by frame, so overdue ones need sorting: At(5, a) then At(3, b),
        // first polled at frame 5, runs a before b.
        std::sort(m_due.begin(), m_due.end(), [](const Timed& a, const Timed& b) { return a.order < b.order; });
        for (Timed& timed : m_due) timed.fn();
        m_due.clear();
    }
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (Pending& pending : m_pending) {
        if (pending.stepsLeft <= 0)
            due.push_back(std::move(pending));
        else
            later.push_back({pending.stepsLeft - 1, std::move(pending.apply)});
    }
    m_pending = std::move(later);
    for (Pending& pending : due) pending.apply();
}

}  // namespace Zelt::Engine
