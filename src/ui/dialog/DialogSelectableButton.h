/*
 * Holds what one slot of a dialog needs after a press: the number to return, the sound cue to play
 * and whether it counts as cancel. SetButtonTextsImpl fills these in, and WaitClickTask reads them
 * once the focus group reports the button.
 */
#pragma once
// DialogSelectableButton: one button slot of a dialog: its caption, the index it returns and its sound.

#include <string>

#include "core/text/TextSetter.h"
#include "engine/ui/Text.h"
#include "ui/focus/SelectableButton.h"

namespace Zelt::App::Dialog {

class DialogSelectableButton : public UI::SelectableButtonHover {
public:
    DialogSelectableButton() = default;
    // The caption binding is not copied: a copy starts with a default m_buttonText and needs its
    // own BindText call before SetText.
    DialogSelectableButton(const DialogSelectableButton& other)
        : SelectableButtonHover(other), m_index(other.m_index), m_clickSE(other.m_clickSE), m_isCancel(other.m_isCancel) {}

    int Index() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    const std::string& ClickSE() const { return m_clickSE; }
    void SetClickSE(std::string cue) { m_clickSE = std::move(cue); }
    bool IsCancel() const { return m_isCancel; }
    void SetIsCancel(bool value) { m_isCancel = value; }

    void BindText(Engine::Ui::Text* caption) { m_buttonText.SetTarget(caption); }
    const Zelt::UI::TextSetter& ButtonText() const { return m_buttonText; }
    void SetText(std::string text) {
        if (m_buttonText.TargetIsExist()) m_buttonText.Set(std::move(text));
    }
    void Submit() override { SelectableButtonHover::Submit(); }

private:
    Zelt::UI::TextSetter m_buttonText;
    int m_index = 0;
    std::string m_clickSE;
    bool m_isCancel = false;
};

}  // namespace Zelt::App::Dialog
