/*
 * Declares one final class for each trigger and type pair handled here; the classes differ mainly
 * in that pair and in the base they build on. The buff and energy classes inherit the helper that
 * does the work, while the attack change and the exclusion use the plain action base and do their
 * own. Each constructor hands the container to its base, and the work is entered through the
 * single override that the macro declares.
 */
#pragma once
// Records that fire when their own card moves: made, added to the hand, drawn, discarded by an effect.

#include "battle/abilities/card/ResourceAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

// Declares the run override without a closing semicolon, which each use supplies. Because of the
// override keyword, a change to the base signature stops the build here until the macro and the
// definitions follow it.
#define ZELT_CARD_ABILITY_RUN                                                                                    \
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,          \
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,      \
                                            int executeCount,                                                    \
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override

class CardMakeSelfAttackChangeCardAbility final : public CardAbilityActionBaseOf<CardMakeSelfAttackChangeCardAbility> {
public:
    // This pair is the class's identity among the abilities; no two classes in this header share
    // both values.
    static constexpr Condition k_abilityCondition = Condition::CardMakeSelf;
    static constexpr Type k_abilityType = Type::AttackChange;

    explicit CardMakeSelfAttackChangeCardAbility(CardAbilityContainer& container);
    ZELT_CARD_ABILITY_RUN;
    // The owned deck cards whose master card carries the personality, read from the save now.
    int CountInitialDeckPersonality(const BattleActionContext& context, std::string_view personality) const;

private:
    // Turns the record into the final number to add, counting the deck only when the record's
    // reference asks for it.
    int ConvertToAttackPower(const BattleActionContext& context, const Mst::Class::CardAbility& cardAbility) const;
    void OnAttackChange(const BattleActionContext& context, BattleCardData& card,
                        const Mst::Class::CardAbility& cardAbility) const;
};

class AddToHandSelfBuffDebuffCardAbility final : public BuffDebuffCardAbilityBase<AddToHandSelfBuffDebuffCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::AddToHandSelf;
    static constexpr Type k_abilityType = Type::BuffDebuff;
    explicit AddToHandSelfBuffDebuffCardAbility(CardAbilityContainer& container) : BuffDebuffCardAbilityBase(container) {}
    ZELT_CARD_ABILITY_RUN;
};

// Shares its trigger with DrawSelfBuffDebuffCardAbility; only the type tells the two apart.
class DrawSelfAddEnergyCardAbility final : public AddEnergyCardAbilityBase<DrawSelfAddEnergyCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::DrawSelf;
    static constexpr Type k_abilityType = Type::AddEnergy;
    explicit DrawSelfAddEnergyCardAbility(CardAbilityContainer& container) : AddEnergyCardAbilityBase(container) {}
    ZELT_CARD_ABILITY_RUN;
};

class DrawSelfBuffDebuffCardAbility final : public BuffDebuffCardAbilityBase<DrawSelfBuffDebuffCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::DrawSelf;
    static constexpr Type k_abilityType = Type::BuffDebuff;
    explicit DrawSelfBuffDebuffCardAbility(CardAbilityContainer& container) : BuffDebuffCardAbilityBase(container) {}
    ZELT_CARD_ABILITY_RUN;
};

// Acts later than its trigger, because the buff waits in the card-using action's stack.
// DumpSelfRemoveCardAbility has the same trigger but moves the card during its run, so a card with
// both records can already be excluded when its buff is applied.
class DumpSelfBuffDebuffCardAbility final : public BuffDebuffCardAbilityBase<DumpSelfBuffDebuffCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::DumpSelf;
    static constexpr Type k_abilityType = Type::BuffDebuff;
    explicit DumpSelfBuffDebuffCardAbility(CardAbilityContainer& container) : BuffDebuffCardAbilityBase(container) {}
    ZELT_CARD_ABILITY_RUN;
};

class DumpSelfRemoveCardAbility final : public CardAbilityActionBaseOf<DumpSelfRemoveCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::DumpSelf;
    static constexpr Type k_abilityType = Type::Exclude;
    explicit DumpSelfRemoveCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    ZELT_CARD_ABILITY_RUN;
};

}  // namespace Zelt::App::Battle::CardAbility
