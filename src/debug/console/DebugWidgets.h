#pragma once
// The two widgets the engine's UI lacks: a two-sided switch with a sliding knob, and a date-time
// picker that edits one field at a time with repeating up and down buttons.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/runtime/DateTime.h"
#include "engine/runtime/MathColor.h"
#include "engine/runtime/Signal.h"
#include "engine/rx/Observable.h"
#include "engine/ui/Selectable.h"

namespace Zelt::Engine::Ui {
class Graphic;
class Text;
}  // namespace Zelt::Engine::Ui

namespace Zelt::App::DebugTools {

class ToggleSwitch final : public Engine::Ui::Selectable,
                           public Engine::Ui::IPointerClickHandler,
                           public Engine::Ui::ISubmitHandler {
public:
    // The knob slides between the edges of the widget's rectangle; the text names the side.
    Engine::SceneNode* m_slideItem = nullptr;
    Engine::Ui::Text* m_text = nullptr;
    Engine::Ui::Graphic* m_targetGraphic = nullptr;
    std::string m_leftString = "Off";
    Engine::Color m_leftColor{0.45f, 0.45f, 0.5f, 1.0f};
    std::string m_rightString = "On";
    Engine::Color m_rightColor{0.2f, 0.65f, 0.3f, 1.0f};

    bool IsOn() const { return m_isOn; }
    // Stores, notifies (also when the state does not change) and repaints.
    void SetValue(bool value);
    Engine::Signal<bool>& OnValueChanged() { return m_onValueChanged; }
    // The current state at once, then every notified value.
    Engine::Observable<bool> OnValueChangedAsObservable();

    void OnPointerClick(Engine::Ui::PointerEvent& e) override;
    void OnSubmit(Engine::Ui::SelectionEvent& e) override;

    // A switch with its knob and text under parent.
    static ToggleSwitch& Build(Engine::SceneNode& parent, const std::string& left, const std::string& right);

private:
    bool m_isOn = false;
    Engine::Signal<bool> m_onValueChanged;
};

enum class ItemKind { Year = 0, Month = 1, Day = 2, Hour = 3, Minute = 4, Second = 5 };

// One field of the picker. The hold is stepped by the frame number the caller passes, so a test (or
// the component's Update) drives it frame by frame.
class DateTimePickerEntry {
public:
    int Value() const { return m_value; }
    void SetValue(int value);
    int ValueMin() const { return m_valueMin; }
    int ValueMax() const { return m_valueMax; }
    // A value outside the new bound is pulled into it.
    void SetValueMin(int value);
    void SetValueMax(int value);
    // "0000" above 99, else "00".
    std::string Text() const;

    // A hold of the up (+1) or down (-1) button: its first frame steps at once, then a step every
    // second frame once 15 frames have passed. Wraps at the bounds.
    void HoldFrame(int direction, int frame);
    void EndHold() { m_pressFrameCount = 0; }
    std::function<void()> onChanged;

private:
    void Step(int direction);

    int m_valueMin = 0;
    int m_valueMax = 59;
    int m_value = 0;
    int m_pressFrameCount = 0;
};

// The six fields edit UTC with the switch on and local time with it off; Value is an instant (UTC).
class DateTimePicker {
public:
    DateTimePicker();
    std::optional<Engine::DateTime> Value() const { return m_value; }
    void SetValue(std::optional<Engine::DateTime> value);
    bool IsUTC() const { return m_isUtc; }
    void SetIsUTC(bool utc);
    // Builds the value from the fields.
    void UpdateValue();
    // "DateTime yyyy/MM/dd HH:mm:ss" of the value (or now), local with the switch off.
    std::string ValueText() const;

    DateTimePickerEntry& Entry(ItemKind kind) { return m_entries[static_cast<int>(kind)]; }
    const DateTimePickerEntry& Entry(ItemKind kind) const { return m_entries[static_cast<int>(kind)]; }
    Engine::Signal<>& Changed() { return m_changed; }

private:
    // The day's maximum for the fields' month and year; a day past it is lowered.
    void FitDayToMonth();

    std::array<DateTimePickerEntry, 6> m_entries;
    bool m_isUtc = true;
    std::optional<Engine::DateTime> m_value;
    Engine::Signal<> m_changed;
};

int DaysInMonth(int year, int month);

// The picker on screen: six fields with up and down buttons, the UTC switch and a submit button.
class DateTimePickerView final : public Engine::Component {
public:
    DateTimePicker picker;
    static DateTimePickerView& Build(Engine::SceneNode& parent);

protected:
    void Update() override;

private:
    struct Field {
        Engine::Ui::Text* text = nullptr;
        Engine::Ui::Button* up = nullptr;
        Engine::Ui::Button* down = nullptr;
        int heldDirection = 0;
    };
    void Refresh();
    std::array<Field, 6> m_fields;
    Engine::Ui::Text* m_valueText = nullptr;
    ToggleSwitch* m_utcSwitch = nullptr;
    std::vector<Engine::Connection> m_connections;
};

}  // namespace Zelt::App::DebugTools
