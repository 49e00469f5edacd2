#pragma once
// A one-axis composite that counts only while its modifier is held (and, unless overridden, was
// pressed no later than one of its sides).

#include "engine/input/InputBindingComposite.h"

namespace Zelt::App::InputManagement {

class AxisWithOneModifier final : public Engine::InputBindingCompositeOf<float> {
public:
    enum class WhichSideWins : std::int32_t { Neither = 0, Positive = 1, Negative = 2 };

    AxisWithOneModifier();
    // Registers "AxisWithOneModifier" with the input system; once per process, before bindings load.
    static void Initialize();

    float midPoint() const { return (minValue + maxValue) * 0.5f; }

    void FinishSetup(Engine::InputBindingCompositeContext& context) override;
    float ReadValue(Engine::InputBindingCompositeContext& context) override;
    float EvaluateMagnitude(Engine::InputBindingCompositeContext& context) override;

    int modifier = 0;
    int negative = 0;
    int positive = 0;
    float minValue = -1.0f;
    float maxValue = 1.0f;
    WhichSideWins whichSideWins = WhichSideWins::Neither;
    bool overrideModifiersNeedToBePressedFirst = false;

private:
    bool ModifierIsPressed(Engine::InputBindingCompositeContext& context) const;
};

}  // namespace Zelt::App::InputManagement

namespace Zelt::App::InputManagement {
ZELT_ENUM_NAMES(AxisWithOneModifier::WhichSideWins, (Neither)(Positive)(Negative));
}
