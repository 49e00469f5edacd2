/*
 * Builds a reward window in code, fills it with text lines and lets a task wait for its next
 * button. The expected order is Build, SetTitle and AppendReward, then OpenTask,
 * WaitNextButtonSubmitTask and CloseTask. Button clicks and the submit input both end in
 * PressNext, which counts only during the wait and sets the flag the wait polls. Opening and
 * closing just switch the node and finish without suspending.
 */
#include "battle_view/stubs/RewardGetPanel.h"

#include "battle_view/TokenViews.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "core/text/Language.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "master/records/BattleRecordSupport.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Reward.h"

namespace Zelt::App::Reward {

namespace {

using Battle::View::PlaceUi;

// Only the key "Next" is told apart; every other key gives the rewards heading, and a language
// without its own case gets English.
const char* Caption(const std::string& key) {
    const bool next = key == "Next";
    switch (Language::CurrentLanguageType()) {
        case Language::LanguageType::ja: return next ? "次へ" : "報酬";
        case Language::LanguageType::zh_TW: return next ? "下一步" : "獎勵";
        case Language::LanguageType::zh_CN: return next ? "下一步" : "奖励";
        default: return next ? "Next" : "Rewards";
    }
}

Engine::Ui::Text& Label(Engine::SceneNode& node, float size) {
    auto& text = node.AddComponent<Engine::Ui::Text>();
    text.SetFontSize(size);
    text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    text.SetRaycastTarget(false);
    return text;
}

}  // namespace

StandInRewardPanel& StandInRewardPanel::Build(Engine::SceneNode& node) {
    auto& panel = node.AddComponent<StandInRewardPanel>();
    if (auto* rt = node.GetRectTransform()) rt->SetSizeDelta({900.0f, 520.0f});
    node.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.05f, 0.06f, 0.09f, 0.94f));
    panel.m_titleText = &Label(PlaceUi("Title", node, {0.0f, 200.0f}, {860.0f, 80.0f}), 52.0f);
    panel.m_body = &Label(PlaceUi("Rewards", node, {0.0f, 10.0f}, {860.0f, 280.0f}), 38.0f);
    auto& buttonNode = PlaceUi("NextButton", node, {0.0f, -195.0f}, {300.0f, 84.0f});
    buttonNode.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.85f, 0.62f, 0.22f, 1.0f));
    auto& button = buttonNode.AddComponent<Engine::Ui::Button>();
    panel.m_nextButton = &button;
    Label(PlaceUi("Label", buttonNode, {0.0f, 0.0f}, {300.0f, 84.0f}), 40.0f).SetText(Caption("Next"));
    // The click handler holds a handle instead of a reference, so a click that comes after the
    // panel is gone finds null and does nothing.
    const Engine::Handle<StandInRewardPanel> self(&panel);
    button.OnClick().Connect(
        [self] {
            if (auto* live = self.Get()) live->PressNext();
        },
        panel);
    node.SetActive(false);
    return panel;
}

// Keeps the key itself for Title(), while the window shows the caption chosen for it. Returning
// the panel lets calls be chained.
StandInRewardPanel& StandInRewardPanel::SetTitle(const std::string& key) {
    m_title = key;
    if (auto* text = m_titleText.Get()) text->SetText(Caption(key));
    return *this;
}

// Adds to the lines already listed, so several packs pile up in one list. Zero money and invalid
// rewards get no line.
StandInRewardPanel& StandInRewardPanel::AppendReward(const Save::Parameter::DrawnRewardPackData& drawnRewardPack) {
    if (drawnRewardPack.DropMoney() > 0) m_lines.push_back("+" + std::to_string(drawnRewardPack.DropMoney()) + " G");
    for (const auto& reward : drawnRewardPack.DrawnRewards()) {
        if (!reward.IsValid()) continue;
        const std::string id = reward.DrawRewardMasterID();
        // The reward row names its thing (a card by its level-1 entry); else the master ID's own entry.
        std::string name;
        if (const auto row = Mst::MstMemoryManager::Reward()->FindByID(Mst::MstString(reward.DrawRewardPrimaryID())))
            name = row->Name().Str();
        if (name.empty()) name = Mst::Detail::GlossaryName(Mst::MstString(id)).Str();
        // With no name from either source the raw ID is listed, so a valid reward still has a
        // line.
        m_lines.push_back(name.empty() ? id : name);
    }
    Refresh();
    return *this;
}

// Rebuilds the whole text from the lines, with a line break only between them: "+50 G" and one
// card name give two rows and no blank one.
void StandInRewardPanel::Refresh() {
    std::string body;
    for (const auto& line : m_lines) body += (body.empty() ? "" : "\n") + line;
    if (auto* text = m_body.Get()) text->SetText(body);
}

Engine::Task<> StandInRewardPanel::OpenTask() {
    GetNode().SetActive(true);
    m_isOpen = true;
    co_return;
}

Engine::Task<> StandInRewardPanel::WaitNextButtonSubmitTask(Engine::CancellationToken ct) {
    // Cleared before the wait starts, so a press left from an earlier wait cannot end this one.
    m_nextPressed = false;
    m_waitingNext = true;
    const Engine::Handle<StandInRewardPanel> self(this);
    // The panel's own action map while it waits: its submit presses the next button.
    std::optional<InputManagement::InputSystemManager::SwitchActionMapScope> scope;
    Engine::DisposablePtr submit;
    // Without an input manager no action map is switched and no submit is hooked up; the button's
    // click can still end the wait.
    if (InputManagement::InputSystemManager::TryInstance()) {
        scope.emplace(k_actionMapName);
        if (Engine::InputAction* action = scope->ActionGroup().Submit()) {
            submit = InputManagement::InputActionExtensions::OnStarted(*action, [self] {
                if (auto* live = self.Get()) live->PressNext();
            });
        }
    }
    // Also ends when the panel has been destroyed. From here on members may be reached only
    // through the handle, which is why the waiting flag is lowered after a lookup.
    co_await Engine::WaitUntil([self] { return !self || self->m_nextPressed; }, Engine::FramePhase::Update, ct);
    // Released before the action map scope, which lasts to the end of the task and whose group
    // supplied the action.
    if (submit) submit->Dispose();
    if (auto* live = self.Get()) live->m_waitingNext = false;
}

Engine::Task<> StandInRewardPanel::CloseTask() {
    m_isOpen = false;
    GetNode().SetActive(false);
    co_return;
}

}  // namespace Zelt::App::Reward
