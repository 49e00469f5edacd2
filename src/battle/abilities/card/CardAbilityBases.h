#pragma once
// The filing of a concrete ability and the typed damage bases: damage by target, damage of a given
// amount to a random enemy, and health loss of the partner past every status effect.

#include <memory>
#include <string>
#include <vector>

#include "battle/flow/CardAbilityActionBase.h"
#include "battle/flow/BattleCard.h"
#include "core/util/TypeName.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"

namespace Zelt::App::Battle {

namespace TokenOperator {
class Token;
}
class DamageResult;

template <class T>
CardAbilityActionBaseOf<T>::CardAbilityActionBaseOf(CardAbilityContainer& container) {
    container.AddCardAbility(T::k_abilityCondition, this, ZeltKit::TypeFullName<T>());
}

// The field's enemies as the abilities see them (slot order), until the enemy group answers itself.
namespace FieldEnemies {
std::vector<TokenOperator::Token*> AliveEnemies(BattleActionContext& context);
// One living enemy drawn uniformly from the battle's generator; false when none lives.
bool TryGetRandomAliveEnemy(BattleActionContext& context, TokenOperator::Token*& enemy);
}  // namespace FieldEnemies

// Small pieces the lasting abilities share.
namespace AbilityParts {
bool HasPersonality(const BattleCardPtr& card, const std::string& personality);
// Queues the partner's reaction when the record names a target reaction group to play it with; true
// when queued. Without a group nothing is queued: the reaction would wait for someone else's batch.
bool QueuePartnerReaction(BattleActionContext& context, const Mst::Class::CardAbility& record);
// Plays the queued reactions with the group's timeline.
Engine::Task<> PlayQueuedReactions(BattleActionContext& context, std::string reactionGroupID);
// The enemy in the focused slot, dead or alive, has announced an action that damages the partner.
bool FocusedEnemyIntendsDamage(BattleActionContext& context);
// A slot that ends with the battle at the latest.
std::shared_ptr<Engine::SerialDisposable> BattleSlot(BattleActionContext& context);
// The player's turn ends; a stream that never fires when the battle has no such action.
Engine::Observable<Engine::Unit> PlayerTurnEnd(BattleActionContext& context);
}  // namespace AbilityParts

// Whole-hand moves shared by the abilities that empty the hand.
namespace HandCards {
// Takes the cards off the hand, one after another, each onto the discard pile when the battle has that move.
Engine::Task<> SendToCemeteryTask(BattleActionContext& context, std::vector<BattleCardPtr> cards);
}  // namespace HandCards

// The shared work of the damage bases, whatever the concrete class.
namespace DamageAbility {
using Target = Mst::Class::CardAbility::CardAbilityTarget;
using ReactionPtr = std::shared_ptr<CardAbilityReactionData>;

Engine::Task<> OnDamageTask(BattleActionContext& context, ReactionPtr reactionData, BattleCardPtr card,
                            CardAbilityRecordPtr cardAbility, Target target, int executeCount);
Engine::Task<> DamagedPlayerTask(BattleActionContext& context, ReactionPtr reactionData, BattleCardPtr card,
                                 CardAbilityRecordPtr cardAbility);
Engine::Task<> DamagedSingleEnemyTask(BattleActionContext& context, ReactionPtr reactionData, BattleCardPtr card,
                                      CardAbilityRecordPtr cardAbility);
Engine::Task<> DamagedRandomEnemyTask(BattleActionContext& context, ReactionPtr reactionData, BattleCardPtr card,
                                      CardAbilityRecordPtr cardAbility);
Engine::Task<> DamagedMultipleEnemyTask(BattleActionContext& context, ReactionPtr reactionData, BattleCardPtr card,
                                        bool isRepeat, CardAbilityRecordPtr cardAbility);
std::shared_ptr<DamageResult> CreateDamageResult(BattleCardData* card, const Mst::Class::CardAbility& cardAbility,
                                                 TokenOperator::Token* attackedToken);
std::string GetTargetReactionGroupID(const BattleCardData* card, const Mst::Class::CardAbility& cardAbility,
                                     const CardAbilityReactionData* reactionData);

Engine::Task<> AssignmentDamageTask(BattleActionContext& context, int damage, std::string reactionGroupID,
                                    BattleCardPtr card, const Mst::Class::CardAbility& cardAbility);
void ReduceHP(BattleActionContext& context, int reduceValue);
}  // namespace DamageAbility

// Damage records: the card's attack power (or the record's value) on the record's target.
template <class T>
class DamageCardAbilityBase : public CardAbilityActionBaseOf<T> {
public:
    using typename CardAbilityActionBase::Type;
    Type AbilityType() const final { return Type::Damage; }

protected:
    using Target = Mst::Class::CardAbility::CardAbilityTarget;
    DamageCardAbilityBase(BattleActionContext& context, CardAbilityContainer& container)
        : CardAbilityActionBaseOf<T>(container), m_context(context) {
        static_assert(T::k_abilityType == Type::Damage, "the damage base fixes the type");
    }

    Engine::Task<> OnDamageTask(std::shared_ptr<CardAbilityReactionData> reactionData, BattleCardPtr card,
                                CardAbilityRecordPtr cardAbility, Target target, int executeCount) {
        return DamageAbility::OnDamageTask(m_context, std::move(reactionData), std::move(card),
                                           std::move(cardAbility), target, executeCount);
    }
    static std::shared_ptr<DamageResult> CreateDamageResult(BattleCardData* card,
                                                            const Mst::Class::CardAbility& cardAbility,
                                                            TokenOperator::Token* attackedToken) {
        return DamageAbility::CreateDamageResult(card, cardAbility, attackedToken);
    }
    static std::string GetTargetReactionGroupID(const BattleCardData* card, const Mst::Class::CardAbility& cardAbility,
                                                const CardAbilityReactionData* reactionData) {
        return DamageAbility::GetTargetReactionGroupID(card, cardAbility, reactionData);
    }

    BattleActionContext& m_context;
};

// A worked-out amount to one random enemy; only for records aimed at a random enemy.
template <class T>
class AssignmentDamageCardAbilityBase : public CardAbilityActionBaseOf<T> {
protected:
    explicit AssignmentDamageCardAbilityBase(CardAbilityContainer& container)
        : CardAbilityActionBaseOf<T>(container) {}
    Engine::Task<> OnDamageTask(BattleActionContext& context, int damage, std::string reactionGroupID,
                                BattleCardPtr card, const Mst::Class::CardAbility& cardAbility) {
        return DamageAbility::AssignmentDamageTask(context, damage, std::move(reactionGroupID), std::move(card),
                                                   cardAbility);
    }
};

// Health loss of the partner: no status effect, suppression, reaction or defeat step.
template <class T>
class ReduceHPCardAbilityBase : public CardAbilityActionBaseOf<T> {
protected:
    explicit ReduceHPCardAbilityBase(CardAbilityContainer& container) : CardAbilityActionBaseOf<T>(container) {}
    static void OnReduce(BattleActionContext& context, int reduceValue) {
        DamageAbility::ReduceHP(context, reduceValue);
    }
};

}  // namespace Zelt::App::Battle
