#pragma once
// The event scene's select area: one button per option of a choice, in option order, above the
// stage's faces. Usable as the options' conditions say, asked again every frame while the area is
// open (the player may change charms in the in-run menu meanwhile); a repeated choice of a resumed
// event offers only its recorded option, marked, and a later fresh choice its options' conditions
// again. Keys move the focus and submit; a click submits the button.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Text.h"
#include "event/scenario/EventContext.h"
#include "run/reward/panel/PanelWidgets.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::Event {

// An option takes the pointer only once it moves on it: a choice that opens under a resting pointer
// leaves the keys its first usable option, which Enter then takes, not the one under the still pointer.
class SelectAreaButton final : public Reward::Widgets::RestingPointerHoverButton {
public:
    static constexpr bool kCloneable = false;
    int Index() const { return m_index; }
    bool IsForceInteractable() const { return m_isForceInteractable; }
    void BindParts(Engine::Ui::Text* text, Engine::SceneNode* lockedMark) {
        m_text = text;
        m_lockedMark = lockedMark;
    }
    void SetData(int index, const SelectData& data);
    void SetLockSelected(bool isLocked);
    // From now on the option's conditions no longer change the button's usability.
    void SetForceInteractable(bool interactable);
    void SetUsable(bool usable);
    // The option's conditions decide again.
    void ReleaseForceInteractable();
    const Engine::Ui::Text* Text() const { return m_text.Get(); }
    Engine::SceneNode* LockedMark() const { return m_lockedMark.Get(); }

private:
    int m_index = -1;
    bool m_isForceInteractable = false;
    Engine::Handle<Engine::Ui::Text> m_text;
    Engine::Handle<Engine::SceneNode> m_lockedMark;
};

class SelectArea final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr int k_buttonCount = 4;
    // The buttons stand in a column at the top centre, below the run's status: narrower than the gap
    // between the heads of figures on the stage's left and right points, and ending above the faces of
    // figures on any point, so the player sees who the choice is put to, and the text box's question
    // stays uncovered below. The longest options fit on one line at this size.
    static constexpr float k_buttonWidth = 700.0f;
    static constexpr float k_buttonHeight = 72.0f;
    static constexpr float k_buttonGap = 14.0f;
    static constexpr float k_fontSize = 32.0f;
    static constexpr float k_columnHeight =
        k_buttonHeight * k_buttonCount + k_buttonGap * (k_buttonCount - 1);
    // The column's top, in canvas units up from the centre.
    static constexpr float k_top = 448.0f;

    // The area under parent, hidden.
    static SelectArea& Build(Engine::SceneNode& parent);

    // The chosen option's index: the buttons set up, the area opened, the first usable button focused,
    // the first submit of a usable button taken, the area closed. -1 when the area goes first.
    Engine::Task<int> WaitSelectIndexTask(EventInputData& input, const ChoiceOffer& offer, Engine::CancellationToken ct);
    void SetupButtons(const ChoiceOffer& offer);
    // The usability of each shown button that its conditions still decide.
    void RefreshUsable(const ChoiceOffer& offer);
    void OpenTask();
    void CloseTask();

    UI::SelectableUIGroup* Group() const { return m_group.Get(); }
    SelectAreaButton* Button(std::size_t index) const { return index < m_buttons.size() ? m_buttons[index].Get() : nullptr; }
    Engine::SceneNode* Root() const { return m_root.Get(); }
    bool IsOpen() const;

private:
    Engine::Handle<Engine::SceneNode> m_root;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    std::vector<Engine::Handle<SelectAreaButton>> m_buttons;
    // The option the open choice repeats (a resumed event's record), else -1.
    int m_lockSelectIndex = -1;
};

}  // namespace Zelt::App::Event
