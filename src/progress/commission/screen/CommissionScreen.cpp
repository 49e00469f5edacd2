#include "progress/commission/screen/CommissionScreen.h"

#include <algorithm>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "core/input/InputSystemManager.h"
#include "core/text/TextTable.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "progress/commission/CommissionCollect.h"
#include "progress/commission/CommissionManager.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "ui/common/TemplateLayout.h"
#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/panels/ImageExtensions.h"
#include "ui/scroll/ScrollAreaExtensions.h"

namespace Zelt::App::Commission {

namespace {

using UI::TemplateLayout::MakeText;

enum Event { None = 0, LeftTab = 1, RightTab = 2, Cancel = 3, GetReward = 4, GetAllReward = 5, CannotGetReward = 6 };

constexpr const char* k_actionMapName = "Commission";
// The voice group the board greets the player with.
constexpr const char* k_sceneInVoiceGroupID = "home_voice_commission";
constexpr const char* k_getRewardDialog = "d_commission_get_reward_confirm";
constexpr const char* k_cannotGetRewardDialog = "d_commission_cannot_get_reward_confirm";
const Engine::Color k_dim{0.6f, 0.6f, 0.65f, 1.0f};
const Engine::Color k_lit{1.0f, 0.9f, 0.55f, 1.0f};
const Engine::Color k_importantText{1.0f, 0.78f, 0.45f, 1.0f};
const Engine::Color k_panelColor{0.16f, 0.2f, 0.3f, 0.92f};
const Engine::Color k_panelSelectedColor{0.26f, 0.36f, 0.58f, 1.0f};
constexpr float k_panelStep = 72.0f;
constexpr float k_keepInViewTime = 0.15f;
constexpr const char* k_normalIconKey = "CommissionIcon/Icon_Normal.png";
constexpr const char* k_importantIconKey = "CommissionIcon/Icon_Important.png";
constexpr const char* k_newBadgeKey = "CommissionIcon/Badge_New.png";
constexpr const char* k_clearBadgeKey = "CommissionIcon/Badge_Clear.png";

// A text's laid-out glyphs keep the colour they were built with.
void Paint(Engine::Ui::Text& text, Engine::Color color) {
    text.SetColor(color);
    text.RebuildLayout();
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

// ---- the window ---------------------------------------------------------------------------------

void CommissionWindowView::Build(Engine::SceneNode& parent, int panelCount) {
    MakeText("Title", parent, {-560, 470}, {700, 80}, 56).SetText(TextTable::GetUIText("COMMISSION_TITLE"));
    m_leftTab = &MakeText("LeftTab", parent, {-700, 380}, {360, 60}, 40);
    m_rightTab = &MakeText("RightTab", parent, {-340, 380}, {360, 60}, 40);
    m_leftTab->SetText("[Q] " + TextTable::GetUIText("COMMISSION_TAB_PROGRESSING"));
    m_rightTab->SetText(TextTable::GetUIText("COMMISSION_TAB_COMPLETED") + " [E]");
    // The texts are the pointer's targets.
    m_leftTab->SetRaycastTarget(true);
    m_rightTab->SetRaycastTarget(true);
    m_leftTabButton = &m_leftTab->GetNode().AddComponent<Engine::Ui::Button>();
    m_rightTabButton = &m_rightTab->GetNode().AddComponent<Engine::Ui::Button>();
    // The panels, made once, in a scroll area: each a framed button with its kind's icon, its title and
    // the new and cleared badges.
    const float contentHeight = k_panelStep * static_cast<float>(panelCount) + 8.0f;
    auto area = UI::TemplateLayout::MakeVerticalScrollArea("List", parent, {-520, 0}, {800, 660}, contentHeight);
    m_listScroll = area.scroll;
    for (int i = 0; i < panelCount; ++i) {
        const float y = contentHeight / 2 - 4.0f - k_panelStep * (static_cast<float>(i) + 0.5f);
        auto& node = UI::TemplateLayout::MakePanel("Panel" + std::to_string(i), *area.content, {0, y}, {780, k_panelStep - 8},
                                                   k_panelColor, true);
        PanelView view;
        view.face = node.GetComponent<Engine::Ui::Image>();
        view.icon = UI::TemplateLayout::MakePanel("Icon", node, {-350, 0}, {56, 56}, Engine::Color::White())
                         .GetComponent<Engine::Ui::Image>();
        view.newBadge = UI::TemplateLayout::MakePanel("NewBadge", node, {290, 0}, {44, 44}, Engine::Color::White())
                             .GetComponent<Engine::Ui::Image>();
        view.clearBadge = UI::TemplateLayout::MakePanel("ClearBadge", node, {345, 0}, {48, 48}, Engine::Color::White())
                               .GetComponent<Engine::Ui::Image>();
        UI::ImageExtensions::LoadSpriteTask(*view.newBadge, k_newBadgeKey).Forget();
        UI::ImageExtensions::LoadSpriteTask(*view.clearBadge, k_clearBadgeKey).Forget();
        auto& label = UI::TemplateLayout::MakeLabel("Label", node, "", {-20, 0}, {560, k_panelStep - 12}, 32,
                                                    Engine::Ui::TextAnchor::MiddleLeft);
        m_panels.push_back(&label);
        m_panelViews.push_back(view);
        m_panelButtons.push_back(&node.AddComponent<Engine::Ui::Button>());
    }
    m_emptyText = &MakeText("Empty", parent, {-520, 280}, {760, 60}, 34);
    Paint(*m_emptyText, k_dim);
    m_title = &MakeText("DetailTitle", parent, {420, 380}, {900, 70}, 48);
    m_client = &MakeText("DetailClient", parent, {420, 310}, {900, 50}, 32);
    m_request = &MakeText("DetailRequest", parent, {420, 200}, {900, 150}, 34);
    m_detail = &MakeText("DetailText", parent, {420, 60}, {900, 120}, 28);
    m_progress = &MakeText("DetailProgress", parent, {420, -40}, {900, 60}, 38);
    m_stamp = &MakeText("ClearStamp", parent, {780, -40}, {200, 70}, 48);
    m_stamp->SetColor(Engine::Color{1.0f, 0.35f, 0.3f, 1.0f});
    for (int i = 0; i < k_rewardLines; ++i)
        m_rewards.push_back(&MakeText("Reward" + std::to_string(i), parent, {420, -130.0f - 50.0f * static_cast<float>(i)}, {900, 48}, 32));
    m_rewardText = &MakeText("RewardButton", parent, {220, -400}, {500, 60}, 36);
    m_allRewardText = &MakeText("AllRewardButton", parent, {720, -400}, {440, 60}, 36);
    for (auto* text : {m_rewardText, m_allRewardText}) {
        text->SetColor(k_lit);
        text->SetRaycastTarget(true);
    }
    m_rewardButton = &m_rewardText->GetNode().AddComponent<Engine::Ui::Button>();
    m_allRewardButton = &m_allRewardText->GetNode().AddComponent<Engine::Ui::Button>();
}

void CommissionWindowView::Select(int index) {
    if (index < 0 || index >= static_cast<int>(m_list.size()) || index == m_selected) return;
    m_selected = index;
    ShowDetail();
    KeepInView(index);
}

void CommissionWindowView::KeepInView(int index) {
    if (!m_listScroll || index < 0 || index >= static_cast<int>(m_panelButtons.size())) return;
    if (auto* rect = m_panelButtons[static_cast<std::size_t>(index)]->GetNode().GetRectTransform())
        UI::ScrollAreaExtensions::ScrollToCentering(*m_listScroll, *rect, nullptr, 0.0f, k_keepInViewTime);
}

CommissionWindowView::PanelArt CommissionWindowView::PanelArtAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_list.size())) return {};
    const auto& view = m_panelViews[static_cast<std::size_t>(index)];
    return {view.iconKey, view.newBadge->GetNode().ActiveSelf() ? k_newBadgeKey : "",
            view.clearBadge->GetNode().ActiveSelf() ? k_clearBadgeKey : ""};
}

void CommissionWindowView::Refresh(bool progressingTab) {
    const std::string keep = CurrentCommissionID();
    m_progressingTab = progressingTab;
    auto& board = CommissionManager::Instance();
    m_list = progressingTab ? board.ProgressingCommissions() : board.CompletedCommissions();
    if (m_list.size() > m_panels.size()) m_list.resize(m_panels.size());
    m_selected = 0;
    for (std::size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i]->Master().ID().View() == keep) m_selected = static_cast<int>(i);
    // Every list starts at its top; a kept selection is brought back into view.
    if (m_listScroll) m_listScroll->SetVerticalNormalizedPosition(1.0f);
    for (std::size_t i = 0; i < m_panelButtons.size(); ++i) m_panelButtons[i]->GetNode().SetActive(i < m_list.size());
    Paint(*m_leftTab, progressingTab ? k_lit : k_dim);
    Paint(*m_rightTab, progressingTab ? k_dim : k_lit);
    const bool inRun = !CanCollectRewards();
    m_canGetAllReward = !inRun && std::any_of(m_list.begin(), m_list.end(), [](ICommission* c) { return c->Data().IsClear(); });
    ShowDetail();
    KeepInView(m_selected);
}

void CommissionWindowView::Move(int delta) {
    if (m_list.empty()) return;
    const int next = std::clamp(m_selected + delta, 0, static_cast<int>(m_list.size()) - 1);
    if (next == m_selected) return;
    m_selected = next;
    ShowDetail();
    KeepInView(m_selected);
}

std::string CommissionWindowView::CurrentCommissionID() const {
    if (m_list.empty() || m_selected >= static_cast<int>(m_list.size())) return {};
    return m_list[static_cast<std::size_t>(m_selected)]->Master().ID().Str();
}

void CommissionWindowView::ShowDetail() {
    auto* firstSeen = Save::UserData::Instance().FirstSeen().Data().get();
    // Seeing the selected panel clears its new mark (written when the screen is left).
    if (!m_list.empty() && firstSeen) firstSeen->SeenCommissionData(CurrentCommissionID());
    if (m_emptyText) m_emptyText->SetText(m_list.empty() ? TextTable::GetUIText("COMMISSION_EMPTY") : "");
    for (std::size_t i = 0; i < m_panels.size() && i < m_list.size(); ++i) {
        auto* c = m_list[i];
        auto& view = m_panelViews[i];
        const std::string id = c->Master().ID().Str();
        const bool important = c->Master().Type() == CommissionRecord::RequestType::Important;
        const bool selected = static_cast<int>(i) == m_selected;
        // A new icon only when the kind changed: a reused panel keeps its loaded picture.
        const std::string icon = important ? k_importantIconKey : k_normalIconKey;
        if (view.iconKey != icon) {
            view.iconKey = icon;
            UI::ImageExtensions::LoadSpriteTask(*view.icon, icon).Forget();
        }
        view.face->SetColor(selected ? k_panelSelectedColor : k_panelColor);
        view.newBadge->GetNode().SetActive(firstSeen && firstSeen->IsCommissionDataFirstSeen(id));
        view.clearBadge->GetNode().SetActive(c->Data().IsClear());
        m_panels[i]->SetText(c->Master().RequestName().Str());
        Paint(*m_panels[i], selected ? k_lit : (important ? k_importantText : Engine::Color::White()));
    }
    const bool inRun = !CanCollectRewards();
    if (m_list.empty()) {
        for (auto* text : {m_title, m_client, m_request, m_detail, m_progress, m_stamp}) text->SetText("");
        for (auto* reward : m_rewards) reward->SetText("");
        m_canGetReward = m_cannotGetReward = false;
    } else {
        auto* c = m_list[static_cast<std::size_t>(m_selected)];
        const auto& master = c->Master();
        const auto& data = c->Data();
        const bool done = data.IsClear() || data.IsCompleted();
        m_title->SetText(master.RequestName().Str());
        m_client->SetText(master.RequesterName().Str());
        m_request->SetText(master.RequestText().Str());
        m_detail->SetText(master.RequestDetailText().Str());
        m_progress->SetText(master.IsVisibleProgressing() && !done
                                ? "(" + std::to_string(data.ProgressingValue().Value()) + "/" +
                                      std::to_string(master.RequestValue()) + ")"
                                : "");
        m_stamp->SetText(done ? TextTable::GetUIText("COMMISSION_CLEAR") : "");
        const auto& rewards = c->Rewards();
        for (std::size_t i = 0; i < m_rewards.size(); ++i) m_rewards[i]->SetText(i < rewards.size() ? rewards[i]->Text() : "");
        m_canGetReward = !inRun && data.IsClear();
        m_cannotGetReward = inRun && data.IsClear();
    }
    std::string reward;
    if (m_canGetReward) reward = "[Enter] " + TextTable::GetUIText("COMMISSION_GET_REWARD");
    if (m_cannotGetReward) reward = "[Enter] " + TextTable::GetUIText("COMMISSION_CANNOT_GET_REWARD");
    m_rewardText->SetText(reward);
    m_allRewardText->SetText(m_canGetAllReward ? "[C] " + TextTable::GetUIText("COMMISSION_GET_ALL_REWARD") : "");
    // A button with nothing to say takes no clicks.
    m_rewardButton->GetNode().SetActive(!reward.empty());
    m_allRewardButton->GetNode().SetActive(m_canGetAllReward);
}

// ---- the scene ----------------------------------------------------------------------------------

void CommissionProc::OnAwakeScene(const SceneManagement::SceneArgumentPtr& args) {
    if (auto commission = std::dynamic_pointer_cast<SceneManagement::CommissionArgs>(args)) {
        m_preSceneName = commission->PreSceneName;
        m_callFromMenu = commission->CallFromMenu;
    }
    if (m_preSceneName.empty() && !m_callFromMenu) m_preSceneName = SceneManagement::SceneName::k_Home;
}

Engine::Task<> CommissionProc::OnStartScene() {
    auto& canvas = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Canvas", &GetNode()));
    canvas.AddComponent<Engine::Ui::Canvas>();
    if (m_callFromMenu) {
        // Over the run's scene, which stays loaded underneath.
        canvas.GetComponent<Engine::Ui::Canvas>()->SetSortingOrder(SceneManagement::k_calledFromMenuSortingOrder);
        // The run's scene and the open menu stay underneath: the board hides them.
        UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Backdrop", &canvas))
            .AddComponent<Engine::Ui::Image>()
            .SetColor(Engine::Color{0.05f, 0.06f, 0.08f, 1.0f});
    }
    m_window = &canvas.AddComponent<CommissionWindowView>();
    m_window->Build(canvas, std::max(1, CommissionManager::Instance().CommissionCount()));
    m_window->Refresh(true);
    // The player's character greets the board once its voices are loaded.
    if (auto* voices = Sound::VoiceManager::TryInstance()) {
        std::vector<std::string> characters(1, Save::UserData::Instance().Player().Data()->PlayableCharacterID());
        Engine::Task<> load = voices->AddSystemVoiceDynamicSoundGroupCreatorTask(GetNode(), std::move(characters));
        co_await std::move(load);
    }
    RunTask().Forget();
}

void CommissionProc::OnDestroyScene() {
    m_destroy.Cancel();
    m_input.Dispose();
    m_clicks.clear();
}

Engine::Task<> CommissionProc::RunTask() {
    const Engine::CancellationToken ct = m_destroy.Token();
    if (auto* manager = SceneManagement::SceneTransitionManager::Instance()) {
        Engine::Task<> ready = manager->WaitInputStartTask();
        co_await std::move(ready);
    }
    if (ct.IsCancellationRequested()) co_return;
    Sound::SystemVoice::PlayForMaster(k_sceneInVoiceGroupID, Save::UserData::Instance().Player().Data()->PlayableCharacterID(),
                                      Mst::Tables::VoiceFormulaValue{});
    auto* input = InputManagement::InputSystemManager::Instance();
    std::optional<InputManagement::InputActionGroup> group;
    if (!input || !input->TrySwitchCurrentActionMap(k_actionMapName, group) || !group) {
        Engine::Log::Warning("Commissionのアクションマップが定義されていません。");
        co_return;
    }
    using InputManagement::InputActionExtensions::OnStarted;
    auto push = [this](int event) { return [this, event] { m_events.push_back(event); }; };
    if (auto* a = group->Submit()) m_input.Add(OnStarted(*a, [this] {
        if (m_window->CanGetReward()) m_events.push_back(GetReward);
        else if (m_window->ShowsCannotGetReward()) m_events.push_back(CannotGetReward);
    }));
    if (auto* a = group->North()) m_input.Add(OnStarted(*a, [this] {
        if (m_window->CanGetAllReward()) m_events.push_back(GetAllReward);
    }));
    if (auto* a = group->Cancel()) m_input.Add(OnStarted(*a, push(Cancel)));
    if (auto* a = group->LeftShoulder()) m_input.Add(OnStarted(*a, push(LeftTab)));
    if (auto* a = group->RightShoulder()) m_input.Add(OnStarted(*a, push(RightTab)));
    if (auto* a = group->Select()) {
        m_input.Add(InputManagement::InputActionExtensions::OnRepeatReadValueAsObservable<Engine::Vector2>(
                        *a, InputManagement::InputPredicateUtility::NotZero<Engine::Vector2>(), 0.1f, 0.25f)
                        .Subscribe([this](const Engine::Vector2& v) {
                            if (v.y > 0.0f || v.y < 0.0f) m_window->Move(v.y > 0.0f ? -1 : 1);
                        }));
    }
    // The pointer: a panel clicked is selected, the tabs and the buttons act as their keys (the wheel
    // reaches the list's scroll area). The scroll keys move the list.
    auto& clicks = m_clicks;
    for (std::size_t i = 0; i < m_window->PanelButtons().size(); ++i)
        clicks.push_back(m_window->PanelButtons()[i]->OnClick().Connect([this, i] { m_window->Select(static_cast<int>(i)); }));
    clicks.push_back(m_window->LeftTabButton()->OnClick().Connect([this] { m_events.push_back(LeftTab); }));
    clicks.push_back(m_window->RightTabButton()->OnClick().Connect([this] { m_events.push_back(RightTab); }));
    clicks.push_back(m_window->RewardButton()->OnClick().Connect([this] {
        if (m_window->CanGetReward()) m_events.push_back(GetReward);
        else if (m_window->ShowsCannotGetReward()) m_events.push_back(CannotGetReward);
    }));
    clicks.push_back(m_window->AllRewardButton()->OnClick().Connect([this] {
        if (m_window->CanGetAllReward()) m_events.push_back(GetAllReward);
    }));
    if (auto* a = group->ScrollVertical(); a && m_window->ListScroll())
        m_input.Add(UI::ScrollAreaExtensions::VerticalScroll(
            *m_window->ListScroll(), InputManagement::InputActionExtensions::OnReadValueAsObservable<float>(
                                         *a, InputManagement::InputPredicateUtility::NotZero<float>())));
    while (!ct.IsCancellationRequested()) {
        co_await Engine::NextFrame(ct);
        if (m_events.empty()) continue;
        const int event = m_events.front();
        // One event at a time: what came in meanwhile is dropped.
        m_events.clear();
        Engine::Task<> handle = HandleTask(event);
        co_await std::move(handle);
        m_events.clear();
        if (event == Cancel) co_return;
    }
}

Engine::Task<> CommissionProc::HandleTask(int event) {
    switch (event) {
        case LeftTab:
        case RightTab: {
            const bool progressing = event == LeftTab;
            if (m_window->IsProgressingTab() == progressing) break;
            Sound::SystemSE::Play("se_sys_Switching");
            m_window->Refresh(progressing);
            break;
        }
        case GetReward: {
            Sound::SystemSE::Play("se_sys_Decision01");
            const std::string text = Join(CollectReward(CommissionManager::Instance(), m_window->CurrentCommissionID()));
            auto& dialog = Dialog::DialogManager::GetSystemDialog(k_getRewardDialog);
            dialog.SetMessage([text](const std::string&) { return text; });
            Engine::Task<int> wait = dialog.WaitClickTask(true, true, 0);
            co_await std::move(wait);
            m_window->Refresh(true);
            break;
        }
        case GetAllReward: {
            Sound::SystemSE::Play("se_sys_Decision01");
            const std::string text = Join(CollectAllRewards(CommissionManager::Instance()));
            auto& dialog = Dialog::DialogManager::GetScrollSystemDialog(k_getRewardDialog);
            dialog.SetMessage([text](const std::string&) { return text; });
            Engine::Task<int> wait = dialog.WaitClickTask(true, true, 0);
            co_await std::move(wait);
            m_window->Refresh(true);
            break;
        }
        case CannotGetReward: {
            Sound::SystemSE::Play("se_sys_Error");
            Engine::Task<int> wait = Dialog::DialogManager::GetSystemDialog(k_cannotGetRewardDialog).WaitClickTask(true, true, 0);
            co_await std::move(wait);
            break;
        }
        case Cancel:
            Save::UserData::Instance().FirstSeen().Save();
            Sound::SystemSE::Play("se_sys_Cancel");
            Leave();
            break;
        default: break;
    }
}

void CommissionProc::Leave() {
    m_input.Dispose();
    m_clicks.clear();
    auto* manager = SceneManagement::SceneTransitionManager::Instance();
    if (!manager) return;
    if (m_callFromMenu) {
        manager->ReturnSceneWithWipe(SceneManagement::SceneTransitionManager::k_defaultWipeAddress);
        return;
    }
    if (m_preSceneName == SceneManagement::SceneName::k_Home) {
        auto home = std::make_shared<SceneManagement::HomeArgs>();
        home->SetPrevSceneName(SceneManagement::SceneName::k_Commission);
        manager->Args().Set(m_preSceneName, home);
    }
    manager->ChangeSceneWithWipe(m_preSceneName, SceneManagement::SceneTransitionManager::k_defaultWipeAddress);
}

void RegisterCommissionScene() {
    const std::string key = SceneManagement::SceneTransitionManager::GetStowageKey(SceneManagement::SceneName::k_Commission);
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneManagement::SceneName::k_Commission, [](Engine::Scene&) {
        auto& root = Engine::SceneNode::Create("CommissionProc");
        root.AddComponent<CommissionProc>();
        Dialog::DialogTemplates::BuildDialogManager(Engine::SceneNode::CreateUi("DialogManager", &root));
    });
}

}  // namespace Zelt::App::Commission
