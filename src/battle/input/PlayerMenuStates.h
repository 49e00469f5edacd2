#pragma once
// The six menus of the player's turn.

#include <optional>
#include <string>
#include <variant>

#include "battle/input/PlayerThinkingHandAction.h"

namespace Zelt::App::Battle {

class CardChoiceAction;
class PlayerFocusHandCardAction;

// The cursor on the hand: moves over the hand focus, a submit plays the focused entry.
class PlayerThinkingHandAction::HandMenuState final : public MenuState {
public:
    HandMenuState(BattleActionContext& context, PlayerThinkingHandAction& thinkingHandAction)
        : m_context(&context), m_thinkingHandAction(&thinkingHandAction) {}

    void Entry(MenuStateManager& manager, bool fromPointer) override;
    void Exit(MenuStateManager& manager) override;
    bool ReentersUnheard() const override;
    bool TakesKeysFromPointer() const override { return true; }
    Engine::Task<InputResultStatus> TriggerUpAsync(MenuStateManager& manager) override;
    Engine::Task<> TriggerLeftAsync(MenuStateManager& manager) override;
    Engine::Task<> TriggerRightAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerSubmitAsync(MenuStateManager& manager) override;
    // The submit of a message: its status when it answers at once (AfterSubmit still to be applied),
    // else none, with `reply` taken into the one frame that plays on and answers through it.
    std::optional<InputResultStatus> Submit(MenuStateManager& manager, BattleInputData::StatusReply& reply);
    int GetSpecialCardIndexById(const std::string& id) const;

private:
    using Started = std::variant<InputResultStatus, Engine::Task<InputResultStatus>>;
    // The submit up to its first wait; a frame that goes on ends with `manager`'s AfterSubmit sent
    // through `reply` when a manager is given.
    Started Start(MenuStateManager* manager, BattleInputData::StatusReply* reply);
    Engine::Task<InputResultStatus> PlayCardAsync(Engine::Task<InputResultStatus> chosen, BattleCardPtr card,
                                                  BattleCardPtr confirming, CardChoiceAction* choice,
                                                  PlayerFocusHandCardAction* focus, MenuStateManager* manager,
                                                  BattleInputData::StatusReply reply);
    Engine::Task<InputResultStatus> PlaySpecialCardAsync(int index, MenuStateManager* manager,
                                                         BattleInputData::StatusReply reply);
    // After the choice's answer: the play's status, or the frame of a pause or reaction still to come
    // (which takes the reply, when there is one).
    Started AfterChoice(const BattleCardPtr& card, InputResultStatus result, CardChoiceAction& choice,
                        PlayerFocusHandCardAction& focus, MenuStateManager* manager,
                        BattleInputData::StatusReply* reply);
    Engine::Task<InputResultStatus> PauseAsync(MenuStateManager* manager, BattleInputData::StatusReply reply);
    Engine::Task<InputResultStatus> AwaitReactionAsync(Engine::Task<> reaction, MenuStateManager* manager,
                                                       BattleInputData::StatusReply reply);

    BattleActionContext* m_context;
    PlayerThinkingHandAction* m_thinkingHandAction;
};

// The cursor on the enemies' status panels: up and down walk the living enemies in spawn order and
// leave past either end. Selecting a panel names the enemy to the status views and the camera.
class PlayerThinkingHandAction::EnemyStatusMenuState final : public MenuState {
public:
    EnemyStatusMenuState(BattleActionContext& context, PlayerThinkingHandAction& thinkingHandAction)
        : m_context(&context), m_thinkingHandAction(&thinkingHandAction) {}

    Engine::Observable<TokenOperator::Token*> OnBaseTimelineExecuteAsObservable() const {
        return m_onBaseTimelineExecute.AsObservable();
    }
    // Presets for the next entry.
    void ForceTopSelectedTokenStatus();
    void ForceBottomSelectedTokenStatus();
    void ForceReselectedTokenStatus() { m_forceSelectedEnemy = m_currentEnemy; }
    void ForceSelectedTokenStatus(TokenOperator::Enemy* enemy) { m_forceSelectedEnemy = enemy; }
    TokenOperator::Enemy* CurrentEnemy() const { return m_currentEnemy; }

    void Entry(MenuStateManager& manager, bool fromPointer) override;
    void BeforeKeysReturn() override { ForceReselectedTokenStatus(); }
    void Exit(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerUpAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerDownAsync(MenuStateManager& manager) override;
    Engine::Task<> TriggerLeftAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerCancelAsync(MenuStateManager& manager) override;

    Engine::Subject<TokenOperator::Token*> m_onBaseTimelineExecute;
    // The enemy the next entry selects; emptied by that entry.
    TokenOperator::Enemy* m_forceSelectedEnemy = nullptr;

private:
    void Select(TokenOperator::Enemy* enemy, bool fromPointer);

    BattleActionContext* m_context;
    PlayerThinkingHandAction* m_thinkingHandAction;
    TokenOperator::Enemy* m_currentEnemy = nullptr;
};

// The cursor on the partner's status panel.
class PlayerThinkingHandAction::PartnerStatusMenuState final : public MenuState {
public:
    PartnerStatusMenuState(BattleActionContext& context, PlayerThinkingHandAction& thinkingHandAction)
        : m_context(&context), m_thinkingHandAction(&thinkingHandAction) {}

    Engine::Observable<TokenOperator::Token*> OnBaseTimelineExecuteAsObservable() const {
        return m_onBaseTimelineExecute.AsObservable();
    }
    void Entry(MenuStateManager& manager, bool fromPointer) override;
    void Exit(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerUpAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerDownAsync(MenuStateManager& manager) override;
    Engine::Task<> TriggerRightAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerCancelAsync(MenuStateManager& manager) override;

    Engine::Subject<TokenOperator::Token*> m_onBaseTimelineExecute;

private:
    BattleActionContext* m_context;
    PlayerThinkingHandAction* m_thinkingHandAction;
};

// The cursor on the charm tree: a submit opens the charm window of the in-run menu.
class PlayerThinkingHandAction::CharmMenuState final : public MenuState {
public:
    explicit CharmMenuState(PlayerThinkingHandAction& thinkingHandAction) : m_thinkingHandAction(&thinkingHandAction) {}

    void Entry(MenuStateManager& manager, bool fromPointer) override;
    void Exit(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerSubmitAsync(MenuStateManager& manager) override;
    Engine::Task<> TriggerRightAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerDownAsync(MenuStateManager& manager) override;
    Engine::Task<> TriggerLeftAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerCancelAsync(MenuStateManager& manager) override;

private:
    PlayerThinkingHandAction* m_thinkingHandAction;
};

// The cursor on the special-card panel: a submit opens the special-card use.
class PlayerThinkingHandAction::SpecialCardPanelMenuState final : public MenuState {
public:
    SpecialCardPanelMenuState(BattleActionContext& context, PlayerThinkingHandAction& thinkingHandAction)
        : m_context(&context), m_thinkingHandAction(&thinkingHandAction) {}

    Engine::Task<InputResultStatus> ShowSpecialCardAsync(MenuStateManager& manager, int selectIndex);
    void Entry(MenuStateManager& manager, bool fromPointer) override;
    void Exit(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerSubmitAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerDownAsync(MenuStateManager& manager) override;
    Engine::Task<> TriggerLeftAsync(MenuStateManager& manager) override;
    Engine::Task<> TriggerRightAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerCancelAsync(MenuStateManager& manager) override;

private:
    BattleActionContext* m_context;
    PlayerThinkingHandAction* m_thinkingHandAction;
};

// The cursor on the turn-end button: a submit ends the turn.
class PlayerThinkingHandAction::TurnEndButtonState final : public MenuState {
public:
    TurnEndButtonState(BattleActionContext& context, PlayerThinkingHandAction& thinkingHandAction)
        : m_context(&context), m_thinkingHandAction(&thinkingHandAction) {}

    void Entry(MenuStateManager& manager, bool fromPointer) override;
    void Exit(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerSubmitAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerUpAsync(MenuStateManager& manager) override;
    Engine::Task<> TriggerLeftAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerCancelAsync(MenuStateManager& manager) override;

private:
    BattleActionContext* m_context;
    PlayerThinkingHandAction* m_thinkingHandAction;
};

}  // namespace Zelt::App::Battle
