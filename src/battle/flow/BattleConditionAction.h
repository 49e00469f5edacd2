#pragma once
// Whether the battle still runs, is won or is lost: derived afresh from the registered win and loss
// conditions each time it is asked, never stored.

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
};

using ConditionPtr = std::shared_ptr<const IConditionData>;

// Won once every enemy that had to be beaten (alive with the clear flag when this was built) is dead
// or gone; without such enemies, once every field slot is empty or holds a dead enemy.
class EnemyGroupDestroyConditionData final : public IConditionData {
public:
    explicit EnemyGroupDestroyConditionData(BattleActionContext& context);
    bool IsValid() const override;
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

private:
    BattleActionContext* m_context;
};

class TokenDeathConditionData final : public IConditionData {
public:
    explicit TokenDeathConditionData(const TokenOperator::Token& token) : m_token(&token) {}
    bool IsValid() const override;

private:
    const TokenOperator::Token* m_token;
};

class BattleConditionAction final : public IAction<BattleActionContext> {
public:
    void SetGameClearCondition(std::vector<ConditionPtr> conditions);
    void SetGameOverCondition(std::vector<ConditionPtr> conditions);
    void SetForceCondition(BattleResultStatus status) { m_resultStatus = status; }

    // A win outranks a loss when both hold at once.
    BattleResultStatus CurrentBattleResultStatus() const;
    bool IsBattleEnd() const { return CurrentBattleResultStatus() != BattleResultStatus::GameLooped; }
    bool IsGameClear() const { return CurrentBattleResultStatus() == BattleResultStatus::GameClear; }
    bool IsGameOver() const { return CurrentBattleResultStatus() == BattleResultStatus::GameOver; }

private:
    static bool AnyHolds(const std::vector<ConditionPtr>& conditions);

    std::vector<ConditionPtr> m_gameClearConditions;
    std::vector<ConditionPtr> m_gameOverConditions;
    // Both lists set: until then the battle counts as running.
    bool m_hasClear = false;
    bool m_hasOver = false;
    BattleResultStatus m_resultStatus = BattleResultStatus::Invalid;
};

ZELT_ENUM_NAMES(BattleResultStatus, (Invalid, 0)(GameLooped)(GameClear)(GameOver));

}  // namespace Zelt::App::Battle
