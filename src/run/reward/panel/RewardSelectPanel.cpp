/*
 * Shows the elements of one pick-one reward side by side and returns the chosen one, or null for a
 * skip. The kind given to Build sets the title, the size and colour of the choices and the face
 * each carries. The calls run in order: Build, AppendRewards, OpenTask, WaitSelectTask, CloseTask.
 * A choice's index is its position in m_rewardList, which is how a submitted button leads back to
 * its element. Nothing is taken here: the caller gets the element and decides what becomes of it.
 */
#include "run/reward/panel/RewardSelectPanel.h"

#include <algorithm>
#include <optional>

#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "engine/ui/Graphic.h"
#include "run/reward/RewardPanelModel.h"
#include "run/reward/panel/PanelWidgets.h"
#include "run/reward/panel/PanelInput.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::Reward {

namespace {

using RewardType = Run::RewardItems::RewardType;
// The reward panel's own size: opened over it, the pick hides it whole instead of leaving its edges
// showing as bands round the pick.
constexpr Engine::Vector2 k_rootSize{1480.0f, 800.0f};
// What every part keeps clear of the plate's edge: a long row of choices closes up inside it instead of
// running up to the frame.
constexpr float k_frameMargin = 60.0f;
// 1480 - 2 * 60 = 1360.
constexpr float k_rowWidth = k_rootSize.x - 2.0f * k_frameMargin;
// The widest spacing of two choices; OpenTask lowers it when the row would not fit.
constexpr float k_choicePitch = 400.0f;
constexpr float k_cardScale = 1.25f;
constexpr float k_charmScale = 0.62f;
constexpr Engine::Vector2 k_charmWindowSize{560.0f, 640.0f};

// A choice's size: the face it carries with a margin for the focus frame.
Engine::Vector2 ChoiceSize(RewardType kind) {
    // The charm window is laid out at its full 560 by 640 and scaled by 0.62 to 347.2 by 396.8; 8
    // more on each side make 363.2 by 412.8, which fits the content's height of 460.
    if (kind == RewardType::CharmSelect) return {k_charmWindowSize.x * k_charmScale + 16.0f, k_charmWindowSize.y * k_charmScale + 16.0f};
    return {UI::FaceTemplates::k_cardWidth * k_cardScale + 16.0f, UI::FaceTemplates::k_cardHeight * k_cardScale + 16.0f};
}

const char* TitleKeyOf(RewardType kind) {
    switch (kind) {
        case RewardType::SpecialCardSelect: return "UI_REWARD_SELECT_TITLE_SPECIALCARD";
        case RewardType::CharmSelect: return "UI_REWARD_SELECT_TITLE_CHARM";
        default: return "UI_REWARD_SELECT_TITLE_CARD";
    }
}

Engine::Color ChoiceColor(RewardType kind) {
    switch (kind) {
        case RewardType::SpecialCardSelect: return {0.42f, 0.26f, 0.5f, 1.0f};
        case RewardType::CharmSelect: return {0.22f, 0.42f, 0.36f, 1.0f};
        default: return {0.24f, 0.32f, 0.52f, 1.0f};
    }
}

}  // namespace

// Builds the face for the kind under the button and fills it. The element is moved into the member
// first and read from there afterwards, since the parameter is empty after the move.
Engine::Task<> RewardSelectChoiceButton::SetupTask(RewardType kind, ElementPtr reward) {
    m_reward = std::move(reward);
    Engine::SceneNode& node = GetNode();
    // The size is the unscaled one: the scale on the face's node shrinks or enlarges it to what
    // ChoiceSize allows for.
    auto faceRoot = [&node](const char* name, Engine::Vector2 size, float scale) -> Engine::SceneNode& {
        Engine::SceneNode& face = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi(name, &node), {0.0f, 0.0f}, size);
        face.GetTransform().SetLocalScale({scale, scale, 1.0f});
        return face;
    };
    const Engine::Vector2 cardSize{UI::FaceTemplates::k_cardWidth, UI::FaceTemplates::k_cardHeight};
    if (kind == RewardType::CardSelect) {
        // A new card at level 1 of the candidate, as the deck would receive it.
        auto& face = UI::FaceTemplates::BuildCardFace(faceRoot("CardUIImage", cardSize, k_cardScale));
        m_cardFace = &face;
        co_await face.SetupTask(m_reward->MasterID(), 1);
    } else if (kind == RewardType::SpecialCardSelect) {
        auto& face = UI::FaceTemplates::BuildSpecialCardFace(faceRoot("SpecialCardUIImage", cardSize, k_cardScale), false);
        m_specialCardFace = &face;
        co_await face.SetupTask(std::make_shared<Save::Parameter::SpecialCardData>(m_reward->MasterID()));
    } else {
        // The candidate's own charm record, with the sub-abilities drawn for it: the one a choice hands over.
        auto& window = UI::FaceTemplates::BuildCharmInformationWindow(faceRoot("CharmInformationWindow", k_charmWindowSize, k_charmScale));
        m_charmWindow = &window;
        // Without a charm record the window is still made, but stays unfilled.
        if (m_reward->RewardCharmData()) co_await window.SetupTask(m_reward->RewardCharmData());
    }
}

// The panel starts hidden and without choices; its skip button is in place, so even an empty list
// can be left.
BaseRewardSelectPanel& BaseRewardSelectPanel::Build(Engine::SceneNode& node, RewardType kind) {
    UI::TemplateLayout::Stretch(node);
    auto& panel = node.AddComponent<BaseRewardSelectPanel>();
    // OpenTask reads the kind for the layout and the faces.
    panel.m_kind = kind;
    Widgets::MakeScreenDim(node);
    auto& root = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Root", &node), {0.0f, 0.0f}, k_rootSize);
    // Opaque: the reward panel's list must not show through.
    root.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.06f, 0.07f, 0.1f, 1.0f));
    auto& title = UI::TemplateLayout::MakeText("Title", root, {0.0f, 325.0f}, {1200.0f, 60.0f}, 44.0f);
    title.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    title.SetText(Widgets::UiText(TitleKeyOf(kind)));
    panel.m_content = &UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Content", &root), {0.0f, 20.0f}, {k_rowWidth, 460.0f});
    auto skip = Widgets::MakeButton<Widgets::RestingPointerHoverButton>("SkipButton", root, {0.0f, -310.0f}, {280.0f, 76.0f},
                                                                Engine::Color(0.45f, 0.45f, 0.5f, 1.0f), 34.0f);
    skip.text->SetText(Widgets::UiText("UI_REWARD_SKIP"));
    panel.m_skipButton = skip.button;
    panel.m_group = &node.AddComponent<UI::SelectableUIGroup>();
    node.SetActive(false);
    return panel;
}

// Null elements are dropped, so positions here can differ from those in the caller's list.
BaseRewardSelectPanel& BaseRewardSelectPanel::AppendRewards(const std::vector<ElementPtr>& rewards) {
    for (const auto& reward : rewards)
        if (reward) m_rewardList.push_back(reward);
    return *this;
}

Engine::Task<> BaseRewardSelectPanel::OpenTask() {
    // The choices side by side, each Down to the skip button, which goes Up to the first; many choices
    // close up so that the row stays on the panel.
    const Engine::Vector2 size = ChoiceSize(m_kind);
    const std::size_t count = m_rewardList.size();
    // Four charm choices: (1360 - 363.2) / 3 is about 332.3, below 400, so they close up; the
    // outer edges then lie exactly at -680 and 680. Three would allow 498.4 and keep 400. One
    // choice or none gets 0, which avoids dividing by zero.
    const float pitch = count > 1 ? std::min(k_choicePitch, (k_rowWidth - size.x) / static_cast<float>(count - 1)) : 0.0f;
    // The row is centred on 0: three choices at pitch 400 start at -400. The test for an empty
    // list keeps the unsigned count from wrapping round to a huge number.
    const float first = -pitch * static_cast<float>(count - (count == 0 ? 0 : 1)) * 0.5f;
    std::vector<UI::SelectableUIBase*> controls;
    std::vector<Engine::Task<>> faces;
    for (std::size_t i = 0; i < count; ++i) {
        Engine::SceneNode& node = Widgets::ButtonNode("Choice" + std::to_string(i), *m_content,
                                                      {first + pitch * static_cast<float>(i), 0.0f}, size, ChoiceColor(m_kind));
        auto& button = node.AddComponent<RewardSelectChoiceButton>();
        button.SetIndex(static_cast<int>(i));
        // The task is kept and awaited below, after all buttons exist.
        faces.push_back(button.SetupTask(m_kind, m_rewardList[i]));
        m_choices.emplace_back(&button);
        controls.push_back(&button);
    }
    // All faces are filled before the panel is made active, so the player does not see them appear
    // one after another.
    for (auto& face : faces) co_await face;
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        auto* choice = m_choices[i].Get();
        // The two ends keep no neighbour on their outer side: the row does not wrap round.
        if (i > 0) choice->SetLeft(m_choices[i - 1].Get());
        if (i + 1 < m_choices.size()) choice->SetRight(m_choices[i + 1].Get());
        choice->SetDown(m_skipButton.Get());
    }
    // With no choices the skip button is the sole control and gets no Up link.
    if (!m_choices.empty()) m_skipButton->SetUp(m_choices.front().Get());
    controls.push_back(m_skipButton.Get());
    GetNode().SetActive(true);
    m_group->Initialize(controls);
    m_group->FirstSelected();
    Sound::SystemSE::Play(Sound::SystemSE::k_windowOpen);
    co_return;
}

// Waits until a choice is accepted, the skip button is submitted, the token is cancelled or the
// panel is destroyed; the last three give null.
Engine::Task<BaseRewardSelectPanel::ElementPtr> BaseRewardSelectPanel::WaitSelectTask(Engine::CancellationToken ct) {
    const Engine::Handle<BaseRewardSelectPanel> self(this);
    m_waiting = true;
    PanelWaitInput input(k_actionMapName, m_group);
    // The cancel key presses the skip button instead of ending the wait itself, so both go through
    // the same submit and the same rule.
    if (const auto* actions = input.Actions()) {
        if (auto* action = actions->Cancel())
            input.Inputs().Add(InputManagement::InputActionExtensions::OnStarted(*action, [self] {
                if (self && self->m_skipButton) self->m_skipButton->Submit();
            }));
    }
    // -1 for whatever is not a choice: the skip button, or null when nothing is focused.
    auto indexOf = [this](UI::SelectableUIBase* ui) {
        auto* choice = dynamic_cast<RewardSelectChoiceButton*>(ui);
        return choice ? choice->Index() : -1;
    };
    ElementPtr result;
    Run::RewardItems::PickOneSubmitRule rule;
    UI::SelectableUIBase* submitted = nullptr;
    auto submits = m_group->OnAnySubmitAsObservable().Subscribe([&submitted](UI::SelectableUIBase* ui) { submitted = ui; });
    // The input map, the subscriptions and the waiting mark end with the wait, cancelled or not.
    struct Waiting {
        Engine::Handle<BaseRewardSelectPanel> panel;
        ~Waiting() {
            if (auto* live = panel.Get()) live->m_waiting = false;
        }
    } waiting{self};
    {
        while (self && !ct.IsCancellationRequested()) {
            UI::SelectableUIBase* current = nullptr;
            m_group->TryGetCurrentUI(current);
            // The rule is told which choice had the focus before the press, and below which one
            // was submitted and which has it afterwards; from these it decides whether the press
            // counts.
            rule.Begin(indexOf(current));
            submitted = nullptr;
            co_await Engine::WaitUntil([&] { return !self || submitted != nullptr; }, Engine::FramePhase::Update, ct);
            // Leaves the loop instead of returning, so the clean-up below still runs. What follows
            // uses members and needs a live panel.
            if (!self) break;
            m_group->TryGetCurrentUI(current);
            const auto outcome = rule.Submitted(indexOf(submitted), submitted == m_skipButton.Get(), indexOf(current));
            if (outcome == Run::RewardItems::PickOneSubmitRule::Outcome::Skipped) break;
            // The press does not count: the next pass begins again from the present focus.
            if (outcome == Run::RewardItems::PickOneSubmitRule::Outcome::Restart) continue;
            const int index = indexOf(submitted);
            // A submit that maps to no element is ignored and the wait goes on.
            if (index >= 0 && static_cast<std::size_t>(index) < m_rewardList.size()) {
                result = m_rewardList[static_cast<std::size_t>(index)];
                break;
            }
        }
    }
    // Both work on locals of this coroutine, so they can be released even when the panel is gone.
    submits.Dispose();
    input.Inputs().Dispose();
    // An empty result sounds the cancel, whether the player skipped or the wait was ended from
    // outside.
    Sound::SystemSE::Play(result ? Sound::SystemSE::k_decision : Sound::SystemSE::k_cancel);
    co_return result;
}

// Hides the panel but does not destroy it; whoever built the node removes it.
Engine::Task<> BaseRewardSelectPanel::CloseTask() {
    GetNode().SetActive(false);
    Sound::SystemSE::Play(Sound::SystemSE::k_windowClose);
    co_return;
}

}  // namespace Zelt::App::Reward
