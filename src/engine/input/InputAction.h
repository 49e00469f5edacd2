#pragma once
// InputAction: one named action of a map. It reads its bindings whenever input changes while its map is
// enabled and raises Started, Performed and Canceled with an ActionContext.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputBindingComposite.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

class ActionMap;
class ActionSet;
class InputAction;

ZELT_ENUM(InputActionKind, int, (Button)(Axis)(Vector2));
ZELT_ENUM(InputActionPhase, int, (Disabled)(Waiting)(Started)(Performed)(Canceled));

class ActionContext {
public:
    ActionContext(InputAction& action, InputControl* control, InputActionPhase phase, double time,
                  double startTime, Vector2 value)
        : m_action(&action),
          m_control(control),
          m_phase(phase),
          m_time(time),
          m_startTime(startTime),
          m_value(value) {}

    InputAction& Action() const { return *m_action; }
    // The control that drove the action (null when a map was disabled with nothing actuated).
    InputControl* Control() const { return m_control; }
    InputActionPhase Phase() const { return m_phase; }
    double Time() const { return m_time; }  // Time::UnscaledTime()
    double StartTime() const { return m_startTime; }
    // float: an axis or button value (a two-axis value gives x); Vector2: the value (x only for axes).
    template <class T>
    T ReadValue() const {
        if constexpr (std::is_same_v<T, Vector2>) {
            return m_value;
        } else {
            static_assert(std::is_same_v<T, float>, "ReadValue<T>: T is float or Vector2");
            return m_value.x;
        }
    }

private:
    InputAction* m_action;
    InputControl* m_control;
    InputActionPhase m_phase;
    double m_time;
    double m_startTime;
    Vector2 m_value;
};

// A path binding ("Gamepad/South") or a composite with named parts.
struct InputBinding {
    std::string path;
    std::string composite;
    std::unique_ptr<InputBindingComposite> instance;
    std::vector<std::vector<std::string>> partPaths;  // by part number - 1

    // Resolved against the devices present; redone when they change.
    std::vector<InputControl*> controls;
    std::vector<std::vector<InputControl*>> partControls;
    long long resolvedGeneration = -1;
    bool setupDone = false;
};

class InputAction {
public:
    InputAction(ActionMap& map, std::string name, InputActionKind kind);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& Name() const { return m_name; }
    InputActionKind Kind() const { return m_kind; }
    ActionMap& Map() const { return *m_map; }
    bool Enabled() const;
    InputActionPhase Phase() const { return m_phase; }
    bool InProgress() const {
        return m_phase == InputActionPhase::Started || m_phase == InputActionPhase::Performed;
    }

    // Zero while idle. A float read of a two-axis action, or a Vector2 read of a button or axis action, is
    // an InvalidOperationError.
    template <class T>
    T ReadValue() const {
        if constexpr (std::is_same_v<T, Vector2>) {
            if (m_kind != InputActionKind::Vector2) ThrowKindMismatch("Vector2");
            return m_value;
        } else {
            static_assert(std::is_same_v<T, float>, "ReadValue<T>: T is float or Vector2");
            if (m_kind == InputActionKind::Vector2) ThrowKindMismatch("float");
            return m_value.x;
        }
    }
    bool IsPressed() const;

    Signal<const ActionContext&>& Started() { return m_started; }
    Signal<const ActionContext&>& Performed() { return m_performed; }
    Signal<const ActionContext&>& Canceled() { return m_canceled; }

    const std::vector<InputBinding>& Bindings() const { return m_bindings; }
    void AddBinding(InputBinding binding) { m_bindings.push_back(std::move(binding)); }

private:
    friend class ActionMap;
    friend class InputSystem;
    struct Actuation {
        float magnitude = 0.0f;
        Vector2 value;
        InputControl* control = nullptr;
    };

    Actuation Evaluate();
    Actuation EvaluateBinding(InputBinding& binding);
    void Resolve(InputBinding& binding);
    // The input changed: moves through the phases and raises the signals.
    void Update();
    void OnMapEnabled();
    void OnMapDisabled();
    bool Actuated(const Actuation& actuation) const;
    ActionContext Context(InputActionPhase phase, InputControl* control) const;
    [[noreturn]] void ThrowKindMismatch(const char* type) const;

    ActionMap* m_map;
    std::string m_name;
    InputActionKind m_kind;
    std::vector<InputBinding> m_bindings;
    InputActionPhase m_phase = InputActionPhase::Disabled;
    Vector2 m_value;
    InputControl* m_control = nullptr;
    double m_startTime = 0.0;
    bool m_awaitRest = false;
    Signal<const ActionContext&> m_started;
    Signal<const ActionContext&> m_performed;
    Signal<const ActionContext&> m_canceled;
};

}  // namespace Zelt::Engine
