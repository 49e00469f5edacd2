#pragma once
// The typed bases for status effects on combatants, ability draws and energy.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle {

namespace BuffAbility {
// The record's buff on the record's target; nothing once the battle is decided.
Engine::Task<> OnBuffTask(BattleActionContext& context, BattleCardPtr card, CardAbilityRecordPtr cardAbility);
// Only a card whose every record is a buff or debuff presents its applications.
bool IsOnlyBuffAbility(const BattleCardData* card);
}  // namespace BuffAbility

namespace DrawAbility {
constexpr float k_drawIntervalSec = 0.1f;
constexpr float k_afterDrawSec = 0.2f;
// EffectValue cards on behalf of the card with guid (empty for a special card), then a pause.
Engine::Task<> OnDrawTask(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility, std::string guid,
                          Engine::CancellationToken ct);
}  // namespace DrawAbility

namespace EnergyAbility {
int ConvertToEnergy(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility);
void OnAddEnergy(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility);
}  // namespace EnergyAbility

template <class T>
class BuffDebuffCardAbilityBase : public CardAbilityActionBaseOf<T> {
public:
    using typename CardAbilityActionBase::Type;
    Type AbilityType() const final { return Type::BuffDebuff; }

protected:
    explicit BuffDebuffCardAbilityBase(CardAbilityContainer& container) : CardAbilityActionBaseOf<T>(container) {
        static_assert(T::k_abilityType == Type::BuffDebuff, "the base fixes the type");
    }
    static Engine::Task<> OnBuffTask(BattleActionContext& context, BattleCardPtr card, CardAbilityRecordPtr cardAbility) {
        return BuffAbility::OnBuffTask(context, std::move(card), std::move(cardAbility));
    }
};

template <class T>
class DrawCardAbilityBase : public CardAbilityActionBaseOf<T> {
public:
    using typename CardAbilityActionBase::Type;
    Type AbilityType() const final { return Type::Draw; }

protected:
    explicit DrawCardAbilityBase(CardAbilityContainer& container) : CardAbilityActionBaseOf<T>(container) {
        static_assert(T::k_abilityType == Type::Draw, "the base fixes the type");
    }
    static Engine::Task<> OnDrawTask(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility,
                                     std::string guid, Engine::CancellationToken ct) {
        return DrawAbility::OnDrawTask(context, cardAbility, std::move(guid), std::move(ct));
    }
};

template <class T>
class AddEnergyCardAbilityBase : public CardAbilityActionBaseOf<T> {
public:
    using typename CardAbilityActionBase::Type;
    Type AbilityType() const final { return Type::AddEnergy; }

protected:
    explicit AddEnergyCardAbilityBase(CardAbilityContainer& container) : CardAbilityActionBaseOf<T>(container) {
        static_assert(T::k_abilityType == Type::AddEnergy, "the base fixes the type");
    }
    static int ConvertToEnergy(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility) {
        return EnergyAbility::ConvertToEnergy(context, cardAbility);
    }
    static void OnAddEnergy(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility) {
        EnergyAbility::OnAddEnergy(context, cardAbility);
    }
};

}  // namespace Zelt::App::Battle
