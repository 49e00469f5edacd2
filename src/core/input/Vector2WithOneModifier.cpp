/*
 * Reads four direction parts as one vector, gated by a modifier part. The constructor declares the
 * parts and parameters, and FinishSetup then settles whether press order matters. ReadValue tests
 * the modifier first and picks the analog or digital reading, and EvaluateMagnitude builds on it.
 */
#include "core/input/Vector2WithOneModifier.h"

#include <cmath>

#include "engine/input/InputSystem.h"

namespace Zelt::App::InputManagement {

using namespace Engine;

Vector2WithOneModifier::Vector2WithOneModifier() {
    // The int fields identify parts for the context's read calls; they do not hold input values.
    DeclarePart("modifier", modifier);
    DeclarePart("up", up);
    DeclarePart("down", down);
    DeclarePart("left", left);
    DeclarePart("right", right);
    DeclareParameter("overrideModifiersNeedToBePressedFirst", overrideModifiersNeedToBePressedFirst);
    DeclareParameter("axisInputMode", axisInputMode);
}

void Vector2WithOneModifier::Initialize() {
    if (InputSystem::HasComposite("Vector2WithOneModifier")) return;
    InputSystem::RegisterComposite("Vector2WithOneModifier",
                                   [] { return std::make_unique<Vector2WithOneModifier>(); });
}

void Vector2WithOneModifier::FinishSetup(InputBindingCompositeContext& context) {
    (void)context;
    // An explicit true is kept. Otherwise press order is enforced only if shortcut keys consume
    // input.
    if (!overrideModifiersNeedToBePressedFirst) {
        overrideModifiersNeedToBePressedFirst = !InputSystem::ShortcutKeysConsumeInput();
    }
}

bool Vector2WithOneModifier::ModifierIsPressed(InputBindingCompositeContext& context) const {
    if (!context.ReadPartButton(modifier)) return false;
    if (overrideModifiersNeedToBePressedFirst) return true;
    const double pressed = context.PartPressTime(modifier);
    for (int part : {up, down, left, right}) {
        // One direction pressed at or after the modifier is enough. With the modifier at 2.0, up
        // at 1.5 and right at 2.3, right passes the test and up then counts too.
        if (pressed <= context.PartPressTime(part)) return true;
    }
    return false;
}

Vector2 Vector2WithOneModifier::ReadValueWithAnalog(InputBindingCompositeContext& context) const {
    // Opposite parts subtract: right 0.75 and left 0.25 give x = 0.5. The result is not
    // normalized.
    return {context.ReadPartFloat(right) - context.ReadPartFloat(left),
            context.ReadPartFloat(up) - context.ReadPartFloat(down)};
}

Vector2 Vector2WithOneModifier::ReadValueWithDigital(InputBindingCompositeContext& context) const {
    Vector2 v((context.ReadPartButton(right) ? 1.0f : 0.0f) + (context.ReadPartButton(left) ? -1.0f : 0.0f),
              (context.ReadPartButton(up) ? 1.0f : 0.0f) + (context.ReadPartButton(down) ? -1.0f : 0.0f));
    // Scales a diagonal (1, 1) to about (0.707, 0.707), length 1; Digital mode leaves it at about
    // 1.414.
    if (axisInputMode == Mode::DigitalNormalized && v.x != 0.0f && v.y != 0.0f) v *= 0.707107f;
    return v;
}

Vector2 Vector2WithOneModifier::ReadValue(InputBindingCompositeContext& context) {
    if (!ModifierIsPressed(context)) return Vector2::Zero();
    return axisInputMode == Mode::Analog ? ReadValueWithAnalog(context) : ReadValueWithDigital(context);
}

float Vector2WithOneModifier::EvaluateMagnitude(InputBindingCompositeContext& context) {
    // Going through ReadValue makes the magnitude zero whenever the modifier test fails.
    const Vector2 v = ReadValue(context);
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace Zelt::App::InputManagement
