#pragma once
// Buff and debuff records of a played card: at once, after a check, at the next turn start, after
// every later use, at every turn end, or before every use of a card with a personality.

#include "battle/abilities/card/ResourceAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingBuffDebuffCardAbility final : public BuffDebuffCardAbilityBase<UsingBuffDebuffCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::BuffDebuff;

    explicit UsingBuffDebuffCardAbility(CardAbilityContainer& container) : BuffDebuffCardAbilityBase(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

private:
    static void OnBuffNextTurn(BattleActionContext& context, BattleCardPtr card, CardAbilityRecordPtr record);
    static void OnBuffEveryCardUsing(BattleActionContext& context, BattleCardPtr card, CardAbilityRecordPtr record);
    static void OnBuffEveryPlayerTurnEnd(BattleActionContext& context, BattleCardPtr card, CardAbilityRecordPtr record);
    void OnBuffBeforePersonalityUsing(BattleActionContext& context, BattleCardPtr card, CardAbilityRecordPtr record,
                                      std::shared_ptr<CardAbilityReactionData> reactionData);
    Engine::Task<> ReactionThenBuff(BattleActionContext& context, BattleCardPtr card, CardAbilityRecordPtr record,
                                    std::shared_ptr<CardAbilityReactionData> reactionData);
};

// Draw records of a played card: at once, only after a draw of a category, or before every use of a
// card with a personality.
class UsingDrawCardAbility final : public DrawCardAbilityBase<UsingDrawCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::Draw;

    explicit UsingDrawCardAbility(CardAbilityContainer& container) : DrawCardAbilityBase(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

private:
    static Engine::Task<> OnCardCategoryMatchDrawTask(BattleActionContext& context, CardAbilityRecordPtr cardAbility,
                                                      std::string guid, bool hasCard, Engine::CancellationToken ct);
    void OnBeforePersonalityUsingDraw(BattleActionContext& context, CardAbilityRecordPtr cardAbility, std::string guid,
                                      Engine::CancellationToken ct, std::shared_ptr<CardAbilityReactionData> reactionData);
    Engine::Task<> ReactionThenDraw(BattleActionContext& context, CardAbilityRecordPtr cardAbility, std::string guid,
                                    Engine::CancellationToken ct, std::shared_ptr<CardAbilityReactionData> reactionData);
};

}  // namespace Zelt::App::Battle::CardAbility
