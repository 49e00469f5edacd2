/*
 * Implements a two-state switch and a date and time picker, with the view that lets the pointer
 * drive it. The picker holds an optional moment in UTC and six entries that show it, shifted to
 * local time unless UTC is chosen. The view polls its held buttons each frame and steps the
 * entries; these edits stay in the entries until Submit calls UpdateValue, which turns them into
 * the stored moment. Storing a moment refills the entries and signals the view to redraw.
 */
#include "debug/console/DebugWidgets.h"

#include <algorithm>

#include "engine/rx/Disposables.h"
#include "engine/text/Format.h"
#include "engine/runtime/Time.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::DebugTools {

namespace Layout = UI::TemplateLayout;

// Notifies even when the value is the same, so a listener that must react only to real changes has
// to compare for itself. Listeners run before the knob, colour and text are updated.
void ToggleSwitch::SetValue(bool value) {
    m_isOn = value;
    m_onValueChanged.Invoke(value);
    if (auto* knob = m_slideItem ? m_slideItem->GetRectTransform() : nullptr) {
        // Anchor and pivot take the same x, 0 or 1, so the knob lies flush inside the left or
        // right edge whatever the width of the switch.
        const float x = value ? 1.0f : 0.0f;
        knob->SetAnchorMin({x, 0.0f});
        knob->SetAnchorMax({x, 1.0f});
        knob->SetPivot({x, 0.5f});
        knob->SetAnchoredPosition({0.0f, 0.0f});
    }
    if (m_targetGraphic) m_targetGraphic->SetColor(value ? m_rightColor : m_leftColor);
    if (m_text) m_text->SetText(value ? m_rightString : m_leftString);
}

Engine::Observable<bool> ToggleSwitch::OnValueChangedAsObservable() {
    // A subscriber gets the current value at once and each later notification after it. The toggle
    // is captured by address, so it must still exist when someone subscribes.
    return Engine::Observable<bool>::Create([this](Engine::Observer<bool> observer) -> Engine::DisposablePtr {
        observer.OnNext(m_isOn);
        // Shared so that the dispose callback can own the connection; disposing the subscription
        // cuts it.
        auto connection = std::make_shared<Engine::Connection>(
            m_onValueChanged.Connect([observer](bool value) { observer.OnNext(value); }));
        return Engine::Disposable::Create([connection] { connection->Dispose(); });
    });
}

void ToggleSwitch::OnPointerClick(Engine::Ui::PointerEvent&) {
    if (IsInteractable()) SetValue(!m_isOn);
}

void ToggleSwitch::OnSubmit(Engine::Ui::SelectionEvent&) {
    if (IsInteractable()) SetValue(!m_isOn);
}

ToggleSwitch& ToggleSwitch::Build(Engine::SceneNode& parent, const std::string& left, const std::string& right) {
    auto& node = Layout::Place(Engine::SceneNode::CreateUi("ToggleSwitch", &parent), {0.0f, 0.0f}, {160.0f, 40.0f});
    auto& back = node.AddComponent<Engine::Ui::Image>();
    auto& knobNode = Layout::Place(Engine::SceneNode::CreateUi("Knob", &node), {0.0f, 0.0f}, {40.0f, 40.0f});
    knobNode.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.95f, 0.95f, 0.95f, 1.0f));
    auto& text = Layout::MakeLabel("Text", node, "", {0.0f, 0.0f}, {110.0f, 36.0f}, 22.0f);
    auto& toggle = node.AddComponent<ToggleSwitch>();
    toggle.m_slideItem = &knobNode;
    toggle.m_text = &text;
    toggle.m_targetGraphic = &back;
    toggle.m_leftString = left;
    toggle.m_rightString = right;
    // Last, because it paints the knob, background and text assigned above.
    toggle.SetValue(false);
    return toggle;
}

// A month outside 1 to 12 answers 31. The leap rule gives February 29 days in 2024 and 2000, but
// 28 in 1900.
int DaysInMonth(int year, int month) {
    static constexpr int k_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 31;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : k_days[month - 1];
}

// Does not check the range; the callers stay inside it. An equal value raises no callback.
void DateTimePickerEntry::SetValue(int value) {
    if (m_value == value) return;
    m_value = value;
    if (onChanged) onChanged();
}

// Raising the minimum above the value pulls the value up with it, and the callback runs as for any
// other change. SetValueMax mirrors this downwards.
void DateTimePickerEntry::SetValueMin(int value) {
    m_valueMin = value;
    if (m_value < value) SetValue(value);
}

void DateTimePickerEntry::SetValueMax(int value) {
    m_valueMax = value;
    if (m_value > value) SetValue(value);
}

std::string DateTimePickerEntry::Text() const {
    // The width follows the maximum, not the value: the year, with 9999, takes four digits and the
    // other entries two.
    return Engine::Format(m_valueMax > 99 ? "{0:0000}" : "{0:00}", m_value);
}

// Wraps at both ends without carrying over: minute 59 steps up to 0 and the hour stays as it is.
void DateTimePickerEntry::Step(int direction) {
    if (direction > 0) SetValue(m_value >= m_valueMax ? m_valueMin : m_value + 1);
    else if (direction < 0) SetValue(m_value <= m_valueMin ? m_valueMax : m_value - 1);
}

// Steps at once, then repeats every second frame after a delay of 15. Pressed at frame 100, it
// steps at 100, 115, 117, 119 and so on. A stored frame of 0 means that no hold is running.
void DateTimePickerEntry::HoldFrame(int direction, int frame) {
    if (m_pressFrameCount == 0) {
        m_pressFrameCount = frame;
        Step(direction);
        return;
    }
    const int past = frame - m_pressFrameCount - 15;
    if (past >= 0 && past % 2 == 0) Step(direction);
}

DateTimePicker::DateTimePicker() {
    const int bounds[6][2] = {{1, 9999}, {1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}};
    for (int i = 0; i < 6; ++i) {
        m_entries[i].SetValueMax(bounds[i][1]);
        m_entries[i].SetValueMin(bounds[i][0]);
    }
    // The day follows the month and the year: a 29 February stays valid only in a leap year.
    m_entries[1].onChanged = [this] { FitDayToMonth(); };
    // Attached after the bounds are set, so the day is not fitted to a half-prepared year and
    // month.
    m_entries[0].onChanged = [this] { FitDayToMonth(); };
    SetValue(std::nullopt);
}

void DateTimePicker::FitDayToMonth() {
    // Lowers the day when the month is shorter, so 31 March stepped to April shows 30. Stepping
    // back to March raises the limit, but the day stays 30.
    Entry(ItemKind::Day).SetValueMax(DaysInMonth(Entry(ItemKind::Year).Value(), Entry(ItemKind::Month).Value()));
}

void DateTimePicker::SetValue(std::optional<Engine::DateTime> value) {
    m_value = value;
    // Without a value the entries show the present time, while the stored value stays empty.
    Engine::DateTime shown = value.value_or(Engine::DateTime::UtcNow());
    if (!m_isUtc) shown.ticks += Engine::DateTime::Clock().LocalOffsetTicks();
    // The day last: its maximum follows the year and the month.
    Entry(ItemKind::Day).SetValueMax(31);
    Entry(ItemKind::Year).SetValue(shown.Year());
    Entry(ItemKind::Month).SetValue(shown.Month());
    // When year and month are unchanged their handlers do not run, and this line is what takes
    // back the 31 set above.
    Entry(ItemKind::Day).SetValueMax(DaysInMonth(shown.Year(), shown.Month()));
    Entry(ItemKind::Day).SetValue(shown.Day());
    Entry(ItemKind::Hour).SetValue(shown.Hour());
    Entry(ItemKind::Minute).SetValue(shown.Minute());
    Entry(ItemKind::Second).SetValue(shown.Second());
    m_changed.Invoke();
}

void DateTimePicker::SetIsUTC(bool utc) {
    m_isUtc = utc;
    // The stored moment stays the same and is only shown in the other zone. Entry edits that were
    // not submitted are lost, because the entries are refilled from it.
    SetValue(m_value);
}

void DateTimePicker::UpdateValue() {
    const int year = Entry(ItemKind::Year).Value();
    const int month = Entry(ItemKind::Month).Value();
    const int day = std::min(Entry(ItemKind::Day).Value(), DaysInMonth(year, month));
    Engine::DateTime built = Engine::DateTime::FromParts(year, month, day, Entry(ItemKind::Hour).Value(),
                                                         Entry(ItemKind::Minute).Value(), Entry(ItemKind::Second).Value());
    // The reverse of the shift in SetValue: at an offset of 9 hours, 09:00 local is stored as
    // 00:00 UTC.
    if (!m_isUtc) built.ticks -= Engine::DateTime::Clock().LocalOffsetTicks();
    SetValue(built);
}

// Shows the stored moment, not the entries, so an edit appears here only after it is submitted.
std::string DateTimePicker::ValueText() const {
    Engine::DateTime shown = m_value.value_or(Engine::DateTime::UtcNow());
    if (!m_isUtc) shown.ticks += Engine::DateTime::Clock().LocalOffsetTicks();
    return Engine::Format("DateTime {0:0000}/{1:00}/{2:00} {3:00}:{4:00}:{5:00}", shown.Year(), shown.Month(), shown.Day(),
                          shown.Hour(), shown.Minute(), shown.Second());
}

namespace {

// A button that reports whether it is held down.
class HoldButton final : public Engine::Ui::Button {
public:
    // Polled by the view's Update, since a click event alone could not drive the repeat.
    bool held = false;
    void OnPointerDown(Engine::Ui::PointerEvent& e) override {
        Button::OnPointerDown(e);
        held = true;
    }
    void OnPointerUp(Engine::Ui::PointerEvent& e) override {
        Button::OnPointerUp(e);
        held = false;
    }
};

}  // namespace

DateTimePickerView& DateTimePickerView::Build(Engine::SceneNode& parent) {
    auto& node = Layout::Place(Engine::SceneNode::CreateUi("DateTimePicker", &parent), {0.0f, 0.0f}, {620.0f, 130.0f});
    node.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.12f, 0.12f, 0.16f, 1.0f));
    auto& view = node.AddComponent<DateTimePickerView>();
    // Field i shows and steps the picker's entry i, so the columns run from year to second in the
    // order of ItemKind.
    for (int i = 0; i < 6; ++i) {
        const float x = -250.0f + static_cast<float>(i) * 80.0f;
        auto& field = view.m_fields[i];
        field.text = &Layout::MakeLabel("Field" + std::to_string(i), node, "", {x, 10.0f}, {76.0f, 30.0f}, 22.0f);
        for (int d = 0; d < 2; ++d) {
            auto& b = Layout::MakePanel(d == 0 ? "Up" : "Down", node, {x, d == 0 ? 42.0f : -22.0f}, {60.0f, 24.0f},
                                        Engine::Color(0.3f, 0.3f, 0.4f, 1.0f), true);
            Layout::MakeLabel("Label", b, d == 0 ? "+" : "-", {0.0f, 0.0f}, {60.0f, 24.0f}, 20.0f);
            (d == 0 ? field.up : field.down) = &b.AddComponent<HoldButton>();
        }
    }
    view.m_utcSwitch = &ToggleSwitch::Build(node, "Local", "UTC");
    Layout::Place(view.m_utcSwitch->GetNode(), {-210.0f, -52.0f}, {160.0f, 32.0f});
    auto& submit = Layout::MakePanel("Submit", node, {220.0f, -52.0f}, {140.0f, 32.0f}, Engine::Color(0.25f, 0.4f, 0.6f, 1.0f), true);
    Layout::MakeLabel("Label", submit, "Submit", {0.0f, 0.0f}, {140.0f, 32.0f}, 20.0f);
    view.m_valueText = &Layout::MakeLabel("Value", node, "", {20.0f, -52.0f}, {260.0f, 30.0f}, 18.0f);
    view.m_connections.push_back(submit.AddComponent<Engine::Ui::Button>().OnClick().Connect([&view] { view.picker.UpdateValue(); }));
    view.m_connections.push_back(view.m_utcSwitch->OnValueChanged().Connect([&view](bool on) {
        // The switch also notifies when its value is set to what it already was; without the
        // comparison that would refill the entries and drop pending edits.
        if (on != view.picker.IsUTC()) view.picker.SetIsUTC(on);
    }));
    // Runs after the connection above, but the values agree, so it only moves the knob.
    view.m_utcSwitch->SetValue(view.picker.IsUTC());
    view.m_connections.push_back(view.picker.Changed().Connect([&view] { view.Refresh(); }));
    view.Refresh();
    return view;
}

void DateTimePickerView::Refresh() {
    for (int i = 0; i < 6; ++i)
        if (m_fields[i].text) m_fields[i].text->SetText(picker.Entry(static_cast<ItemKind>(i)).Text());
    if (m_valueText) m_valueText->SetText(picker.ValueText());
}

void DateTimePickerView::Update() {
    bool changed = false;
    for (int i = 0; i < 6; ++i) {
        auto& field = m_fields[i];
        auto& entry = picker.Entry(static_cast<ItemKind>(i));
        // The casts rely on Build having put a HoldButton in both places. If both are held, up
        // wins.
        const int direction = static_cast<HoldButton*>(field.up)->held ? 1 : static_cast<HoldButton*>(field.down)->held ? -1 : 0;
        if (direction != 0) {
            entry.HoldFrame(direction, Engine::Time::FrameCount());
            changed = true;
        } else if (field.heldDirection != 0) {
            // Ends the hold on the first frame after release, so that the next press counts as a
            // new one.
            entry.EndHold();
        }
        field.heldDirection = direction;
    }
    // Steps change only the entries and do not raise the picker's Changed signal, so the view has
    // to redraw itself here.
    if (changed) Refresh();
}

}  // namespace Zelt::App::DebugTools
