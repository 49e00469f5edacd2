#pragma once
// The battle scene's proc: turns the scene's arguments into a running battle (context, actions,
// views, start) and, once the battle has a result, writes the run back and leaves the scene.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneBase.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/BattleServices.h"
#include "battle/flow/IBattleStage.h"
#include "battle/session/BattleSession.h"
#include "battle/session/RunBattle.h"
#include "battle/view/ViewContract.h"
#include "engine/rx/Disposables.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "master/records/Battle.h"

namespace Zelt::App::Battle {

class BattleInputData;
namespace TokenOperator {
class TokenReactionScheduler;
}
namespace ContextBuilder {
class IDataBuilder;
}

class BattleProc final : public SceneManagement::InGameSceneBase<BattleProc> {
public:
    static constexpr const char* k_actionMapName = "Battle";
    // The tutorials of a battle's first hand.
    static constexpr const char* k_tutorialKey = "Battle";

    // Tools and tests attach themselves to a fresh context here, before the battle starts.
    using ContextHook = std::function<void(BattleActionContext&)>;
    static void SetContextHook(ContextHook hook);
    // Where the battle leaves to ("Map", "MapClear", "MapFailed"); a hook that answers true takes the
    // leave over (a harness that loaded the battle on top of its own scene), else the scene changes.
    using LeaveHook = std::function<bool(const std::string& next)>;
    static void SetLeaveHook(LeaveHook hook);
    // The real views, once installed, make the scene's view objects for each battle (else headless).
    using ViewFactory =
        std::function<std::vector<std::shared_ptr<View::Helper::IViewInitializable>>(BattleProc&)>;
    static void SetViewFactory(ViewFactory factory);
    // What the views draw the battle's background on (installed with the real views); unset: no stage.
    using StageFactory = std::function<std::shared_ptr<IBattleStage>(Engine::SceneNode& sceneRoot)>;
    static void SetStageFactory(StageFactory factory);
    // The commission board and achievement hub each battle of the game reports to (installed by the
    // program); unset: the battle tells nobody.
    using ServicesProvider = std::function<BattleServices()>;
    static void SetServicesProvider(ServicesProvider provider);
    // The run each battle of the game plays in (installed by the program); unset: the battle sets itself
    // up from the stored run and routes its own result.
    using RunProvider = std::function<IRunBattles*()>;
    static void SetRunProvider(RunProvider provider);

    BattleProc();
    ~BattleProc() override;

    void OnAwakeScene(const SceneManagement::SceneArgumentPtr& args) override;
    void OnDestroyScene() override;
    std::string GetSceneName() const override;
    Engine::Task<> OnStartInGameScene() override;
    void SetUpdateTimer() override;

    static std::shared_ptr<const Mst::Class::Battle> SetupMstBattle(const std::string& stageID);

    // The battle's views; the scene holds the headless set unless it is given others first.
    void SetSceneViewObjects(std::vector<std::shared_ptr<View::Helper::IViewInitializable>> views) {
        m_sceneViewObjects = std::move(views);
    }
    BattleActionContext* Context() const { return m_context; }
    BattleSession* Session() const { return m_session.get(); }
    const std::shared_ptr<SceneManagement::BattleArgs>& SceneArgs() const { return m_sceneArgs; }

private:
    // The "Battle" action map when the player input has one; nothing headless, where the battle takes
    // messages only.
    static std::optional<InputManagement::InputActionGroup> SetupInputAction();
    void SetupActions();
    void BattleResultActionSetup(BattleResultAction& resultAction);
    // The player turn's menu-pause messages open and close the in-run menu's triggers, once each way.
    void SetupPauseMenu();
    void PauseMenu(MenuPause::State state);
    void OnGameClear();
    void OnGameResult(const RunBattleResult& result);
    // Refuses a start that has nothing to build on: the run goes back to the map.
    void Refuse(const std::string& why);
    static void LeaveTo(const std::string& next);
    // Stops the run's play-time clock at the first kill after which no boss is alive, once.
    void WatchLastBossFall();
    void StartBattleTutorialAtFirstHand();

    std::unique_ptr<BattleSession> m_session;
    BattleActionContext* m_context = nullptr;
    std::shared_ptr<SceneManagement::BattleArgs> m_sceneArgs;
    std::vector<std::shared_ptr<View::Helper::IViewInitializable>> m_sceneViewObjects;
    bool m_isMenuActive = false;

    Engine::CancellationTokenSource m_destroy;
    std::shared_ptr<Engine::CompositeDisposable> m_sceneDisposables;
};

// Registers the battle scene under its scene key; call before the placeholders are registered.
void RegisterBattleScene();

}  // namespace Zelt::App::Battle
