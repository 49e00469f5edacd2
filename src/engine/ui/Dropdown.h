#pragma once
// Dropdown: a selectable showing one of its options. Show() copies the list template (a node holding an
// item with a Toggle and a Text) once per option; picking an item sets the value and hides the list.

#include <string>
#include <vector>

#include "engine/ui/Selectable.h"

namespace Zelt::Engine::Ui {

class Text;

struct DropdownOption {
    std::string text;
    std::string image;  // sprite key, may be empty
};

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    Dropdown() = default;
    // A copy keeps options, value, caption and template (remapped into a cloned subtree); no list is shown.
    Dropdown(const Dropdown& other);

    const std::vector<DropdownOption>& Options() const { return m_options; }
    void SetOptions(std::vector<DropdownOption> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions() { SetOptions({}); }

    int Value() const { return m_value; }
    // Clamped to the options (0 when there are none); notifies when it changes.
    void SetValue(int value) { Set(value, true); }
    void SetValueSilently(int value) { Set(value, false); }
    Signal<int>& OnValueChanged() { return m_onValueChanged; }

    Text* CaptionText() const { return m_caption.Get(); }
    void SetCaptionText(Text* caption);
    // Kept inactive; its first Toggle (inactive ones too) is the item copied per option.
    SceneNode* Template() const { return m_template.Get(); }
    void SetTemplate(SceneNode* templateNode);

    bool IsShown() const { return static_cast<bool>(m_list); }
    // The shown list, or nullptr.
    SceneNode* List() const { return m_list.Get(); }
    void Show();
    void Hide();
    Signal<SceneNode&>& ListShown() { return m_listShown; }
    Signal<>& ListHidden() { return m_listHidden; }

    void OnPointerClick(PointerEvent& e) override;
    void OnSubmit(SelectionEvent& e) override;
    void OnCancel(SelectionEvent& e) override;

protected:
    // Hooks for dropdowns that build or dispose of their list differently.
    virtual SceneNode& CreateList(SceneNode& templateNode);
    virtual void DestroyList(SceneNode& list);
    void OnDisable() override;
    void RemapHandles(const HandleRemapper& remapper) override;

private:
    void Set(int value, bool notify);
    void RefreshShownValue();

    std::vector<DropdownOption> m_options;
    int m_value = 0;
    Handle<Text> m_caption;
    Handle<SceneNode> m_template;
    Handle<SceneNode> m_list;
    std::vector<Connection> m_itemConnections;
    Signal<int> m_onValueChanged;
    Signal<SceneNode&> m_listShown;
    Signal<> m_listHidden;
};

}  // namespace Zelt::Engine::Ui
