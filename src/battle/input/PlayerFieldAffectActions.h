#pragma once
// A played card's target choice (an enemy chosen by the player) and its confirmation (no input).
// Both play the card through the card use; the target is the enemy focus, the card the hand focus.

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "battle/input/PlayerThinkingActionBase.h"
#include "battle/input/UIInputMessage.h"

namespace Zelt::App::Battle {

class IToken;
namespace TokenOperator {
class Enemy;
}  // namespace TokenOperator

class PlayerThinkingFieldAffectAction final : public PlayerThinkingActionBase<PlayerThinkingFieldAffectAction> {
public:
    using SelectedTokenEvent = std::tuple<IToken*, BattleCardPtr>;
    using SelectedEnemyEvent = std::tuple<TokenOperator::Token*, bool>;

    PlayerThinkingFieldAffectAction(BattleActionContext& context, Battle::BattleInputData& battleInputData);
    ~PlayerThinkingFieldAffectAction() override;

    Engine::Task<InputResultStatus> ExecuteAsync();
    bool AnyShieldingEnemy() const { return !m_shieldingList.empty(); }

    Engine::Observable<SelectedTokenEvent> OnSelectedTokenAsObservable() const { return m_onSelectedToken.AsObservable(); }
    Engine::Observable<SelectedEnemyEvent> OnSelectedEnemyAsObservable() const { return m_onSelectedEnemy.AsObservable(); }

private:
    Engine::Task<InputResultStatus> OnTriggerUp();
    Engine::Task<InputResultStatus> OnTriggerDown();
    Engine::Task<> OnTriggerLeft();
    Engine::Task<> OnTriggerRight();
    Engine::Task<InputResultStatus> OnTriggerSubmit();
    // OnTriggerSubmit in two steps: the card use's task (or Retry at once), then its result mapped.
    Engine::Task<InputResultStatus> StartSubmit();
    static InputResultStatus AfterSubmit(InputResultStatus result);
    Engine::Task<InputResultStatus> OnTriggerCancel();
    void SelectPrevTarget();
    void MoveNextTarget();
    void AffectTargetSelectionEntry();
    void AffectTargetSelectionExit();

    std::vector<TokenOperator::Enemy*> m_shieldingList;
    Engine::Subject<SelectedTokenEvent> m_onSelectedToken;
    Engine::Subject<SelectedEnemyEvent> m_onSelectedEnemy;
    class EnemyFocusFollower;
    std::shared_ptr<EnemyFocusFollower> m_enemyFocusFollower;
    bool m_choosing = false;
};

class PlayerConfirmFieldAffectAction final : public PlayerThinkingActionBase<PlayerConfirmFieldAffectAction> {
public:
    using SelectedTokenEvent = std::tuple<IToken*, BattleCardPtr>;

    PlayerConfirmFieldAffectAction(BattleActionContext& context, Battle::BattleInputData& battleInputData);

    Engine::Task<InputResultStatus> ExecuteAsync();
    // ExecuteAsync in two steps, for a caller that awaits in its own task: the first use of the
    // focused card (`trying` names it; none when the answer came at once); then, once that has ended,
    // Settle with its result: none when it is the answer, else the task of the further tries.
    Engine::Task<InputResultStatus> StartAsync(BattleCardPtr& trying);
    std::optional<Engine::Task<InputResultStatus>> Settle(BattleCardPtr trying, InputResultStatus result);
    Engine::Task<InputResultStatus> OnTriggerSubmit();
    Engine::Observable<SelectedTokenEvent> OnSelectedTokenAsObservable() const { return m_onSelectedToken.AsObservable(); }

    // The card use refuses a card only for its energy, which the card choice checked; a play that keeps
    // being refused stops after this many tries.
    static constexpr int k_maxRetries = 8;

private:
    Engine::Task<InputResultStatus> RetryAsync(BattleCardPtr card);

    Engine::Subject<SelectedTokenEvent> m_onSelectedToken;
};

}  // namespace Zelt::App::Battle
