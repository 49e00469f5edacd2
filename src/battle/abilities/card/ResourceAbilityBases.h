#pragma once
// The typed bases for status effects on combatants, ability draws, energy and made cards.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
int ConvertToDrawNum(const Mst::Class::CardAbility& cardAbility);
// EffectValue cards on behalf of the card with guid (empty for a special card), then a pause.
Engine::Task<> OnDrawTask(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility, std::string guid,
                          Engine::CancellationToken ct);
}  // namespace DrawAbility

namespace EnergyAbility {
int ConvertToEnergy(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility);
void OnAddEnergy(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility);
}  // namespace EnergyAbility

enum class ToMovePointType : std::int32_t;

namespace CardMakeAbility {
constexpr int k_makeCardLevel = 1;
// No cost override: a made card keeps its own cost.
constexpr int k_makeCardCost = -1;
constexpr float k_afterMakeSec = 0.2f;
// EffectValue split at commas, empty entries dropped, entries kept as written.
std::vector<std::string> SplitCardIDs(const Mst::Class::CardAbility& cardAbility);
// Every ID once at the base level, all started together, then a pause; nothing once the battle is decided.
Engine::Task<> MakeCardTask(BattleActionContext& context, std::vector<std::string> cardIDs,
                            ToMovePointType movePointType, Engine::CancellationToken ct, bool isShuffle);
// num makes of one ID at a level, all started together, then a pause.
Engine::Task<> MakeCardTask(BattleActionContext& context, std::string cardID, int level, int num,
                            ToMovePointType movePointType, Engine::CancellationToken ct, bool isShuffle);
}  // namespace CardMakeAbility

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

private:
    static int ConvertToDrawNum(const Mst::Class::CardAbility& cardAbility) {
        return DrawAbility::ConvertToDrawNum(cardAbility);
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

// Makes new cards into a pile; the concrete class fixes its own type.
template <class T>
class CardMakeAbilityBase : public CardAbilityActionBaseOf<T> {
protected:
    static constexpr int k_makeCardLevel = CardMakeAbility::k_makeCardLevel;
    static constexpr int k_makeCardCost = CardMakeAbility::k_makeCardCost;

    explicit CardMakeAbilityBase(CardAbilityContainer& container) : CardAbilityActionBaseOf<T>(container) {}

    std::vector<std::string> SplitCardIDs(const Mst::Class::CardAbility& cardAbility) const {
        return CardMakeAbility::SplitCardIDs(cardAbility);
    }
    static Engine::Task<> MakeCardTask(BattleActionContext& context, std::vector<std::string> cardIDs,
                                       ToMovePointType movePointType, Engine::CancellationToken ct,
                                       bool isShuffle = false) {
        return CardMakeAbility::MakeCardTask(context, std::move(cardIDs), movePointType, std::move(ct), isShuffle);
    }
    static Engine::Task<> MakeCardTask(BattleActionContext& context, std::string cardID, int level, int num,
                                       ToMovePointType movePointType, Engine::CancellationToken ct,
                                       bool isShuffle = false) {
        return CardMakeAbility::MakeCardTask(context, std::move(cardID), level, num, movePointType, std::move(ct),
                                             isShuffle);
    }
};

}  // namespace Zelt::App::Battle
