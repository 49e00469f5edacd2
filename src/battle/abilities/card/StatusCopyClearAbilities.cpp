/*
 * Handles two card-use effects on status affects: one mirrors the focused enemy's Protection onto
 * the partner, the other strips the partner's debuffs. The copy takes only the current amount from
 * the enemy and its other values from a master Buff record, then hands a freshly built record to
 * the partner's token. Both end quietly when a token, container or record they need is absent,
 * while a clear record aimed at anything but Player is logged as an error.
 */
#include "battle/abilities/card/UsingClearCardAbility.h"
#include "battle/abilities/card/UsingCopyBuffDebuffAbility.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Guid.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"
#include "engine/text/Format.h"
#include "master/records/Buff.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Battle::CardAbility {

using MstCardAbility = Mst::Class::CardAbility;
using Mst::Class::Buff;

Engine::Task<> UsingCopyBuffDebuffAbility::ExecuteAbilityActionTask(BattleActionContext& context,
                                                                    Engine::CancellationToken, BattleCardPtr,
                                                                    CardAbilityRecordPtr cardAbility, int,
                                                                    std::shared_ptr<CardAbilityReactionData>) {
    if (!cardAbility) co_return;
    auto* focus = context.GetAction<PlayerFocusFieldEnemyAction>();
    TokenOperator::Token* enemy = nullptr;
    if (!focus || !focus->TryGetFocusData(enemy) || !enemy) co_return;
    // SelectedEnemyProtectionNum is the one reference handled; a record with another reference has
    // no effect.
    if (cardAbility->Reference() != MstCardAbility::CardAbilityReference::SelectedEnemyProtectionNum) co_return;
    AddProtectionStatusAffect(context, *cardAbility, *enemy);
}

// Reads the enemy's Protection and leaves it in place. With 12 Protection on the enemy and a
// master record whose EffectValue is "5", the partner receives an effect of 12.
void UsingCopyBuffDebuffAbility::AddProtectionStatusAffect(BattleActionContext& context,
                                                           const MstCardAbility& cardAbility,
                                                           TokenOperator::Token& enemy) {
    auto* container = enemy.Container();
    StatusAffects::StatusAffectBase* protection = nullptr;
    if (!container || !container->TryGetAffect(StatusAffects::BuffType::Protection, protection) || !protection) return;
    // Checked before the Buff table is asked for, since the lookup below goes through it.
    if (!Mst::MstMemoryManager::Instance().IsDatabaseAvailable()) return;
    std::shared_ptr<const Buff> source;
    if (!Mst::MstMemoryManager::Buff()->TryFindByID(cardAbility.EffectValue(), source) || !source) return;
    const int value = protection->ReadOnlyEffectValueInt().Value();
    // An amount of 0 stops here, so the partner never gets an empty effect.
    if (value == 0) return;
    TokenOperator::Token* partner = context.Partner();
    if (!partner) return;

    // A record of its own for every copy: the master table never holds it.
    Buff::Fields fields{};
    fields.ID = Engine::Guid::NewGuid().ToString();
    fields.Type = source->Type();
    // The record keeps its amount as text, so the number read from the enemy is written back as a
    // string in place of the master's own value.
    fields.EffectValue = std::to_string(value);
    fields.EffectValue2 = source->EffectValue2();
    // Set outright, unlike the neighbouring fields: the master record's option is not carried
    // over.
    fields.Option = Buff::BuffDebuffOption::InValid;
    fields.TargetReactionGroupID = source->TargetReactionGroupID();
    fields.EnemyReactionGroupID = source->EnemyReactionGroupID();
    fields.PlayerReactionGroupID = source->PlayerReactionGroupID();
    fields.EffectGroupID = source->EffectGroupID();
    auto copy = std::make_shared<const Buff>(std::move(fields));
    // Not awaited: the use goes on while the effect is shown.
    partner->AddStatusAffectTask(std::move(copy), partner, nullptr, StatusAffectedOption::None).Forget();
}

Engine::Task<> UsingClearCardAbility::ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken,
                                                               BattleCardPtr, CardAbilityRecordPtr cardAbility, int,
                                                               std::shared_ptr<CardAbilityReactionData>) {
    if (!cardAbility) co_return;
    // Player in the record means the partner token here. Other targets are refused with the
    // record's ID, so the data entry can be found.
    if (cardAbility->Target() != MstCardAbility::CardAbilityTarget::Player) {
        Engine::Log::Error(Engine::Format("{0}:{1}は使用できません。", std::string(cardAbility->ID().View()),
                                          std::string(Engine::EnumName(cardAbility->Target()))));
        co_return;
    }
    TokenOperator::Token* partner = context.Partner();
    if (!partner || !partner->Container()) co_return;
    partner->Container()->RemoveAffects(StatusAffects::BuffAffectType::Debuff);
}

}  // namespace Zelt::App::Battle::CardAbility
