/*
 * Drives the cursor of the player's turn menu across the hand, the enemy and partner status
 * panels, the charm tree, the special-card panel and the turn-end button. Each state announces its
 * selection in Entry, withdraws it in Exit, and answers a direction either by moving within itself
 * or by asking the manager for another state. Playing a card is the long path: Hand::Start
 * validates and starts the choice, AfterChoice handles its result, and PlayCardAsync joins the two
 * when something must be awaited. A message's reply travels along that path by move, and whichever
 * coroutine finishes the play sends it.
 */
#include "battle/input/PlayerMenuStates.h"

#include "battle/flow/BattleConditionAction.h"
#include "battle/input/CardChoiceAction.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/tokens/StatusAffects.h"
#include "battle/flow/BattleMenu.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {

using Manager = PlayerThinkingHandAction::MenuStateManager;
using Hand = PlayerThinkingHandAction::HandMenuState;
using EnemyStatus = PlayerThinkingHandAction::EnemyStatusMenuState;
using PartnerStatus = PlayerThinkingHandAction::PartnerStatusMenuState;
using Charm = PlayerThinkingHandAction::CharmMenuState;
using SpecialPanel = PlayerThinkingHandAction::SpecialCardPanelMenuState;
using TurnEndButton = PlayerThinkingHandAction::TurnEndButtonState;

namespace {

// Null means that nothing stands in the way: Start then goes on to the card choice. CostOver, for
// example, yields k_NotEnergy, and the submit ends in Skip; a condition not listed here is treated
// as playable.
const char* RefusalNotice(CardCondition condition) {
    switch (condition) {
        case CardCondition::IsInvalid: return CommunicationAction::k_CardLock;
        case CardCondition::CostOver: return CommunicationAction::k_NotEnergy;
        case CardCondition::HasProvocation: return CommunicationAction::k_HasProvocation;
        case CardCondition::HasRestraint: return CommunicationAction::k_HasRestraint;
        case CardCondition::HasSealing: return CommunicationAction::k_HasSealing;
        default: return nullptr;
    }
}

// Without a run map the answer is false, so the cursor passes over the charm tree.
bool AnyEquippedCharm(const BattleActionContext& context) {
    const auto map = context.RunMap();
    return map && !map->EquippedCharms().empty();
}

}  // namespace

// --- hand

void Hand::Entry(Manager&, bool fromPointer) {
    // ReSelection instead of First: coming back from a panel resumes the hand's earlier focus,
    // which Exit has only switched to NonSelect.
    if (auto* focus = m_context->GetAction<PlayerFocusHandCardAction>()) focus->Focus(FocusType::ReSelection, fromPointer);
}

void Hand::Exit(Manager&) {
    if (auto* focus = m_context->GetAction<PlayerFocusHandCardAction>()) focus->Focus(FocusType::NonSelect, false);
}

bool Hand::ReentersUnheard() const {
    // Without a focus action Entry does nothing, so there is nobody to hear the re-entry.
    const auto* focus = m_context->GetAction<PlayerFocusHandCardAction>();
    return !focus || focus->IsReselectionUnheard();
}

Engine::Task<InputResultStatus> Hand::TriggerUpAsync(Manager& manager) {
    manager.SwapRequestState<EnemyStatus>();
    co_return InputResultStatus::Skip;
}

Engine::Task<> Hand::TriggerLeftAsync(Manager&) {
    if (auto* focus = m_context->GetAction<PlayerFocusHandCardAction>()) focus->Focus(FocusType::Prev, false);
    co_return;
}

Engine::Task<> Hand::TriggerRightAsync(Manager& manager) {
    auto* focus = m_context->GetAction<PlayerFocusHandCardAction>();
    if (!focus) co_return;
    // On the last card a step to the right leaves the hand for the turn-end button instead of
    // moving the focus.
    if (focus->IsFocusLast())
        manager.SwapRequestState<TurnEndButton>();
    else
        focus->Focus(FocusType::Next, false);
}

// Returns the position counted with empty slots, because the special-card action is started by
// that index. With slots A, empty, B, the id of B gives 2; an unknown id or a missing collection
// gives -1.
int Hand::GetSpecialCardIndexById(const std::string& id) const {
    const auto* cards = BattleSpecialCards(*m_context);
    if (!cards) return -1;
    for (int i = 0; i < cards->Count(); ++i)
        if ((*cards)[i] && (*cards)[i]->SpecialCardID() == id) return i;
    return -1;
}

// Runs the submit without manager or reply: the returned task is the only answer, and a result
// known at once is wrapped in a finished task.
Engine::Task<InputResultStatus> Hand::TriggerSubmitAsync(Manager&) {
    auto started = Start(nullptr, nullptr);
    if (const auto* status = std::get_if<InputResultStatus>(&started))
        return Engine::Task<InputResultStatus>::FromResult(*status);
    return std::move(std::get<Engine::Task<InputResultStatus>>(started));
}

// A returned status means that the play is over and the reply still belongs to the caller, who
// must answer it. With nullopt the reply has moved into the detached task, which sends it when the
// play ends.
std::optional<InputResultStatus> Hand::Submit(Manager& manager, BattleInputData::StatusReply& reply) {
    auto started = Start(&manager, &reply);
    if (const auto* status = std::get_if<InputResultStatus>(&started)) return *status;
    std::get<Engine::Task<InputResultStatus>>(started).Forget();
    return std::nullopt;
}

// Gives a plain status when nothing has to be awaited and a task otherwise. The submit is reported
// to the hand action first, even if no card turns out to be focused.
Hand::Started Hand::Start(Manager* manager, BattleInputData::StatusReply* reply) {
    m_thinkingHandAction->OnSubmitHandCard();
    auto* focus = m_context->GetAction<PlayerFocusHandCardAction>();
    BattleCardPtr card;
    if (!focus || !focus->TryGetFocusData(card)) return InputResultStatus::Skip;
    // Moves the reply out, so it may be called only on a branch that returns a task; a branch that
    // returns a status must leave the reply with the caller. Without a reply it yields an empty
    // one.
    auto take = [reply] { return reply ? std::move(*reply) : BattleInputData::StatusReply{}; };

    // MstCard data marks an ordinary card. A focused card without it is looked up among the
    // special cards by its Guid further down.
    if (card->MstCard()) {
        if (const char* notice = RefusalNotice(card->CardCondition())) {
            if (auto* communication = m_context->GetAction<CommunicationAction>()) communication->Show(notice);
            m_thinkingHandAction->m_onFailedUseCard.OnNext(card);
            return InputResultStatus::Skip;
        }
        auto* choice = m_context->GetAction<CardChoiceAction>();
        if (!choice) return InputResultStatus::Skip;
        BattleCardPtr confirming;
        // StartAsync fills `confirming`, which Retries needs later to go on with the same card, so
        // it has to be kept until the first result is known.
        auto chosen = choice->StartAsync(card, confirming);
        // A choice that has answered at once (a card used without a wait) plays on here, frameless.
        if (chosen.Status() != Engine::TaskStatus::Succeeded)
            return PlayCardAsync(std::move(chosen), std::move(card), std::move(confirming), choice, focus, manager,
                                 take());
        InputResultStatus result = chosen.Result();
        if (auto retries = choice->Retries(std::move(confirming), result)) {
            // With nothing left to confirm, the frame awaits the tries and plays on as after a choice.
            if (retries->Status() != Engine::TaskStatus::Succeeded)
                return PlayCardAsync(std::move(*retries), std::move(card), nullptr, choice, focus, manager, take());
            result = retries->Result();
        }
        return AfterChoice(card, result, *choice, *focus, manager, reply);
    }

    // A special card that is no longer in the collection is not played; the answer is Retry.
    const int index = GetSpecialCardIndexById(card->Guid());
    if (index < 0) return InputResultStatus::Retry;
    return PlaySpecialCardAsync(index, manager, take());
}

// The common tail of the frameless and the awaited play. At most one branch takes the reply, and
// only when it returns a task.
Hand::Started Hand::AfterChoice(const BattleCardPtr& card, InputResultStatus result, CardChoiceAction& choice,
                                PlayerFocusHandCardAction& focus, Manager* manager,
                                BattleInputData::StatusReply* reply) {
    // Finish comes before every exit below, so the choice is closed for a cancelled or refused
    // card as well.
    choice.Finish(card, result);
    if (result == InputResultStatus::Canceled) {
        focus.Focus(FocusType::ReSelection, false);
        return InputResultStatus::Retry;
    }
    auto take = [reply] { return reply ? std::move(*reply) : BattleInputData::StatusReply{}; };
    auto* condition = m_context->GetAction<BattleConditionAction>();
    // Tested before the curse, so a card that ended the battle no longer triggers it.
    if (condition && condition->IsBattleEnd()) return PauseAsync(manager, take());
    if (result == InputResultStatus::Completed) {
        // Only a card that was actually played lets the curse act; a refused choice plays nothing.
        if (auto* partner = m_context->Partner()) {
            if (partner->StatusAffect().TryExecuteAffect(StatusAffects::BuffType::Curse, *partner)) {
                auto reaction = partner->GetCompletedReactionTask();
                // A reaction that is already complete costs no extra task, and the play falls
                // through to the plain Retry.
                if (reaction.Status() != Engine::TaskStatus::Succeeded)
                    return AwaitReactionAsync(std::move(reaction), manager, take());
            }
        }
    }
    return InputResultStatus::Retry;
}

Engine::Task<InputResultStatus> Hand::PlayCardAsync(Engine::Task<InputResultStatus> chosenTask, BattleCardPtr playedCard,
                                                    BattleCardPtr confirmingCard, CardChoiceAction* choice,
                                                    PlayerFocusHandCardAction* focus, Manager* manager,
                                                    BattleInputData::StatusReply reply) {
    // Coroutine parameters live until the coroutine itself ends. Moving them into locals of the
    // inner block releases the task and both card references at the closing brace, before the
    // reply is sent; only `next` has to outlive the block.
    Started next = InputResultStatus::Retry;
    {
        // Gone before the answer is sent, as a frame's locals are gone before its awaiter resumes.
        auto chosen = std::move(chosenTask);
        BattleCardPtr card = std::move(playedCard);
        BattleCardPtr confirming = std::move(confirmingCard);
        InputResultStatus result = co_await chosen;
        if (auto retries = choice->Retries(std::move(confirming), result)) result = co_await *retries;
        // This may move the reply into a returned task. In that case the task sends it, and the
        // send at the end of this method is not reached, so the reply goes out once.
        next = AfterChoice(card, result, *choice, *focus, manager, &reply);
    }
    // A pause or a reaction still to come carries the reply on (only at the battle's end or a curse).
    if (auto* rest = std::get_if<Engine::Task<InputResultStatus>>(&next)) co_return co_await *rest;
    const InputResultStatus status = std::get<InputResultStatus>(next);
    // AfterSubmit runs only for a play started by Submit. Through TriggerSubmitAsync the manager
    // is null and the returned status is the whole answer.
    if (manager) reply.Send(manager->AfterSubmit(status));
    co_return status;
}

// Used once the battle has ended: holds the answer back for the delay, then gives the same Retry
// as an ordinary play. The wait is tied to the context's destroy token.
Engine::Task<InputResultStatus> Hand::PauseAsync(Manager* manager, BattleInputData::StatusReply reply) {
    auto pause = Engine::Delay(0.5f, m_context->DestroyCancelToken);
    co_await pause;
    if (manager) reply.Send(manager->AfterSubmit(InputResultStatus::Retry));
    co_return InputResultStatus::Retry;
}

// Takes the reaction by value, so the task stays alive in this frame until it has finished.
Engine::Task<InputResultStatus> Hand::AwaitReactionAsync(Engine::Task<> reaction, Manager* manager,
                                                         BattleInputData::StatusReply reply) {
    co_await reaction;
    if (manager) reply.Send(manager->AfterSubmit(InputResultStatus::Retry));
    co_return InputResultStatus::Retry;
}

Engine::Task<InputResultStatus> Hand::PlaySpecialCardAsync(int index, Manager* manager,
                                                           BattleInputData::StatusReply reply) {
    // Canceled is the starting value, so a missing special-card action is answered like a
    // cancelled one, with Skip.
    InputResultStatus result = InputResultStatus::Canceled;
    {
        // The guard ends with this block, before AfterSubmit and the reply, so neither of them
        // runs while the menu is still paused.
        MenuPauseGuard pause;
        if (auto* special = m_context->GetAction<PlayerThinkingSpecialCardAction>()) {
            auto use = special->ExecuteAsync(index);
            result = co_await use;
        }
    }
    const InputResultStatus status =
        result == InputResultStatus::Canceled ? InputResultStatus::Skip : InputResultStatus::Retry;
    if (manager) reply.Send(manager->AfterSubmit(status));
    co_return status;
}

// --- enemy status panels

namespace {

// Built anew for each input, as enemies may have died since the last one. The pointers do not own
// the enemies, so the list should not be kept across an await.
std::vector<TokenOperator::Enemy*> LivingEnemies(BattleActionContext& context) {
    std::vector<TokenOperator::Enemy*> living;
    for (const auto& enemy : context.FieldEnemies().AliveEnemies()) living.push_back(enemy.get());
    return living;
}

// The living enemy after `current` in the given order; none when `current` is the last one or is not
// among the living.
template <class It>
TokenOperator::Enemy* NeighbourOf(It begin, It end, const TokenOperator::Enemy* current) {
    // With A, B, C living and B current, the forward order gives C and the reverse order gives A.
    // With C current, the forward order gives null, which the callers take as leaving the panels.
    bool passed = false;
    for (It it = begin; it != end; ++it) {
        if (passed) return *it;
        if (*it == current) passed = true;
    }
    return nullptr;
}

}  // namespace

// Only notes the enemy for the next Entry, so it has to be called before the swap is requested.
void EnemyStatus::ForceTopSelectedTokenStatus() {
    const auto living = LivingEnemies(*m_context);
    m_forceSelectedEnemy = living.empty() ? nullptr : living.front();
}

void EnemyStatus::ForceBottomSelectedTokenStatus() {
    const auto living = LivingEnemies(*m_context);
    m_forceSelectedEnemy = living.empty() ? nullptr : living.back();
}

// A null enemy clears the selection; Exit relies on this, and Entry passes null when nobody is
// living.
void EnemyStatus::Select(TokenOperator::Enemy* enemy, bool fromPointer) {
    m_thinkingHandAction->m_onSelectedTokenStatus.OnNext(SelectedTokenStatusEvent(enemy, fromPointer));
    m_onBaseTimelineExecute.OnNext(enemy);
}

void EnemyStatus::Entry(Manager&, bool fromPointer) {
    // The forced enemy serves a single entry. Clearing it here makes the next plain entry start
    // from the last living enemy again.
    TokenOperator::Enemy* enemy = m_forceSelectedEnemy;
    m_forceSelectedEnemy = nullptr;
    if (!enemy) {
        const auto living = LivingEnemies(*m_context);
        if (!living.empty()) enemy = living.back();
    }
    m_currentEnemy = enemy;
    Select(enemy, fromPointer);
}

void EnemyStatus::Exit(Manager&) { Select(nullptr, false); }

Engine::Task<InputResultStatus> EnemyStatus::TriggerUpAsync(Manager& manager) {
    const auto living = LivingEnemies(*m_context);
    // Up walks the list backwards. With A and B living, B leads to A, and A leads out to the charm
    // tree, or to the special-card panel when no charm is equipped.
    m_currentEnemy = NeighbourOf(living.rbegin(), living.rend(), m_currentEnemy);
    if (m_currentEnemy)
        Select(m_currentEnemy, false);
    else if (AnyEquippedCharm(*m_context))
        manager.SwapRequestState<Charm>();
    else
        manager.SwapRequestState<SpecialPanel>();
    co_return InputResultStatus::Skip;
}

Engine::Task<InputResultStatus> EnemyStatus::TriggerDownAsync(Manager& manager) {
    const auto living = LivingEnemies(*m_context);
    m_currentEnemy = NeighbourOf(living.begin(), living.end(), m_currentEnemy);
    if (m_currentEnemy)
        Select(m_currentEnemy, false);
    else if (m_thinkingHandAction->CheckTurnEndCondition())
        manager.SwapRequestState<TurnEndButton>();
    else
        manager.SwapRequestState<Hand>();
    co_return InputResultStatus::Skip;
}

Engine::Task<> EnemyStatus::TriggerLeftAsync(Manager& manager) {
    // Neither this nor Exit resets m_currentEnemy, which is what lets the partner panel send the
    // cursor back to the same enemy.
    manager.SwapRequestState<PartnerStatus>();
    co_return;
}

Engine::Task<InputResultStatus> EnemyStatus::TriggerCancelAsync(Manager& manager) {
    manager.ImmediateSwapState<Hand>(false);
    co_return InputResultStatus::Skip;
}

// --- partner status panel

void PartnerStatus::Entry(Manager&, bool fromPointer) {
    TokenOperator::Token* partner = m_context->Partner();
    // Uses the same event as the enemy panels, so listeners tell the two apart by the token, and a
    // null token clears either.
    m_thinkingHandAction->m_onSelectedTokenStatus.OnNext(SelectedTokenStatusEvent(partner, fromPointer));
    m_onBaseTimelineExecute.OnNext(partner);
}

void PartnerStatus::Exit(Manager&) {
    m_thinkingHandAction->m_onSelectedTokenStatus.OnNext(SelectedTokenStatusEvent(nullptr, false));
    m_onBaseTimelineExecute.OnNext(nullptr);
}

Engine::Task<InputResultStatus> PartnerStatus::TriggerUpAsync(Manager& manager) {
    manager.SwapRequestState<SpecialPanel>();
    co_return InputResultStatus::Skip;
}

Engine::Task<InputResultStatus> PartnerStatus::TriggerDownAsync(Manager& manager) {
    manager.SwapRequestState<Hand>();
    co_return InputResultStatus::Skip;
}

Engine::Task<> PartnerStatus::TriggerRightAsync(Manager& manager) {
    // Back to the enemy the cursor left.
    manager.GetState<EnemyStatus>().ForceReselectedTokenStatus();
    manager.SwapRequestState<EnemyStatus>();
    co_return;
}

Engine::Task<InputResultStatus> PartnerStatus::TriggerCancelAsync(Manager& manager) {
    manager.ImmediateSwapState<Hand>(false);
    co_return InputResultStatus::Skip;
}

// --- charm tree

void Charm::Entry(Manager&, bool) { m_thinkingHandAction->m_onSelectedCharmTree.OnNext(true); }
void Charm::Exit(Manager&) { m_thinkingHandAction->m_onSelectedCharmTree.OnNext(false); }

Engine::Task<InputResultStatus> Charm::TriggerSubmitAsync(Manager&) {
    // The in-run menu takes input again however the window ends.
    MenuPauseGuard pause;
    if (IBattleMenu* menu = BattleMenu::Current()) {
        auto view = menu->CharmViewTask();
        co_await view;
    }
    co_return InputResultStatus::Skip;
}

Engine::Task<InputResultStatus> Charm::TriggerDownAsync(Manager& manager) {
    // Has to precede the swap: without a forced enemy, Entry would pick the last living one
    // instead of the first.
    manager.GetState<EnemyStatus>().ForceTopSelectedTokenStatus();
    manager.SwapRequestState<EnemyStatus>();
    co_return InputResultStatus::Skip;
}

Engine::Task<> Charm::TriggerRightAsync(Manager& manager) {
    // Right takes the same way as down. The status is dropped because this trigger returns none.
    auto down = TriggerDownAsync(manager);
    co_await down;
}

Engine::Task<> Charm::TriggerLeftAsync(Manager& manager) {
    manager.SwapRequestState<SpecialPanel>();
    co_return;
}

Engine::Task<InputResultStatus> Charm::TriggerCancelAsync(Manager& manager) {
    manager.ImmediateSwapState<Hand>(false);
    co_return InputResultStatus::Skip;
}

// --- special-card panel

Engine::Task<InputResultStatus> SpecialPanel::ShowSpecialCardAsync(Manager& manager, int selectIndex) {
    const auto* cards = BattleSpecialCards(*m_context);
    // Tested before the pause guard is created, so an empty collection never pauses the menu.
    if (!cards || cards->Count() == 0) {
        ZELT_LOG_INFO("<color=orange>１枚もスペシャルカードを持っていません</color>");
        co_return InputResultStatus::Skip;
    }
    MenuPauseGuard pause;
    InputResultStatus result = InputResultStatus::Canceled;
    if (auto* special = m_context->GetAction<PlayerThinkingSpecialCardAction>()) {
        auto use = special->ExecuteAsync(selectIndex);
        result = co_await use;
    }
    // Completed returns the cursor to the hand. Any other result enters this panel again, and only
    // Canceled, which also stands for a missing action, becomes Skip.
    if (result == InputResultStatus::Completed) {
        manager.ImmediateSwapState<Hand>(false);
        co_return InputResultStatus::Retry;
    }
    manager.ImmediateSwapState<SpecialPanel>(false);
    co_return result == InputResultStatus::Canceled ? InputResultStatus::Skip : InputResultStatus::Retry;
}

void SpecialPanel::Entry(Manager&, bool) { m_thinkingHandAction->m_onSelectedSpecialCardPanel.OnNext(true); }
void SpecialPanel::Exit(Manager&) { m_thinkingHandAction->m_onSelectedSpecialCardPanel.OnNext(false); }

Engine::Task<InputResultStatus> SpecialPanel::TriggerSubmitAsync(Manager& manager) {
    // Passes -1, which is no card's index, whereas a submit from the hand names the focused card's
    // position.
    auto use = ShowSpecialCardAsync(manager, -1);
    co_return co_await use;
}

Engine::Task<InputResultStatus> SpecialPanel::TriggerDownAsync(Manager& manager) {
    manager.SwapRequestState<PartnerStatus>();
    co_return InputResultStatus::Skip;
}

Engine::Task<> SpecialPanel::TriggerLeftAsync(Manager& manager) {
    auto down = TriggerDownAsync(manager);
    co_await down;
}

Engine::Task<> SpecialPanel::TriggerRightAsync(Manager& manager) {
    // Mirrors the way up from the enemies: the charm tree lies between only if a charm is
    // equipped, otherwise the first living enemy is next.
    if (AnyEquippedCharm(*m_context)) {
        manager.SwapRequestState<Charm>();
        co_return;
    }
    manager.GetState<EnemyStatus>().ForceTopSelectedTokenStatus();
    manager.SwapRequestState<EnemyStatus>();
}

Engine::Task<InputResultStatus> SpecialPanel::TriggerCancelAsync(Manager& manager) {
    manager.ImmediateSwapState<Hand>(false);
    co_return InputResultStatus::Skip;
}

// --- turn-end button

void TurnEndButton::Entry(Manager&, bool fromPointer) {
    m_thinkingHandAction->m_onSelectedTurnEndButton.OnNext(SelectedTurnEndButtonEvent(true, fromPointer));
}

void TurnEndButton::Exit(Manager&) {
    m_thinkingHandAction->m_onSelectedTurnEndButton.OnNext(SelectedTurnEndButtonEvent(false, false));
}

Engine::Task<InputResultStatus> TurnEndButton::TriggerSubmitAsync(Manager&) {
    auto end = m_thinkingHandAction->OnTriggerTurnEnd();
    // The status of the turn end is passed on unchanged.
    co_return co_await end;
}

Engine::Task<InputResultStatus> TurnEndButton::TriggerUpAsync(Manager& manager) {
    // No enemy is forced here, so Entry selects the last living one, the same enemy from which
    // Down leads to this button.
    manager.SwapRequestState<EnemyStatus>();
    co_return InputResultStatus::Skip;
}

Engine::Task<> TurnEndButton::TriggerLeftAsync(Manager& manager) {
    // The hand's Entry reselects its earlier focus, so the cursor returns to a card without
    // choosing one here.
    manager.ImmediateSwapState<Hand>(false);
    co_return;
}

Engine::Task<InputResultStatus> TurnEndButton::TriggerCancelAsync(Manager& manager) {
    manager.ImmediateSwapState<Hand>(false);
    co_return InputResultStatus::Skip;
}

}  // namespace Zelt::App::Battle
