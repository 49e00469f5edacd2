/*
 * Builds one value from several bound parts. A composite's constructor declares its parts and
 * parameters by handing over references to its own fields; AssignPart then writes part numbers
 * into those fields and SetParameter writes converted JSON values. At read time the composite
 * passes the stored numbers to the context, which finds the controls of that part. Numbers must be
 * assigned before reading, since a field still at 0 names no part and reads as empty.
 */
#include "engine/input/InputBindingComposite.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

// ---- Context ----

const std::vector<InputControl*>& InputBindingCompositeContext::Part(int part) const {
    // Shared empty list, so a reference can be returned for a number out of range and callers
    // simply loop over nothing.
    static const std::vector<InputControl*> none;
    if (!m_parts || part < 1 || part > static_cast<int>(m_parts->size())) return none;
    return (*m_parts)[static_cast<std::size_t>(part - 1)];
}

InputControl* InputBindingCompositeContext::MostActuated(int part) const {
    InputControl* best = nullptr;
    // Starting below zero lets a control at rest be chosen, so null means the part has no
    // controls. Ties keep the earlier one.
    float bestMagnitude = -1.0f;
    for (InputControl* control : Part(part)) {
        const float magnitude = control->Magnitude();
        if (magnitude > bestMagnitude) {
            best = control;
            bestMagnitude = magnitude;
        }
    }
    return best;
}

float InputBindingCompositeContext::ReadPartFloat(int part) const {
    InputControl* control = MostActuated(part);
    // The choice is by magnitude but the value keeps its sign: axes at -0.8 and 0.3 give -0.8.
    return control ? control->ReadValue() : 0.0f;
}

bool InputBindingCompositeContext::ReadPartButton(int part) const {
    for (InputControl* control : Part(part)) {
        if (control->IsPressed()) return true;
    }
    return false;
}

double InputBindingCompositeContext::PartPressTime(int part) const {
    // Negative infinity loses to any real press time, so it survives only if no control was ever
    // pressed.
    double latest = InputControl::kNeverPressed;
    for (InputControl* control : Part(part)) latest = std::max(latest, control->LastPressTime());
    return latest;
}

// ---- Declarations ----

std::vector<std::string> InputBindingComposite::PartNames() const {
    std::vector<std::string> names;
    for (const auto& slot : m_parts) names.push_back(slot.name);
    return names;
}

int InputBindingComposite::PartNumber(const std::string& name) const {
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        if (m_parts[i].name == name) return static_cast<int>(i) + 1;
    }
    return 0;
}

void InputBindingComposite::AssignPart(int number) {
    if (number < 1 || number > static_cast<int>(m_parts.size())) {
        throw ArgumentOutOfRangeError("InputBindingComposite: no part number " + std::to_string(number) +
                                      ".");
    }
    *m_parts[static_cast<std::size_t>(number - 1)].field = number;
}

bool InputBindingComposite::SetParameter(const std::string& name, const nlohmann::json& value) {
    for (const auto& parameter : m_parameters) {
        if (parameter.name == name) return parameter.set(value);
    }
    return false;
}

void InputBindingComposite::DeclarePart(std::string name, int& field) {
    // The slot keeps the field's address, so the field must stay in place as long as the slot is
    // used. Declaration order fixes the part number.
    m_parts.push_back({std::move(name), &field});
}

void InputBindingComposite::DeclareParameter(std::string name, float& field) {
    m_parameters.push_back({std::move(name), [&field](const nlohmann::json& json) {
                                // Integers are accepted too; on a mismatch the field keeps its
                                // earlier value.
                                if (!json.is_number()) return false;
                                field = json.get<float>();
                                return true;
                            }});
}

void InputBindingComposite::DeclareParameter(std::string name, bool& field) {
    m_parameters.push_back({std::move(name), [&field](const nlohmann::json& json) {
                                if (!json.is_boolean()) return false;
                                field = json.get<bool>();
                                return true;
                            }});
}

void InputBindingComposite::DeclareEnumParameter(std::string name, EnumSetter setter) {
    m_parameters.push_back({std::move(name), [setter = std::move(setter)](const nlohmann::json& json) {
                                // Integers go to the setter as enum values and strings as names; a
                                // fractional number such as 1.5 is refused.
                                if (json.is_number_integer()) return setter({}, json.get<long long>(), true);
                                if (json.is_string()) return setter(json.get<std::string>(), 0, false);
                                return false;
                            }});
}

// ---- Axis1D ----

Axis1DComposite::Axis1DComposite() {
    DeclarePart("negative", negative);
    DeclarePart("positive", positive);
    DeclareParameter("minValue", minValue);
    DeclareParameter("maxValue", maxValue);
    DeclareParameter("whichSideWins", whichSideWins);
}

// Each side moves the value from the midpoint towards its own limit. With limits 0 and 10 the
// midpoint is 5, so negative at 0.5 gives 5 - 0.5 * 5 = 2.5.
float Axis1DComposite::ReadValue(InputBindingCompositeContext& context) {
    float n = std::fabs(context.ReadPartFloat(negative));
    float p = std::fabs(context.ReadPartFloat(positive));
    const float mid = (minValue + maxValue) * 0.5f;
    if (n > 0.0f && p > 0.0f) {
        // With both sides actuated the losing side is dropped; Neither rests at the midpoint.
        if (whichSideWins == AxisWhichSideWins::Negative)
            p = 0.0f;
        else if (whichSideWins == AxisWhichSideWins::Positive)
            n = 0.0f;
        else
            return mid;
    }
    if (n > 0.0f) return mid - n * (mid - minValue);
    if (p > 0.0f) return mid + p * (maxValue - mid);
    return mid;
}

float Axis1DComposite::EvaluateMagnitude(InputBindingCompositeContext& context) {
    const float v = ReadValue(context);
    const float mid = (minValue + maxValue) * 0.5f;
    const float d = std::fabs(v - mid);
    if (d == 0.0f) return 0.0f;
    // Scales the distance by the half of the range the value lies in, so 2.5 in a 0 to 10 range
    // gives 0.5. The absolute value keeps the result positive when minValue is above maxValue.
    const float half = v < mid ? mid - minValue : maxValue - mid;
    return half == 0.0f ? 0.0f : d / std::fabs(half);
}

// ---- Axis2D ----

Axis2DComposite::Axis2DComposite() {
    DeclarePart("up", up);
    DeclarePart("down", down);
    DeclarePart("left", left);
    DeclarePart("right", right);
    DeclareParameter("mode", mode);
}

Vector2 Axis2DComposite::ReadValue(InputBindingCompositeContext& context) {
    // Analog subtracts opposing parts as read: right 0.75 and left 0.25 give x = 0.5. The digital
    // modes count each part as 0 or 1 by its press state, so opposites cancel.
    if (mode == Vector2Mode::Analog) {
        return {context.ReadPartFloat(right) - context.ReadPartFloat(left),
                context.ReadPartFloat(up) - context.ReadPartFloat(down)};
    }
    Vector2 v((context.ReadPartButton(right) ? 1.0f : 0.0f) - (context.ReadPartButton(left) ? 1.0f : 0.0f),
              (context.ReadPartButton(up) ? 1.0f : 0.0f) - (context.ReadPartButton(down) ? 1.0f : 0.0f));
    // Shortens a diagonal from about 1.414 to about 1, the length of a straight direction. Plain
    // Digital keeps the longer diagonal, which also raises its magnitude.
    if (mode == Vector2Mode::DigitalNormalized && v.x != 0.0f && v.y != 0.0f) v *= 0.707107f;
    return v;
}

float Axis2DComposite::EvaluateMagnitude(InputBindingCompositeContext& context) {
    return ReadValue(context).Magnitude();
}

}  // namespace Zelt::Engine
