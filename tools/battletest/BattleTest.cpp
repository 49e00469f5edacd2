#include "BattleTest.h"

#include <string>

#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle {

namespace {
constexpr int k_loadPriority = 100;  // the catalogue loads in request order; kept for the record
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
