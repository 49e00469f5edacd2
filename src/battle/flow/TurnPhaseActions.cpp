/*
 * Carries a battle across the change of sides with four phases that find each other through the
 * context. A start phase claims the change by reading, and so clearing, the executed flag of the
 * other side's start, or by using up its own armed flag; it then awaits the opposing end phase
 * before its own steps. Whether the battle still runs is asked again between steps, since awaited
 * work may have ended it. Actions and services that are not registered are skipped.
 */
#include "battle/flow/TurnPhaseActions.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/tokens/BattleEnums.h"
#include "battle/flow/BattleServices.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/StatusAffectTurnActions.h"
#include "battle/flow/BattleCharmAbilityShortCut.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/EnemyThinkingAction.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "battle/flow/IBattlePresentation.h"
#include "battle/flow/helper/TaskHandler.h"
#include "engine/task/FramePool.h"
#include "engine/task/Waits.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Battle {

namespace {

using Helper::TaskDispatchOption;
using StatusAffects::AffectDecrementTimingType;

// Upper limit of the energy an inherit charm carries into the next turn: five left carry three,
// two left carry two.
constexpr int k_inheritEnergyMax = 3;

// Without registered conditions the battle counts as running.
bool IsLooped(const BattleActionContext& context) {
    auto* condition = context.GetAction<BattleConditionAction>();
    return !condition || condition->CurrentBattleResultStatus() == BattleResultStatus::GameLooped;
}

bool IsFirstHandCard(const BattleCardData& card) {
    for (const auto& ability : card.MstCardAbilities()) {
        if (ability && ability->AbilityType() == Mst::Class::CardAbility::CardAbilityType::FirstHand)
            return true;
    }
    return false;
}

// Owns the running first task in its frame but only refers to the second list, which must outlive
// this task. The second list is dispatched once the first has finished; a failure of the first
// leaves it undispatched.
Engine::Task<> DispatchAfterFirst(Engine::Task<> first, Helper::StackTaskDispatcher& after) {
    co_await first;
    auto second = after.DispatchAsync(TaskDispatchOption::InOrder);
    co_await second;
}

// A frame only while the first list still runs.
Engine::Task<> DispatchBoth(Helper::StackTaskDispatcher& before, Helper::StackTaskDispatcher& after) {
    // This is no coroutine, so an exception thrown here would reach the caller at the call instead
    // of at its co_await; the catch turns it into a failed task.
    try {
        auto first = before.DispatchAsync(TaskDispatchOption::InOrder);
        if (!first.IsDone()) return DispatchAfterFirst(std::move(first), after);
        first.Result();  // a failure or cancellation ends both here
        return after.DispatchAsync(TaskDispatchOption::InOrder);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

}  // namespace

// ---- player turn start ----

PlayerTurnStartAction::PlayerTurnStartAction(BattleActionContext& context)
    : TurnStartActionBase(true), m_context(&context) {}

// A finished battle alone does not stop the phase: without a partner, a container or any debuff
// the answer is false and the turn start goes on.
bool PlayerTurnStartAction::IsStopped() const {
    if (IsLooped(*m_context)) return false;
    auto* partner = m_context->Partner();
    auto* container = partner ? partner->Container() : nullptr;
    return container && !container->GetAffects(StatusAffects::BuffAffectType::Debuff).empty();
}

int PlayerTurnStartAction::FirstHandCardCount(const BattleCardList& deck) {
    int count = 0;
    for (int i = 0; i < deck.Count(); ++i) {
        if (deck[i] && IsFirstHandCard(*deck[i])) ++count;
    }
    return count;
}

void PlayerTurnStartAction::ApplyFirstHandAbility(BattleCardList& deck) {
    // Most decks hold no such card: they are left as they are, without copying them out.
    if (FirstHandCardCount(deck) == 0) return;
    // Both lists in draw order: the deck's last card is drawn first.
    std::vector<BattleCardPtr> firstHand;
    std::vector<BattleCardPtr> others;
    others.reserve(static_cast<std::size_t>(deck.Count()));
    for (int i = deck.Count() - 1; i >= 0; --i) {
        (deck[i] && IsFirstHandCard(*deck[i]) ? firstHand : others).push_back(deck[i]);
    }
    const int count = static_cast<int>(firstHand.size());
    const int handMax = BattleParameter::k_playerMaxHandCount;
    // The number of other cards drawn ahead of the first-hand block. Two first-hand cards with
    // twelve others give 5, so the block is drawn sixth and seventh; with three others it gives 3.
    const int position = count >= handMax ? 0
                         : count > 5      ? handMax - count
                                          : std::min(static_cast<int>(others.size()), 5);
    others.insert(others.begin() + position, firstHand.begin(), firstHand.end());
    // Back from draw order to deck order, where the card drawn first stands last.
    std::reverse(others.begin(), others.end());
    deck.Clear();
    deck.AddRange(others);
}

Engine::Task<> PlayerTurnStartAction::ExecuteAsync() {
    // Raised before the gate, so a call that returns there still counts as the player side having
    // run when the next enemy order asks.
    SetIsExecute(true);
    auto* enemyTurnStart = m_context->GetAction<EnemyTurnStartAction>();
    // This read clears the enemy flag: a second partner order with no enemy order between finds it
    // false and returns below, leaving hand and energy as they are.
    const bool enemySideRan = enemyTurnStart && enemyTurnStart->IsExecute();
    // The constructor arms this phase, which lets the battle's first player turn through with no
    // enemy turn before it.
    if (!enemySideRan && !IsEnterExecute()) co_return;
    SetIsEnterExecute(false);

    const Engine::CancellationToken ct = m_context->DestroyCancelToken;
    // Runs on the armed first start as well, whereas the enemy side leaves out the player's end
    // phase when armed.
    if (auto* enemyTurnEnd = m_context->GetAction<EnemyTurnEndAction>()) {
        auto task = enemyTurnEnd->ExecuteAsync();
        co_await task;
    }

    auto* partner = m_context->Partner();
    // Counted before the enemies are registered for thinking, as TurnCount conditions on enemy
    // patterns read this number; the value 1 later marks the first player turn.
    if (partner) partner->AddExecuteActionCount();

    if (auto* thinking = m_context->GetAction<EnemyThinkingAction>()) {
        for (const auto& enemy : m_context->FieldEnemies().AliveEnemies())
            thinking->RegisterEnemyAction(enemy, false);
    }

    if (auto* commission = m_context->Services().Commission()) commission->OnTurnStart();
    if (auto* achievement = m_context->Services().Achievement()) achievement->OnTurnStart();

    if (IsStopped()) co_return;
    m_onTurnStart.OnNext(Engine::Unit{});
    co_await Engine::Delay(1.0f, ct);

    EnergyData& energy = m_context->Energy();
    // Energy is replaced, not topped up; only the charm carries a rest over. With a default of 3
    // and 5 left, the charm gives 6. The rest must be read before SetEnergy overwrites it.
    int value = energy.DefaultCount();
    if (BattleCharmAbilityShortCut::HasInheritEnergyCharm(m_context->RunMap().get()))
        value += std::min(energy.CurrentCount(), k_inheritEnergyMax);
    energy.SetEnergy(value);
    m_onResetEnergy.OnNext(Engine::Unit{});

    m_context->ResetTurnDataAll();

    if (auto* partnerStatus = m_context->GetAction<PartnerStatusAffectAction>()) {
        auto task = partnerStatus->DoTurnStartStatusAffectTask();
        co_await task;
    }
    // Asked again because the status affects just awaited may have changed the battle result or
    // the partner's debuffs.
    if (IsStopped()) co_return;

    auto stacks = DispatchBoth(m_turnStartBeforeStackTask, m_turnStartAfterStackTask);
    co_await stacks;

    if (auto* hud = m_context->GetAction<HUDChangeAction>()) hud->Show(HUDType::CardHand);

    // On the first turn each first-hand card widens the draw, up to the hand limit. Were the base
    // 5 and the limit 10, two such cards would make 7 draws and eight would make 10.
    int drawCount = BattleParameter::k_introDrawCardCount;
    if (partner && partner->ExecuteActionCount() == 1) {
        ApplyFirstHandAbility(m_context->Deck());
        drawCount += std::min(FirstHandCardCount(m_context->Deck()),
                              BattleParameter::k_playerMaxHandCount - drawCount);
        if (auto* special = m_context->GetAction<SpecialCardDrawAction>()) {
            auto task = special->DrawTask(ct);
            co_await task;
        }
    }
    if (auto* draw = m_context->GetAction<CardDrawMultiAction>()) {
        auto task = draw->DrawTask(drawCount, BattleParameter::k_playerTurnDrawDelay,
                                   CardDrawAction::DrawType::System, ct);
        co_await task;
    }
    auto drawAfter = m_drawAfterStackTask.DispatchAsync(TaskDispatchOption::InOrder);
    co_await drawAfter;
    // Raised last, once the draw and the list after it have finished, so subscribers find the new
    // hand in place.
    m_onResetHand.OnNext(Engine::Unit{});
}

// ---- enemy turn start ----

EnemyTurnStartAction::EnemyTurnStartAction(BattleActionContext& context)
    : TurnStartActionBase(false), m_context(&context) {}

Engine::Task<> EnemyTurnStartAction::ExecuteAsync() {
    // Every enemy order of a slot asks; only the first after the player side makes a frame.
    SetIsExecute(true);
    auto* playerTurnStart = m_context->GetAction<PlayerTurnStartAction>();
    // This read clears the player flag. With three enemy orders after the partner's, the first
    // reads true and runs the phase; the other two read false and get a completed task.
    const bool playerSideRan = playerTurnStart && playerTurnStart->IsExecute();
    if (!playerSideRan && !IsEnterExecute()) return Engine::Task<>::Completed();
    // An armed start runs once without the player turn end: no player turn came before it.
    const bool runPlayerTurnEnd = playerSideRan && !IsEnterExecute();
    SetIsEnterExecute(false);
    return RunAsync(runPlayerTurnEnd);
}

Engine::Task<> EnemyTurnStartAction::RunAsync(bool runPlayerTurnEnd) {
    if (runPlayerTurnEnd) {
        if (auto* playerTurnEnd = m_context->GetAction<PlayerTurnEndAction>()) {
            auto task = playerTurnEnd->ExecuteAsync();
            co_await task;
        }
    }
    // Any end of the battle stops the enemy side here, while the player side goes on unless the
    // partner has a debuff.
    if (!IsLooped(*m_context)) co_return;
    m_onTurnStart.OnNext(Engine::Unit{});
    co_await Engine::Delay(1.0f, m_context->DestroyCancelToken);
    if (auto* enemyStatus = m_context->GetAction<EnemyStatusAffectAction>()) {
        auto task = enemyStatus->DoTurnStartStatusAffectTask();
        co_await task;
    }
    if (!IsLooped(*m_context)) co_return;
    auto stacks = DispatchBoth(m_turnStartBeforeStackTask, m_turnStartAfterStackTask);
    co_await stacks;
}

// ---- player turn end ----

Engine::Task<> PlayerTurnEndAction::ExecuteAsync() {
    if (!IsLooped(*m_context)) co_return;
    const Engine::CancellationToken ct = m_context->DestroyCancelToken;
    m_onTurnEndBefore.OnNext(Engine::Unit{});
    // No card stays picked and no explanation stays open into the enemies' turn.
    if (auto* handFocus = m_context->GetAction<PlayerFocusHandCardAction>()) handFocus->Focus(FocusType::NonSelect, false);
    if (auto* presentation = m_context->Presentation()) presentation->CloseCommentary();

    // Turn-end abilities run while the hand is still whole; the discards start after they have
    // finished.
    if (auto* abilities = m_context->GetAction<CardAbilityAffectAction>()) {
        auto task = abilities->ExecuteCardAbilityTask(CardAbilityAffectAction::Condition::PlayerTurnEnd, ct);
        co_await task;
    }

    BattleCardList& hand = m_context->Hand();
    // The discards get their cards from this copy, so the loop does not depend on what they do to
    // the hand meanwhile.
    Engine::PooledVector<BattleCardPtr> snapshot;
    snapshot.reserve(static_cast<std::size_t>(hand.Count()));
    for (int i = 0; i < hand.Count(); ++i) snapshot.push_back(hand[i]);
    // A member, so its storage is kept from turn to turn. Cleared here too, because a failed or
    // cancelled await leaves the method before the clear further down.
    m_tasks.clear();
    m_tasks.reserve(snapshot.size());
    if (auto* discard = m_context->GetAction<CardDiscardAction>()) {
        for (auto& card : snapshot)
            m_tasks.push_back(discard->ExecuteAsync(CardDiscardAction::DiscardType::TurnEnd, std::move(card)));
    }
    // All were started together; awaiting them one by one finishes with the last of them.
    for (auto& task : m_tasks) co_await task;
    m_tasks.clear();
    hand.Clear();

    if (auto* hud = m_context->GetAction<HUDChangeAction>()) hud->Hide(HUDType::CardHand);

    // The side whose turn ends decays with SelfTurnEnd and the other with OtherTurnEnd;
    // EnemyTurnEndAction swaps the two.
    if (auto* enemyStatus = m_context->GetAction<EnemyStatusAffectAction>()) {
        enemyStatus->DoDecrement(AffectDecrementTimingType::OtherTurnEnd);
    }
    if (auto* partnerStatus = m_context->GetAction<PartnerStatusAffectAction>()) {
        partnerStatus->DoDecrement(AffectDecrementTimingType::SelfTurnEnd);
    }
    m_onTurnEndAfter.OnNext(Engine::Unit{});
    if (auto* commission = m_context->Services().Commission()) commission->OnTurnEnd();

    auto stacks = DispatchBoth(m_turnEndBeforeStackTask, m_turnEndAfterStackTask);
    co_await stacks;
}

// ---- enemy turn end ----

namespace {

// Voices of living enemies and every token's pending reactions end before the enemy turn does.
struct EnemyTurnSettled {
    // Context and events are held as pointers, so each poll reads live state; both must outlive
    // the wait.
    BattleActionContext* context;
    const TokenOperator::TokenEvents* events;
    bool operator()() const {
        if (events->openReactions != 0) return false;
        for (const auto& enemy : context->FieldEnemies().AliveEnemies()) {
            if (enemy && enemy->IsPlayingVoice()) return false;
        }
        return true;
    }
};

}  // namespace

Engine::Task<> EnemyTurnEndAction::ExecuteAsync() {
    // A frame only while a voice or a reaction still plays or an end list still runs.
    try {
        if (!IsLooped(*m_context)) return Engine::Task<>::Completed();
        // Decay happens at once in the call, ahead of the wait for voices and reactions.
        if (auto* enemyStatus = m_context->GetAction<EnemyStatusAffectAction>()) {
            enemyStatus->DoDecrement(AffectDecrementTimingType::SelfTurnEnd);
        }
        if (auto* partnerStatus = m_context->GetAction<PartnerStatusAffectAction>()) {
            partnerStatus->DoDecrement(AffectDecrementTimingType::OtherTurnEnd);
        }
        const EnemyTurnSettled settled{m_context, &TokenOperator::Token::EventsOf(*m_context)};
        if (!settled()) return SettleThenEndAsync();
        // The same ending as in SettleThenEndAsync; a step added to one path belongs in the other
        // too.
        m_onTurnEnd.OnNext(Engine::Unit{});
        return DispatchBoth(m_turnEndBeforeStackTask, m_turnEndAfterStackTask);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

// Builds its own predicate, as the one in ExecuteAsync is gone once that method returns this task.
Engine::Task<> EnemyTurnEndAction::SettleThenEndAsync() {
    const EnemyTurnSettled settled{m_context, &TokenOperator::Token::EventsOf(*m_context)};
    Engine::FrameWait wait = Engine::WaitUntil(settled, m_context->DestroyCancelToken);
    co_await std::move(wait);
    m_onTurnEnd.OnNext(Engine::Unit{});
    auto stacks = DispatchBoth(m_turnEndBeforeStackTask, m_turnEndAfterStackTask);
    co_await stacks;
}

}  // namespace Zelt::App::Battle
