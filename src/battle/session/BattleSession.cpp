/*
 * Runs one battle at a time from a setup and can be emptied and used again for the next. Build
 * makes the context, the data builders and the action registry, ConnectViews hands the context to
 * the views, Prepare subscribes the reports, and Start runs the start action; Open goes through
 * these four in that order. The later steps do nothing without a context, which Build stores only
 * at its very end. Close cancels the token, ends the task frames and drops both bags of
 * subscriptions, and Clear or the destructor then releases the context. Containers, abilities and
 * the session's own message broker survive Clear, so a later battle builds less.
 */
#include "battle/session/BattleSession.h"

#include <cstddef>
#include <new>
#include <utility>

#include "battle/abilities/card/CardAbilityCatalogue.h"
#include "battle/abilities/charm/CharmAbilityCatalogue.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/CardAbilityActionBase.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/input/CardChoiceAction.h"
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
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/StatusAffectTurnActions.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/flow/TokenReactionScheduleAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/input/BattleInputData.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/flow/PlayerFocusActions.h"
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
#include "engine/task/FramePool.h"
#include "master/records/Buff.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Battle {

// Counterpart of MakeSessionPart. The block goes back under sizeof(T), so T must be the very type
// that was made: through a pointer to a base type the size given back would differ from the size
// taken.
template <class T>
void BattleSessionPartDelete::operator()(T* part) const noexcept {
    part->~T();
    Engine::detail::FramePool::Free(part, sizeof(T));
}

namespace {

// Builds a T in a pool block and hands it out with the deleter that returns the block to the same
// pool.
template <class T, class... Args>
std::unique_ptr<T, BattleSessionPartDelete> MakeSessionPart(Args&&... args) {
    // Pool blocks have the heap's alignment.
    static_assert(alignof(T) <= alignof(std::max_align_t));
    void* block = Engine::detail::FramePool::Allocate(sizeof(T));
    // If T's constructor throws, no unique_ptr owns the block yet, so it is given back here before
    // the exception goes on.
    try {
        return std::unique_ptr<T, BattleSessionPartDelete>(new (block) T(std::forward<Args>(args)...));
    } catch (...) {
        Engine::detail::FramePool::Free(block, sizeof(T));
        throw;
    }
}

}  // namespace

// The streams take their seed from m_setup because the parameter has already been moved from.
// Members initialise in declaration order, so m_setup has to stay declared before m_streams.
BattleSession::BattleSession(BattleSessionSetup setup)
    : m_setup(std::move(setup)),
      m_streams(m_setup.seed),
      m_battleEndDisposables(Engine::MakePooled<Engine::CompositeDisposable>()) {
    m_tasks.emplace();
    m_sessionDisposables.emplace();
}

// Close runs while the context still exists, since the subscribed handlers and the builders may
// still reach it.
BattleSession::~BattleSession() {
    Close();
    // The context's piles and combatants go first; the containers and builders they reach after.
    m_context.reset();
}

// Stops the battle but keeps the context. The waiting tasks end first, then the subscriptions go,
// then the builders, so no task frame resumes into something already torn down. The builder list
// is emptied, so a second call finds no builder to destroy again.
void BattleSession::Close() {
    m_destroy.Cancel();
    // A frame waiting on something else than the session's token (another task, a wait without a
    // token) ends here too.
    m_tasks->End();
    // The handlers added by Prepare and Start capture this and read m_context. They have to go
    // before the context does, which is why Clear and the destructor reset it only after Close.
    m_sessionDisposables->Dispose();
    m_battleEndDisposables->Dispose();
    for (auto& builder : m_builders)
        if (builder) builder->Destroy();
    m_builders.clear();
}

// Brings the session back to a state in which Build can run again. The setup and the position of
// the random streams are left as they are; Reset replaces those.
void BattleSession::Clear() {
    Close();
    // As the destructor lets them go: the context first, then what its piles and combatants reach.
    m_context.reset();
    m_views.clear();
    m_input.reset();
    // The session's own broker stays, its receivers dropped: every battle subscribes to the same
    // message types, whose channels it then finds by index.
    if (m_messages) m_messages->DropReceivers();
    // Builders and spawn actions were given this scheduler as a raw pointer, and the schedule
    // action got a reference. It may go only once the builders and the context are gone.
    m_tokenReactionScheduler.reset();
    // Every card ability is in the registry as a card ability.
    for (auto& ability : m_cardAbilities) static_cast<CardAbilityActionBase*>(ability.get())->ForgetBattle();
    // These three point at actions the last battle registered and do not own them, so they must
    // not outlast that battle's context.
    m_start = nullptr;
    m_charmAffect = nullptr;
    m_firstTurn = nullptr;
    // Left at true, this flag would make the handler in Start take the next battle's start for a
    // repeat and report nothing.
    m_started = false;
    m_result.reset();
    m_error.clear();
    // The token, the frame owner and the disposables of the last battle stay ended.
    m_destroy = Engine::CancellationTokenSource();
    // A new owner is needed because the old one was ended by Close, and Build, ConnectViews,
    // Prepare and Start all open their scope on it.
    m_tasks.emplace();
    m_battleEndDisposables = Engine::MakePooled<Engine::CompositeDisposable>();
    m_sessionDisposables.emplace();
}

// The old setup stays until Clear is done, because the last battle's handlers read it. Seeding
// comes last and starts the streams afresh from the new seed, so draws made in the last battle do
// not carry over.
void BattleSession::Reset(BattleSessionSetup setup) {
    Clear();
    m_setup = std::move(setup);
    m_streams.Seed(m_setup.seed);
}

// Expects a new or cleared session. On failure it returns false with the reason in m_error and
// leaves m_context unset, so the later steps refuse to run.
bool BattleSession::Build() {
    // Makes m_tasks the owner of the tasks begun during this call, so that Close can end them.
    // ConnectViews, Prepare and Start open the same scope for their own length.
    const Engine::Lifetime::AmbientScope owner(*m_tasks);
    ZELT_LOG_INFO("<color=yellow>BattleProc > バトルのマスターデータ構築</color>");
    auto table = Mst::MstMemoryManager::Battle();
    // A missing table and a missing record end the same way: for a battleID of "X1" the error
    // reads: no battle record "X1".
    auto mstBattle = table ? table->FindByID(Mst::MstString::Borrow(m_setup.battleID)) : nullptr;
    if (!mstBattle) {
        m_error = "no battle record \"" + m_setup.battleID + "\"";
        return false;
    }
    const Engine::CancellationToken token = m_destroy.Token();
    // A run that brings its own stream has the shuffles drawn from it; otherwise the session's
    // seeded stream serves.
    Engine::IGameRandom& shuffles = m_setup.runStream ? *m_setup.runStream : m_streams[BattleStream::Shuffles];
    auto context = MakeSessionPart<BattleActionContext>(m_battleEndDisposables, mstBattle, token, shuffles, m_setup.run);
    // With a run stream these three share one generator with the shuffles, so an extra draw in any
    // of them shifts what the others get next. Without one, each has its own session stream and
    // they do not disturb each other.
    for (auto stream : {BattleStream::Discards, BattleStream::MadeCards, BattleStream::EnemyAi})
        context->SetStream(stream, m_setup.runStream ? m_setup.runStream : &m_streams[stream]);
    // The choice falls in three steps: the stream set for charm targets, else the run's stream,
    // else the session's own. With only a run stream set, charm targets draw from the run as well.
    Engine::IGameRandom* charmTargets = m_setup.charmTargetStream ? m_setup.charmTargetStream : m_setup.runStream;
    context->SetStream(BattleStream::CharmTargets, charmTargets ? charmTargets : &m_streams[BattleStream::CharmTargets]);
    // This one comes from the session even when the run has a stream, so its draws never move the
    // run's sequence.
    context->SetStream(BattleStream::Policy, &m_streams[BattleStream::Policy]);
    // Has to follow the loop above, which decides what stream EnemyAi stands for.
    context->FieldEnemies().SetRandom(&context->Random(BattleStream::EnemyAi));
    if (!m_cardAbilityContainer) m_cardAbilityContainer = MakeSessionPart<CardAbilityContainer>();
    // Charm abilities are made once, together with their container, and take no context. Later
    // battles register the same objects again.
    if (!m_charmAbilityContainer) {
        m_charmAbilityContainer = MakeSessionPart<CharmAbilityContainer>();
        CharmAbility::AppendCharmAbilities(*m_charmAbilityContainer, m_charmAbilities);
    }
    m_tokenReactionScheduler = MakeSessionPart<TokenOperator::TokenReactionScheduler>();

    // Both saves may be null. The character ID is then empty and the starting energy 0.
    const auto& map = m_setup.run.map;
    const auto& battleSave = m_setup.run.battle;
    const std::string characterID = map ? map->PlayableCharacterID() : std::string();
    // The builders and actions come from the pool: the next battle reuses this one's blocks.
    m_builders = {
        Engine::MakePooled<ContextBuilder::PartnerDataBuilder>(characterID, map, battleSave ? battleSave->Energy() : 0,
                                                             m_tokenReactionScheduler.get()),
        Engine::MakePooled<ContextBuilder::EnemyDataBuilder>(mstBattle->SpawnEnemyID().Str(), m_setup.isCleared,
                                                           m_setup.enemyKillCount),
        Engine::MakePooled<ContextBuilder::DeckBuilder>(m_setup.run.deck),
    };

    auto& ctx = *context;
    auto result = Engine::MakePooled<BattleResultAction>(ctx);
    // The start action is given the builders, so the list above must be filled before this line.
    auto start = Engine::MakePooled<BattleStartAction>(ctx, m_builders);
    // Made ahead of the list because it is used twice: registered under its own type and handed to
    // CardDiscardAction, so both work through the same object.
    auto toCemetery = Engine::MakePooled<CardToCemeteryAction>(ctx, token);
    auto charmAffect = Engine::MakePooled<CharmAbilityAffectAction>(ctx, *m_charmAbilityContainer);
    auto firstTurn = Engine::MakePooled<PartnerFirstTurnStatusAffectAction>(ctx);

    // The registry in its fixed order; the actions that are not built yet are left out. One list for
    // every battle of the thread: the registry takes its entries and leaves the buffer, so a set-up
    // asks the heap for none (a block that large would also make the heap sort its free lists).
    static thread_local std::vector<ActionContextBase<BattleActionContext>::ActionPtr> s_actions;
    // Empties the shared list on every way out, exceptions included. Otherwise the thread's static
    // list would keep this battle's actions alive after the battle. Clearing keeps the capacity
    // for the next set-up.
    struct Emptied {
        std::vector<ActionContextBase<BattleActionContext>::ActionPtr>& list;
        ~Emptied() { list.clear(); }
    } emptied{s_actions};
    auto& actions = s_actions;
    actions.clear();
    // Made one by one in this order: a constructor may subscribe, and the order is the registry's.
    actions.reserve(192);
    actions.push_back(Engine::MakePooled<BattleConditionAction>());
    actions.push_back(result);
    actions.push_back(start);
    actions.push_back(Engine::MakePooled<EnemyTurnEndAction>(ctx));
    actions.push_back(Engine::MakePooled<EnemyTurnStartAction>(ctx));
    actions.push_back(Engine::MakePooled<PlayerTurnStartAction>(ctx));
    actions.push_back(Engine::MakePooled<PlayerTurnEndAction>(ctx));
    actions.push_back(Engine::MakePooled<GameSequenceAction>(ctx));
    actions.push_back(Engine::MakePooled<TimelineExecuteAction>());
    actions.push_back(Engine::MakePooled<BaseTimelineExecuteAction>(mstBattle->SpawnEnemyID().Str()));
    actions.push_back(Engine::MakePooled<CommunicationAction>(nullptr, &ctx));
    actions.push_back(Engine::MakePooled<HUDChangeAction>(ctx));
    actions.push_back(Engine::MakePooled<CardChoiceAction>(ctx));
    actions.push_back(Engine::MakePooled<CardDrawAction>(ctx));
    actions.push_back(Engine::MakePooled<CardDrawMultiAction>(ctx));
    actions.push_back(Engine::MakePooled<CardMakeAction>(ctx));
    actions.push_back(Engine::MakePooled<CardDestroyAction>(ctx));
    actions.push_back(toCemetery);
    actions.push_back(Engine::MakePooled<CardToExcludeAction>(ctx, token));
    actions.push_back(Engine::MakePooled<CardToAssignmentAction>(ctx, token));
    actions.push_back(Engine::MakePooled<CardUsingAction>(ctx));
    actions.push_back(Engine::MakePooled<CardReplenishAction>(ctx));
    actions.push_back(Engine::MakePooled<CardDeckMenuAction>(ctx));
    actions.push_back(Engine::MakePooled<CardCemeteryMenuAction>(ctx));
    actions.push_back(Engine::MakePooled<CardExcludeMenuAction>(ctx));
    actions.push_back(Engine::MakePooled<CardAssignmentMenuAction>(ctx));
    actions.push_back(Engine::MakePooled<AssignmentToUsedAssignmentAction>(ctx));
    actions.push_back(Engine::MakePooled<CardDiscardAction>(*toCemetery));
    actions.push_back(Engine::MakePooled<CardToDeckAction>(ctx, token));
    actions.push_back(Engine::MakePooled<CardDeckSearchMenuAction>(ctx));
    actions.push_back(Engine::MakePooled<DeckToHandAction>(ctx, token));
    actions.push_back(Engine::MakePooled<CardScrollAction>(ctx));
    actions.push_back(Engine::MakePooled<SpecialCardDrawAction>(ctx));
    actions.push_back(Engine::MakePooled<SpecialCardUsingAction>(ctx));
    // In a session's first battle nothing has been filed in this container yet; the card abilities
    // follow just below.
    actions.push_back(Engine::MakePooled<CardAbilityAffectAction>(ctx, *m_cardAbilityContainer));
    // The card abilities, the charm affect (made above), then the charm abilities.
    if (m_cardAbilities.empty()) {
        // The first battle makes every card ability and notes the indices of those that hold the
        // context. If only 2 and 5 do, m_contextAbilities is {2, 5}, and later battles remake just
        // these two. The list is in rising order, which the walk below relies on.
        CardAbilityCatalogue::AppendCardAbilities(ctx, *m_cardAbilityContainer, m_cardAbilities);
        for (std::size_t i = 0; i < m_cardAbilities.size(); ++i)
            if (CardAbilityCatalogue::HoldsContext(i)) m_contextAbilities.push_back(i);
    } else {
        // In catalogue order, as a new container files them (and logs each).
        // The type's name is built only for a log that prints it.
        const bool logged = Engine::Log::IsEnabled(Engine::LogLevel::Info);
        // MakeAt wants a container to file into. This throwaway one takes that filing, so the real
        // container changes only through Replace and gets no second entry.
        CardAbilityContainer spare;
        const auto remake = [&](std::size_t i) {
            auto& ability = m_cardAbilities[i];
            auto made = CardAbilityCatalogue::MakeAt(i, ctx, spare);
            // Replace needs the old ability to find its place, so the old one is let go only on
            // the next line.
            m_cardAbilityContainer->Replace(static_cast<CardAbilityActionBase*>(ability.get()),
                                            static_cast<CardAbilityActionBase*>(made.get()));
            ability = std::move(made);
        };
        if (logged) {
            // Walks both lists side by side to keep the log in catalogue order. With four
            // abilities and m_contextAbilities {1, 3}, it logs 0, remakes 1, logs 2 and remakes 3.
            for (std::size_t i = 0, next = 0; i < m_cardAbilities.size(); ++i) {
                if (next < m_contextAbilities.size() && m_contextAbilities[next] == i) {
                    remake(i);
                    ++next;
                } else {
                    CardAbilityContainer::LogFiled(
                        static_cast<CardAbilityActionBase*>(m_cardAbilities[i].get())->ActionTypeName());
                }
            }
        } else {
            for (const std::size_t i : m_contextAbilities) remake(i);
        }
    }
    // Copies of the shared pointers go in. The session keeps its own, which is how the abilities
    // outlive this battle's registry.
    actions.insert(actions.end(), m_cardAbilities.begin(), m_cardAbilities.end());
    actions.push_back(charmAffect);
    actions.insert(actions.end(), m_charmAbilities.begin(), m_charmAbilities.end());
    m_input = m_setup.inputMap ? MakeSessionPart<BattleInputData>(*m_setup.inputMap) : MakeSessionPart<BattleInputData>();
    auto& battleInput = *m_input;
    if (m_setup.messages)
        m_messages.reset();
    else if (!m_messages)
        m_messages = MakeSessionPart<Engine::MessageBroker>();
    // A broker from the setup wins, and the session's own is then dropped; otherwise the own one
    // is made once and kept. It must be set before the player actions below are made, since they
    // receive this input and may subscribe in their constructors.
    battleInput.SetBroker(m_setup.messages ? *m_setup.messages : *m_messages);
    battleInput.SetTaskOwner(&*m_tasks);
    actions.push_back(Engine::MakePooled<PlayerFocusFieldEnemyAction>(ctx));
    actions.push_back(Engine::MakePooled<PlayerFocusHandCardAction>(ctx));
    actions.push_back(Engine::MakePooled<PlayerFocusHandNormalCardAction>(ctx));
    actions.push_back(Engine::MakePooled<PlayerFocusSpecialCardAction>(ctx));
    actions.push_back(Engine::MakePooled<PlayerConfirmFieldAffectAction>(ctx, battleInput));
    actions.push_back(Engine::MakePooled<PlayerThinkingFieldAffectAction>(ctx, battleInput));
    actions.push_back(Engine::MakePooled<PlayerThinkingHandAction>(ctx, battleInput));
    actions.push_back(Engine::MakePooled<PlayerThinkingHandDiscardAction>(ctx, battleInput));
    actions.push_back(Engine::MakePooled<PlayerThinkingHandSelectAction>(ctx, battleInput));
    actions.push_back(Engine::MakePooled<PlayerThinkingDeckTopViewAction>(ctx, battleInput));
    actions.push_back(Engine::MakePooled<PlayerThinkingSpecialCardAction>(ctx, battleInput));
    actions.push_back(Engine::MakePooled<EnemySpawnAction>(ctx, m_tokenReactionScheduler.get(), mstBattle->Level()));
    actions.push_back(Engine::MakePooled<EnemyThinkingAction>(ctx));
    actions.push_back(Engine::MakePooled<EnemyStatusAffectAction>(ctx));
    actions.push_back(Engine::MakePooled<PartnerSpawnAction>(ctx));
    actions.push_back(Engine::MakePooled<PartnerStatusAffectAction>(ctx));
    actions.push_back(firstTurn);
    actions.push_back(Engine::MakePooled<FamiliarSpawnAction>(ctx, m_tokenReactionScheduler.get()));
    actions.push_back(Engine::MakePooled<FamiliarReturnAction>(ctx));
    actions.push_back(Engine::MakePooled<TokenReactionScheduleAction>(ctx, token, *m_tokenReactionScheduler));
    actions.push_back(Engine::MakePooled<PartnerDamageSuppressAction>());
    actions.push_back(Engine::MakePooled<BattleRewardGetAction>(ctx, m_setup.rewardPack, m_setup.isLastBattle,
                                                              m_setup.isLastMap));
    ctx.RegisterRange(std::move(actions));

    // Plain pointers for Prepare and Start; the registered actions stay alive with the context.
    m_start = start.get();
    m_charmAffect = charmAffect.get();
    m_firstTurn = firstTurn.get();
    // Moving the pointer does not move the context itself, so the references the actions took to
    // it stay valid.
    m_context = std::move(context);
    return true;
}

// An empty list selects the headless view. Call it after Build and before Start, so that the views
// are set up when the battle begins.
void BattleSession::ConnectViews(std::vector<std::shared_ptr<View::Helper::IViewInitializable>> views) {
    if (!m_context) return;
    const Engine::Lifetime::AmbientScope owner(*m_tasks);
    m_views = std::move(views);
    if (m_views.empty()) {
        m_views.push_back(Engine::MakePooled<View::HeadlessViewSet>());
        // No view reads the input layers: their waits end as the answers arrive.
        if (m_input) m_input->SetDirectHandOff(true);
    }
    // Views are set up in list order, and null entries are skipped.
    for (auto& view : m_views)
        if (view) view->Setup(*m_context);
}

// Must come before Start: the start action may already report while it is being launched, and a
// subscription made later would miss that.
void BattleSession::Prepare() {
    if (!m_context) return;
    const Engine::Lifetime::AmbientScope owner(*m_tasks);
    m_charmAffect->Setup();
    m_firstTurn->Setup();
    if (auto* result = m_context->GetAction<BattleResultAction>()) {
        // Held in the session's bag and not in the battle-end bag, which the context shares and
        // which can be disposed earlier. The result is thus still received until Close.
        m_sessionDisposables->Add(result->OnAfterResultAsObservable().Subscribe([this](const BattleResultDataPtr& data) {
            if (data) m_result = data->BattleResultStatus;
        }));
    }
    // Reports each enemy as it enters the list of killed ones; enemies already in it are not
    // reported again. One without a master record is still reported, under an empty ID. Either
    // service may be null.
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
                // Without a partner the report still goes out, with HP and Turn left at their
                // defaults.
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

// Returns false if there is no context, or if an uncleared battle turns out to have no partner.
bool BattleSession::Start() {
    if (!m_context) return false;
    const Engine::Lifetime::AmbientScope owner(*m_tasks);
    // Subscribed before the start action runs, because that action may signal the start before its
    // first wait. The exchange lets the first signal through and drops repeats.
    m_sessionDisposables->Add(m_start->OnBattleStartAsObservable().Subscribe([this](const Engine::Unit&) {
        if (std::exchange(m_started, true)) return;
        auto& services = m_context->Services();
        if (auto* commission = services.Commission()) commission->OnBattleStart();
        if (auto* achievement = services.Achievement()) achievement->OnBattleStart();
    }));
    // The task is not awaited: it runs to its first wait, then control comes back here. The
    // partner checks below count on the partner being in place by then.
    m_start->ExecuteAsync(m_setup.isCleared, m_setup.usedSpecialCardIDs).Forget();
    if (!m_setup.isCleared && !m_context->Partner()) {
        // Without a partner there is no one to fight; the battle is dropped.
        m_battleEndDisposables->Dispose();
        // The subscriptions are already gone at this point, so the battle-end handlers hear
        // nothing of what the cancel sets off.
        m_destroy.Cancel();
        m_error = "the battle has no partner";
        return false;
    }
    // The partner's running total of each buff type; its first entry is an addition and says nothing.
    if (auto* partner = m_context->Partner(); partner && partner->Container()) {
        // Passes on the new total, not the change: an entry added at 2 and then replaced by 5
        // gives a single report, of 5.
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
            // The flag is shared because the handler's captures are constant and could not be
            // changed in place. With a bonus of 2, the first energy reset after this point passes
            // 2 to TakeEnergy and later resets pass nothing.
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

// A false answer comes with its reason in m_error, either the missing battle record or the missing
// partner. In the second case the context and views still exist until Clear or the destructor.
bool BattleSession::Open(std::vector<std::shared_ptr<View::Helper::IViewInitializable>> views) {
    if (!Build()) return false;
    ConnectViews(std::move(views));
    Prepare();
    return Start();
}

}  // namespace Zelt::App::Battle
