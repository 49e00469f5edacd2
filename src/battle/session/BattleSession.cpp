#include "battle/session/BattleSession.h"

#include <utility>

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
#include "battle/flow/StatusAffect.h"
#include "battle/flow/StatusAffectTurnActions.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/flow/TokenReactionScheduleAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/input/BattleInputData.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/input/PlayerFocusActions.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "battle/input/PlayerThinkingDeckTopViewAction.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "battle/tokens/TokenReaction.h"
#include "battle/view/HeadlessViewSet.h"
#include "engine/runtime/Log.h"
#include "master/records/Buff.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Battle {

BattleSession::BattleSession(BattleSessionSetup setup)
    : m_setup(std::move(setup)),
      m_streams(m_setup.seed),
      m_battleEndDisposables(std::make_shared<Engine::CompositeDisposable>()) {}

BattleSession::~BattleSession() {
    Close();
    // The context's piles and combatants go first; the containers and builders they reach after.
    m_context.reset();
}

void BattleSession::Close() {
    m_destroy.Cancel();
    m_sessionDisposables.Dispose();
    m_battleEndDisposables->Dispose();
    for (auto& builder : m_builders)
        if (builder) builder->Destroy();
    m_builders.clear();
}

bool BattleSession::Build() {
    ZELT_LOG_INFO("<color=yellow>BattleProc > バトルのマスターデータ構築</color>");
    auto table = Mst::MstMemoryManager::Battle();
    auto mstBattle = table ? table->FindByID(Mst::MstString::Borrow(m_setup.battleID)) : nullptr;
    if (!mstBattle) {
        m_error = "no battle record \"" + m_setup.battleID + "\"";
        return false;
    }
    const Engine::CancellationToken token = m_destroy.Token();
    Engine::IGameRandom& shuffles = m_setup.runStream ? *m_setup.runStream : m_streams[BattleStream::Shuffles];
    auto context = std::make_unique<BattleActionContext>(m_battleEndDisposables, mstBattle, token, shuffles, m_setup.run);
    for (auto stream : {BattleStream::Discards, BattleStream::MadeCards, BattleStream::EnemyAi})
        context->SetStream(stream, m_setup.runStream ? m_setup.runStream : &m_streams[stream]);
    Engine::IGameRandom* charmTargets = m_setup.charmTargetStream ? m_setup.charmTargetStream : m_setup.runStream;
    context->SetStream(BattleStream::CharmTargets, charmTargets ? charmTargets : &m_streams[BattleStream::CharmTargets]);
    context->SetStream(BattleStream::Policy, &m_streams[BattleStream::Policy]);
    context->FieldEnemies().SetRandom(&context->Random(BattleStream::EnemyAi));
    m_cardAbilityContainer = std::make_unique<CardAbilityContainer>();
    m_charmAbilityContainer = std::make_unique<CharmAbilityContainer>();
    m_tokenReactionScheduler = std::make_unique<TokenOperator::TokenReactionScheduler>();

    const auto& map = m_setup.run.map;
    const auto& battleSave = m_setup.run.battle;
    const std::string characterID = map ? map->PlayableCharacterID() : std::string();
    m_builders = {
        std::make_shared<ContextBuilder::PartnerDataBuilder>(characterID, map, battleSave ? battleSave->Energy() : 0,
                                                             m_tokenReactionScheduler.get()),
        std::make_shared<ContextBuilder::EnemyDataBuilder>(mstBattle->SpawnEnemyID().Str(), m_setup.isCleared,
                                                           m_setup.enemyKillCount),
        std::make_shared<ContextBuilder::DeckBuilder>(m_setup.run.deck),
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
        std::make_shared<CommunicationAction>(nullptr, &ctx),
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
    m_input = m_setup.inputMap ? std::make_unique<BattleInputData>(*m_setup.inputMap) : std::make_unique<BattleInputData>();
    auto& battleInput = *m_input;
    if (!m_setup.messages) m_messages = std::make_unique<Engine::MessageBroker>();
    battleInput.SetBroker(m_setup.messages ? *m_setup.messages : *m_messages);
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
    actions.push_back(std::make_shared<BattleRewardGetAction>(ctx, m_setup.rewardPack, m_setup.isLastBattle,
                                                              m_setup.isLastMap));
    ctx.RegisterRange(actions);

    m_start = start.get();
    m_charmAffect = charmAffect.get();
    m_firstTurn = firstTurn.get();
    m_context = std::move(context);
    return true;
}

void BattleSession::ConnectViews(std::vector<std::shared_ptr<View::Helper::IViewInitializable>> views) {
    if (!m_context) return;
    m_views = std::move(views);
    if (m_views.empty()) m_views.push_back(std::make_shared<View::HeadlessViewSet>());
    for (auto& view : m_views)
        if (view) view->Setup(*m_context);
}

void BattleSession::Prepare() {
    if (!m_context) return;
    m_charmAffect->Setup();
    m_firstTurn->Setup();
    if (auto* result = m_context->GetAction<BattleResultAction>()) {
        m_sessionDisposables.Add(result->OnAfterResultAsObservable().Subscribe([this](const BattleResultDataPtr& data) {
            if (data) m_result = data->BattleResultStatus;
        }));
    }
    m_battleEndDisposables->Add(m_context->FieldEnemies().KillEnemies().ObserveAdd().Subscribe(
        [this](const Engine::CollectionAddEvent<TokenOperator::EnemyPtr>& added) {
            const auto& enemy = added.value;
            const std::string id = enemy && enemy->MstEnemy() ? enemy->MstEnemy()->ID().Str() : std::string();
            auto& services = m_context->Services();
            if (auto* commission = services.Commission()) commission->OnEnemyDefeated(id);
            if (auto* achievement = services.Achievement()) achievement->OnEnemyDefeated(id);
            ZELT_LOG_INFO("Kill Enemy: " + id);
        }));
    // A resumed battle that was already won reported its end when it was won.
    if (auto* result = m_context->GetAction<BattleResultAction>(); result && !m_setup.isCleared) {
        m_battleEndDisposables->Add(result->OnGameClearAsObservable().Subscribe([this](const Engine::Unit&) {
            auto& services = m_context->Services();
            if (auto* commission = services.Commission()) {
                BattleResult won;
                won.IsLastBattle = m_setup.isLastBattle;
                if (auto* partner = m_context->Partner()) {
                    won.HP = partner->Health().CurrentValue();
                    won.Turn = partner->ExecuteActionCount();
                }
                commission->OnBattleEnd(won);
            }
            if (auto* achievement = services.Achievement()) achievement->OnWinBattle();
        }));
    }
}

bool BattleSession::Start() {
    if (!m_context) return false;
    m_sessionDisposables.Add(m_start->OnBattleStartAsObservable().Subscribe([this](const Engine::Unit&) {
        if (std::exchange(m_started, true)) return;
        auto& services = m_context->Services();
        if (auto* commission = services.Commission()) commission->OnBattleStart();
        if (auto* achievement = services.Achievement()) achievement->OnBattleStart();
    }));
    m_start->ExecuteAsync(m_setup.isCleared, m_setup.usedSpecialCardIDs).Forget();
    if (!m_setup.isCleared && !m_context->Partner()) {
        // Without a partner there is no one to fight; the battle is dropped.
        m_battleEndDisposables->Dispose();
        m_destroy.Cancel();
        m_error = "the battle has no partner";
        return false;
    }
    // The partner's running total of each buff type; its first entry is an addition and says nothing.
    if (auto* partner = m_context->Partner(); partner && partner->Container()) {
        m_battleEndDisposables->Add(partner->Container()->TotalBuffCountsRD().ObserveReplace().Subscribe(
            [this](const Engine::DictionaryReplaceEvent<int, int>& changed) {
                auto& services = m_context->Services();
                if (auto* commission = services.Commission()) commission->OnUpdateBuff(changed.key, changed.newValue);
                if (auto* achievement = services.Achievement()) achievement->OnUpdateBuff(changed.key, changed.newValue);
                ZELT_LOG_INFO("Buff Type: " + Engine::EnumName(static_cast<Mst::Class::Buff::BuffType>(changed.key)) +
                              "\u3000Current Effect Value : " + std::to_string(changed.newValue));
            }));
    }
    const auto& battleSave = m_setup.run.battle;
    if (battleSave && battleSave->BonusEnergy() > 0) {
        if (auto* turnStart = m_context->GetAction<PlayerTurnStartAction>()) {
            auto once = std::make_shared<bool>(false);
            m_battleEndDisposables->Add(turnStart->OnResetEnergyObservable().Subscribe([this, once](const auto&) {
                if (*once) return;
                *once = true;
                if (const auto& save = m_setup.run.battle) m_context->Energy().TakeEnergy(save->BonusEnergy());
            }));
        }
    }
    return true;
}

bool BattleSession::Open(std::vector<std::shared_ptr<View::Helper::IViewInitializable>> views) {
    if (!Build()) return false;
    ConnectViews(std::move(views));
    Prepare();
    return Start();
}

}  // namespace Zelt::App::Battle
