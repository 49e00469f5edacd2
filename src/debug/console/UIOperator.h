#pragma once
// UIOperator: builds a debug panel from code. Each add operation places a labelled widget as a new entry
// of a scrolling column and returns a handle whose release removes the entry; entries sit in named,
// collapsible vertical groups and side-by-side rows, can be built from a described data object, and can
// be walked and operated without a pointer.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/boot/DebugPanel.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/MathColor.h"
#include "engine/runtime/Signal.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/InputField.h"

namespace Zelt::Engine::Ui {
class Button;
class Dropdown;
class Image;
class ScrollRect;
class Slider;
class Text;
class Toggle;
}  // namespace Zelt::Engine::Ui

namespace Zelt::App::DebugTools {

class DateTimePickerView;
class ToggleSwitch;

// On every entry, row and group.
class UIOperatorEntry final : public Engine::Component {
public:
    static constexpr Engine::Color s_selectableColor{1.0f, 0.0f, 0.0f, 0.4f};

    Engine::Ui::Text* m_title = nullptr;
    Engine::Ui::Image* m_bgImage = nullptr;
    Engine::Color m_defaultColor;
    UIOperatorEntry* PrevUIEntry = nullptr;
    UIOperatorEntry* NextUIEntry = nullptr;
    bool isLayout = false;  // a row or a group, not an entry of its own
    bool destroying = false;

    std::string Title() const;
    void SetTitle(const std::string& title);
    bool IsSelectable() const { return m_isSelectable; }
    void Select();
    void Deselect();
    void Submit();
    void Move(float value);
    // Pass values only while the entry is the selected one.
    Engine::Signal<>& OnSubmit() { return m_onSubmit; }
    Engine::Signal<float>& OnMove() { return m_onMove; }

    // The entry's subscriptions: disposed when its node is destroyed.
    std::shared_ptr<Engine::CompositeDisposable> subscriptions = std::make_shared<Engine::CompositeDisposable>();

protected:
    void OnDestroy() override;

private:
    bool m_isSelectable = false;
    Engine::Signal<> m_onSubmit;
    Engine::Signal<float> m_onMove;
};

// Members of a data object as the operator sees them (C++ has no run-time type description, so a type
// describes itself). Kinds and markers follow the panel's rules: a button marker on a method, a slider
// marker on a number, a plain marker on any field or property.
struct DebugUIMember;
struct DebugUIObject {
    std::optional<std::string> groupLabel;  // the type's group marker; none: the type shows nothing
    std::string text;                        // the object's text form
    std::vector<DebugUIMember> members;      // in the order the type lists them
};
enum class DebugUIMemberKind { Field, Property, Method, Other };
enum class DebugUIMarker { None, Plain, Button, Slider };
enum class DebugUIType { Bool, Int32, Int64, Float, Double, String, Char, Enum, Object, Other };
struct DebugUIMember {
    std::string name;
    DebugUIMemberKind kind = DebugUIMemberKind::Field;
    DebugUIMarker marker = DebugUIMarker::None;
    std::string label;
    int order = 0;
    float min = 0.0f, max = 0.0f;
    DebugUIType type = DebugUIType::Other;
    std::vector<std::string> enumNames;       // declaration order
    std::vector<std::int64_t> enumValues;     // the same order
    // Field or property: the value as text (enum: its number), and the writer of a converted text; a
    // writer that throws keeps the previous value. A method: call.
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
    std::function<void()> call;
    std::function<DebugUIObject()> nested;  // an Object whose class carries a group marker
};

class UIOperator final : public Engine::Component {
public:
    template <class T>
    struct Result {
        T* UI = nullptr;
        Engine::DisposablePtr Disposable;
        void Dispose() {
            if (Disposable) Disposable->Dispose();
        }
    };

    // A scope: begins the group in its constructor and ends it in Dispose or its destructor.
    class VerticalGroup {
    public:
        VerticalGroup(UIOperator& op, const std::string& groupName);
        ~VerticalGroup() { Dispose(); }
        VerticalGroup(const VerticalGroup&) = delete;
        VerticalGroup& operator=(const VerticalGroup&) = delete;
        void Dispose();
        UIOperatorEntry* Current = nullptr;

    private:
        UIOperator* m_op;
    };
    class HorizontalGroup {
    public:
        HorizontalGroup(UIOperator& op, const std::string& groupName);
        ~HorizontalGroup() { Dispose(); }
        HorizontalGroup(const HorizontalGroup&) = delete;
        HorizontalGroup& operator=(const HorizontalGroup&) = delete;
        void Dispose();
        UIOperatorEntry* Current = nullptr;

    private:
        UIOperator* m_op;
    };

    // A panel under parent: a scroll area of size with its column.
    static UIOperator& Build(Engine::SceneNode& parent, Engine::Vector2 size);
    Engine::SceneNode* Content() const { return m_content; }
    Engine::Ui::ScrollRect* Scroll() const { return m_scroll; }

    Result<Engine::Ui::Button> AddButton(const std::string& label, std::function<void()> action);
    Result<Engine::Ui::Toggle> AddToggle(const std::string& label, bool value, std::function<void(bool)> action);
    Result<Engine::Ui::Slider> AddSlider(const std::string& label, float value, float minValue, float maxValue, bool wholeNumbers,
                                         std::function<void(float)> action);
    Result<Engine::Ui::Dropdown> AddDropdown(const std::string& label, int value, std::vector<std::string> options,
                                             std::function<void(int)> action);
    Result<Engine::Ui::InputField> AddInputField(const std::string& label, std::function<void(const std::string&)> action,
                                                 const std::string& text,
                                                 Engine::Ui::KeyboardType keyboard = Engine::Ui::KeyboardType::Default);
    Result<ToggleSwitch> AddToggleSwitch(const std::string& leftLabel, const std::string& rightLabel, bool value,
                                         std::function<void(bool)> action);
    Result<DateTimePickerView> AddDateTime(std::function<void(std::optional<Engine::DateTime>)> action);
    Result<Engine::Ui::Text> AddLabel(const std::string& str);

    UIOperatorEntry* BeginVerticalGroup(const std::string& groupName);
    UIOperatorEntry* BeginHorizontalGroup(const std::string& groupName);
    void EndGroup();

    Engine::DisposablePtr AddGroup(const DebugUIObject& data) { return AddGroupImpl(data, ""); }
    Engine::DisposablePtr AddUI(const DebugUIMember& member);

    // Removes the entry whose node carries the widget.
    void RemoveItem(Engine::Component* item);
    void UpdateTitleText(Engine::Component* targetUI, const std::string& titleStr);

    void ToNextEntry();
    void ToPrevEntry();
    void ClearSelect();
    void Submit();
    void Move(float value);
    UIOperatorEntry* CurrentSelectEntry() const { return m_selected.Get(); }
    UIOperatorEntry* FirstAddEntry() const { return m_entries.empty() ? nullptr : m_entries.front(); }
    const std::list<UIOperatorEntry*>& UIOperatorEntryList() const { return m_entries; }
    Engine::SceneNode* CurrentParent() const { return m_currentParent.Get(); }

protected:
    void Update() override;
    void OnDestroy() override { m_destroying = true; }

private:
    enum class Kind { Slider, Button, Toggle, Input, Dropdown, ToggleSwitch, DateTime, Label };
    struct Added {
        UIOperatorEntry* entry = nullptr;
        Engine::SceneNode* node = nullptr;
    };
    // Places one entry of a kind under the current parent, in a row of its own unless the parent is a row.
    Added AddEntry(Kind kind, const std::string& label);
    Engine::SceneNode& MakeEntryNode(Kind kind, Engine::SceneNode& parent);
    // The handle that removes the entry when released or when its node goes.
    Engine::DisposablePtr Bind(UIOperatorEntry& entry);
    void RemoveEntry(UIOperatorEntry& entry, bool destroyNode);
    Engine::SceneNode* GetGroupRoot(const std::string& groupName, Engine::SceneNode* root) const;
    void SortEntry();
    void Choose(UIOperatorEntry* entry);
    void ScrollTo(UIOperatorEntry& entry);
    Engine::DisposablePtr AddGroupImpl(const DebugUIObject& data, const std::string& label);
    Engine::DisposablePtr AddUIImpl(const std::string& label, const DebugUIMember& member);

    Engine::SceneNode* m_content = nullptr;
    Engine::Ui::ScrollRect* m_scroll = nullptr;
    Engine::Handle<Engine::SceneNode> m_currentParent;
    std::vector<Engine::Handle<Engine::SceneNode>> m_removeCheckParents;
    std::list<UIOperatorEntry*> m_entries;
    Engine::Handle<UIOperatorEntry> m_selected;
    bool m_destroying = false;
};

// The boot's panel builder over an operator, so the boot's panels fill a real panel.
class UIOperatorPanelBuilder final : public IDebugPanelBuilder {
public:
    explicit UIOperatorPanelBuilder(UIOperator& op, Engine::CompositeDisposable& keep) : m_op(&op), m_keep(&keep) {}
    void BeginVerticalGroup(const std::string& title) override { m_op->BeginVerticalGroup(title); }
    void EndGroup() override { m_op->EndGroup(); }
    void AddToggle(const std::string& label, std::function<bool()> get, std::function<void(bool)> set) override;
    void AddButton(const std::string& label, std::function<void()> onClick) override;
    UIOperator& Operator() const { return *m_op; }

private:
    UIOperator* m_op;
    Engine::CompositeDisposable* m_keep;
};

}  // namespace Zelt::App::DebugTools
