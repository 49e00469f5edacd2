/*
 * Runs the player's turn as a loop of decisions: ExecuteAsync enters the input layer, waits for a
 * status, and either waits again or returns it. During a wait, keys go through the menu state
 * manager to the current menu, and the swap that menu asked for is carried out once its handler is
 * done. Messages from the views swap menus directly or call the same handlers as the keys. One
 * delayed cue timer, shared by the loop, the status menus and the special-card use, restarts the
 * base timeline when nothing stops it first.
 */
#include "battle/input/PlayerThinkingHandAction.h"

#include <limits>
#include <stdexcept>

#include "battle/flow/BattleConditionAction.h"
#include "battle/input/CardChoiceAction.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/tokens/StatusAffects.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/input/PlayerMenuStates.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "engine/rx/MessageBroker.h"
#include "engine/task/FramePool.h"
#include "engine/task/FrameScheduler.h"
#include "save/store/UserData.h"
#include "battle/view/ViewContract.h"

namespace Zelt::App::Battle {

using Manager = PlayerThinkingHandAction::MenuStateManager;

// --- base state: every input does nothing

Engine::Task<InputResultStatus> PlayerThinkingHandAction::MenuState::TriggerUpAsync(Manager&) {
    // Skip, not Invalid: OnUpdateStatus drops Invalid, whereas Skip lets ExecuteAsync wait again
    // without refocusing the hand.
    co_return InputResultStatus::Skip;
}
Engine::Task<InputResultStatus> PlayerThinkingHandAction::MenuState::TriggerDownAsync(Manager&) {
    co_return InputResultStatus::Skip;
}
Engine::Task<> PlayerThinkingHandAction::MenuState::TriggerLeftAsync(Manager&) { co_return; }
Engine::Task<> PlayerThinkingHandAction::MenuState::TriggerRightAsync(Manager&) { co_return; }
Engine::Task<InputResultStatus> PlayerThinkingHandAction::MenuState::TriggerSubmitAsync(Manager&) {
    co_return InputResultStatus::Skip;
}
Engine::Task<InputResultStatus> PlayerThinkingHandAction::MenuState::TriggerCancelAsync(Manager&) {
    co_return InputResultStatus::Skip;
}

// --- manager

Manager::MenuStateManager(std::vector<std::shared_ptr<MenuState>> menuStates) {
    m_menuStates.reserve(menuStates.size());
    for (auto& state : menuStates) {
        // Typeid on the dereferenced pointer gives the concrete menu's type, not MenuState, and
        // that type is the key StateOf looks up. It has to be read before the move below empties
        // the pointer.
        const std::type_index type(typeid(*state));
        // The states are made together, in one place: a repeated type is the same type_info object, so
        // the names' addresses tell it without comparing the names.
        for (const auto& entry : m_menuStates)
            if (entry.first.name() == type.name())
                throw Engine::DuplicateKeyError(std::string("Two menu states of type ") + type.name());
        m_menuStates.emplace_back(type, std::move(state));
    }
}

// Looks a menu up in two passes. The first compares only the addresses of the names, which is
// enough when both sides share one type_info object. The second compares the types themselves,
// because the language does not promise a single type_info object per type. A type that was never
// registered throws.
PlayerThinkingHandAction::MenuState& Manager::StateOf(const std::type_info& type) const {
    const char* name = type.name();
    for (const auto& entry : m_menuStates)
        if (entry.first.name() == name) return *entry.second;
    for (const auto& entry : m_menuStates)
        if (entry.first == std::type_index(type)) return *entry.second;
    throw std::out_of_range(std::string("No menu state of type ") + name);
}

// Carries out the pending swap request, if there is one. The triggers call it after awaiting the
// menu's handler, so a menu is not exited while its own handler is still running. A request for
// the menu that is already current still runs Exit and Entry, except in the unheard case below.
void Manager::SwapState(bool fromPointer) {
    if (!m_swapRequestState) return;
    // Every message to the hand swaps the hand in again: with no one to hear of it, that is nothing.
    if (m_swapRequestState == m_currentState && !m_swapStateSubject.HasObservers() &&
        m_currentState->ReentersUnheard()) {
        // The request counts as done. Left in place, it would be carried out by a later SwapState
        // that has nothing to do with it.
        m_swapRequestState = nullptr;
        return;
    }
    // Must be worked out before m_currentState is overwritten, since afterwards the two would
    // always be equal.
    const bool moved = m_swapRequestState != m_currentState;
    if (m_currentState) m_currentState->Exit(*this);
    m_currentState = m_swapRequestState;
    // Cleared before Entry runs, so that a swap requested during Entry is not wiped out here.
    m_swapRequestState = nullptr;
    // Entering the current menu again (a window closed over it) keeps whoever lit it.
    if (moved && (!fromPointer || m_currentState->TakesKeysFromPointer())) m_keysState = m_currentState;
    m_currentState->Entry(*this, fromPointer);
    // Sent after Entry, so observers find the new menu both current and entered.
    m_swapStateSubject.OnNext(fromPointer);
}

// Brings the cursor back to the menu the keys last held, when the pointer has moved it elsewhere.
// Say the keys are on the hand and the pointer lights a menu that does not take the keys:
// m_keysState stays on the hand. The next direction key then only re-enters the hand and is used
// up, and the key after that moves the cursor. Returns false when there is nothing to bring back.
bool Manager::ReturnKeys() {
    if (!m_keysState || m_keysState == m_currentState) return false;
    // Has to come before the swap: the enemy menu uses it to preset its current enemy, and its
    // Entry consumes that preset.
    m_keysState->BeforeKeysReturn();
    m_swapRequestState = m_keysState;
    SwapState(false);
    return true;
}

// Before the first swap there is no menu to take the input: it is passed over.
Engine::Task<InputResultStatus> Manager::TriggerUpAsync() {
    if (!m_currentState) co_return InputResultStatus::Skip;
    // The key has been spent on returning the cursor, so it is not passed on to the menu as well.
    if (ReturnKeys()) co_return InputResultStatus::Skip;
    auto handler = m_currentState->TriggerUpAsync(*this);
    const InputResultStatus status = co_await handler;
    SwapState(false);
    co_return status;
}
Engine::Task<InputResultStatus> Manager::TriggerDownAsync() {
    if (!m_currentState) co_return InputResultStatus::Skip;
    if (ReturnKeys()) co_return InputResultStatus::Skip;
    auto handler = m_currentState->TriggerDownAsync(*this);
    const InputResultStatus status = co_await handler;
    SwapState(false);
    co_return status;
}
Engine::Task<> Manager::TriggerLeftAsync() {
    if (!m_currentState) co_return;
    if (ReturnKeys()) co_return;
    auto handler = m_currentState->TriggerLeftAsync(*this);
    co_await handler;
    SwapState(false);
}
Engine::Task<> Manager::TriggerRightAsync() {
    if (!m_currentState) co_return;
    if (ReturnKeys()) co_return;
    auto handler = m_currentState->TriggerRightAsync(*this);
    co_await handler;
    SwapState(false);
}
Engine::Task<InputResultStatus> Manager::TriggerSubmitAsync() {
    if (!m_currentState) co_return InputResultStatus::Skip;
    // Submit and cancel do not call ReturnKeys. They act on the menu that is current, even if only
    // the pointer lit it.
    auto handler = m_currentState->TriggerSubmitAsync(*this);
    const InputResultStatus status = co_await handler;
    SwapState(false);
    co_return status;
}
// The closing step for a hand submit that did not come through TriggerSubmitAsync. It does the
// swap the submit asked for and passes the status through unchanged.
InputResultStatus Manager::AfterSubmit(InputResultStatus status) {
    SwapState(false);
    return status;
}
Engine::Task<InputResultStatus> Manager::TriggerCancelAsync() {
    if (!m_currentState) co_return InputResultStatus::Skip;
    auto handler = m_currentState->TriggerCancelAsync(*this);
    const InputResultStatus status = co_await handler;
    SwapState(false);
    co_return status;
}

// --- the player turn

void PlayerThinkingHandAction::PublishMenuPause(MenuPause::State state) {
    Engine::MessageBroker::Default().Publish(MenuPause{state});
}

// Builds the menus, then attaches the key handlers and the message subscriptions. The lambdas keep
// a reference to the manager, which stays valid because the manager is held by a unique_ptr and
// does not move. The destructor detaches the key handlers, while the subscriptions are given the
// battle's cancel token.
PlayerThinkingHandAction::PlayerThinkingHandAction(BattleActionContext& context,
                                                   Battle::BattleInputData& battleInputData)
    : PlayerThinkingActionBase(context, battleInputData) {
    // The states live as long as the battle: from the frame pool, as the actions are.
    std::vector<std::shared_ptr<MenuState>> states{
        Engine::MakePooled<HandMenuState>(context, *this),
        Engine::MakePooled<EnemyStatusMenuState>(context, *this),
        Engine::MakePooled<PartnerStatusMenuState>(context, *this),
        Engine::MakePooled<CharmMenuState>(*this),
        Engine::MakePooled<SpecialCardPanelMenuState>(context, *this),
        Engine::MakePooled<TurnEndButtonState>(context, *this),
    };
    // The menus are created while this object is still under construction, so their constructors
    // may store the references they get but must not call through them.
    m_menuStateManager = std::make_unique<MenuStateManager>(std::move(states));
    auto& manager = *m_menuStateManager;

    auto& layer = RegisterLayer();
    layer.OnTriggerUpSelect.Add([&manager] { return manager.TriggerUpAsync(); });
    layer.OnTriggerDownSelect.Add([&manager] { return manager.TriggerDownAsync(); });
    layer.OnTriggerLeftSelect.Add([&manager] { return manager.TriggerLeftAsync(); });
    layer.OnTriggerRightSelect.Add([&manager] { return manager.TriggerRightAsync(); });
    layer.OnTriggerSubmit.Add([&manager] { return manager.TriggerSubmitAsync(); });
    layer.OnTriggerCancel.Add([&manager] { return manager.TriggerCancelAsync(); });
    // This key only moves the cursor to the turn-end button, and a submit there has to follow. The
    // TurnEnd::Submit message below ends the turn at once.
    layer.OnTriggerTurnEnd.Add([this] { return OnFocusTurnEnd(); });
    layer.OnTriggerSpecialCard.Add([this] { return OnTriggerSpecialCard(); });
    layer.OnTriggerRightShoulder.Add([this] { return OnTriggerRightShoulder(); });
    layer.OnTriggerLeftTrigger.Add([this] { return OnTriggerLeftTrigger(); });
    layer.OnTriggerRightTrigger.Add([this] { return OnTriggerRightTrigger(); });

    const auto& ct = context.DestroyCancelToken;
    // Both status menus' timeline requests, until the battle ends (a subscription each: no merge stage).
    for (auto* requests : {&manager.GetState<EnemyStatusMenuState>().m_onBaseTimelineExecute,
                           &manager.GetState<PartnerStatusMenuState>().m_onBaseTimelineExecute}) {
        requests->AsObservable()
            .Subscribe([this](TokenOperator::Token* token) { StatusFocusBaseTimelineControl(token); })
            .AddTo(ct);
    }

    using Msg = UIInputMessage;
    using StatusFn = std::function<Engine::Task<InputResultStatus>()>;
    using PlainFn = std::function<Engine::Task<>()>;
    // A play that waits for its choice answers from the hand's own frame, with no task around it.
    battleInputData.SubscribeStatusReplyMessageInput<Msg::Card::Submit>(
        *this,
        [&manager](Battle::BattleInputData::StatusReply& reply) -> std::optional<InputResultStatus> {
            // The hand is swapped in first, so the menu that was current gets its Exit before the
            // card is played.
            manager.ImmediateSwapState<HandMenuState>(false);
            const auto status = manager.GetState<HandMenuState>().Submit(manager, reply);
            // The play is still running and its own frame will send the answer. Calling
            // AfterSubmit here would swap menus in the middle of the play.
            if (!status) return std::nullopt;
            return manager.AfterSubmit(*status);
        },
        ct);
    battleInputData.SubscribeMessageInput<Msg::Card::Focus>(
        *this, std::function<void(const Msg::Card::Focus&)>([this, &manager](const Msg::Card::Focus& m) {
            // The swap comes before the focus, so the index in the message is applied after
            // whatever the hand's Entry does.
            manager.ImmediateSwapState<HandMenuState>(m.FromPointer);
            if (auto* focus = m_context->GetAction<PlayerFocusHandCardAction>()) focus->Focus(m.Index, m.FromPointer);
        }),
        ct);
    battleInputData.SubscribeMessageInput<Msg::DeckMenu::Submit>(*this, PlainFn([this] { return OnTriggerLeftTrigger(); }), ct);
    battleInputData.SubscribeMessageInput<Msg::CemeteryMenu::Submit>(*this, PlainFn([this] { return OnTriggerRightTrigger(); }), ct);
    battleInputData.SubscribeMessageInput<Msg::ExcludeMenu::Submit>(*this, PlainFn([this] { return OnTriggerRightShoulder(); }), ct);
    battleInputData.SubscribeStatusUpdateMessageInput<Msg::TurnEnd::Submit>(
        *this, [this] { return OnTriggerTurnEnd(); }, Battle::BattleInputData::SameStatus{}, ct);
    battleInputData.SubscribeMessageInput<Msg::TokenStatus::Focus>(
        *this,
        std::function<void(const Msg::TokenStatus::Focus&)>([&manager](const Msg::TokenStatus::Focus& m) {
            if (!m.Token) return;
            if (auto* enemy = dynamic_cast<TokenOperator::Enemy*>(m.Token)) {
                // Set before the swap, because Entry reads this preset and empties it. A token
                // that is neither an enemy nor a partner leaves the current menu as it is.
                manager.GetState<EnemyStatusMenuState>().m_forceSelectedEnemy = enemy;
                manager.ImmediateSwapState<EnemyStatusMenuState>(m.FromPointer);
            } else if (dynamic_cast<TokenOperator::Partner*>(m.Token)) {
                manager.ImmediateSwapState<PartnerStatusMenuState>(m.FromPointer);
            }
        }),
        ct);
    // Leaving a panel gives the cursor and the keys back to the hand, so the next direction key
    // acts there at once instead of being spent by ReturnKeys.
    battleInputData.SubscribeMessageInput<Msg::TokenStatus::Unfocus>(
        *this, std::function<void(const Msg::TokenStatus::Unfocus&)>(
                   [&manager](const Msg::TokenStatus::Unfocus&) { manager.ImmediateSwapState<HandMenuState>(false); }),
        ct);
    // Calls the panel's state directly, so the submit works whichever menu is current.
    battleInputData.SubscribeStatusUpdateMessageInput<Msg::SpecialCardPanel::Submit>(*this, StatusFn([&manager] {
        return manager.GetState<SpecialCardPanelMenuState>().TriggerSubmitAsync(manager);
    }), ct);
    battleInputData.SubscribeMessageInput<Msg::SpecialCardPanel::Focus>(
        *this,
        std::function<void(const Msg::SpecialCardPanel::Focus&)>(
            [&manager](const Msg::SpecialCardPanel::Focus& m) {
                manager.ImmediateSwapState<SpecialCardPanelMenuState>(m.FromPointer);
            }),
        ct);
    battleInputData.SubscribeStatusUpdateMessageInput<Msg::CharmTree::Submit>(*this, StatusFn([&manager] {
        return manager.GetState<CharmMenuState>().TriggerSubmitAsync(manager);
    }), ct);
    battleInputData.SubscribeMessageInput<Msg::CharmTree::Focus>(
        *this, std::function<void(const Msg::CharmTree::Focus&)>([&manager](const Msg::CharmTree::Focus& m) {
            manager.ImmediateSwapState<CharmMenuState>(m.FromPointer);
        }),
        ct);
    // The message's origin is not consulted: a focus on this button is always treated as coming
    // from the pointer.
    battleInputData.SubscribeMessageInput<Msg::TurnEnd::Focus>(
        *this, std::function<void(const Msg::TurnEnd::Focus&)>(
                   [&manager](const Msg::TurnEnd::Focus&) { manager.ImmediateSwapState<TurnEndButtonState>(true); }),
        ct);
    battleInputData.SubscribeMessageInput<Msg::TurnEnd::Unfocus>(
        *this, std::function<void(const Msg::TurnEnd::Unfocus&)>([&manager](const Msg::TurnEnd::Unfocus&) {
            // Only the button's Exit runs, and the manager's current menu stays the same. If that
            // is the button, the next swap calls its Exit again, so Exit has to bear being run
            // twice in a row.
            manager.GetState<TurnEndButtonState>().Exit(manager);
        }),
        ct);
}

PlayerThinkingHandAction::~PlayerThinkingHandAction() {
    // Passing false disarms the timer without sending a camera event to subscribers while this
    // object is being destroyed.
    StopAutoPlayTimer(false);
    // The frame listener captures this, so it must be disconnected before the object is gone.
    m_cueTick.Dispose();
    if (auto layer = m_layerHandle.lock()) {
        layer->OnTriggerUpSelect.Remove();
        layer->OnTriggerDownSelect.Remove();
        layer->OnTriggerLeftSelect.Remove();
        layer->OnTriggerRightSelect.Remove();
        layer->OnTriggerSubmit.Remove();
        layer->OnTriggerCancel.Remove();
        layer->OnTriggerTurnEnd.Remove();
        layer->OnTriggerSpecialCard.Remove();
        layer->OnTriggerRightShoulder.Remove();
        layer->OnTriggerLeftTrigger.Remove();
        layer->OnTriggerRightTrigger.Remove();
    }
}

// True when no card in the hand can be played, which includes an empty hand. Null entries are
// passed over, so a hand holding nothing else also counts as finished, while a single card with
// Success keeps the turn open. Special cards held outside the hand are not looked at.
bool PlayerThinkingHandAction::CheckTurnEndCondition() const {
    auto& hand = m_context->Hand();
    if (hand.Count() == 0) return true;
    for (int i = 0; i < hand.Count(); ++i)
        if (hand[i] && hand[i]->CardCondition() == CardCondition::Success) return false;
    return true;
}

namespace {

bool IsAutoTurnEndOn(const BattleActionContext& context) {
    const auto setting = context.RunSetting();
    // Without a loaded setting the default holds.
    return !setting ||
           setting->ReadOnlyAutoTurnEnd().Value() == Save::Parameter::SettingParameter::AutoTurnEndType::On;
}

bool IsBattleEnd(BattleActionContext& context) {
    auto* condition = context.GetAction<BattleConditionAction>();
    // Without a condition action the battle counts as still running.
    return condition && condition->IsBattleEnd();
}

}  // namespace

// Plays one turn and returns the status that closed it. Canceled stands for the end of the battle,
// for an automatic turn end and for a submitted turn end. Retry and Skip stay inside the loop, and
// any other status goes to the caller. Each action fetched here may be absent, in which case its
// step is left out.
Engine::Task<InputResultStatus> PlayerThinkingHandAction::ExecuteAsync() {
    auto* turnStart = m_context->GetAction<PlayerTurnStartAction>();
    auto* handFocus = m_context->GetAction<PlayerFocusHandCardAction>();
    auto* baseTimeline = m_context->GetAction<BaseTimelineExecuteAction>();
    if (turnStart) {
        auto start = turnStart->ExecuteAsync();
        co_await start;
    }
    // The turn-start work can itself end the battle. Returning here comes before the turn is
    // opened and the input layer is pushed, so there is nothing to undo.
    if (IsBattleEnd(*m_context)) co_return InputResultStatus::Canceled;
    if (handFocus) handFocus->Focus(FocusType::Primary, false);
    if (auto* presentation = m_context->Presentation()) presentation->OpenCommentary();

    // The turn's own reactions to its submits, pauses, exit and card choices are called where those
    // are published, after their subscribers, for as long as the turn is open.
    // The layer changes and the special cards' ends are followed from the first turn on, after the
    // views' own subscriptions, and answered only while a turn is open.
    TurnOpenScope open(*this);
    // ExecuteAsync runs again for later turns. Without this flag each of them would add another
    // pair of listeners.
    if (!m_followingTurns) {
        m_followingTurns = true;
        m_turnFollow.Add(OnChangedInputLayerAsObservable().Subscribe([this](const std::optional<std::type_index>& type) {
            if (m_turnOpen && (!type || *type != std::type_index(typeid(PlayerThinkingHandAction))))
                StopAutoPlayTimer(true);
        }));
        if (auto* special = m_context->GetAction<SpecialCardUsingAction>())
            m_turnFollow.Add(special->OnFinishSpecialCardUsingAsObservable().Subscribe([this, handFocus](const SpecialCardPtr&) {
                if (m_turnOpen && handFocus) handFocus->SetSpecialCards();
            }));
    }

    m_onStartThinkingHandLooped.OnNext(Engine::Unit{});

    InputResultStatus status = InputResultStatus::Invalid;
    // Declared after the turn scope and therefore destroyed before it, so the layer is left while
    // the turn still counts as open. OnExit depends on that to stop the timer. The call also sets
    // status to Invalid, which sends the first pass into the branch that announces a decision.
    ScopeGuard guard(CreateInputLayerScope(status));
    auto& manager = *m_menuStateManager;
    while (true) {
        // Tested only while the cursor is on the hand, so a player looking at another menu is not
        // thrown out of it when the last playable card is gone.
        if (manager.IsCurrentState<HandMenuState>() && CheckTurnEndCondition()) {
            if (IsAutoTurnEndOn(*m_context)) {
                // True marks an automatic end; OnTriggerTurnEnd sends false for one the player
                // asked for.
                m_onTurnEnd.OnNext(true);
                m_onEndThinkingHandLoop.OnNext(Engine::Unit{});
                co_return InputResultStatus::Canceled;
            }
            manager.ImmediateSwapState<TurnEndButtonState>(false);
            if (handFocus) handFocus->Focus(FocusType::NonSelect, false);
        } else if (status != InputResultStatus::Skip) {
            // Not reached after a Skip, so moving the cursor between menus neither pulls the focus
            // back to the hand nor restarts the cue timer.
            m_onPlayerThinkingHand.OnNext(Engine::Unit{});
            if (handFocus) handFocus->Focus(FocusType::ReSelection, false);
            if (m_isFirst) {
                // The first decision plays the base timeline at once. Later ones stop it and let
                // the timer bring it back after a delay.
                m_isFirst = false;
                if (baseTimeline) baseTimeline->PlayCue();
            } else {
                if (baseTimeline) baseTimeline->Stop();
                StartCueTimer(k_handSelectedDelayPlayBaseTimelineSec);
            }
        }
        // Published before every wait, not just the first: a submitted hand card publishes Stop,
        // and if that submit comes back as Retry the loop has to publish Start again.
        PublishMenuPause(MenuPause::State::Start);
        auto wait = guard.Scope().InputWaitTask();
        status = co_await wait;
        // Checked before the status is looked at. A play can end the battle during the wait, and
        // then its own status is dropped in favour of Canceled.
        if (IsBattleEnd(*m_context)) {
            m_onEndThinkingHandLoop.OnNext(Engine::Unit{});
            co_return InputResultStatus::Canceled;
        }
        // Both wait again, but they differ on the next pass: Retry announces a new decision and
        // reselects the hand, while Skip leaves the focus and the timeline alone.
        if (status == InputResultStatus::Retry || status == InputResultStatus::Skip) continue;
        m_onEndThinkingHandLoop.OnNext(Engine::Unit{});
        PublishMenuPause(MenuPause::State::Stop);
        co_return status;
    }
}

void PlayerThinkingHandAction::OnExit() {
    PlayerThinkingActionBase::OnExit();
    // The check keeps an exit outside an open turn from sending the camera a null token.
    if (m_turnOpen) StopAutoPlayTimer(true);
}

void PlayerThinkingHandAction::OnSubmitHandCard() {
    m_onSubmitHandCard.OnNext(Engine::Unit{});
    if (m_turnOpen) PublishMenuPause(MenuPause::State::Stop);
}

void PlayerThinkingHandAction::OnCardChosen() {
    if (m_turnOpen) StopAutoPlayTimer(true);
}

// Arms the one timer, replacing any deadline already set. A start of 2 seconds at time 0 followed
// by another at time 1 gives a single cue at time 3, not two. If there is no base timeline action
// at this moment, the timer runs out without playing anything.
void PlayerThinkingHandAction::StartCueTimer(double seconds) {
    m_cueTimeline = m_context->GetAction<BaseTimelineExecuteAction>();
    // A one-shot timer's own test at each update, without a stream around it: every decision starts
    // one and nearly every one is stopped before it is due. The listener stays connected for the
    // battle and acts only while a timer is armed; its probe leaves the frames idle meanwhile.
    m_cueDue.emplace(static_cast<float>(seconds), Engine::TimeKind::Scaled);
    m_cueArmed = true;
    if (m_cueListening) return;
    m_cueListening = true;
    m_cueTick = Engine::FrameScheduler::Instance().ConnectAfterWaits(
        Engine::FramePhase::Update,
        [this] {
            if (!m_cueArmed || !m_cueDue->IsDue()) return;
            // Disarmed first: the cue may arm the next timer.
            m_cueArmed = false;
            if (m_cueTimeline) m_cueTimeline->PlayCue();
        },
        [this] { return m_cueArmed ? 0 : std::numeric_limits<int>::max(); });
}

// Disarming only clears a flag; the frame listener stays connected for the next start. A timeline
// that is already playing goes on, so callers that want silence also call Stop on it. With true,
// camera subscribers receive a null token, even when no timer was armed.
void PlayerThinkingHandAction::StopAutoPlayTimer(bool isPlayCameraFocus) {
    if (isPlayCameraFocus) m_onPlayedTokenCamera.OnNext(nullptr);
    m_cueArmed = false;
}

// Answers both status menus. A token stops the timeline and turns the camera to it. Null means the
// focus was dropped, and the timeline comes back after the unfocus delay.
void PlayerThinkingHandAction::StatusFocusBaseTimelineControl(TokenOperator::Token* token) {
    // False, because a null camera event here would go out just before the one that carries the
    // token.
    StopAutoPlayTimer(false);
    if (token) {
        if (auto* baseTimeline = m_context->GetAction<BaseTimelineExecuteAction>()) baseTimeline->Stop();
        m_onPlayedTokenCamera.OnNext(token);
        return;
    }
    StartCueTimer(k_cursorHelpUnfocusDelayPlayBaseTimelineSec);
}

Engine::Task<InputResultStatus> PlayerThinkingHandAction::OnTriggerTurnEnd() {
    m_onTurnEnd.OnNext(false);
    // Canceled takes ExecuteAsync out of its loop, whereas Skip or Retry would have it wait again.
    co_return InputResultStatus::Canceled;
}

Engine::Task<InputResultStatus> PlayerThinkingHandAction::OnFocusTurnEnd() {
    m_menuStateManager->ImmediateSwapState<TurnEndButtonState>(false);
    // Skip keeps the loop from reselecting the hand, which would take the focus away from the
    // button just entered.
    co_return InputResultStatus::Skip;
}

Engine::Task<InputResultStatus> PlayerThinkingHandAction::OnTriggerSpecialCard() {
    auto& manager = *m_menuStateManager;
    auto use = manager.GetState<SpecialCardPanelMenuState>().ShowSpecialCardAsync(manager, -1);
    co_return co_await use;
}

// The shared path of the deck, cemetery and exclude menus. Pause and resume events enclose the
// showing, and the next lines run only when the menu has closed.
Engine::Task<> PlayerThinkingHandAction::PileMenuAsync(std::type_index menuAction) {
    auto* menu = m_context->GetAction<CardMenuActionBase>(menuAction);
    // Returns before the pause event, so no pause is sent without its resume.
    if (!menu) co_return;
    m_onPlayerThinkingHandPause.OnNext(Engine::Unit{});
    if (m_turnOpen) PublishMenuPause(MenuPause::State::Stop);
    auto show = menu->ShowAsync();
    co_await show;
    m_onPlayerThinkingHandResume.OnNext(Engine::Unit{});
    // The flag is read again instead of being remembered, because the turn may have closed while
    // the menu was open, and then Start must not be published.
    if (m_turnOpen) PublishMenuPause(MenuPause::State::Start);
}

Engine::Task<> PlayerThinkingHandAction::OnTriggerLeftTrigger() {
    return PileMenuAsync(std::type_index(typeid(CardDeckMenuAction)));
}

Engine::Task<> PlayerThinkingHandAction::OnTriggerRightTrigger() {
    return PileMenuAsync(std::type_index(typeid(CardCemeteryMenuAction)));
}

Engine::Task<> PlayerThinkingHandAction::OnTriggerRightShoulder() {
    auto* exclude = m_context->GetAction<CardToExcludeAction>();
    // With no excluded cards the key does nothing, instead of opening an empty menu.
    if (!exclude || !exclude->IsExcludeCard()) return Engine::Task<>::Completed();
    return PileMenuAsync(std::type_index(typeid(CardExcludeMenuAction)));
}

// Uses the first special card that is not active yet. With entries null, active, inactive,
// inactive, the one at index 2 is taken and the loop stops there. If none qualifies, it returns
// with the timer and the focus untouched.
Engine::Task<> PlayerThinkingHandAction::ForceUseSPCard() {
    const auto* cards = BattleSpecialCards(*m_context);
    SpecialCardPtr card;
    if (cards)
        for (int i = 0; i < cards->Count() && !card; ++i)
            if ((*cards)[i] && !(*cards)[i]->IsActive()) card = (*cards)[i];
    if (!card) co_return;
    // Stopped before the card is used, so the delayed cue cannot start in the middle of it.
    StopAutoPlayTimer(true);
    if (auto* use = m_context->GetAction<SpecialCardUsingAction>()) {
        auto run = use->ExecuteAsync(card);
        co_await run;
    }
    // This task carries no status to answer the turn's wait, so it does here what the loop does
    // for a later decision: stop the timeline, rearm the timer and focus the hand.
    if (auto* baseTimeline = m_context->GetAction<BaseTimelineExecuteAction>()) baseTimeline->Stop();
    StartCueTimer(k_handSelectedDelayPlayBaseTimelineSec);
    if (auto* focus = m_context->GetAction<PlayerFocusHandCardAction>()) focus->Focus(FocusType::Primary, false);
}

}  // namespace Zelt::App::Battle
