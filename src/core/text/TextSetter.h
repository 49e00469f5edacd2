#pragma once
// TextSetter and TextMultiSetter: the holders through which views write strings and numbers to a text
// component: the line-breaking processor when the object has one, else its Ui::Text.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::UI {

class TextSetter {
public:
    // Digits grouped by threes with the culture's separator, at least one digit.
    static constexpr const char* k_CommaSeperatedFormat = "#,0";

    TextSetter() = default;
    explicit TextSetter(Engine::Component* textComponent) : m_textComponent(textComponent) {}

    const std::string& Text() const { return m_string; }
    void SetText(std::string str) { Set(std::move(str)); }
    void Set(std::string str);
    void Set(const char* str) { Set(std::string(str ? str : "")); }
    void Set(std::int64_t value);
    void Set(int value) { Set(static_cast<std::int64_t>(value)); }
    void Set(std::int64_t value, const std::string& ToStringFormat);
    void Set(int value, const std::string& ToStringFormat) {
        Set(static_cast<std::int64_t>(value), ToStringFormat);
    }
    // A literal format must not fall to the bool form.
    void Set(std::int64_t value, const char* ToStringFormat) {
        Set(value, std::string(ToStringFormat ? ToStringFormat : ""));
    }
    void Set(int value, const char* ToStringFormat) { Set(static_cast<std::int64_t>(value), ToStringFormat); }
    void Set(std::int64_t value, bool withComma);
    void Set(int value, bool withComma) { Set(static_cast<std::int64_t>(value), withComma); }

    Engine::Component* Target() const { return m_textComponent.Get(); }
    bool TargetIsExist() const { return static_cast<bool>(m_textComponent); }
    void SetTarget(Engine::Component* textComponent) { m_textComponent = textComponent; }
    // Shows or hides the target's object; no live target: InvalidOperationError.
    void SetActive(bool isActive);

    // Writes to the first text kind on the component's object; logs a warning when it has none.
    static void SetString(Engine::Component* textComponent, const std::string& str);
    static void SetString(const std::vector<Engine::Handle<Engine::Component>>* textComponents,
                          const std::string& str);
    // The source text (for the processor, before its line breaking); empty without a component.
    static std::string GetString(Engine::Component* textComponent);

    // The number formats of Set: general, a custom or standard format, grouped or not.
    static std::string FormatNumber(std::int64_t value);
    static std::string FormatNumber(std::int64_t value, const std::string& format);
    static std::string FormatNumber(std::int64_t value, const char* format) {
        return FormatNumber(value, std::string(format ? format : ""));
    }
    static std::string FormatNumber(std::int64_t value, bool withComma);

private:
    Engine::Handle<Engine::Component> m_textComponent;
    std::string m_string;
};

class TextMultiSetter {
public:
    TextMultiSetter() = default;
    explicit TextMultiSetter(std::vector<Engine::Handle<Engine::Component>> textComponents)
        : m_textComponents(std::move(textComponents)) {}

    const std::string& Text() const { return m_string; }
    void SetText(std::string str) { Set(std::move(str)); }
    void Set(std::string str);
    void Set(const char* str) { Set(std::string(str ? str : "")); }
    void Set(std::int64_t value) { Set(TextSetter::FormatNumber(value)); }
    void Set(int value) { Set(static_cast<std::int64_t>(value)); }
    void Set(std::int64_t value, const std::string& ToStringFormat) {
        Set(TextSetter::FormatNumber(value, ToStringFormat));
    }
    void Set(int value, const std::string& ToStringFormat) {
        Set(static_cast<std::int64_t>(value), ToStringFormat);
    }
    void Set(std::int64_t value, const char* ToStringFormat) {
        Set(value, std::string(ToStringFormat ? ToStringFormat : ""));
    }
    void Set(int value, const char* ToStringFormat) { Set(static_cast<std::int64_t>(value), ToStringFormat); }
    void Set(std::int64_t value, bool withComma) { Set(TextSetter::FormatNumber(value, withComma)); }
    void Set(int value, bool withComma) { Set(static_cast<std::int64_t>(value), withComma); }

    std::vector<Engine::Handle<Engine::Component>>& TextComponents() { return m_textComponents; }

private:
    std::vector<Engine::Handle<Engine::Component>> m_textComponents;
    std::string m_string;
};

}  // namespace Zelt::UI
