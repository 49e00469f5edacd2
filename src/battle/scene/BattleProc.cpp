/*
 * Runs the battle scene from its arguments to the scene that follows. OnAwakeScene keeps the
 * arguments, OnStartInGameScene builds and starts a BattleSession through SetupActions, and the
 * result subscriptions lead to OnGameResult, which leaves through LeaveTo. The static setters fill
 * process-wide hooks and factories that are read during set-up and on leaving, so they must be set
 * before the scene starts. Everything that waits or subscribes here is bound to m_destroy or
 * m_sceneDisposables, which end with the scene.
 */
#include "battle/scene/BattleProc.h"

#include <utility>

#include "app/scenes/PlayClock.h"
#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneShellServices.h"
#include "app/scenes/SceneTransitionManager.h"
#include "battle/abilities/card/CardAbilityCatalogue.h"
#include "battle/abilities/charm/CharmAbilityCatalogue.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/BattleMenu.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/DataBuilders.h"
#include "battle/flow/EnemySpawnAction.h"
#include "battle/flow/EnemyThinkingAction.h"
#include "battle/flow/FamiliarActions.h"
#include "battle/flow/GameSequenceAction.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/PartnerDamageSuppressAction.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/flow/StatusAffectTurnActions.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/flow/TokenReactionScheduleAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/input/BattleInputData.h"
#include "battle/input/BattleTutorialCommand.h"
#include "battle/input/CardChoiceAction.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "battle/input/PlayerThinkingDeckTopViewAction.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "battle/scene/MenuBattleViews.h"
#include "battle/session/RunBattle.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "battle/tokens/TokenReaction.h"
#include "battle/view/HeadlessViewSet.h"
#include "core/input/InputSystemManager.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemBGM.h"

namespace Zelt::App::Battle {

using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

namespace {

// This and the functions like it keep their value in a local static, built at the first call, so a
// setter may be called at any point of start-up without depending on the order in which globals
// are made.
BattleProc::ContextHook& Hook() {
    static BattleProc::ContextHook hook;
    return hook;
}

BattleProc::LeaveHook& Leave() {
    static BattleProc::LeaveHook hook;
    return hook;
}

BattleProc::ViewFactory& Views() {
    static BattleProc::ViewFactory factory;
    return factory;
}

BattleProc::ServicesProvider& Services() {
    static BattleProc::ServicesProvider provider;
    return provider;
}

BattleProc::RunProvider& Runs() {
    static BattleProc::RunProvider provider;
    return provider;
}

// Null both when no provider is set and when the provider has no run; callers then work from the
// saved user data and the scene arguments.
IRunBattles* RunOfBattle() { return Runs() ? Runs()() : nullptr; }

}  // namespace

void BattleProc::SetContextHook(ContextHook hook) { Hook() = std::move(hook); }
void BattleProc::SetViewFactory(ViewFactory factory) { Views() = std::move(factory); }

namespace {

BattleProc::StageFactory& Stages() {
    static BattleProc::StageFactory factory;
    return factory;
}

}  // namespace

void BattleProc::SetStageFactory(StageFactory factory) { Stages() = std::move(factory); }
void BattleProc::SetServicesProvider(ServicesProvider provider) { Services() = std::move(provider); }
void BattleProc::SetRunProvider(RunProvider provider) { Runs() = std::move(provider); }

void BattleProc::SetLeaveHook(LeaveHook hook) { Leave() = std::move(hook); }

// The hook is asked first and takes over the change by returning true. On false, or without a
// hook, the normal wipe runs; without a transition manager nothing happens.
void BattleProc::LeaveTo(const std::string& next) {
    if (Leave() && Leave()(next)) return;
    if (auto* manager = SceneTransitionManager::Instance()) manager->ChangeSceneWithWipe(next);
}

BattleProc::BattleProc() : m_sceneDisposables(std::make_shared<Engine::CompositeDisposable>()) {}

// Repeats the cancel and dispose of OnDestroyScene, for an object destroyed without it. m_context
// is a plain pointer to the session's context, so it is cleared before the session goes.
BattleProc::~BattleProc() {
    m_destroy.Cancel();
    m_sceneDisposables->Dispose();
    m_context = nullptr;
    m_session.reset();
}

// A null argument or one of another type leaves m_sceneArgs null. That is only logged here;
// OnStartInGameScene refuses the battle later.
void BattleProc::OnAwakeScene(const SceneManagement::SceneArgumentPtr& args) {
    m_sceneArgs = std::dynamic_pointer_cast<SceneManagement::BattleArgs>(args);
    if (m_sceneArgs) {
        ZELT_LOG_INFO("<color=cyan>BattleProc > バトルシーン引数取得成功</color>");
    } else {
        Engine::Log::Warning("<color=red>BattleProc > バトルシーン引数取得失敗</color>");
    }
}

void BattleProc::OnDestroyScene() {
    View::Helper::MenuBattleViews::DisconnectBattle();
    // Every battle task still waiting ends with the scene.
    m_destroy.Cancel();
    m_sceneDisposables->Dispose();
    // Closed but kept: the session object itself lives until the destructor, so m_context does not
    // dangle in between.
    if (m_session) m_session->Close();
}

std::string BattleProc::GetSceneName() const { return SceneName::k_Battle; }

void BattleProc::SetUpdateTimer() { SceneManagement::SetPlayClockFor(SceneName::k_Battle, m_sceneArgs.get()); }

std::optional<InputManagement::InputActionGroup> BattleProc::SetupInputAction() {
    // A headless battle has no player input to switch: it takes messages only, and that is no failure.
    auto* inputManager = InputManagement::InputSystemManager::TryInstance();
    if (!inputManager) return std::nullopt;
    std::optional<InputManagement::InputActionGroup> battleMap;
    inputManager->TrySwitchCurrentActionMap("Battle", battleMap);
    // A missing map is logged but does not stop the set-up: the session is then built without an
    // input map.
    if (!battleMap) {
        Engine::Log::Warning("<color=red>BattleProc > 「Battle」のアクションマップ取得失敗</color>");
        return std::nullopt;
    }
    Engine::Log::Info("<color=green>BattleProc > 「Battle」のアクションマップ取得成功</color>");
    return battleMap;
}

std::shared_ptr<const Mst::Class::Battle> BattleProc::SetupMstBattle(const std::string& stageID) {
    auto table = Mst::MstMemoryManager::Battle();
    if (!table) return nullptr;
    return table->FindByID(Mst::MstString::Borrow(stageID));
}

// Only logs and asks for the change to the map scene. It does not stop the caller, which has to
// return by itself.
void BattleProc::Refuse(const std::string& why) {
    Engine::Log::Error("BattleProc > the battle cannot start: " + why);
    LeaveTo(SceneName::k_Map);
}

Engine::Task<> BattleProc::OnStartInGameScene() {
    if (!m_sceneArgs) {
        Refuse("the scene has no battle arguments");
        co_return;
    }
    SetupPauseMenu();
    SetupActions();
    // SetupActions sets m_context only after Build has succeeded, so null here means that Refuse
    // has already asked to leave.
    if (!m_context) co_return;
    // Arguments marked as cleared belong to a battle already won and entered again, which needs no
    // tutorial.
    if (!m_sceneArgs->IsCleared()) StartBattleTutorialAtFirstHand();

    // The start ran up to its first wait inside the set-up and may have sent its signal already.
    const Engine::CancellationToken ct = m_destroy.Token();
    // Looks once per frame whether the session has started. The token ends the loop when the scene
    // is destroyed, and is tested again below because the loop can also end that way.
    while (!m_session->Started() && !ct.IsCancellationRequested()) {
        auto frame = Engine::NextFrame(ct);
        co_await frame;
    }
    if (!ct.IsCancellationRequested() && m_sceneArgs->IsLastBattle()) WatchLastBossFall();
}

namespace {

// Started without being awaited, so exceptions must end here: cancellation is the normal way out
// when the scene closes, and anything else is logged.
Engine::Task<> RunBattleTutorial(Engine::CancellationToken ct) {
    try {
        auto run = SceneManagement::SceneShellServices::RunTutorialTask(BattleProc::k_tutorialKey, ct);
        co_await run;
    } catch (const Engine::OperationCanceledError&) {
    } catch (const std::exception& e) {
        // A tutorial never stops the battle.
        Engine::Log::Exception(e);
    }
}

}  // namespace

void BattleProc::StartBattleTutorialAtFirstHand() {
    // The tutorial's pages stand where the commentary panel would.
    if (auto* presentation = m_context->Presentation()) presentation->CloseCommentary();
    auto* turnStart = m_context->GetAction<PlayerTurnStartAction>();
    if (!turnStart) return;
    const Engine::CancellationToken ct = m_destroy.Token();
    // First() limits this to the opening hand; later turns reset the hand too. The lambda captures
    // the token and not the scene object, and the scene's disposables drop the subscription if no
    // hand is dealt.
    m_sceneDisposables->Add(turnStart->OnResetHandObservable().First().Subscribe(
        [ct](const Engine::Unit&) { RunBattleTutorial(ct).Forget(); }));
}

void BattleProc::WatchLastBossFall() { StopPlayClockAtLastBossFall(*m_context, *m_sceneDisposables); }

// The order matters. Build makes the context that services, stage and views are attached to; the
// views are connected before Prepare; the result subscriptions and the context hook come before
// Start, because Start runs on up to the battle's first wait and signals sent in that time would
// be missed.
void BattleProc::SetupActions() {
    IRunBattles* run = RunOfBattle();
    // With a run, the run decides how the battle is set up; otherwise the setup is made from the
    // scene arguments and the user data.
    BattleSessionSetup setup = run ? run->EnterBattle(m_sceneArgs) : RunBattleSetup(*m_sceneArgs, BattleRunState::FromUserData());
    setup.inputMap = SetupInputAction();
    // The scene's views publish on the process's broker.
    setup.messages = &Engine::MessageBroker::Default();
    m_session = std::make_unique<BattleSession>(std::move(setup));
    if (!m_session->Build()) {
        Refuse(m_session->Error());
        return;
    }
    auto& ctx = *m_session->Context();
    if (auto& services = Services()) ctx.Services() = services();
    // The stage stands in the scene beside the views, and ends with it.
    if (Stages()) ctx.SetStage(Stages()(GetNode().Parent() ? *GetNode().Parent() : GetNode()));
    // The factory is used only when the scene has no view objects yet, so views that are already
    // there are kept.
    if (m_sceneViewObjects.empty() && Views()) m_sceneViewObjects = Views()(*this);
    m_session->ConnectViews(m_sceneViewObjects);
    View::Helper::MenuBattleViews::SetupViews(ctx);
    m_session->Prepare();
    // The controller's presses run with the battle's owner ambient, and end with the battle.
    m_session->Input()->UpdateStart(m_session->Tasks());
    if (auto* result = ctx.GetAction<BattleResultAction>()) BattleResultActionSetup(*result);

    // The tutorial runner's "UseSPCard" lives as long as the battle scene's object.
    GetNode().AddComponent<Tutorial::BattleTutorialCommand>().Setup(ctx);

    // The last point at which outside code can subscribe or change the context before the battle
    // moves.
    if (auto& hook = Hook()) hook(ctx);
    m_context = &ctx;
    if (!m_session->Start()) {
        // Without a partner there is no one to fight; the battle is dropped and the run goes back.
        Refuse(m_session->Error());
    }
}

void BattleProc::SetupPauseMenu() {
    auto& broker = Engine::MessageBroker::Default();
    // Published before the subscription below, so it is meant for receivers that already exist;
    // PauseMenu does nothing for this state anyway.
    broker.Publish(MenuPause{MenuPause::State::Default});
    m_sceneDisposables->Add(broker.Receive<MenuPause>().Subscribe([this](const MenuPause& pause) { PauseMenu(pause.Value); }));
}

// m_isMenuActive makes repeated messages harmless: Start, Start, Stop calls InputStart once and
// InputStop once. The menu is looked up on each message, and the flag changes even when there is
// none, so the pairs stay in step.
void BattleProc::PauseMenu(MenuPause::State state) {
    IBattleMenu* menu = BattleMenu::Current();
    switch (state) {
        case MenuPause::State::Start:
            if (m_isMenuActive) return;
            if (menu) menu->InputStart();
            m_isMenuActive = true;
            return;
        case MenuPause::State::Stop:
            if (!m_isMenuActive) return;
            if (menu) menu->InputStop();
            m_isMenuActive = false;
            return;
        case MenuPause::State::Default:
            return;
    }
}

// Must run before the session starts, so that a result cannot arrive unheard. The subscriptions go
// to the scene's disposables because they capture this object.
void BattleProc::BattleResultActionSetup(BattleResultAction& resultAction) {
    ConnectRunBattle(*m_session->Context(), *m_sceneDisposables,
                     [this](const RunBattleResult& result) { OnGameResult(result); });
    m_sceneDisposables->Add(resultAction.OnGameClearAsObservable().Subscribe([this](const Engine::Unit&) { OnGameClear(); }));
    m_sceneDisposables->Add(
        resultAction.OnSpecialCardsLeftAsObservable().Subscribe([this](const Engine::Unit&) {
            // The saved deck no longer holds them: a restart must not remove cards of the same ID again.
            if (!m_sceneArgs || !m_sceneArgs->IsCleared() || m_sceneArgs->UsedSpecialCardIDs().empty())
                return;
            // Emptied and saved again once the cards have left. OnGameClear stored the IDs
            // together with the cleared mark, so until this point a restart still knows which
            // cards remain to be removed.
            m_sceneArgs->SetUsedSpecialCardIDs({});
            SceneManagement::SceneArgumentUtility::SaveSceneTransitionData(SceneName::k_Battle, m_sceneArgs);
        }));
}

// Writes down what a restart after the victory needs. The cleared mark is tested first and then
// set, so a second clear signal, or a battle entered already cleared, does not overwrite the saved
// kill count and cards.
void BattleProc::OnGameClear() {
    if (!m_sceneArgs || m_sceneArgs->IsCleared() || !m_context) return;
    m_sceneArgs->SetIsCleared(true);
    m_sceneArgs->SetEnemyKillCount(m_context->FieldEnemies().TotalKillCount());
    std::vector<std::string> used;
    auto& cards = m_context->SpecialCardList();
    // Only cards in effect at the victory count as used. Of three held cards with the second
    // active, the list gets one ID; with none active it is saved empty.
    for (int i = 0; i < cards.Count(); ++i)
        if (cards[i] && cards[i]->IsActive()) used.push_back(cards[i]->SpecialCardID());
    m_sceneArgs->SetUsedSpecialCardIDs(std::move(used));
    SceneManagement::SceneArgumentUtility::SaveSceneTransitionData(SceneName::k_Battle, m_sceneArgs);
}

void BattleProc::OnGameResult(const RunBattleResult& result) {
    // The rewards were the battle's own reward step; what is left is the scene it names.
    IRunBattles* run = RunOfBattle();
    // The run, when there is one, must be told that the battle is over and names the next scene;
    // otherwise the exit is worked out from the result and the scene arguments.
    const RunBattleExit exit = run ? run->LeaveBattle(result) : ExitRunBattle(result, m_sceneArgs.get());
    if (exit.args)
        if (auto* manager = SceneTransitionManager::TryInstance()) manager->Args().Set(exit.scene, exit.args);
    // Comes after the arguments are stored, since the next scene reads them from the manager. An
    // exit without arguments leaves whatever is stored there unchanged.
    LeaveTo(exit.scene);
    Sound::SystemBGM::FadeStopTask(0.5f).Forget();
}

void RegisterBattleScene() {
    const std::string key = SceneTransitionManager::GetStowageKey(SceneName::k_Battle);
    // A scene already stowed under the key takes precedence. Only when none is found is a scene
    // registered that is built in code, with one node carrying BattleProc.
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneName::k_Battle, [](Engine::Scene&) {
        auto& root = Engine::SceneNode::Create("BattleProc");
        root.AddComponent<BattleProc>();
    });
}

}  // namespace Zelt::App::Battle
