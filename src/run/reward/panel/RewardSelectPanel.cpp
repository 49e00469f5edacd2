#include "run/reward/panel/RewardSelectPanel.h"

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

namespace Zelt::App::Reward {

namespace {

using RewardType = Run::RewardItems::RewardType;
constexpr float k_choiceWidth = 300.0f;
constexpr float k_choicePitch = 330.0f;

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

BaseRewardSelectPanel& BaseRewardSelectPanel::Build(Engine::SceneNode& node, RewardType kind) {
    UI::TemplateLayout::Stretch(node);
    auto& panel = node.AddComponent<BaseRewardSelectPanel>();
    panel.m_kind = kind;
    auto& root = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Root", &node), {0.0f, 0.0f}, {1100.0f, 560.0f});
    root.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.06f, 0.07f, 0.1f, 0.97f));
    auto& title = UI::TemplateLayout::MakeText("Title", root, {0.0f, 220.0f}, {1000.0f, 70.0f}, 44.0f);
    title.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    title.SetText(Widgets::UiText(TitleKeyOf(kind)));
    panel.m_content = &UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Content", &root), {0.0f, 10.0f}, {1060.0f, 300.0f});
    auto skip = Widgets::MakeButton<UI::SelectableButtonHover>("SkipButton", root, {0.0f, -220.0f}, {280.0f, 76.0f},
                                                                Engine::Color(0.45f, 0.45f, 0.5f, 1.0f), 34.0f);
    skip.text->SetText(Widgets::UiText("UI_REWARD_SKIP"));
    panel.m_skipButton = skip.button;
    panel.m_group = &node.AddComponent<UI::SelectableUIGroup>();
    node.SetActive(false);
    return panel;
}

BaseRewardSelectPanel& BaseRewardSelectPanel::AppendRewards(const std::vector<ElementPtr>& rewards) {
    for (const auto& reward : rewards)
        if (reward) m_rewardList.push_back(reward);
    return *this;
}

Engine::Task<> BaseRewardSelectPanel::OpenTask() {
    // The choices side by side, each Down to the skip button, which goes Up to the first.
    const float first = -k_choicePitch * static_cast<float>(m_rewardList.size() - (m_rewardList.empty() ? 0 : 1)) * 0.5f;
    std::vector<UI::SelectableUIBase*> controls;
    for (std::size_t i = 0; i < m_rewardList.size(); ++i) {
        auto choice = Widgets::MakeButton<RewardSelectChoiceButton>(
            "Choice" + std::to_string(i), *m_content, {first + k_choicePitch * static_cast<float>(i), 0.0f},
            {k_choiceWidth, 260.0f}, ChoiceColor(m_kind), 34.0f);
        choice.button->SetIndex(static_cast<int>(i));
        choice.text->SetWrapping(true);
        choice.text->SetText(Widgets::ElementName(*m_rewardList[i]));
        m_choices.emplace_back(choice.button);
        controls.push_back(choice.button);
    }
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        auto* choice = m_choices[i].Get();
        if (i > 0) choice->SetLeft(m_choices[i - 1].Get());
        if (i + 1 < m_choices.size()) choice->SetRight(m_choices[i + 1].Get());
        choice->SetDown(m_skipButton.Get());
    }
    if (!m_choices.empty()) m_skipButton->SetUp(m_choices.front().Get());
    controls.push_back(m_skipButton.Get());
    GetNode().SetActive(true);
    m_group->Initialize(controls);
    m_group->FirstSelected();
    Sound::SystemSE::Play(Sound::SystemSE::k_windowOpen);
    co_return;
}

Engine::Task<BaseRewardSelectPanel::ElementPtr> BaseRewardSelectPanel::WaitSelectTask(Engine::CancellationToken ct) {
    const Engine::Handle<BaseRewardSelectPanel> self(this);
    m_waiting = true;
    PanelWaitInput input(k_actionMapName, m_group);
    if (const auto* actions = input.Actions()) {
        if (auto* action = actions->Cancel())
            input.Inputs().Add(InputManagement::InputActionExtensions::OnStarted(*action, [self] {
                if (self && self->m_skipButton) self->m_skipButton->Submit();
            }));
    }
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
            rule.Begin(indexOf(current));
            submitted = nullptr;
            co_await Engine::WaitUntil([&] { return !self || submitted != nullptr; }, Engine::FramePhase::Update, ct);
            if (!self) break;
            m_group->TryGetCurrentUI(current);
            const auto outcome = rule.Submitted(indexOf(submitted), submitted == m_skipButton.Get(), indexOf(current));
            if (outcome == Run::RewardItems::PickOneSubmitRule::Outcome::Skipped) break;
            if (outcome == Run::RewardItems::PickOneSubmitRule::Outcome::Restart) continue;
            const int index = indexOf(submitted);
            if (index >= 0 && static_cast<std::size_t>(index) < m_rewardList.size()) {
                result = m_rewardList[static_cast<std::size_t>(index)];
                break;
            }
        }
    }
    submits.Dispose();
    input.Inputs().Dispose();
    Sound::SystemSE::Play(result ? Sound::SystemSE::k_decision : Sound::SystemSE::k_cancel);
    co_return result;
}

Engine::Task<> BaseRewardSelectPanel::CloseTask() {
    GetNode().SetActive(false);
    Sound::SystemSE::Play(Sound::SystemSE::k_windowClose);
    co_return;
}

}  // namespace Zelt::App::Reward
