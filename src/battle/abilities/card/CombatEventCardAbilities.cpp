/*
 * Runs the effects of records that react to damage, kills and status effects. The two enemy-damage
 * abilities depend on the enemy stored in them beforehand and go on only if PassesEnemyBuffGate
 * accepts it; the kill abilities and the cost change work from their arguments alone.
 * BuffDebuffDamageCardAbility does nothing visible when run: it subscribes to the partner's status
 * effects, and the damage comes from that handler until the battle ends.
 */
#include "battle/abilities/card/CombatEventCardAbilities.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle::CardAbility {

using Secondary = Mst::Class::CardAbility::CardAbilitySecondaryCondition;
using Target = Mst::Class::CardAbility::CardAbilityTarget;
using BuffType = StatusAffects::BuffType;

bool PassesEnemyBuffGate(const TokenOperator::Token* damagedEnemy, const Mst::Class::CardAbility& cardAbility) {
    // The gate is closed by default: no enemy, a record with another secondary condition, or a
    // value that does not parse to a buff type all give false. A record without this condition
    // therefore never passes.
    if (!damagedEnemy || cardAbility.SecondaryCondition() != Secondary::EnemyBuffCondition) return false;
    const BuffType type = cardAbility.ParseSecondaryConditionValue(BuffType::InValid);
    if (type == BuffType::InValid) return false;
    return const_cast<TokenOperator::Token*>(damagedEnemy)->StatusAffect().HasAffect(type);
}

Engine::Task<> EnemyDamageSelfAddEnergyCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                             Engine::CancellationToken, BattleCardPtr,
                                                                             CardAbilityRecordPtr record, int,
                                                                             std::shared_ptr<CardAbilityReactionData>) {
    // Whoever starts the run must have called SetDamagedEnemy first; with the pointer still null
    // the gate fails and no energy is given.
    TokenOperator::Token* enemy = m_damagedEnemy;
    if (!record || !PassesEnemyBuffGate(enemy, *record)) co_return;
    context.Energy().TakeEnergy(record->EffectValueInt());
}

Engine::Task<> EnemyDamageSelfBuffDebuffCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                              Engine::CancellationToken,
                                                                              BattleCardPtr card,
                                                                              CardAbilityRecordPtr record, int,
                                                                              std::shared_ptr<CardAbilityReactionData>) {
    TokenOperator::Token* enemy = m_damagedEnemy;
    // The gate is decided once, before the buff starts, so a change of the stored enemy during the
    // await does not stop or repeat this buff.
    if (!record || !PassesEnemyBuffGate(enemy, *record)) co_return;
    auto buff = OnBuffTask(context, card, record);
    co_await buff;
}

Engine::Task<> EnemyKillSelfAddEnergyCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                           Engine::CancellationToken, BattleCardPtr,
                                                                           CardAbilityRecordPtr record, int,
                                                                           std::shared_ptr<CardAbilityReactionData>) {
    // No gate here: the kill itself is the whole condition, and a null record just gives nothing.
    if (record) context.Energy().TakeEnergy(record->EffectValueInt());
    co_return;
}

Engine::Task<> EnemyKillSelfMaxHPUpCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                         Engine::CancellationToken, BattleCardPtr,
                                                                         CardAbilityRecordPtr record, int,
                                                                         std::shared_ptr<CardAbilityReactionData>) {
    if (!record) co_return;
    const int amount = record->EffectValueInt();
    // The maximum is kept in two places, the run's map data and the partner's health in this
    // battle, and both must rise by the same amount to agree. With 80 and an effect value of 5 the
    // map gets 85. Each side is checked by itself, so one being absent does not hold back the
    // other.
    if (auto map = context.RunMap()) map->SetMaxHP(map->MaxHP() + amount);
    if (auto* partner = context.Partner()) partner->Health().AddMaxHP(amount);
}

Engine::Task<> PlayerDamageCostChangeCardAbility::ExecuteAbilityActionTask(BattleActionContext&,
                                                                           Engine::CancellationToken,
                                                                           BattleCardPtr card,
                                                                           CardAbilityRecordPtr record, int,
                                                                           std::shared_ptr<CardAbilityReactionData>) {
    if (!record) co_return;
    // Only the card carrying the record can have its cost changed; another target is logged and
    // skipped.
    if (record->Target() != Target::Self) {
        Engine::Log::Error(std::string(record->ID().View()) + ":" + Engine::EnumName(record->Target()) +
                           "は使用できません");
        co_return;
    }
    if (card) card->ChangeCost(record->EffectValueInt());
}

Engine::Task<> BuffDebuffDamageCardAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                     Engine::CancellationToken, BattleCardPtr card,
                                                                     CardAbilityRecordPtr record, int,
                                                                     std::shared_ptr<CardAbilityReactionData>) {
    auto* partner = context.Partner();
    if (!record || !partner) co_return;
    // These values are read once, when the card is played, and copied into the handler, which
    // reuses them for every later status effect.
    const BuffType type = record->TryGetBuffType();
    const int damage = record->EffectValue2Int();
    std::string group(record->TargetReactionGroupID().View());
    BattleActionContext* ctx = &context;
    // Each run adds a subscription of its own, so two plays in one battle answer the same status
    // effect twice. The handler keeps this object and the context as plain pointers; adding it to
    // the battle-end disposables is what limits its life to the battle.
    context.BattleEndDisposables().Add(partner->OnStatusAffectAsObservable().Subscribe(
        [this, ctx, type, damage, group, card, record](const TokenOperator::StatusAffectPtr& affect) {
            if (!affect || !affect->Reference || affect->Type() != type) return;
            // The handler cannot await, so the damage task is started and left to finish alone.
            // Three matching effects with damage 4 start three separate tasks of 4.
            OnDamageTask(*ctx, damage, group, card, *record).Forget();
        }));
}

}  // namespace Zelt::App::Battle::CardAbility
