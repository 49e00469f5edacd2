#include "core/input/AxisWithOneModifier.h"

#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/runtime/Math.h"

namespace Zelt::App::InputManagement {

using namespace Engine;

AxisWithOneModifier::AxisWithOneModifier() {
    DeclarePart("modifier", modifier);
    DeclarePart("negative", negative);
    DeclarePart("positive", positive);
    DeclareParameter("minValue", minValue);
    DeclareParameter("maxValue", maxValue);
    DeclareParameter("whichSideWins", whichSideWins);
    DeclareParameter("overrideModifiersNeedToBePressedFirst", overrideModifiersNeedToBePressedFirst);
}

void AxisWithOneModifier::Initialize() {
    if (InputSystem::HasComposite("AxisWithOneModifier")) return;
    InputSystem::RegisterComposite("AxisWithOneModifier",
                                   [] { return std::make_unique<AxisWithOneModifier>(); });
}

void AxisWithOneModifier::FinishSetup(InputBindingCompositeContext& context) {
    (void)context;
    if (!overrideModifiersNeedToBePressedFirst) {
        overrideModifiersNeedToBePressedFirst = !InputSystem::ShortcutKeysConsumeInput();
    }
}

bool AxisWithOneModifier::ModifierIsPressed(InputBindingCompositeContext& context) const {
    if (!context.ReadPartButton(modifier)) return false;
    if (overrideModifiersNeedToBePressedFirst) return true;
    const double pressed = context.PartPressTime(modifier);
    return pressed <= context.PartPressTime(negative) || pressed <= context.PartPressTime(positive);
}

float AxisWithOneModifier::ReadValue(InputBindingCompositeContext& context) {
    if (!ModifierIsPressed(context)) return 0.0f;
    const float n = std::fabs(context.ReadPartFloat(negative));
    const float p = std::fabs(context.ReadPartFloat(positive));
    const bool nOn = n > Math::kEpsilon;
    const bool pOn = p > Math::kEpsilon;
    const float mid = midPoint();
    const float negativeSide = mid - n * (mid - minValue);
    const float positiveSide = mid + p * (maxValue - mid);
    if (nOn != pOn) return nOn ? negativeSide : positiveSide;
    switch (whichSideWins) {
        case WhichSideWins::Negative:
            return mid;
        case WhichSideWins::Positive:
            return positiveSide;
        case WhichSideWins::Neither:
            return nOn ? negativeSide : positiveSide;
    }
    return mid;
}

float AxisWithOneModifier::EvaluateMagnitude(InputBindingCompositeContext& context) {
    if (!ModifierIsPressed(context)) return 0.0f;
    const float v = ReadValue(context);
    const float mid = midPoint();
    const float d = std::fabs(v - mid);
    if (d == 0.0f) return 0.0f;
    return v < mid ? d / std::fabs(minValue) : d / std::fabs(maxValue);
}

}  // namespace Zelt::App::InputManagement
