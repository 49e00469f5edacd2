#pragma once
// DialogButtonData: one dialog button given by code: caption, sound cue and the index the wait returns.

#include <string>

#include "ui/common/UiSound.h"

namespace Zelt::App::Dialog {

class DialogButtonData {
public:
    static constexpr int k_cancelIndex = -1;

    DialogButtonData(std::string text, std::string seName, int returnIndex, bool isCancel = false)
        : m_text(std::move(text)), m_seName(std::move(seName)), m_returnIndex(returnIndex), m_isCancel(isCancel) {}

    static DialogButtonData Create(std::string text, std::string seName, int returnIndex) {
        return DialogButtonData(std::move(text), std::move(seName), returnIndex);
    }
    static DialogButtonData DecideButton(std::string text) {
        return DialogButtonData(std::move(text), std::string(UI::UiSound::k_decision), 0);
    }
    // Returns the cancel index, like the dialog's own cancel button.
    static DialogButtonData CancelButton(std::string text) {
        return DialogButtonData(std::move(text), std::string(UI::UiSound::k_cancel), k_cancelIndex, true);
    }

    const std::string& Text() const { return m_text; }
    const std::string& SeName() const { return m_seName; }
    int ReturnIndex() const { return m_returnIndex; }
    // A cancel button ends the wait with -1 (other negative indexes keep it waiting).
    bool IsCancel() const { return m_isCancel; }

private:
    std::string m_text;
    std::string m_seName;
    int m_returnIndex;
    bool m_isCancel;
};

}  // namespace Zelt::App::Dialog
