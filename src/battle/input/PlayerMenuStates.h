#pragma once
// The six menus of the player's turn.

#include <string>

#include "battle/input/PlayerThinkingHandAction.h"

namespace Zelt::App::Battle {

// The cursor on the hand: moves over the hand focus, a submit plays the focused entry.
class PlayerThinkingHandAction::HandMenuState final : public MenuState {
public:
    HandMenuState(BattleActionContext& context, PlayerThinkingHandAction& thinkingHandAction)
        : m_context(&context), m_thinkingHandAction(&thinkingHandAction) {}

    void Entry(MenuStateManager& manager, bool fromPointer) override;
    void Exit(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerUpAsync(MenuStateManager& manager) override;
    Engine::Task<> TriggerLeftAsync(MenuStateManager& manager) override;
    Engine::Task<> TriggerRightAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerSubmitAsync(MenuStateManager& manager) override;
    int GetSpecialCardIndexById(const std::string& id) const;

private:
    BattleActionContext* m_context;
    PlayerThinkingHandAction* m_thinkingHandAction;
};

// The status panels and the charm tree have their own menus; until those exist these keep only the
// way back to the hand, so the cursor can never be stranded there.
class PlayerThinkingHandAction::EnemyStatusMenuState final : public MenuState {
public:
    EnemyStatusMenuState(BattleActionContext& context, PlayerThinkingHandAction& thinkingHandAction)
        : m_context(&context), m_thinkingHandAction(&thinkingHandAction) {}
    Engine::Task<InputResultStatus> TriggerDownAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerCancelAsync(MenuStateManager& manager) override;
    void ForceTopSelectedTokenStatus() { m_forceSelectedEnemy = nullptr; }

    TokenOperator::Enemy* m_forceSelectedEnemy = nullptr;
    Engine::Subject<TokenOperator::Token*> m_onBaseTimelineExecute;

private:
    BattleActionContext* m_context;
    PlayerThinkingHandAction* m_thinkingHandAction;
};

class PlayerThinkingHandAction::PartnerStatusMenuState final : public MenuState {
public:
    PartnerStatusMenuState(BattleActionContext& context, PlayerThinkingHandAction& thinkingHandAction)
        : m_context(&context), m_thinkingHandAction(&thinkingHandAction) {}
    Engine::Task<InputResultStatus> TriggerDownAsync(MenuStateManager& manager) override;
    Engine::Task<InputResultStatus> TriggerCancelAsync(MenuStateManager& manager) override;

    Engine::Subject<TokenOperator::Token*> m_onBaseTimelineExecute;

private:
    BattleActionContext* m_context;
    PlayerThinkingHandAction* m_thinkingHandAction;
};

class PlayerThinkingHandAction::CharmMenuState final : public MenuState {
public:
    explicit CharmMenuState(PlayerThinkingHandAction& thinkingHandAction) : m_thinkingHandAction(&thinkingHandAction) {}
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
