#include "battle/scene/BattleProc.h"

#include <utility>

#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "battle/abilities/card/CardAbilityCatalogue.h"
#include "battle/abilities/charm/CharmAbilityCatalogue.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/CardChoiceAction.h"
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
#include "battle/flow/SpecialCardActions.h"
#include "battle/flow/StatusAffectTurnActions.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/flow/TokenReactionScheduleAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/input/BattleInputData.h"
#include "battle/input/BattleTutorialCommand.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/input/PlayerFocusActions.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "battle/input/PlayerThinkingDeckTopViewAction.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "core/input/InputSystemManager.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "battle/tokens/TokenReaction.h"
#include "battle/view/HeadlessViewSet.h"
#include "battle/scene/MenuBattleViews.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/scene/SceneNode.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Scenes.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemBGM.h"

namespace Zelt::App::Battle {

using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

namespace {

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

}  // namespace

void BattleProc::SetContextHook(ContextHook hook) { Hook() = std::move(hook); }
void BattleProc::SetViewFactory(ViewFactory factory) { Views() = std::move(factory); }

void BattleProc::SetLeaveHook(LeaveHook hook) { Leave() = std::move(hook); }

void BattleProc::LeaveTo(const std::string& next) {
    if (Leave() && Leave()(next)) return;
    if (auto* manager = SceneTransitionManager::Instance()) manager->ChangeSceneWithWipe(next);
}

BattleProc::BattleProc()
    : m_battleEndDisposables(std::make_shared<Engine::CompositeDisposable>()),
      m_sceneDisposables(std::make_shared<Engine::CompositeDisposable>()) {}

BattleProc::~BattleProc() {
    m_destroy.Cancel();
    m_sceneDisposables->Dispose();
    m_battleEndDisposables->Dispose();
}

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
    m_battleEndDisposables->Dispose();
    for (auto& builder : m_builders)
        if (builder) builder->Destroy();
}

std::string BattleProc::GetSceneName() const { return SceneName::k_Battle; }

void BattleProc::SetUpdateTimer() {
    const auto& map = Save::UserData::Instance().Map().Data();
    if (!map) return;
    if (m_sceneArgs && m_sceneArgs->IsCleared() && m_sceneArgs->IsLastBattle()) {
        map->StopUpdateTimer();
    } else {
        map->StartUpdateTimer();
    }
}

std::unique_ptr<BattleInputData> BattleProc::SetupInputAction() {
    // A headless battle has no player input to switch: it takes messages only, and that is no failure.
    auto* inputManager = InputManagement::InputSystemManager::TryInstance();
    if (!inputManager) return nullptr;
    std::optional<InputManagement::InputActionGroup> battleMap;
    inputManager->TrySwitchCurrentActionMap("Battle", battleMap);
    if (!battleMap) {
        Engine::Log::Warning("<color=red>BattleProc > 「Battle」のアクションマップ取得失敗</color>");
        return nullptr;
    }
    Engine::Log::Info("<color=green>BattleProc > 「Battle」のアクションマップ取得成功</color>");
    return std::make_unique<BattleInputData>(*battleMap);
}

std::shared_ptr<const Mst::Class::Battle> BattleProc::SetupMstBattle(const std::string& stageID) {
    ZELT_LOG_INFO("<color=yellow>BattleProc > バトルのマスターデータ構築</color>");
    auto table = Mst::MstMemoryManager::Battle();
    if (!table) return nullptr;
    return table->FindByID(Mst::MstString::Borrow(stageID));
}

void BattleProc::Refuse(const std::string& why) {
    Engine::Log::Error("BattleProc > the battle cannot start: " + why);
    LeaveTo(SceneName::k_Map);
}

Engine::Task<> BattleProc::OnStartInGameScene() {
    if (!m_sceneArgs) {
        Refuse("the scene has no battle arguments");
        co_return;
    }
    const std::string stageID = m_sceneArgs->BattleStageID();
    m_battleInputData = SetupInputAction();
    auto mstBattle = SetupMstBattle(stageID);
    if (!mstBattle) {
        Refuse("no battle record \"" + stageID + "\"");
        co_return;
    }
    SetupActions(std::move(mstBattle));
    if (!m_context) co_return;

    // The start ran up to its first wait inside the set-up and may have sent its signal already.
    const Engine::CancellationToken ct = m_destroy.Token();
    while (!m_startSignalled && !ct.IsCancellationRequested()) {
        auto frame = Engine::NextFrame(ct);
        co_await frame;
    }
}

void BattleProc::SetupActions(std::shared_ptr<const Mst::Class::Battle> mstBattle) {
    const Engine::CancellationToken token = m_destroy.Token();
    auto context = std::make_unique<BattleActionContext>(m_battleEndDisposables, mstBattle, token,
                                                         Engine::Random::Stream(Engine::RandomStream::Shuffles));
    m_cardAbilityContainer = std::make_unique<CardAbilityContainer>();
    m_charmAbilityContainer = std::make_unique<CharmAbilityContainer>();
    m_tokenReactionScheduler = std::make_unique<TokenOperator::TokenReactionScheduler>();

    auto& user = Save::UserData::Instance();
    const auto& map = user.Map().Data();
    const auto& battleSave = user.Battle().Data();
    const bool isCleared = m_sceneArgs && m_sceneArgs->IsCleared();
    const int enemyKillCount = m_sceneArgs ? m_sceneArgs->EnemyKillCount() : 0;
    const std::vector<std::string> usedSpecialCardIDs =
        m_sceneArgs ? m_sceneArgs->UsedSpecialCardIDs() : std::vector<std::string>{};

    const std::string characterID = map ? map->PlayableCharacterID() : std::string();
    m_builders = {
        std::make_shared<ContextBuilder::PartnerDataBuilder>(characterID, map, battleSave ? battleSave->Energy() : 0,
                                                             m_tokenReactionScheduler.get()),
        std::make_shared<ContextBuilder::EnemyDataBuilder>(mstBattle->SpawnEnemyID().Str(), isCleared, enemyKillCount),
        std::make_shared<ContextBuilder::DeckBuilder>(&user.Deck()),
    };

    auto& ctx = *context;
    auto result = std::make_shared<BattleResultAction>(ctx);
    auto start = std::make_shared<BattleStartAction>(ctx, m_builders);
    auto toCemetery = std::make_shared<CardToCemeteryAction>(ctx, token);
    auto charmAffect = std::make_shared<CharmAbilityAffectAction>(ctx, *m_charmAbilityContainer);
    auto firstTurn = std::make_shared<PartnerFirstTurnStatusAffectAction>(ctx);

    // The registry in its fixed order; the actions that are not built yet are left out.
    std::vector<ActionContextBase<BattleActionContext>::ActionPtr> actions{
        std::make_shared<BattleConditionAction>(),
        result,
        start,
        std::make_shared<EnemyTurnEndAction>(ctx),
        std::make_shared<EnemyTurnStartAction>(ctx),
        std::make_shared<PlayerTurnStartAction>(ctx),
        std::make_shared<PlayerTurnEndAction>(ctx),
        std::make_shared<GameSequenceAction>(ctx),
        std::make_shared<TimelineExecuteAction>(),
        std::make_shared<BaseTimelineExecuteAction>(mstBattle->SpawnEnemyID().Str()),
        std::make_shared<CommunicationAction>(),
        std::make_shared<HUDChangeAction>(ctx),
        std::make_shared<CardChoiceAction>(ctx),
        std::make_shared<CardDrawAction>(ctx),
        std::make_shared<CardDrawMultiAction>(ctx),
        std::make_shared<CardMakeAction>(ctx),
        std::make_shared<CardDestroyAction>(ctx),
        toCemetery,
        std::make_shared<CardToExcludeAction>(ctx, token),
        std::make_shared<CardToAssignmentAction>(ctx, token),
        std::make_shared<CardUsingAction>(ctx),
        std::make_shared<CardReplenishAction>(ctx),
        std::make_shared<CardDeckMenuAction>(ctx),
        std::make_shared<CardCemeteryMenuAction>(ctx),
        std::make_shared<CardExcludeMenuAction>(ctx),
        std::make_shared<CardAssignmentMenuAction>(ctx),
        std::make_shared<AssignmentToUsedAssignmentAction>(ctx),
        std::make_shared<CardDiscardAction>(*toCemetery),
        std::make_shared<CardToDeckAction>(ctx, token),
        std::make_shared<CardDeckSearchMenuAction>(ctx),
        std::make_shared<DeckToHandAction>(ctx, token),
        std::make_shared<CardScrollAction>(ctx),
        std::make_shared<SpecialCardDrawAction>(ctx),
        std::make_shared<SpecialCardUsingAction>(ctx),
        std::make_shared<CardAbilityAffectAction>(ctx, *m_cardAbilityContainer),
    };
    for (auto& ability : CardAbilityCatalogue::CreateCardAbilities(ctx, *m_cardAbilityContainer))
        actions.push_back(std::move(ability));
    actions.push_back(charmAffect);
    for (auto& charm : CharmAbility::CreateCharmAbilities(*m_charmAbilityContainer)) actions.push_back(std::move(charm));
    // Without the "Battle" map (a headless battle) the player turn takes messages only.
    if (!m_battleInputData) m_battleInputData = std::make_unique<BattleInputData>();
    auto& battleInput = *m_battleInputData;
    actions.push_back(std::make_shared<PlayerFocusFieldEnemyAction>(ctx));
    actions.push_back(std::make_shared<PlayerFocusHandCardAction>(ctx));
    actions.push_back(std::make_shared<PlayerFocusHandNormalCardAction>(ctx));
    actions.push_back(std::make_shared<PlayerFocusSpecialCardAction>(ctx));
    actions.push_back(std::make_shared<PlayerConfirmFieldAffectAction>(ctx, battleInput));
    actions.push_back(std::make_shared<PlayerThinkingFieldAffectAction>(ctx, battleInput));
    actions.push_back(std::make_shared<PlayerThinkingHandAction>(ctx, battleInput));
    actions.push_back(std::make_shared<PlayerThinkingHandDiscardAction>(ctx, battleInput));
    actions.push_back(std::make_shared<PlayerThinkingHandSelectAction>(ctx, battleInput));
    actions.push_back(std::make_shared<PlayerThinkingDeckTopViewAction>(ctx, battleInput));
    actions.push_back(std::make_shared<PlayerThinkingSpecialCardAction>(ctx, battleInput));
    actions.push_back(std::make_shared<EnemySpawnAction>(ctx, m_tokenReactionScheduler.get(), mstBattle->Level()));
    actions.push_back(std::make_shared<EnemyThinkingAction>(ctx));
    actions.push_back(std::make_shared<EnemyStatusAffectAction>(ctx));
    actions.push_back(std::make_shared<PartnerSpawnAction>(ctx));
    actions.push_back(std::make_shared<PartnerStatusAffectAction>(ctx));
    actions.push_back(firstTurn);
    actions.push_back(std::make_shared<FamiliarSpawnAction>(ctx, m_tokenReactionScheduler.get()));
    actions.push_back(std::make_shared<FamiliarReturnAction>(ctx));
    actions.push_back(std::make_shared<TokenReactionScheduleAction>(ctx, token, *m_tokenReactionScheduler));
    actions.push_back(std::make_shared<PartnerDamageSuppressAction>());
    actions.push_back(std::make_shared<BattleRewardGetAction>(
        ctx, m_sceneArgs ? m_sceneArgs->DrawnRewardPack() : nullptr, m_sceneArgs && m_sceneArgs->IsLastBattle(),
        m_sceneArgs && m_sceneArgs->IsLastMap()));
    ctx.RegisterRange(actions);

    if (m_sceneViewObjects.empty() && Views()) m_sceneViewObjects = Views()(*this);
    if (m_sceneViewObjects.empty()) m_sceneViewObjects.push_back(std::make_shared<View::HeadlessViewSet>());
    for (auto& view : m_sceneViewObjects)
        if (view) view->Setup(ctx);
    View::Helper::MenuBattleViews::SetupViews(ctx);
    charmAffect->Setup();
    firstTurn->Setup();
    m_battleInputData->UpdateStart(*this);

    BattleResultActionSetup(*result);

    m_battleEndDisposables->Add(ctx.FieldEnemies().KillEnemies().ObserveAdd().Subscribe(
        [](const Engine::CollectionAddEvent<TokenOperator::EnemyPtr>& added) {
            const auto& enemy = added.value;
            ZELT_LOG_INFO(std::string("Kill Enemy: ") +
                              (enemy && enemy->MstEnemy() ? enemy->MstEnemy()->ID().Str() : std::string()));
        }));

    // The tutorial runner's "UseSPCard" lives as long as the battle scene's object.
    GetNode().AddComponent<Tutorial::BattleTutorialCommand>().Setup(ctx);

    if (auto& hook = Hook()) hook(ctx);
    m_context = std::move(context);

    m_sceneDisposables->Add(
        start->OnBattleStartAsObservable().Subscribe([this](const Engine::Unit&) { m_startSignalled = true; }));
    start->ExecuteAsync(isCleared, usedSpecialCardIDs).Forget();
    if (!isCleared && !m_context->Partner()) {
        // Without a partner there is no one to fight; the battle is dropped and the run goes back.
        m_battleEndDisposables->Dispose();
        m_destroy.Cancel();
        Refuse("the battle has no partner");
        return;
    }

    if (battleSave && battleSave->BonusEnergy() > 0) {
        if (auto* turnStart = m_context->GetAction<PlayerTurnStartAction>()) {
            auto once = std::make_shared<bool>(false);
            m_battleEndDisposables->Add(turnStart->OnResetEnergyObservable().Subscribe([this, once](const auto&) {
                if (*once) return;
                *once = true;
                const auto& save = Save::UserData::Instance().Battle().Data();
                if (save) m_context->Energy().TakeEnergy(save->BonusEnergy());
            }));
        }
    }
}

void BattleProc::BattleResultActionSetup(BattleResultAction& resultAction) {
    m_sceneDisposables->Add(resultAction.OnBeforeResultAsObservable().Subscribe(
        [this](const BattleResultDataPtr& data) {
            if (data) OnGameResultBefore(*data);
        }));
    m_sceneDisposables->Add(resultAction.OnGameClearAsObservable().Subscribe([this](const Engine::Unit&) { OnGameClear(); }));
    m_sceneDisposables->Add(resultAction.OnSpecialCardsLeftAsObservable().Subscribe([this](const Engine::Unit&) {
        // The saved deck no longer holds them: a restart must not remove cards of the same ID again.
        if (!m_sceneArgs || !m_sceneArgs->IsCleared() || m_sceneArgs->UsedSpecialCardIDs().empty()) return;
        m_sceneArgs->SetUsedSpecialCardIDs({});
        SceneManagement::SceneArgumentUtility::SaveSceneTransitionData(SceneName::k_Battle, m_sceneArgs);
    }));
    m_sceneDisposables->Add(resultAction.OnGameOverAsObservable().Subscribe([this](const Engine::Unit&) { OnGameOver(); }));
    m_sceneDisposables->Add(resultAction.OnAfterResultAsObservable().Subscribe([this](const BattleResultDataPtr& data) {
        if (data) OnGameResult(*data);
    }));
}

void BattleProc::OnGameResultBefore(const BattleResultData& data) {
    auto& user = Save::UserData::Instance();
    if (const auto& map = user.Map().Data()) {
        map->SetMaxHP(data.MaxHealthValue);
        map->SetHP(data.CurrentHealthValue);
    }
    if (const auto& battle = user.Battle().Data()) battle->SetEnemyHp1Count(battle->EnemyHp1Count() - 1);
}

void BattleProc::OnGameClear() {
    if (!m_sceneArgs || m_sceneArgs->IsCleared() || !m_context) return;
    m_sceneArgs->SetIsCleared(true);
    m_sceneArgs->SetEnemyKillCount(m_context->FieldEnemies().TotalKillCount());
    std::vector<std::string> used;
    auto& cards = m_context->SpecialCardList();
    for (int i = 0; i < cards.Count(); ++i)
        if (cards[i] && cards[i]->IsActive()) used.push_back(cards[i]->SpecialCardID());
    m_sceneArgs->SetUsedSpecialCardIDs(std::move(used));
    SceneManagement::SceneArgumentUtility::SaveSceneTransitionData(SceneName::k_Battle, m_sceneArgs);
}

void BattleProc::OnGameOver() {
    if (!m_sceneArgs || !m_context) return;
    using Reason = Save::Parameter::PlayRecordData::ReasonID;
    std::string enemyID;
    if (auto* partner = m_context->Partner(); partner && partner->LastEnemyIDToAttack)
        enemyID = *partner->LastEnemyIDToAttack;
    SceneManagement::SceneArgumentUtility::ClearSceneTransitionData(enemyID.empty() ? Reason::Defeat : Reason::DefeatByEnemy,
                                                                    enemyID);
}

void BattleProc::OnGameResult(const BattleResultData& data) {
    if (const auto& map = Save::UserData::Instance().Map().Data()) {
        for (const auto& charm : map->EquippedCharms())
            if (charm) charm->ResetAbilityExecuteTriggerCount();
    }
    std::string next;
    if (data.BattleResultStatus == BattleResultStatus::GameClear) {
        next = m_sceneArgs && m_sceneArgs->IsLastBattle() && m_sceneArgs->IsLastMap() ? SceneName::k_MapClear
                                                                                      : SceneName::k_Map;
    } else if (data.BattleResultStatus == BattleResultStatus::GameOver) {
        next = SceneName::k_MapFailed;
    } else {
        throw Engine::ArgumentOutOfRangeError("battleResultType: " +
                                              std::to_string(static_cast<int>(data.BattleResultStatus)));
    }
    LeaveTo(next);
    Sound::SystemBGM::FadeStopTask(0.5f).Forget();
}

void RegisterBattleScene() {
    const std::string key = SceneTransitionManager::GetStowageKey(SceneName::k_Battle);
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneName::k_Battle, [](Engine::Scene&) {
        auto& root = Engine::SceneNode::Create("BattleProc");
        root.AddComponent<BattleProc>();
    });
}

}  // namespace Zelt::App::Battle
