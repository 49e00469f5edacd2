#pragma once
// The player's turn: one ExecuteAsync is one turn. It starts the turn, then waits for input results
// until the player ends the turn, the auto-turn-end rule ends it, or the battle is decided. The input
// goes to one of six menus (hand, enemy status, partner status, charm tree, special-card panel,
// turn-end button), held by the menu-state manager.

#include <memory>
#include <optional>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include "battle/tokens/BattleEnums.h"
#include "battle/flow/IPlayerTurnAction.h"
#include "battle/input/PlayerThinkingActionBase.h"
#include "battle/input/UIInputMessage.h"
#include "engine/rx/ObservableTimeOperators.h"
#include "engine/rx/Subscription.h"
#include "engine/runtime/Signal.h"

namespace Zelt::App::Battle {

namespace TokenOperator {
class Token;
class Enemy;
}  // namespace TokenOperator
class BaseTimelineExecuteAction;

class PlayerThinkingHandAction final : public PlayerThinkingActionBase<PlayerThinkingHandAction>, public IPlayerTurnAction {
public:
    class MenuStateManager;

    class MenuState {
    public:
        virtual ~MenuState() = default;
        virtual void Entry(MenuStateManager& /*manager*/, bool /*fromPointer*/) {}
        virtual void Exit(MenuStateManager& /*manager*/) {}
        // Whether leaving this state and entering it again would change nothing and tell no one.
        virtual bool ReentersUnheard() const { return false; }
        // Whether the pointer's visit moves the keys here too (the hand: the card it raises is theirs).
        virtual bool TakesKeysFromPointer() const { return false; }
        // Called as the keys come back here from a menu the pointer lit.
        virtual void BeforeKeysReturn() {}
        virtual Engine::Task<InputResultStatus> TriggerUpAsync(MenuStateManager& manager);
        virtual Engine::Task<InputResultStatus> TriggerDownAsync(MenuStateManager& manager);
        virtual Engine::Task<> TriggerLeftAsync(MenuStateManager& manager);
        virtual Engine::Task<> TriggerRightAsync(MenuStateManager& manager);
        virtual Engine::Task<InputResultStatus> TriggerSubmitAsync(MenuStateManager& manager);
        virtual Engine::Task<InputResultStatus> TriggerCancelAsync(MenuStateManager& manager);
    };

    class MenuStateManager final {
    public:
        explicit MenuStateManager(std::vector<std::shared_ptr<MenuState>> menuStates);

        template <class T>
        T& GetState() const {
            return static_cast<T&>(StateOf(typeid(T)));
        }
        template <class T>
        bool IsCurrentState() const {
            return m_currentState && std::type_index(typeid(*m_currentState)) == std::type_index(typeid(T));
        }
        bool HasCurrentState() const { return m_currentState != nullptr; }
        template <class T>
        void SwapRequestState() {
            m_swapRequestState = &GetState<T>();
        }
        template <class T>
        void ImmediateSwapState(bool fromPointer) {
            SwapRequestState<T>();
            SwapState(fromPointer);
        }

        Engine::Task<InputResultStatus> TriggerUpAsync();
        Engine::Task<InputResultStatus> TriggerDownAsync();
        Engine::Task<> TriggerLeftAsync();
        Engine::Task<> TriggerRightAsync();
        Engine::Task<InputResultStatus> TriggerSubmitAsync();
        Engine::Task<InputResultStatus> TriggerCancelAsync();
        // What TriggerSubmitAsync does once the current state's submit has ended with `status`.
        InputResultStatus AfterSubmit(InputResultStatus status);
        Engine::Observable<bool> OnSwapStateAsObservable() const { return m_swapStateSubject.AsObservable(); }

    private:
        void SwapState(bool fromPointer);
        // While the pointer has lit a menu other than the keys' one (a button clicked, a window closed
        // over it), an arrow lights the keys' menu again instead of moving; true when it did.
        bool ReturnKeys();
        // Every swap asks for a state by type: a scan of the few states comparing the types' name
        // pointers finds it without hashing the name.
        MenuState& StateOf(const std::type_info& type) const;

        std::vector<std::pair<std::type_index, std::shared_ptr<MenuState>>> m_menuStates;
        MenuState* m_currentState = nullptr;
        MenuState* m_swapRequestState = nullptr;
        // The menu the keys are on: where the keys or the turn last moved the cursor.
        MenuState* m_keysState = nullptr;
        Engine::Subject<bool> m_swapStateSubject;
    };

    class HandMenuState;
    class EnemyStatusMenuState;
    class PartnerStatusMenuState;
    class CharmMenuState;
    class SpecialCardPanelMenuState;
    class TurnEndButtonState;

    static constexpr double k_cursorHelpUnfocusDelayPlayBaseTimelineSec = 1.2;
    static constexpr double k_handSelectedDelayPlayBaseTimelineSec = 3.0;

    PlayerThinkingHandAction(BattleActionContext& context, Battle::BattleInputData& battleInputData);
    ~PlayerThinkingHandAction() override;

    Engine::Task<InputResultStatus> ExecuteAsync() override;
    bool CheckTurnEndCondition() const;
    Engine::Task<InputResultStatus> OnTriggerTurnEnd();
    Engine::Task<InputResultStatus> OnFocusTurnEnd();
    Engine::Task<InputResultStatus> OnTriggerSpecialCard();
    Engine::Task<> OnTriggerLeftTrigger();
    Engine::Task<> OnTriggerRightTrigger();
    Engine::Task<> OnTriggerRightShoulder();
    Engine::Task<> ForceUseSPCard();
    void StopAutoPlayTimer(bool isPlayCameraFocus);
    void StatusFocusBaseTimelineControl(TokenOperator::Token* token);
    void Dispose() { StopAutoPlayTimer(true); }
    void OnExit() override;
    // The card choice has published its card: an open turn stops its cue timer.
    void OnCardChosen();

    MenuStateManager& Menus() { return *m_menuStateManager; }

    using SelectedTokenStatusEvent = std::tuple<TokenOperator::Token*, bool>;
    using SelectedTurnEndButtonEvent = std::tuple<bool, bool>;

    Engine::Observable<Engine::Unit> OnStartThinkingHandLoopAsObservable() const {
        return m_onStartThinkingHandLooped.AsObservable();
    }
    Engine::Observable<Engine::Unit> OnEndThinkingHandLoopAsObservable() const {
        return m_onEndThinkingHandLoop.AsObservable();
    }
    Engine::Observable<Engine::Unit> OnPlayerThinkingHandAsObservable() const {
        return m_onPlayerThinkingHand.AsObservable();
    }
    Engine::Observable<Engine::Unit> OnPlayerThinkingHandPauseAsObservable() const {
        return m_onPlayerThinkingHandPause.AsObservable();
    }
    Engine::Observable<Engine::Unit> OnPlayerThinkingHandResumeAsObservable() const {
        return m_onPlayerThinkingHandResume.AsObservable();
    }
    Engine::Observable<bool> OnTurnEndAsObservable() const { return m_onTurnEnd.AsObservable(); }
    Engine::Observable<BattleCardPtr> OnFailedUseCardAsObservable() const { return m_onFailedUseCard.AsObservable(); }
    Engine::Observable<Engine::Unit> OnSubmitAsObservable() const { return m_onSubmitHandCard.AsObservable(); }
    Engine::Observable<SelectedTokenStatusEvent> OnSelectedTokenStatusAsObservable() const {
        return m_onSelectedTokenStatus.AsObservable();
    }
    Engine::Observable<TokenOperator::Token*> OnPlayedTokenCameraAsObservable() const {
        return m_onPlayedTokenCamera.AsObservable();
    }
    Engine::Observable<bool> OnSelectedCharmTreeAsObservable() const { return m_onSelectedCharmTree.AsObservable(); }
    Engine::Observable<bool> OnSelectedSpecialCardPanelAsObservable() const {
        return m_onSelectedSpecialCardPanel.AsObservable();
    }
    Engine::Observable<SelectedTurnEndButtonEvent> OnSelectedTurnEndButtonAsObservable() const {
        return m_onSelectedTurnEndButton.AsObservable();
    }

    static void PublishMenuPause(MenuPause::State state);

private:
    friend class HandMenuState;
    friend class EnemyStatusMenuState;
    friend class PartnerStatusMenuState;
    friend class CharmMenuState;
    friend class SpecialCardPanelMenuState;
    friend class TurnEndButtonState;

    Engine::Task<> PileMenuAsync(std::type_index menuAction);
    void StartCueTimer(double seconds);
    void OnSubmitHandCard();

    // Open from the turn's start to its end, its layer's exit included.
    class TurnOpenScope {
    public:
        explicit TurnOpenScope(PlayerThinkingHandAction& action) : m_action(action) { m_action.m_turnOpen = true; }
        ~TurnOpenScope() { m_action.m_turnOpen = false; }
        TurnOpenScope(const TurnOpenScope&) = delete;
        TurnOpenScope& operator=(const TurnOpenScope&) = delete;

    private:
        PlayerThinkingHandAction& m_action;
    };

    Engine::Subject<Engine::Unit> m_onStartThinkingHandLooped;
    Engine::Subject<Engine::Unit> m_onEndThinkingHandLoop;
    Engine::Subject<Engine::Unit> m_onPlayerThinkingHand;
    Engine::Subject<Engine::Unit> m_onPlayerThinkingHandPause;
    Engine::Subject<Engine::Unit> m_onPlayerThinkingHandResume;
    Engine::Subject<bool> m_onTurnEnd;
    Engine::Subject<BattleCardPtr> m_onFailedUseCard;
    Engine::Subject<Engine::Unit> m_onSubmitHandCard;
    Engine::Subject<SelectedTokenStatusEvent> m_onSelectedTokenStatus;
    Engine::Subject<TokenOperator::Token*> m_onPlayedTokenCamera;
    Engine::Subject<bool> m_onSelectedCharmTree;
    Engine::Subject<bool> m_onSelectedSpecialCardPanel;
    Engine::Subject<SelectedTurnEndButtonEvent> m_onSelectedTurnEndButton;

    std::unique_ptr<MenuStateManager> m_menuStateManager;
    // The base timeline's cue once the player has idled for a while.
    Engine::Connection m_cueTick;
    std::optional<Engine::RxDetail::FrameDeadline> m_cueDue;
    bool m_cueArmed = false;
    bool m_cueListening = false;
    BaseTimelineExecuteAction* m_cueTimeline = nullptr;
    bool m_isFirst = true;
    bool m_turnOpen = false;
    bool m_followingTurns = false;
    Engine::CompositeDisposable m_turnFollow;
};

// The releases of a menu-pause hold publish Start, however the holder ends.
class MenuPauseGuard {
public:
    MenuPauseGuard() { PlayerThinkingHandAction::PublishMenuPause(MenuPause::State::Stop); }
    ~MenuPauseGuard() { PlayerThinkingHandAction::PublishMenuPause(MenuPause::State::Start); }
    MenuPauseGuard(const MenuPauseGuard&) = delete;
    MenuPauseGuard& operator=(const MenuPauseGuard&) = delete;
};

}  // namespace Zelt::App::Battle
