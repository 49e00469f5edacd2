/*
 * Plays the focused hand card, either at an enemy the player picks or directly as a confirmation.
 * The target choice opens an input layer and waits in a loop: direction triggers and focus
 * messages move the enemy focus, while submits hand the card to CardUsingAction. Both actions read
 * the card from the hand focus instead of receiving it, so that focus must be set before they
 * start. A play that does not complete keeps the target choice open, whereas the confirmation
 * repeats it a limited number of times and then gives up.
 */
#include "battle/input/PlayerFieldAffectActions.h"

#include "battle/flow/CardUsingAction.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/tokens/StatusAffects.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"

namespace Zelt::App::Battle {

using StatusAffects::BuffType;

namespace {

// The enemy a press names: a field enemy is found by its address, any other token by its type.
TokenOperator::Enemy* PressedEnemyOf(BattleActionContext& context, TokenOperator::Token* token) {
    if (!token) return nullptr;
    auto& enemies = context.FieldEnemies();
    // Empty slots are skipped, and the comparison is by address, so a match needs no cast.
    for (int i = 0; i < enemies.Count(); ++i)
        if (const auto& enemy = enemies[i]; enemy && enemy.get() == token) return enemy.get();
    // Gives null for a token that is not an enemy; the submit handler answers that with Retry and
    // the choice stays open.
    return dynamic_cast<TokenOperator::Enemy*>(token);
}

}  // namespace

// --- target choice

PlayerThinkingFieldAffectAction::PlayerThinkingFieldAffectAction(BattleActionContext& context,
                                                                 Battle::BattleInputData& battleInputData)
    : PlayerThinkingActionBase(context, battleInputData) {
    // Only room set aside to avoid early reallocation, not a limit on shielding enemies.
    m_shieldingList.reserve(4);
    // The handlers capture this as a raw pointer, so the destructor has to take each of them off
    // the layer again. Up and Left step back through the enemies, Down and Right step forward.
    auto& layer = RegisterLayer();
    layer.OnTriggerUpSelect.Add([this] { return OnTriggerUp(); });
    layer.OnTriggerDownSelect.Add([this] { return OnTriggerDown(); });
    layer.OnTriggerLeftSelect.Add([this] { return OnTriggerLeft(); });
    layer.OnTriggerRightSelect.Add([this] { return OnTriggerRight(); });
    layer.OnTriggerSubmit.Add([this] { return OnTriggerSubmit(); });
    layer.OnTriggerCancel.Add([this] { return OnTriggerCancel(); });

    const auto& ct = context.DestroyCancelToken;
    battleInputData.SubscribeMessageInput<UIInputMessage::TokenStatus::Focus>(
        *this,
        std::function<void(const UIInputMessage::TokenStatus::Focus&)>(
            [this](const UIInputMessage::TokenStatus::Focus& message) {
                // While a shielding enemy holds the focus, hovering or focusing another token must
                // not move it; the direction triggers obey the same rule.
                if (AnyShieldingEnemy()) return;
                auto* enemy = dynamic_cast<TokenOperator::Enemy*>(message.Token);
                if (!enemy) return;
                if (auto* focus = m_context->GetAction<PlayerFocusFieldEnemyAction>())
                    focus->Focus(enemy->SpawnIndex(), message.FromPointer);
            }),
        ct);
    // The pressed enemy and the default one play the card through the card use's own task.
    battleInputData.SubscribeStatusUpdateMessageInput<UIInputMessage::TokenStatus::Submit>(
        *this,
        [this](const UIInputMessage::TokenStatus::Submit& message) -> Engine::Task<InputResultStatus> {
            auto* enemy = PressedEnemyOf(*m_context, message.Token);
            if (!enemy) return Engine::Task<InputResultStatus>::FromResult(InputResultStatus::Retry);
            // StartSubmit is given no enemy and looks only at the enemy focus, so the pressed
            // enemy has to be focused before it is called.
            if (auto* focus = m_context->GetAction<PlayerFocusFieldEnemyAction>())
                focus->Focus(enemy->SpawnIndex(), false);
            return StartSubmit();
        },
        &PlayerThinkingFieldAffectAction::AfterSubmit, ct);
    // Canceled is not Retry, so losing the token focus ends the wait loop in ExecuteAsync without
    // playing the card.
    battleInputData.SubscribeStatusUpdateMessageInput<UIInputMessage::TokenStatus::Unfocus>(
        *this,
        std::function<Engine::Task<InputResultStatus>()>(
            [] { return Engine::Task<InputResultStatus>::FromResult(InputResultStatus::Canceled); }),
        ct);
    // This message names no enemy: the card goes at whichever enemy has the focus, and without one
    // the answer is Retry.
    battleInputData.SubscribeStatusUpdateMessageInput<UIInputMessage::TokenStatus::Attack>(
        *this,
        [this]() -> Engine::Task<InputResultStatus> {
            auto* focus = m_context->GetAction<PlayerFocusFieldEnemyAction>();
            EnemyFocusItem enemy;
            if (!focus || !focus->TryGetFocusData(enemy))
                return Engine::Task<InputResultStatus>::FromResult(InputResultStatus::Retry);
            focus->Focus(enemy->SpawnIndex(), false);
            return StartSubmit();
        },
        &PlayerThinkingFieldAffectAction::AfterSubmit, ct);
}

// Passes the enemy focus on as the selected enemy, heard only within a choice that someone watches.
class PlayerThinkingFieldAffectAction::EnemyFocusFollower final : public PlayerFocusFieldEnemyAction::IFollower {
public:
    explicit EnemyFocusFollower(PlayerThinkingFieldAffectAction& owner) : m_owner(&owner) {}
    // Called by the owner's destructor, because the focus action was also given this follower and
    // may still call it afterwards.
    void Detach() { m_owner = nullptr; }
    // Outside a choice, or with no observers, this reports that an event would reach nobody.
    bool IsHeard() const override {
        return m_owner && m_owner->m_choosing && m_owner->m_onSelectedEnemy.HasObservers();
    }
    void OnFocus(const PlayerFocusFieldEnemyAction::FocusEvent& e) override {
        if (m_owner && m_owner->m_choosing)
            m_owner->m_onSelectedEnemy.OnNext(SelectedEnemyEvent(std::get<2>(e).get(), std::get<3>(e)));
    }
    // A null enemy tells the observers that none is selected now.
    void OnLostFocus() override {
        if (m_owner && m_owner->m_choosing) m_owner->m_onSelectedEnemy.OnNext(SelectedEnemyEvent(nullptr, false));
    }

private:
    // Null once Detach has run, which is why each callback tests it before touching the owner.
    PlayerThinkingFieldAffectAction* m_owner;
};

PlayerThinkingFieldAffectAction::~PlayerThinkingFieldAffectAction() {
    if (m_enemyFocusFollower) m_enemyFocusFollower->Detach();
    // The handle is weak: if the layer is already gone, its handlers went with it and there is
    // nothing to remove.
    if (auto layer = m_layerHandle.lock()) {
        layer->OnTriggerUpSelect.Remove();
        layer->OnTriggerDownSelect.Remove();
        layer->OnTriggerLeftSelect.Remove();
        layer->OnTriggerRightSelect.Remove();
        layer->OnTriggerSubmit.Remove();
        layer->OnTriggerCancel.Remove();
    }
}

Engine::Task<InputResultStatus> PlayerThinkingFieldAffectAction::ExecuteAsync() {
    auto* enemyFocus = m_context->GetAction<PlayerFocusFieldEnemyAction>();
    auto* handFocus = m_context->GetAction<PlayerFocusHandCardAction>();
    // The enemy focus is followed while a choice runs: from the first choice on, after the views' own
    // subscriptions, and passed on only within a choice.
    if (enemyFocus && !m_enemyFocusFollower) {
        m_enemyFocusFollower = std::make_shared<EnemyFocusFollower>(*this);
        enemyFocus->SetFollower(m_enemyFocusFollower);
    }
    // Lowers the flag however the coroutine ends: by a return, an exception or the destruction of
    // its suspended frame. The early Canceled return below relies on it too.
    struct ChoosingScope {
        bool& flag;
        explicit ChoosingScope(bool& f) : flag(f) { flag = true; }
        ~ChoosingScope() { flag = false; }
    } choosing(m_choosing);
    BattleCardPtr card;
    // Tested before the layer scope is created, so a choice without a focused card opens no input
    // layer and sends no token event.
    if (!handFocus || !handFocus->TryGetFocusData(card)) co_return InputResultStatus::Canceled;
    m_onSelectedToken.OnNext(SelectedTokenEvent(static_cast<TokenOperator::Token*>(m_context->Partner()), card));

    InputResultStatus status = InputResultStatus::Invalid;
    // The guard keeps the input layer scope for the whole wait. It is declared after status and is
    // therefore destroyed before it.
    ScopeGuard guard(CreateInputLayerScope(status));
    AffectTargetSelectionEntry();
    // Each round awaits a fresh wait task. A refused play followed by an accepted one gives Retry
    // and then Completed, so the loop runs twice; Canceled leaves it at once.
    do {
        auto wait = guard.Scope().InputWaitTask();
        status = co_await wait;
    } while (status == InputResultStatus::Retry);
    // The choosing flag is still raised here, so a lost focus reported while the selection is
    // cleared still reaches the observers.
    AffectTargetSelectionExit();
    co_return status;
}

// Sets the starting focus of a choice. Shielding enemies take precedence over an enemy that was
// already focused; with none, the earlier focus is selected again, or the first enemy if there was
// no focus.
void PlayerThinkingFieldAffectAction::AffectTargetSelectionEntry() {
    auto* focus = m_context->GetAction<PlayerFocusFieldEnemyAction>();
    if (!focus) return;
    EnemyFocusItem current;
    const bool livingFocus = focus->TryGetFocusData(current);
    // Rebuilt at each entry, since it holds raw pointers to enemies found alive at that moment.
    m_shieldingList.clear();
    for (const auto& enemy : m_context->FieldEnemies().AliveEnemies())
        if (enemy->StatusAffect().HasAffect(BuffType::Shielding)) m_shieldingList.push_back(enemy.get());
    if (!m_shieldingList.empty()) {
        TokenOperator::Enemy* target = m_shieldingList.front();
        // A single shielding enemy is taken without drawing a random number. For two, Range(0, 2)
        // has to yield 0 or 1, so the code relies on the upper bound being excluded.
        if (m_shieldingList.size() > 1)
            target = m_shieldingList[static_cast<std::size_t>(
                m_context->Random().Range(0, static_cast<int>(m_shieldingList.size())))];
        // The index is stored first so that the reselection that follows applies to the shielding
        // enemy.
        focus->FocusIndex = target->SpawnIndex();
        focus->Focus(FocusType::ReSelection, false);
        return;
    }
    focus->Focus(livingFocus ? FocusType::ReSelection : FocusType::First, false);
}

// Clears the enemy focus once the wait has ended, whether the card was played or the choice
// canceled.
void PlayerThinkingFieldAffectAction::AffectTargetSelectionExit() {
    if (auto* focus = m_context->GetAction<PlayerFocusFieldEnemyAction>()) focus->Focus(FocusType::NonSelect, false);
}

void PlayerThinkingFieldAffectAction::SelectPrevTarget() {
    // The focus stays on the shielding enemy chosen at entry.
    if (AnyShieldingEnemy()) return;
    if (auto* focus = m_context->GetAction<PlayerFocusFieldEnemyAction>()) focus->Focus(FocusType::Prev, false);
}

void PlayerThinkingFieldAffectAction::MoveNextTarget() {
    if (AnyShieldingEnemy()) return;
    if (auto* focus = m_context->GetAction<PlayerFocusFieldEnemyAction>()) focus->Focus(FocusType::Next, false);
}

Engine::Task<InputResultStatus> PlayerThinkingFieldAffectAction::OnTriggerUp() {
    SelectPrevTarget();
    // Moving the focus settles nothing, so Retry keeps the choice waiting.
    co_return InputResultStatus::Retry;
}

Engine::Task<InputResultStatus> PlayerThinkingFieldAffectAction::OnTriggerDown() {
    MoveNextTarget();
    co_return InputResultStatus::Retry;
}

// Left and Right move the focus like Up and Down, but their handlers carry no status.
Engine::Task<> PlayerThinkingFieldAffectAction::OnTriggerLeft() {
    SelectPrevTarget();
    co_return;
}

Engine::Task<> PlayerThinkingFieldAffectAction::OnTriggerRight() {
    MoveNextTarget();
    co_return;
}

// Starts the use of the focused card and returns that task itself, without a coroutine frame of
// its own. The caller must pass the result through AfterSubmit. The enemy is fetched only to make
// sure one is focused; it is not handed to the card use.
Engine::Task<InputResultStatus> PlayerThinkingFieldAffectAction::StartSubmit() {
    auto* enemyFocus = m_context->GetAction<PlayerFocusFieldEnemyAction>();
    auto* handFocus = m_context->GetAction<PlayerFocusHandCardAction>();
    EnemyFocusItem enemy;
    BattleCardPtr card;
    if (!enemyFocus || !enemyFocus->TryGetFocusData(enemy) || !handFocus || !handFocus->TryGetFocusData(card))
        return Engine::Task<InputResultStatus>::FromResult(InputResultStatus::Retry);
    if (auto* hud = m_context->GetAction<HUDChangeAction>()) hud->Show(HUDType::EnemyStatus);
    auto* use = m_context->GetAction<CardUsingAction>();
    if (!use) return Engine::Task<InputResultStatus>::FromResult(InputResultStatus::Retry);
    return use->ExecuteAsync(card, false);
}

// Everything but Completed becomes Retry. Even a Canceled from the card use therefore leaves the
// target choice open, and only the cancel trigger or a lost token focus ends it unplayed.
InputResultStatus PlayerThinkingFieldAffectAction::AfterSubmit(InputResultStatus result) {
    return result == InputResultStatus::Completed ? InputResultStatus::Completed : InputResultStatus::Retry;
}

// The same two steps as the submit messages, joined in one coroutine.
Engine::Task<InputResultStatus> PlayerThinkingFieldAffectAction::OnTriggerSubmit() {
    auto play = StartSubmit();
    co_return AfterSubmit(co_await play);
}

// Bypasses AfterSubmit, which would turn Canceled into Retry and keep the loop going.
Engine::Task<InputResultStatus> PlayerThinkingFieldAffectAction::OnTriggerCancel() {
    co_return InputResultStatus::Canceled;
}

// --- confirmation

PlayerConfirmFieldAffectAction::PlayerConfirmFieldAffectAction(BattleActionContext& context,
                                                               Battle::BattleInputData& battleInputData)
    : PlayerThinkingActionBase(context, battleInputData) {
    RegisterLayer();
}

// Runs the two steps that CardChoiceAction drives separately: the first use, then the further
// tries if Settle gives any.
Engine::Task<InputResultStatus> PlayerConfirmFieldAffectAction::ExecuteAsync() {
    BattleCardPtr trying;
    auto first = StartAsync(trying);
    InputResultStatus result = co_await first;
    if (auto retries = Settle(std::move(trying), result)) result = co_await *retries;
    co_return result;
}

namespace {

// OnTriggerSubmit's steps without its frame: the use of the focused card, none when there is none.
std::optional<Engine::Task<InputResultStatus>> UseFocusedCard(BattleActionContext& context,
                                                              PlayerFocusHandCardAction& handFocus) {
    // An empty optional means there was nothing to use, which callers turn into Canceled. A use
    // that was refused comes back as a task with its result, and that can be tried again.
    BattleCardPtr focused;
    if (!handFocus.TryGetFocusData(focused)) return std::nullopt;
    auto* use = context.GetAction<CardUsingAction>();
    if (!use) return std::nullopt;
    return use->ExecuteAsync(focused, true);
}

}  // namespace

Engine::Task<InputResultStatus> PlayerConfirmFieldAffectAction::StartAsync(BattleCardPtr& trying) {
    // Cleared first so that each early return leaves it null, which tells Settle not to retry.
    trying = nullptr;
    auto* handFocus = m_context->GetAction<PlayerFocusHandCardAction>();
    BattleCardPtr card;
    if (!handFocus || !handFocus->TryGetFocusData(card))
        return Engine::Task<InputResultStatus>::FromResult(InputResultStatus::Canceled);
    m_onSelectedToken.OnNext(SelectedTokenEvent(static_cast<TokenOperator::Token*>(m_context->Partner()), card));
    auto play = UseFocusedCard(*m_context, *handFocus);
    if (!play) return Engine::Task<InputResultStatus>::FromResult(InputResultStatus::Canceled);
    // Set only once a use has really begun; from here a result other than Completed leads to
    // retries.
    trying = std::move(card);
    return std::move(*play);
}

std::optional<Engine::Task<InputResultStatus>> PlayerConfirmFieldAffectAction::Settle(BattleCardPtr trying,
                                                                                      InputResultStatus result) {
    // Canceled counts as a refusal here as well: once a card has been tried, only Completed
    // prevents further tries.
    if (!trying || result == InputResultStatus::Completed) return std::nullopt;
    return RetryAsync(std::move(trying));
}

// Repeats the use until it completes, the focus is lost or the tries run out. Each try reads the
// hand focus anew; the card passed in serves only to name it in the error.
Engine::Task<InputResultStatus> PlayerConfirmFieldAffectAction::RetryAsync(BattleCardPtr card) {
    // The first try was StartAsync's.
    auto* handFocus = m_context->GetAction<PlayerFocusHandCardAction>();
    // Counting starts at 1 because one try is already spent. If k_maxRetries were 3, attempts 1
    // and 2 would follow the first use, making the three tries that the error reports.
    for (int attempt = 1; attempt < k_maxRetries; ++attempt) {
        auto play = handFocus ? UseFocusedCard(*m_context, *handFocus) : std::nullopt;
        if (!play) co_return InputResultStatus::Canceled;
        if (co_await *play == InputResultStatus::Completed) co_return InputResultStatus::Completed;
    }
    Engine::Log::Error("PlayerConfirmFieldAffectAction: the card use refused \"" + card->Name() + "\" " +
                       std::to_string(k_maxRetries) + " times; the play is dropped");
    // The limit keeps a card that is refused each time from looping forever; the caller sees an
    // ordinary cancel.
    co_return InputResultStatus::Canceled;
}

Engine::Task<InputResultStatus> PlayerConfirmFieldAffectAction::OnTriggerSubmit() {
    auto* handFocus = m_context->GetAction<PlayerFocusHandCardAction>();
    BattleCardPtr card;
    if (!handFocus || !handFocus->TryGetFocusData(card)) co_return InputResultStatus::Canceled;
    auto* use = m_context->GetAction<CardUsingAction>();
    if (!use) co_return InputResultStatus::Canceled;
    auto play = use->ExecuteAsync(card, true);
    const InputResultStatus result = co_await play;
    // Unlike RetryAsync, this makes a single use and leaves repeating it to whoever receives
    // Retry.
    co_return result == InputResultStatus::Completed ? InputResultStatus::Completed : InputResultStatus::Retry;
}

}  // namespace Zelt::App::Battle
