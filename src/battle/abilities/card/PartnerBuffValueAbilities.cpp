/*
 * Changes the partner's buffs in two ways: by granting a buff that grows with each use of the
 * card, and by scaling a buff the partner already has. The growing kind grants first and then
 * raises the value in the card's additional package, which is handed to the next grant. Its
 * dungeon-long form also counts uses in the owned card's data, and SetupDuringDungeonAbility turns
 * that count back into package value. Scaling keeps no state of its own.
 */
#include "battle/abilities/card/UsingMagnificationBuffDebuffCardAbility.h"
#include "battle/abilities/card/UsingProgressValueBuffDebuffCardAbility.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/tokens/Token.h"
#include "battle/tokens/TokenReaction.h"
#include "master/records/Buff.h"

namespace Zelt::App::Battle::CardAbility {

using MstCardAbility = Mst::Class::CardAbility;
using Mst::Class::Buff;

namespace {

// The owned card's usage entry of this record.
int UsedCount(Save::Parameter::CardData& cardData, const MstCardAbility& record) {
    // The key is ability type plus condition, not the record itself, so two records on one card
    // with the same pair share a count. The increment after a use must pass the same pair.
    return cardData.GetAbilityUsedCount(static_cast<int>(record.AbilityType()), static_cast<int>(record.Condition()));
}

Engine::Task<> GrantTask(BattleActionContext& context, const BattleCardPtr& card, const MstCardAbility& record,
                         const std::string& buffID) {
    TokenOperator::Token* partner = context.Partner();
    if (!partner) co_return;
    // The reaction is queued before the buff is added and played after it, and just when queuing
    // succeeded. Without a partner the task has already ended, and the callers still go on to grow
    // the value.
    const bool queued = AbilityParts::QueuePartnerReaction(context, record);
    auto add = partner->AddStatusAffectTask(buffID, partner, card ? card->StatusAffectAdditionalPackage() : nullptr,
                                            StatusAffectedOption::WaitEffect);
    co_await add;
    if (!queued) co_return;
    auto reaction = AbilityParts::PlayQueuedReactions(context, record.TargetReactionGroupID().Str());
    co_await reaction;
}

}  // namespace

Engine::Task<> UsingProgressValueBuffDebuffCardAbility::ExecuteAbilityActionTask(
    BattleActionContext& context, Engine::CancellationToken, BattleCardPtr battleCardData,
    CardAbilityRecordPtr cardAbility, int, std::shared_ptr<CardAbilityReactionData>) {
    if (!cardAbility || cardAbility->Target() != MstCardAbility::CardAbilityTarget::Player) co_return;
    // The first effect value is the buff's ID and the second is the growth per use. The ID is
    // copied into a string of its own, because the coroutines below keep it across their waits.
    std::string buffID(cardAbility->EffectValue().View());
    const int step = cardAbility->EffectValue2Int();
    switch (cardAbility->Life()) {
        case MstCardAbility::CardAbilityLife::DuringDungeon: {
            auto run = OnDuringDungeonPlayerBuffTask(context, battleCardData, cardAbility, std::move(buffID), step);
            co_await run;
            break;
        }
        case MstCardAbility::CardAbilityLife::DuringBattle: {
            auto run = OnDuringBattlePlayerBuffTask(context, battleCardData, cardAbility, std::move(buffID), step);
            co_await run;
            break;
        }
        default:
            break;
    }
}

Engine::Task<> UsingProgressValueBuffDebuffCardAbility::OnDuringBattlePlayerBuffTask(BattleActionContext& context,
                                                                                     BattleCardPtr battleCardData,
                                                                                     CardAbilityRecordPtr cardAbility,
                                                                                     std::string buffID,
                                                                                     int changeValueBase) {
    // GrantTask takes references, so the record and the ID must stay alive in this frame until the
    // grant has finished; that is why this method takes them by value. Growing after the grant
    // leaves the current use at the old value: with a step of 2, this ability has added 0, 2 and 4
    // before the first, second and third use.
    auto grant = GrantTask(context, battleCardData, *cardAbility, buffID);
    co_await grant;
    // Without a card (a special card's abilities) there is nothing to grow.
    if (battleCardData) AddAdditionalPackageBuffEffectValue(*battleCardData, buffID, changeValueBase);
}

Engine::Task<> UsingProgressValueBuffDebuffCardAbility::OnDuringDungeonPlayerBuffTask(
    BattleActionContext& context, BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility, std::string buffID,
    int changeValueBase) {
    auto grant = GrantTask(context, battleCardData, *cardAbility, buffID);
    co_await grant;
    if (!battleCardData) co_return;
    if (battleCardData->CardData() && cardAbility) {
        // The stored count and the package value move together: the package serves the rest of
        // this battle, the count lets a later setup rebuild the same bonus.
        battleCardData->CardData()->IncrementAbilityUsedCount(static_cast<int>(cardAbility->AbilityType()),
                                                              static_cast<int>(cardAbility->Condition()));
    }
    AddAdditionalPackageBuffEffectValue(*battleCardData, buffID, changeValueBase);
}

// Rebuilds the bonus from earlier uses: a step of 2 and a count of 3 add 6. It adds instead of
// setting, so it must run once per battle card and before its first use there, or uses would be
// counted twice.
void UsingProgressValueBuffDebuffCardAbility::SetupDuringDungeonAbility(const BattleCardPtr& battleCardData,
                                                                        const CardAbilityRecordPtr& cardAbility) {
    if (!battleCardData || !cardAbility || !battleCardData->CardData()) return;
    const int count = UsedCount(*battleCardData->CardData(), *cardAbility);
    if (count == 0) return;
    AddAdditionalPackageBuffEffectValue(*battleCardData, std::string(cardAbility->EffectValue().View()),
                                        cardAbility->EffectValue2Int() * count);
}

void UsingProgressValueBuffDebuffCardAbility::AddAdditionalPackageBuffEffectValue(const BattleCardData& battleCardData,
                                                                                  const std::string& buffID,
                                                                                  int value) {
    Helper::MstPtr<Buff> buff;
    // An unknown buff ID leaves the package unchanged. Growth is stored by buff type, so two buffs
    // of one type on the same card share it.
    if (!Helper::MstBuffFinder::TryFindMst(buffID, buff) || !buff) return;
    if (battleCardData.StatusAffectAdditionalPackage()) {
        battleCardData.StatusAffectAdditionalPackage()->AddEffectValue(buff->Type(), value);
    }
}

Engine::Task<> UsingMagnificationBuffDebuffCardAbility::ExecuteAbilityActionTask(
    BattleActionContext& context, Engine::CancellationToken, BattleCardPtr, CardAbilityRecordPtr cardAbility, int,
    std::shared_ptr<CardAbilityReactionData>) {
    if (!cardAbility) co_return;
    TokenOperator::Token* partner = context.Partner();
    if (!partner || !partner->Container()) co_return;
    const Buff::BuffType type = cardAbility->ParseEffectValue(Buff::BuffType::AttackUp);
    const float factor = cardAbility->EffectValue2Float();
    StatusAffects::StatusAffectBase* affect = nullptr;
    // A buff the partner lacks is not granted; there is nothing to scale, so the use ends here.
    if (!partner->Container()->TryGetAffect(type, affect) || !affect) co_return;
    const int current = affect->ReadOnlyEffectValueInt().Value();
    // The product in single precision, then toward zero: 0.7 of 10 is 7, where a double product gives 6.
    const float product = factor * static_cast<float>(current);
    const int next = static_cast<int>(product);
    // The effect takes a difference, not a new total: 5 scaled by 1.5 gives 7.5, cut to 7, so 2 is
    // added. A factor below 1 adds a negative amount.
    affect->AddEffectValue(next - current);
}

}  // namespace Zelt::App::Battle::CardAbility
