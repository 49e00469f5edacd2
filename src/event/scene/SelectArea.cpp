/*
 * Shows the options of a choice as a column of buttons and waits until the player picks one. Build
 * makes the buttons once, hidden; each wait then fills them from the offer, opens the column,
 * focuses a usable button and asks the options' conditions again until a submit is stored. A
 * repeated choice forces the buttons' usability, and the repeated check passes over forced buttons
 * until a later setup releases them. Nodes and buttons are held through handles, so the wait also
 * ends when the area itself goes.
 */
#include "event/scene/SelectArea.h"

#include <algorithm>

#include "engine/task/Waits.h"
#include "engine/ui/Graphic.h"
#include "event/scenario/ChoiceRunners.h"
#include "event/scenario/ScenarioRunners.h"
#include "run/reward/panel/PanelWidgets.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Event {

using Sound::SystemSE;

void SelectAreaButton::SetData(int index, const SelectData& data) {
    m_index = index;
    if (auto* text = m_text.Get()) text->SetText(GetStoryText(data.TextEntry()));
}

void SelectAreaButton::SetLockSelected(bool isLocked) {
    if (auto* mark = m_lockedMark.Get()) mark->SetActive(isLocked);
}

// Sets the flag that makes RefreshUsable skip this button, so the value given here holds until
// ReleaseForceInteractable.
void SelectAreaButton::SetForceInteractable(bool interactable) {
    m_isForceInteractable = true;
    SetUsable(interactable);
}

// Leaves the last usability in place; SetupButtons calls RefreshUsable afterwards to bring it up
// to date.
void SelectAreaButton::ReleaseForceInteractable() {
    m_isForceInteractable = false;
}

void SelectAreaButton::SetUsable(bool usable) {
    SetInteractable(usable);
    // An option out of reach shows dimmed.
    if (auto* text = m_text.Get()) text->SetColor(usable ? Engine::Color(1, 1, 1, 1) : Engine::Color(1, 1, 1, 0.35f));
}

SelectArea& SelectArea::Build(Engine::SceneNode& parent) {
    auto& node = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("SelectArea", &parent));
    auto& area = node.AddComponent<SelectArea>();
    // The root's centre lies half a column below k_top: 448 - 330 / 2 = 283, so the column spans
    // 448 down to 118.
    auto& root =
        UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Root", &node),
                                  {0.0f, k_top - k_columnHeight * 0.5f}, {k_buttonWidth, k_columnHeight});
    area.m_root = &root;
    std::vector<UI::SelectableUIBase*> widgets;
    for (int i = 0; i < k_buttonCount; ++i) {
        // Placed by each choice (SetupButtons).
        auto made = Reward::Widgets::MakeButton<SelectAreaButton>(
            "SelectButton" + std::to_string(i), root, {0.0f, 0.0f}, {k_buttonWidth, k_buttonHeight},
            Engine::Color(0.16f, 0.22f, 0.36f, 0.96f), k_fontSize);
        // The lock mark at the left end; the option's text keeps as clear of both ends, centred, so a
        // long option never runs under the mark of a repeated choice.
        constexpr float markSize = 24.0f, inset = 12.0f, gap = 8.0f;
        auto& mark = UI::TemplateLayout::MakePanel(
            "LockedMark", made.button->GetNode(), {inset + markSize * 0.5f - k_buttonWidth * 0.5f, 0.0f},
            {markSize, markSize}, Engine::Color(0.95f, 0.78f, 0.3f, 1.0f));
        mark.SetActive(false);
        // Leaves 700 - 2 * (12 + 24 + 8) = 612 units for the text.
        if (auto* caption = made.text->GetNode().GetRectTransform())
            caption->SetSizeDelta({k_buttonWidth - 2.0f * (inset + markSize + gap), k_buttonHeight});
        made.button->BindParts(made.text, &mark);
        area.m_buttons.emplace_back(made.button);
        widgets.push_back(made.button);
    }
    area.m_group = &root.AddComponent<UI::SelectableUIGroup>();
    area.m_group->Initialize(widgets);
    root.SetActive(false);
    return area;
}

bool SelectArea::IsOpen() const {
    auto* root = m_root.Get();
    return root && root->ActiveSelf();
}

void SelectArea::SetupButtons(const ChoiceOffer& offer) {
    const auto& options = offer.command.SelectDatas();
    // The lock is the command's own: a later fresh choice offers what its conditions allow.
    m_lockSelectIndex = offer.lockIndex;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        auto* button = m_buttons[i].Get();
        if (!button) continue;
        const bool present = i < options.size();
        // A lock index of -1 matches no button; with index 2 of four options, button 2 is marked
        // and usable, while 0, 1 and 3 stay shown but dimmed.
        const bool locked = static_cast<int>(i) == m_lockSelectIndex;
        button->SetLockSelected(locked);
        if (m_lockSelectIndex >= 0) button->SetForceInteractable(locked);
        else button->ReleaseForceInteractable();
        if (present) button->SetData(static_cast<int>(i), options[i]);
        button->GetNode().SetActive(present);
        // The shown buttons stand at the column's foot, the last one just above the faces, so fewer
        // options keep their distance from the top row.
        if (auto* rect = button->GetNode().GetRectTransform(); present && rect) {
            // Counts the shown buttons under this one. With two options, button 0 has one below it
            // and stands at -129 + 86 = -43, button 1 at -129. The subtraction can't wrap, as
            // present means i is below both sizes.
            const std::size_t below = std::min(options.size(), m_buttons.size()) - 1 - i;
            rect->SetAnchoredPosition({0.0f, (k_buttonHeight - k_columnHeight) * 0.5f +
                                                 (k_buttonHeight + k_buttonGap) * static_cast<float>(below)});
        }
    }
    // The focus runs down the shown buttons and stops at both ends.
    SelectAreaButton* above = nullptr;
    for (const auto& handle : m_buttons) {
        auto* button = handle.Get();
        // Asks the node's own flag, since the root above it may still be hidden during setup.
        if (!button || !button->GetNode().ActiveSelf()) continue;
        button->SetUp(above);
        // Cleared first so that no link from an earlier choice with more options remains; the next
        // shown button sets it again.
        button->SetDown(nullptr);
        if (above) above->SetDown(button);
        above = button;
    }
    // Must follow the release above: a button forced in the last choice still carries that
    // usability until its conditions are asked here.
    RefreshUsable(offer);
}

void SelectArea::RefreshUsable(const ChoiceOffer& offer) {
    const auto& options = offer.command.SelectDatas();
    for (std::size_t i = 0; i < m_buttons.size() && i < options.size(); ++i) {
        auto* button = m_buttons[i].Get();
        if (!button || button->IsForceInteractable()) continue;
        const bool usable = IsOptionUsable(options[i], offer.run);
        if (button->Interactable() != usable) button->SetUsable(usable);
    }
}

void SelectArea::OpenTask() {
    if (auto* root = m_root.Get()) root->SetActive(true);
    SystemSE::Play(SystemSE::k_windowOpen);
}

void SelectArea::CloseTask() {
    if (auto* root = m_root.Get()) root->SetActive(false);
    SystemSE::Play(SystemSE::k_windowClose);
}

// The offer and the input are held by reference across the wait, so the caller must keep both
// alive until the task ends.
Engine::Task<int> SelectArea::WaitSelectIndexTask(EventInputData& input, const ChoiceOffer& offer, Engine::CancellationToken ct) {
    SetupButtons(offer);
    OpenTask();
    const Engine::Handle<SelectArea> self(this);
    auto* group = m_group.Get();
    group->FirstSelected([](UI::SelectableUIBase* ui) { return ui->Interactable(); });
    int submitted = -1;
    // A button submits only while usable; a submit while the skip is being confirmed is no answer.
    auto submits = group->OnAnySubmitAsObservable().Subscribe([&submitted, &input](UI::SelectableUIBase* ui) {
        auto* button = dynamic_cast<SelectAreaButton*>(ui);
        // The first answer stands: a second submit before the wait looks again is dropped.
        if (!button || input.IsSkipConfirm || submitted >= 0) return;
        SystemSE::Play(SystemSE::k_decision);
        submitted = button->Index();
    });
    auto keys = input.OnSubmit().Connect([self] {
        if (auto* area = self.Get())
            if (auto* g = area->Group()) g->Submit();
    });
    auto moves = input.OnSelect().Connect([self](Engine::Vector2 axis) {
        if (auto* area = self.Get())
            if (auto* g = area->Group()) g->OnInputSelected(axis);
    });
    input.Valid = true;
    input.OnWaitingForPlayer().Invoke();
    co_await Engine::WaitUntil(
        [&] {
            // Checked before RefreshUsable, which reads members of the area.
            if (!self) return true;
            RefreshUsable(offer);
            return submitted >= 0;
        },
        ct);
    // The handler writes to a local of this task, so it must be gone before the task returns.
    submits.Dispose();
    if (!self) co_return -1;
    input.Valid = false;
    CloseTask();
    co_return submitted;
}

}  // namespace Zelt::App::Event
