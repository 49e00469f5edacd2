#pragma once
// Composite bindings: one value built from several bound parts. A composite declares its parts (the
// input system numbers them) and its parameters (set from the binding by name), then reads its parts
// through the context.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/input/InputControl.h"
#include "engine/text/EnumNames.h"

namespace Zelt::Engine {

class InputBindingCompositeContext {
public:
    // parts[i] are the controls bound to part number i + 1.
    explicit InputBindingCompositeContext(const std::vector<std::vector<InputControl*>>* parts)
        : m_parts(parts) {}

    // The value of the part's most actuated control (0 when it has none).
    float ReadPartFloat(int part) const;
    // Whether any of the part's controls is pressed (InputControl::kPressPoint).
    bool ReadPartButton(int part) const;
    // The latest press time among the part's controls; InputControl::kNeverPressed if none ever was.
    double PartPressTime(int part) const;
    // The part's most actuated control, or null.
    InputControl* MostActuated(int part) const;

private:
    const std::vector<InputControl*>& Part(int part) const;
    const std::vector<std::vector<InputControl*>>* m_parts;
};

class InputBindingComposite {
public:
    virtual ~InputBindingComposite() = default;

    // Axis or Vector2.
    virtual ControlKind ValueKind() const = 0;
    virtual void FinishSetup(InputBindingCompositeContext& context) { (void)context; }
    // An axis value is x (y is 0).
    virtual Vector2 ReadValueAsVector2(InputBindingCompositeContext& context) = 0;
    virtual float EvaluateMagnitude(InputBindingCompositeContext& context) = 0;

    // Part names in declaration order; part number = index + 1.
    std::vector<std::string> PartNames() const;
    int PartNumber(const std::string& name) const;  // 0 when unknown
    void AssignPart(int number);                    // stores the number in the declared field
    // False when no parameter has this name or the value does not fit its type.
    bool SetParameter(const std::string& name, const nlohmann::json& value);

protected:
    void DeclarePart(std::string name, int& field);
    void DeclareParameter(std::string name, float& field);
    void DeclareParameter(std::string name, bool& field);
    template <NamedEnum E>
    void DeclareParameter(std::string name, E& field) {
        DeclareEnumParameter(std::move(name),
                             [&field](const std::string& text, long long number, bool isNumber) {
                                 E value{};
                                 if (isNumber) {
                                     value = static_cast<E>(number);
                                     if (!IsEnumDefined(value)) return false;
                                 } else if (!TryParseEnum(text, value, {})) {
                                     return false;
                                 }
                                 field = value;
                                 return true;
                             });
    }

private:
    using EnumSetter = std::function<bool(const std::string& text, long long number, bool isNumber)>;
    void DeclareEnumParameter(std::string name, EnumSetter setter);

    struct PartSlot {
        std::string name;
        int* field;
    };
    struct Parameter {
        std::string name;
        std::function<bool(const nlohmann::json&)> set;
    };
    std::vector<PartSlot> m_parts;
    std::vector<Parameter> m_parameters;
};

// The typed base: ReadValue gives float or Vector2.
template <class TValue>
class InputBindingCompositeOf : public InputBindingComposite {
public:
    virtual TValue ReadValue(InputBindingCompositeContext& context) = 0;

    ControlKind ValueKind() const override {
        return std::is_same_v<TValue, float> ? ControlKind::Axis : ControlKind::Vector2;
    }
    Vector2 ReadValueAsVector2(InputBindingCompositeContext& context) override {
        if constexpr (std::is_same_v<TValue, float>) {
            return {ReadValue(context), 0.0f};
        } else {
            return ReadValue(context);
        }
    }
};

ZELT_ENUM(AxisWhichSideWins, int, (Neither)(Positive)(Negative));
ZELT_ENUM(Vector2Mode, int, (DigitalNormalized)(Digital)(Analog, 2));

// Built in as "Axis1D": parts negative, positive; parameters minValue, maxValue, whichSideWins.
class Axis1DComposite final : public InputBindingCompositeOf<float> {
public:
    Axis1DComposite();
    float ReadValue(InputBindingCompositeContext& context) override;
    float EvaluateMagnitude(InputBindingCompositeContext& context) override;

    int negative = 0;
    int positive = 0;
    float minValue = -1.0f;
    float maxValue = 1.0f;
    AxisWhichSideWins whichSideWins = AxisWhichSideWins::Neither;
};

// Built in as "Axis2D": parts up, down, left, right; parameter mode.
class Axis2DComposite final : public InputBindingCompositeOf<Vector2> {
public:
    Axis2DComposite();
    Vector2 ReadValue(InputBindingCompositeContext& context) override;
    float EvaluateMagnitude(InputBindingCompositeContext& context) override;

    int up = 0;
    int down = 0;
    int left = 0;
    int right = 0;
    Vector2Mode mode = Vector2Mode::DigitalNormalized;
};

}  // namespace Zelt::Engine
