#pragma once
// DialogWindowBase: what the system dialogs and the consent dialog share: title, message, button
// slots in a focus group, optional animator and scroll view, a cancel button, and the open, close and
// wait protocol under the "Dialog" action map.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "core/text/TextSetter.h"
#include "ui/dialog/DialogButtonData.h"
#include "ui/dialog/DialogSelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::Dialog {

// What the layout sets on a dialog; any part but the root, the group and the buttons may be absent.
struct DialogParts {
    Engine::SceneNode* root = nullptr;
    Engine::Ui::Text* titleText = nullptr;
    Engine::Ui::Text* messageText = nullptr;
    UI::SelectableUIGroup* selectableUIGroup = nullptr;
    std::vector<DialogSelectableButton*> buttons;
    Engine::Animator* animator = nullptr;
    Engine::Ui::ScrollRect* scrollArea = nullptr;
    Engine::Ui::Button* cancelButton = nullptr;
};

class DialogWindowBase : public Engine::Component {
public:
    static constexpr const char* k_actionMapName = "Dialog";
    static constexpr const char* k_showName = "show";
    static constexpr const char* k_hideName = "hide";
    // The keysAfterSec of a question that a held or repeated Enter could answer the moment it opens (the
    // start, the retirement or the leaving of a run): long enough to be seen, too short to be waited on.
    static constexpr float k_questionKeysAfterSec = 0.3f;

    DialogWindowBase() = default;
    DialogWindowBase(const DialogWindowBase&) = delete;

    void SetParts(const DialogParts& parts);

    void Open() { OpenTask().Forget(); }
    void Close() { CloseTask().Forget(); }
    // The open sound; the root shown (or the "show" trigger and its animation); focus on button 0.
    Engine::Task<> OpenTask();
    Engine::Task<> CloseTask();
    // Opens (when asked), takes input under "Dialog" until a button with an index of 0 or more, a cancel
    // button or the cancel input decides, closes (when asked) and returns the index; -1 for cancel.
    // keysAfterSec: how long the opened dialog shows before it takes a key or a click (the keys reach
    // nothing meanwhile), so that a key meant for the screen below cannot answer it unseen.
    Engine::Task<int> WaitClickTask(bool isAutoOpen = true, bool isAutoClose = true, int firstFocusIndex = 0,
                                    float keysAfterSec = 0.0f);
    // Ends a running wait from outside (it ends as cancelled) and closes the dialog.
    void ForceClose();
    bool IsWaiting() const { return m_cts.has_value(); }

    const Zelt::UI::TextSetter& TitleText() const { return m_titleText; }
    const Zelt::UI::TextSetter& MessageText() const { return m_messageText; }
    UI::SelectableUIGroup* Group() const { return m_selectableUIGroup.Get(); }
    std::vector<DialogSelectableButton*> Buttons() const;
    Engine::Ui::Button* CancelButtonComponent() const { return m_cancelButton.Get(); }
    Engine::SceneNode* Root() const { return m_root.Get(); }

protected:
    void SetTitleImpl(const std::function<std::string(const std::string&)>& title);
    void SetMessageImpl(const std::function<std::string(const std::string&)>& message);
    // Pairs slots with data in order; slot i shows exactly when there is data for it; enables the group.
    void SetButtonTextsImpl(const std::vector<DialogButtonData>& buttonDatas, bool indexByPosition);
    void SetCancelButtonEnabled(bool enabled);

private:
    void CentreShownButtons(std::size_t shown);
    bool CancelButtonEnabled() const;
    Engine::Task<> WaitAnimator(Engine::CancellationToken token);

    Engine::Handle<Engine::SceneNode> m_root;
    Zelt::UI::TextSetter m_titleText;
    Zelt::UI::TextSetter m_messageText;
    Engine::Handle<UI::SelectableUIGroup> m_selectableUIGroup;
    std::vector<Engine::Handle<DialogSelectableButton>> m_buttons;
    Engine::Handle<Engine::Animator> m_animator;
    Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
    Engine::Handle<Engine::Ui::Button> m_cancelButton;
    // The distance between two slots, read from the layout the first time buttons are shown.
    std::optional<float> m_slotPitch;
    std::optional<Engine::CancellationTokenSource> m_cts;
};

}  // namespace Zelt::App::Dialog
