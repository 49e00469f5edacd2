/*
 * Carries out the effects that the charm classes share: draws, energy, healing, damage, buffs and
 * card making. Timed classes register triggers whose callbacks call in here, and each effect
 * signals the charm through UseAbility, so callers must not signal again for effects that do so
 * themselves; OnAddEnergy does not. Damage and buffs first play the partner's timeline, then act
 * on the targets. The OnSetup methods add triggers based on the category of used cards and reuse
 * the same effects.
 */
#include "battle/abilities/charm/CharmAbilityBases.h"

#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/tokens/Health.h"
#include "battle/flow/TokenReactionScheduleAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/tokens/Token.h"
#include "battle/tokens/TokenReaction.h"
#include "engine/task/FramePool.h"
#include "engine/text/EnumNames.h"
#include "engine/text/Format.h"
#include "engine/runtime/Log.h"
#include "engine/task/WhenAll.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle::CharmAbility {

namespace {

// Without a run map the ID is empty, not an error.
std::string PlayableCharacterID(const BattleActionContext& context) {
    const auto map = context.RunMap();
    return map ? map->PlayableCharacterID() : std::string();
}

// Finishes at once without a partner or with an empty group ID, so callers can pass a missing
// reaction as an empty string.
Engine::Task<> PlayPartnerTimeline(BattleActionContext& context, std::string reactionGroupID) {
    auto* partner = context.Partner();
    if (!partner || reactionGroupID.empty()) co_return;
    auto play = partner->PlayTokenTimelineTask(std::move(reactionGroupID), PlayableCharacterID(context),
                                               context.DestroyCancelToken);
    co_await play;
}

// The pointers do not own the enemies; they are meant for use right away, not across an await.
std::vector<TokenOperator::Token*> AliveEnemies(BattleActionContext& context) {
    std::vector<TokenOperator::Token*> enemies;
    for (const auto& enemy : context.FieldEnemies().AliveEnemies()) enemies.push_back(enemy.get());
    return enemies;
}

}  // namespace

// Reads index 1 of the type value and raises anything below 1 to 1: 0 and -2 both give one draw, 3
// stays 3.
int DrawCharmAbilityBase::ParseDrawNum(const MstCharmAbility& ability) {
    const int num = ability.ParseTypeValue<int>(1);
    return num < 1 ? 1 : num;
}

// The use is signalled before the action is checked, so a charm counts as used even when nothing
// can be drawn.
Engine::Task<> DrawCharmAbilityBase::OnDrawTask(CardDrawAction* drawAction, int drawNum, CharmPtr charmData) {
    if (charmData) charmData->UseAbility();
    if (!drawAction) co_return;
    for (int i = 0; i < drawNum; ++i) {
        auto draw = drawAction->DrawTask(std::string(), CardDrawAction::DrawType::Ability,
                                         Engine::CancellationToken::None());
        // Each draw is awaited before the next starts, so cards arrive one after the other. No
        // cancellation token interrupts the series.
        co_await draw;
    }
}

void AddEnergyCharmAbilityBase::OnAddEnergy(BattleActionContext& context, int energy) {
    context.Energy().TakeEnergy(energy);
}

// Links two events: the turn end compares the number of used cards of the category, and the next
// energy reset pays out. All three actions are required; if one is missing, nothing is registered.
void AddEnergyCharmAbilityBase::OnSetupCategoryCountNextTurnAddEnergy(BattleActionContext& context,
                                                                      CardCategory targetCategory) {
    auto* turnEnd = context.GetAction<PlayerTurnEndAction>();
    auto* turnStart = context.GetAction<PlayerTurnStartAction>();
    auto* cardUsing = context.GetAction<CardUsingAction>();
    if (!turnEnd || !turnStart || !cardUsing) return;
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const int energy = pair.ability->ParseEnergy();
        int count = pair.ability->ParseTimingValue<int>(0);
        // A negative count becomes 0, which means the bonus is earned by using no card of that
        // category.
        if (count < 0) count = 0;
        // Shared by the two subscriptions below, one flag per pair, so that charms do not set off
        // each other.
        auto ready = std::make_shared<bool>(false);
        context.BattleEndDisposables().Add(turnEnd->OnTurnEndAsObservable().Subscribe(
            [cardUsing, targetCategory, count, ready](const Engine::Unit&) {
                // The number must match exactly. With count 2, a turn with two such cards earns
                // the bonus, while one or three do not.
                if (cardUsing->GetTurnUsedCardCount(targetCategory) == count) *ready = true;
            }));
        context.BattleEndDisposables().Add(turnStart->OnResetEnergyObservable().Subscribe(
            [this, ctx, charm = pair.charm, energy, ready](const Engine::Unit&) {
                // The flag is cleared once it is honoured, so one qualifying turn pays out once.
                if (!*ready) return;
                *ready = false;
                OnAddEnergy(*ctx, energy);
                charm->UseAbility();
            }));
    }
}

// Pays out during the turn, whenever the step of used cards is reached. The helper gets no charm,
// so the callback signals the use itself.
void AddEnergyCharmAbilityBase::OnSetupUsingCategoryAddEnergy(BattleActionContext& context,
                                                              CardCategory targetCategory) {
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        const int energy = pair.ability->ParseEnergy();
        RegisterUsingCategoryStepTriggerEvent(context, targetCategory, pair.ability->ParseProcessStep(),
                                              [this, ctx, charm = pair.charm, energy] {
                                                  OnAddEnergy(*ctx, energy);
                                                  charm->UseAbility();
                                              });
    }
}

// The charm signals its use and the heal is logged even when there is no partner to heal.
void HealCharmAbilityBase::OnHeal(BattleActionContext& context, const CharmPtr& charmData, int healValue) {
    if (auto* partner = context.Partner()) partner->Health().TakeHeal(healValue);
    if (charmData) charmData->UseAbility();
    ZELT_LOG_INFO(Engine::Format("Charm実行: Heal[{0}]", healValue));
}

// Order: use signal, partner's timeline, then damage on the targets with the second reaction group
// of the same row.
Engine::Task<> DamageCharmAbilityBase::OnDamage(BattleActionContext& context, CharmPtr charmData,
                                                CharmAbilityPtr ability) {
    if (charmData) charmData->UseAbility();
    if (!ability) co_return;
    auto row = CharmAbilityProcessData().FindBattleReaction(ability->Target());
    if (!row) {
        Engine::Log::Error(Engine::Format("Type:{0},Target:{1}のチャーム演出が見つかりません",
                                          Engine::EnumName(CharmAbilityType()),
                                          Engine::EnumName(ability->Target())));
        // Without a reaction row there is neither a timeline nor damage, though the use has been
        // signalled already.
        co_return;
    }
    auto cast = PlayPartnerTimeline(context, row->BattleReactionGroupID().Str());
    co_await cast;
    const std::string targetGroup = row->BattleTargetReactionGroupID().Str();
    // Other targets reach neither branch: the timeline plays and no damage follows.
    if (ability->Target() == AbilityTarget::RandomEnemy) {
        auto hit = OnDamagedRandomEnemyTask(context, ability, targetGroup);
        co_await hit;
    } else if (ability->Target() == AbilityTarget::AllEnemy) {
        auto hits = OnDamagedAllEnemyTask(context, ability, targetGroup);
        co_await hits;
    }
}

// Ends quietly when no enemy is alive. The local shared pointer keeps the chosen enemy alive until
// its damage task is done.
Engine::Task<> DamageCharmAbilityBase::OnDamagedRandomEnemyTask(BattleActionContext& context, CharmAbilityPtr ability,
                                                                std::string reactionGroupID) {
    TokenOperator::EnemyPtr enemy;
    if (!context.FieldEnemies().TryGetRandomAliveEnemy(enemy) || !enemy) co_return;
    // The damage amount is index 0 of the type value. EmptyToken is passed along, so the damage is
    // not attributed to the partner.
    auto result = Engine::MakePooled<DamageResult>(ability->ParseTypeValue<int>(0), &TokenOperator::EmptyToken::Instance());
    auto hit = enemy->TakeDamageTask(std::move(result), context.DestroyCancelToken, std::move(reactionGroupID),
                                     DamagedOption::ImmediateReaction);
    co_await hit;
}

// Hits the enemies in turn, each one awaited before the next. The list is copied first because it
// may change during those waits.
Engine::Task<> DamageCharmAbilityBase::OnDamagedAllEnemyTask(BattleActionContext& context, CharmAbilityPtr ability,
                                                             std::string reactionGroupID) {
    // Shared owners keep an enemy that dies meanwhile alive for its call.
    std::vector<TokenOperator::EnemyPtr> snapshot;
    for (const auto& enemy : context.FieldEnemies().AliveEnemies()) snapshot.push_back(enemy);
    for (const auto& enemy : snapshot) {
        // Built anew for each enemy because the result is moved into the call. The reaction group
        // ID is copied instead, since later enemies need it too.
        auto result =
            Engine::MakePooled<DamageResult>(ability->ParseTypeValue<int>(0), &TokenOperator::EmptyToken::Instance());
        auto hit = enemy->TakeDamageTask(std::move(result), context.DestroyCancelToken, reactionGroupID,
                                         DamagedOption::ImmediateReaction);
        co_await hit;
    }
}

// Applies the buff named by the type value and, with isReaction, frames it with timelines: the
// partner's cast before, the scheduled reactions of the targets after.
Engine::Task<> BuffDebuffCharmAbilityBase::OnBuffTask(BattleActionContext& context, CharmPtr charmData,
                                                      CharmAbilityPtr ability, bool isReaction) {
    auto* condition = context.GetAction<BattleConditionAction>();
    // Checked here because the task may have waited in a queue while the battle ended.
    if (!ability || (condition && condition->IsBattleEnd())) co_return;
    const std::string buffID = ability->TypeValue().Str();
    Helper::MstPtr<Mst::Class::Buff> buff;
    // An unknown buff ID ends the task before the charm signals its use.
    if (!Helper::MstBuffFinder::TryFindMst(buffID, buff)) co_return;
    PackagePtr package;
    // For AbilityEffect buffs the use signal is handed to the package as a callback instead of
    // being given now. Signalling here as well would count the use twice. Other buffs signal at
    // once and leave the package null.
    if (buff->AffectType() == Mst::Class::Buff::BuffAffectType::AbilityEffect) {
        package = std::make_shared<StatusAffects::StatusAffectAdditionalPackage>();
        package->SetCharmData(charmData);
        package->SetAbilityEffectAffectAction([charmData] {
            if (charmData) charmData->UseAbility();
        });
    } else if (charmData) {
        charmData->UseAbility();
    }
    // Unlike in OnDamage, a missing row is tolerated: the group IDs become empty and the buff is
    // still applied.
    auto row = CharmAbilityProcessData().FindBattleReaction(ability->Target());
    if (isReaction) {
        auto cast = PlayPartnerTimeline(context, row ? row->BattleReactionGroupID().Str() : std::string());
        co_await cast;
    }
    switch (ability->Target()) {
    case AbilityTarget::Player: OnBuffPlayer(context, buffID, package); break;
    case AbilityTarget::RandomEnemy: OnBuffRandomEnemy(context, buffID, package); break;
    case AbilityTarget::AllEnemy: OnBuffAllEnemy(context, buffID, package); break;
    default: break;
    }
    // Must come after the switch, which is where the targets request their scheduled reactions.
    if (isReaction) {
        if (auto* schedule = context.GetAction<TokenReactionScheduleAction>()) {
            auto play = schedule->ExecuteScheduledTask(row ? row->BattleTargetReactionGroupID().Str() : std::string());
            co_await play;
        }
    }
}

namespace {

// Requests the reaction schedule before the buff is added, and does not wait for the buff's own
// task. OnBuffTask later plays what has been scheduled.
void BuffOn(TokenOperator::Token& target, const std::string& buffID, const StatusAffects::AdditionalPackagePtr& package) {
    target.RequestScheduleReaction(std::make_shared<TokenOperator::TokenReactionSchedule>());
    target.AddStatusAffectTask(buffID, &TokenOperator::EmptyToken::Instance(), package, StatusAffectedOption::None)
        .Forget();
}

}  // namespace

void BuffDebuffCharmAbilityBase::OnBuffPlayer(BattleActionContext& context, const std::string& buffID,
                                              const PackagePtr& package) {
    if (auto* partner = context.Partner()) BuffOn(*partner, buffID, package);
}

// Does nothing when no enemy is alive.
void BuffDebuffCharmAbilityBase::OnBuffRandomEnemy(BattleActionContext& context, const std::string& buffID,
                                                   const PackagePtr& package) {
    TokenOperator::EnemyPtr enemy;
    if (context.FieldEnemies().TryGetRandomAliveEnemy(enemy) && enemy) BuffOn(*enemy, buffID, package);
}

void BuffDebuffCharmAbilityBase::OnBuffAllEnemy(BattleActionContext& context, const std::string& buffID,
                                                const PackagePtr& package) {
    for (auto* enemy : AliveEnemies(context)) BuffOn(*enemy, buffID, package);
}

// The use is signalled first, so a missing action or a count of 0 still marks the charm as used.
Engine::Task<> CardMakeCharmAbilityBase::MakeCardTask(BattleActionContext& context, CharmPtr charmData,
                                                      std::string cardID, int makeNum) {
    if (charmData) charmData->UseAbility();
    auto* make = context.GetAction<CardMakeAction>();
    if (!make || makeNum <= 0) co_return;
    std::vector<Engine::Task<BattleCardPtr>> makes;
    makes.reserve(static_cast<std::size_t>(makeNum));
    // Unlike the draws, the cards are not awaited one by one: the tasks are collected and awaited
    // together. All of them go to the hand at the fixed level k_makeCardLevel.
    for (int i = 0; i < makeNum; ++i) makes.push_back(make->MakeAsync(cardID, k_makeCardLevel, ToMovePointType::Hand, -1, false));
    auto all = Engine::WhenAll(std::move(makes));
    co_await all;
}

// Gives each pair its own trigger on used cards of one category, leaving the counting to the
// helper.
void TurnCardCategoryBuffDebuffCharmAbilityBase::OnSetupCategoryCountTriggerBuff(BattleActionContext& context,
                                                                                 CardCategory targetCategory) {
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        RegisterTurnUsingCategoryStepTriggerEvent(
            context, pair.charm, targetCategory, pair.ability->ParseProcessStep(),
            [this, ctx, pair] { return OnBuffTask(*ctx, pair.charm, pair.ability, true); });
    }
}

void TurnCardCategoryDamageCharmAbilityBase::OnSetupCategoryCountTriggerDamage(BattleActionContext& context,
                                                                               CardCategory targetCategory) {
    auto* ctx = &context;
    for (const auto& pair : AllPairs(context)) {
        // Goes through OnDamageTask and not OnDamage, which keeps the rule about the single use
        // signal in one place.
        RegisterTurnUsingCategoryStepTriggerEvent(context, pair.charm, targetCategory, pair.ability->ParseProcessStep(),
                                                  [this, ctx, pair] { return OnDamageTask(*ctx, pair.charm, pair.ability); });
    }
}

// Takes charm and ability by value and moves them on, as they are not needed here afterwards.
Engine::Task<> TurnCardCategoryDamageCharmAbilityBase::OnDamageTask(BattleActionContext& context, CharmPtr charmData,
                                                                    CharmAbilityPtr ability) {
    // OnDamage signals the use itself; one signal per effect.
    auto damage = OnDamage(context, std::move(charmData), std::move(ability));
    co_await damage;
}

}  // namespace Zelt::App::Battle::CharmAbility
