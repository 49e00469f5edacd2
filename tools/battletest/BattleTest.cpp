#include "BattleTest.h"

#include <string>

#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Waits.h"
#include "engine/runtime/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "master/records/Battle.h"
#include "master/records/MstMemoryManager.h"
#include "run/menu/DungeonMenuManager.h"
#include "run/reward/RewardCommon.h"
#include "run/reward/RunContext.h"
#include "save/store/UserData.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Battle {

namespace {
constexpr int k_loadPriority = 100;  // the catalogue loads in request order; kept for the record

Engine::Ui::Image& Panel(Engine::SceneNode& node, Engine::Color color) {
    auto& image = node.AddComponent<Engine::Ui::Image>();
    image.SetColor(color);
    return image;
}

}  // namespace

BattleTest& BattleTest::Build(Engine::SceneNode& node, const std::string& battleID) {
    namespace Layout = UI::TemplateLayout;
    auto& root = Engine::SceneNode::CreateUi("Root", &node);
    root.AddComponent<Engine::Ui::Canvas>();
    Layout::Stretch(root);
    Panel(root, Engine::Color(0.09f, 0.11f, 0.16f, 1.0f)).SetRaycastTarget(false);
    auto& title = Layout::MakeText("Title", root, {0.0f, 120.0f}, {1200.0f, 80.0f}, 48.0f);
    title.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    title.SetText("battletest: " + battleID);
    auto& buttonNode = Layout::Place(Engine::SceneNode::CreateUi("StartButton", &root), {0.0f, -40.0f}, {360.0f, 110.0f});
    Panel(buttonNode, Engine::Color(0.22f, 0.38f, 0.66f, 1.0f));
    auto& button = buttonNode.AddComponent<Engine::Ui::Button>();
    auto& label = Layout::MakeText("Label", buttonNode, {0.0f, 0.0f}, {340.0f, 90.0f}, 44.0f);
    label.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    label.SetText("Start battle");
    auto& harness = node.AddComponent<BattleTest>();
    harness.m_rootObject = &root;
    harness.m_button = &button;
    return harness;
}

std::shared_ptr<Save::Parameter::DrawnRewardPackData> BattleTest::RewardPack(std::string_view battleID) {
    const auto battle = Mst::MstMemoryManager::Battle()->FindByID(Mst::MstString::Borrow(battleID));
    if (!battle) return nullptr;
    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    pack->SetDropMoney(battle->RewardMoney());
    // The run's records filter the candidates as the map's would (owned special cards, usable cards);
    // without a run in the store, empty ones stand in.
    auto& user = Save::UserData::Instance();
    Save::Parameter::MapParameter noMap;
    Save::Parameter::DeckParameter noDeck;
    auto* map = user.Map().Data() ? user.Map().Data().get() : &noMap;
    auto* deck = user.Deck().Data() ? user.Deck().Data().get() : &noDeck;
    Engine::RandomStreams unusedStreams;
    Run::RunContext run(*map, *deck, unusedStreams, user.Lock().Data().get());
    // The lottery draws from the reward stream, so the battle's own sequence stays as it was; a pick-one
    // comes with its candidates, as the map draws it.
    auto& rewardStream = Engine::Random::Stream(Engine::RandomStream::Rewards);
    std::vector<Save::Parameter::DrawnRewardPackData::DrawnReward> rewards;
    for (const auto& group : {battle->RewardCardID(), battle->RewardCharmID(), battle->RewardSpecialCardID()}) {
        if (!group.HasValue() || group.View().empty()) continue;
        if (auto reward = Run::RewardCommon::GetDrawnReward(run, rewardStream, group.View(), -1, nullptr))
            rewards.push_back(std::move(*reward));
    }
    pack->SetDrawnRewards(std::move(rewards));
    return pack;
}

void BattleTest::Start() {
    if (m_button) m_click = m_button->OnClick().Connect([this] { OnStartBattle(); });
}

void BattleTest::OnDestroy() {
    m_click.Dispose();
    m_subscriptions.Dispose();
    m_destroy.Cancel();
}

void BattleTest::OnStartBattle() {
    Engine::Log::Info("BattleTest.OnStartBattle:");
    if (m_battleSceneInstance.IsValid()) {
        Engine::Log::Error("already launched.");
        return;
    }
    if (m_button) m_button->SetInteractable(false);
    StartBattleTask().Forget();
    // One subscription for all runs, so one end message reaches OnEndBattle once.
    if (!m_endSubscribed) {
        m_endSubscribed = true;
        m_subscriptions.Add(Engine::MessageBroker::Default().Receive<BattleEndMessage>().Subscribe(
            [this](const BattleEndMessage& message) { OnEndBattle(message); }));
    }
    if (m_rootObject) m_rootObject->SetActive(false);
}

Engine::Task<> BattleTest::StartBattleTask() {
    (void)k_loadPriority;
    const std::string key = SceneManagement::SceneTransitionManager::GetStowageKey(SceneManagement::SceneName::k_Battle);
    Engine::Task<Engine::Scene> load = Engine::Stowage::LoadSceneAsync(key, Engine::SceneMode::Additive, m_destroy.Token());
    m_battleSceneInstance = co_await std::move(load);
}

void BattleTest::OnEndBattle(const BattleEndMessage&) {
    Engine::Log::Info("BattleTest.OnEndBattle:");
    if (!m_battleSceneInstance.IsValid()) {
        Engine::Log::Error("no battle scene.");
        return;
    }
    EndBattleTask().Forget();
}

Engine::Task<> BattleTest::EndBattleTask() {
    Engine::Task<> unload = Engine::Stowage::UnloadSceneAsync(m_battleSceneInstance);
    co_await std::move(unload);
    m_battleSceneInstance = Engine::Scene();
    // The battle loaded the in-run menu as a run's scene would; the harness is no run scene, so the
    // menu goes with the battle (a run's leaving scene change would end it the same way).
    if (auto* menu = DungeonMenu::DungeonMenuManager::Find()) Engine::Destroy(menu->GetNode());
    if (m_button) m_button->SetInteractable(true);
    if (m_rootObject) m_rootObject->SetActive(true);
    // Assets go as their last use goes; this waits for the catalogue's pending operations. There is no
    // collector to run.
    Engine::Task<> unused = Engine::Stowage::UnloadUnusedAsync();
    co_await std::move(unused);
    co_await Engine::NextFrame();
    ++m_endedBattles;
    LeakCheck();
}

void BattleTest::LeakCheck() {
    Engine::Log::Info("Leak Check.");
    for (const auto& live : Engine::Stowage::Diagnostics())
        Engine::Log::Warning("Leak Asset:(" + std::to_string(live.uses) + ") " + live.key);
}

}  // namespace Zelt::App::Battle
