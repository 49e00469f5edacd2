#pragma once
// Whether the battle still runs, is won or is lost: derived from the registered win and loss
// conditions when asked. When every condition reads only the battle's state, the answer is kept until
// that state changes (BattleStateStamp); any other condition is read at every ask.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/flow/IAction.h"
#include "engine/text/EnumNames.h"

namespace Zelt::App::Battle {

class BattleActionContext;
namespace TokenOperator {
class Token;
}

enum class BattleResultStatus : std::int32_t { Invalid = 0, GameLooped = 1, GameClear = 2, GameOver = 3 };

class IConditionData {
public:
    virtual ~IConditionData() = default;
    // The condition holds now.
    virtual bool IsValid() const = 0;
    // IsValid reads nothing but what BattleStateStamp counts, and has no effect.
    virtual bool FollowsBattleState() const { return false; }
};

using ConditionPtr = std::shared_ptr<const IConditionData>;

// Won once every enemy that had to be beaten (alive with the clear flag when this was built) is dead
// or gone; without such enemies, once every field slot is empty or holds a dead enemy.
class EnemyGroupDestroyConditionData final : public IConditionData {
public:
    explicit EnemyGroupDestroyConditionData(BattleActionContext& context);
    bool IsValid() const override;
    bool FollowsBattleState() const override { return true; }
    const std::vector<std::string>& TargetGuids() const { return m_targetGuids; }

private:
    BattleActionContext* m_context;
    std::vector<std::string> m_targetGuids;
};

// Lost once no card of the deck, hand and discard pile can be played (also when all three are empty).
class CardGroupZeroDefeatConditionData final : public IConditionData {
public:
    explicit CardGroupZeroDefeatConditionData(BattleActionContext& context) : m_context(&context) {}
    bool IsValid() const override;
    bool FollowsBattleState() const override { return true; }

private:
    BattleActionContext* m_context;
};

class TokenDeathConditionData final : public IConditionData {
public:
    explicit TokenDeathConditionData(const TokenOperator::Token& token) : m_token(&token) {}
    bool IsValid() const override;
    bool FollowsBattleState() const override { return true; }

private:
    const TokenOperator::Token* m_token;
};

class BattleConditionAction final : public IAction<BattleActionContext> {
public:
    void SetGameClearCondition(std::vector<ConditionPtr> conditions);
    void SetGameOverCondition(std::vector<ConditionPtr> conditions);
    void SetForceCondition(BattleResultStatus status) {
        m_resultStatus = status;
        m_keptAt = 0;
    }

    // A win outranks a loss when both hold at once.
    BattleResultStatus CurrentBattleResultStatus() const;
    bool IsBattleEnd() const { return CurrentBattleResultStatus() != BattleResultStatus::GameLooped; }
    bool IsGameClear() const { return CurrentBattleResultStatus() == BattleResultStatus::GameClear; }
    bool IsGameOver() const { return CurrentBattleResultStatus() == BattleResultStatus::GameOver; }

private:
    static bool AnyHolds(const std::vector<ConditionPtr>& conditions);
    BattleResultStatus Evaluate() const;
    void OnConditionsChanged();

    std::vector<ConditionPtr> m_gameClearConditions;
    std::vector<ConditionPtr> m_gameOverConditions;
    // Both lists set: until then the battle counts as running.
    bool m_hasClear = false;
    bool m_hasOver = false;
    BattleResultStatus m_resultStatus = BattleResultStatus::Invalid;
    // Every condition follows the battle state: the answer may be kept.
    bool m_keepable = false;
    // The kept answer and the stamp it was found at (0: none).
    mutable BattleResultStatus m_kept = BattleResultStatus::Invalid;
    mutable std::uint64_t m_keptAt = 0;
};

ZELT_ENUM_NAMES(BattleResultStatus, (Invalid, 0)(GameLooped)(GameClear)(GameOver));

}  // namespace Zelt::App::Battle
