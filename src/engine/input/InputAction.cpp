/*
 * Turns the bound controls into one action value and moves the action through its phases. Update
 * evaluates the bindings, keeps the strongest result and compares it with the stored phase and
 * value to decide which signal to raise. Control lookups are cached in each binding until the
 * device generation changes. Phase, value and control are stored before a signal goes out, because
 * handlers run inside the call and may read the action or disable its map.
 */
#include "engine/input/InputAction.h"

#include "engine/input/ActionSet.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"

namespace Zelt::Engine {

// ---- InputAction ----

InputAction::InputAction(ActionMap& map, std::string name, InputActionKind kind)
    : m_map(&map), m_name(std::move(name)), m_kind(kind) {}

bool InputAction::Enabled() const { return m_map->Enabled(); }

// Works for all kinds because button and axis values are stored with y at zero, so the length
// equals |x|: an axis at -0.7 counts as pressed.
bool InputAction::IsPressed() const {
    return InProgress() &&
           InputControl::MagnitudeOf(ControlKind::Vector2, m_value) >= InputControl::kPressPoint;
}

void InputAction::ThrowKindMismatch(const char* type) const {
    throw InvalidOperationError("InputAction '" + m_name + "' is a " + EnumName(m_kind) +
                                " action; it cannot be read as " + type + ".");
}

void InputAction::Resolve(InputBinding& binding) {
    const long long generation = InputSystem::DeviceGeneration();
    // The cached control pointers belong to one device generation; a new one forces a fresh
    // lookup.
    if (binding.resolvedGeneration == generation) return;
    binding.resolvedGeneration = generation;
    if (!binding.instance) {
        binding.controls = InputSystem::ResolvePath(binding.path);
        return;
    }
    binding.partControls.assign(binding.partPaths.size(), {});
    for (std::size_t part = 0; part < binding.partPaths.size(); ++part) {
        for (const std::string& path : binding.partPaths[part]) {
            for (InputControl* control : InputSystem::ResolvePath(path))
                binding.partControls[part].push_back(control);
        }
    }
    // FinishSetup runs once per binding, after the first resolve. A later device change refills
    // partControls without calling it again.
    if (!binding.setupDone) {
        binding.setupDone = true;
        InputBindingCompositeContext context(&binding.partControls);
        binding.instance->FinishSetup(context);
    }
}

InputAction::Actuation InputAction::EvaluateBinding(InputBinding& binding) {
    Resolve(binding);
    Actuation best;
    if (binding.instance) {
        InputBindingCompositeContext context(&binding.partControls);
        best.magnitude = binding.instance->EvaluateMagnitude(context);
        best.value = binding.instance->ReadValueAsVector2(context);
        float partMagnitude = 0.0f;
        for (std::size_t part = 0; part < binding.partControls.size(); ++part) {
            InputControl* control = context.MostActuated(static_cast<int>(part) + 1);
            // The strict comparison keeps the earlier part on a tie and leaves control null when
            // all parts are at rest.
            if (control && control->Magnitude() > partMagnitude) {
                partMagnitude = control->Magnitude();
                best.control = control;
            }
        }
        return best;
    }
    for (InputControl* control : binding.controls) {
        const float magnitude = control->Magnitude();
        // The first control is taken even at rest, so a path that resolved to something reports a
        // control.
        if (magnitude > best.magnitude || !best.control) {
            best.magnitude = magnitude;
            best.value = control->ReadVector2();
            best.control = control;
        }
    }
    return best;
}

InputAction::Actuation InputAction::Evaluate() {
    Actuation best;
    bool first = true;
    for (InputBinding& binding : m_bindings) {
        Actuation candidate = EvaluateBinding(binding);
        if (first || candidate.magnitude > best.magnitude) best = candidate;
        first = false;
    }
    if (m_kind != InputActionKind::Vector2) best.value.y = 0.0f;
    if (m_kind == InputActionKind::Button) {
        // A button reads its actuation, whatever control drives it.
        best.value = Vector2(best.magnitude, 0.0f);
    }
    return best;
}

bool InputAction::Actuated(const Actuation& actuation) const {
    // A magnitude of 0.4 actuates an axis action but not a button action.
    if (m_kind == InputActionKind::Button) return actuation.magnitude >= InputControl::kPressPoint;
    return actuation.magnitude > 0.0f;
}

ActionContext InputAction::Context(InputActionPhase phase, InputControl* control) const {
    return ActionContext(const_cast<InputAction&>(*this), control, phase, Time::UnscaledTime(), m_startTime,
                         m_value);
}

void InputAction::Update() {
    if (!Enabled() || m_phase == InputActionPhase::Disabled) return;
    const Actuation actuation = Evaluate();
    const bool actuated = Actuated(actuation);
    // Input held since the map was enabled is swallowed until one evaluation finds it at rest; the
    // next actuation then starts the action.
    if (m_awaitRest) {
        if (!actuated) m_awaitRest = false;
        return;
    }
    if (!InProgress()) {
        if (!actuated) return;
        m_value = actuation.value;
        m_control = actuation.control;
        m_startTime = Time::UnscaledTime();
        m_phase = InputActionPhase::Started;
        m_started.Invoke(Context(InputActionPhase::Started, m_control));
        // A Started handler may have disabled the map, which already raised Canceled, so Performed
        // must not follow. The phase test also catches a map disabled and enabled again inside the
        // handler.
        if (!Enabled() || m_phase != InputActionPhase::Started) return;
        // Axis and Vector2 actions stay in Started while held; InProgress accepts both phases.
        if (m_kind == InputActionKind::Button) m_phase = InputActionPhase::Performed;
        m_performed.Invoke(Context(InputActionPhase::Performed, m_control));
        return;
    }
    if (!actuated) {
        m_value = Vector2::Zero();
        m_phase = InputActionPhase::Waiting;
        // A composite at rest reports no control, so the last driving control stands in.
        m_canceled.Invoke(
            Context(InputActionPhase::Canceled, actuation.control ? actuation.control : m_control));
        return;
    }
    // A held button tracks its changing value silently; Performed is raised once per press.
    if (m_kind == InputActionKind::Button) {
        m_value = actuation.value;
        m_control = actuation.control;
        return;
    }
    if (actuation.value == m_value) return;
    m_value = actuation.value;
    m_control = actuation.control;
    m_performed.Invoke(Context(InputActionPhase::Performed, m_control));
}

void InputAction::OnMapEnabled() {
    m_phase = InputActionPhase::Waiting;
    m_value = Vector2::Zero();
    m_awaitRest = Actuated(Evaluate());
}

void InputAction::OnMapDisabled() {
    const bool wasInProgress = InProgress();
    // Leaving the in-progress phase before Canceled is raised keeps a handler from seeing the
    // action as still active.
    m_phase = InputActionPhase::Disabled;
    m_awaitRest = false;
    if (!wasInProgress) return;
    m_value = Vector2::Zero();
    m_canceled.Invoke(Context(InputActionPhase::Canceled, m_control));
}

}  // namespace Zelt::Engine
