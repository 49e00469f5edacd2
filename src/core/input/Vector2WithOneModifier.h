#pragma once
// A two-axis composite that counts only while its modifier is held (and, unless overridden, was
// pressed no later than one of its directions).

#include "engine/input/InputBindingComposite.h"

namespace Zelt::App::InputManagement {

class Vector2WithOneModifier final : public Engine::InputBindingCompositeOf<Engine::Vector2> {
public:
    enum class Mode : std::int32_t { Analog = 2, DigitalNormalized = 0, Digital = 1 };

    Vector2WithOneModifier();
    // Registers "Vector2WithOneModifier" with the input system; once per process, before bindings load.
    static void Initialize();

    void FinishSetup(Engine::InputBindingCompositeContext& context) override;
    Engine::Vector2 ReadValue(Engine::InputBindingCompositeContext& context) override;
    float EvaluateMagnitude(Engine::InputBindingCompositeContext& context) override;

    int modifier = 0;
    int up = 0;
    int down = 0;
    int left = 0;
    int right = 0;
    bool overrideModifiersNeedToBePressedFirst = false;
    Mode axisInputMode = Mode::DigitalNormalized;

private:
    bool ModifierIsPressed(Engine::InputBindingCompositeContext& context) const;
    Engine::Vector2 ReadValueWithAnalog(Engine::InputBindingCompositeContext& context) const;
    Engine::Vector2 ReadValueWithDigital(Engine::InputBindingCompositeContext& context) const;
};

}  // namespace Zelt::App::InputManagement

namespace Zelt::App::InputManagement {
ZELT_ENUM_NAMES(Vector2WithOneModifier::Mode, (Analog)(DigitalNormalized)(Digital));
}
