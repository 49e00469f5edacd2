/*
 * The working code behind the typed ability bases, which forward to these free functions so that
 * it does not depend on the concrete ability class. It applies status effects, draws cards, grants
 * energy and makes new cards. The buff, draw and make tasks first check whether the battle is
 * over. Where several applications or makes belong to one record, all are started first, collected
 * in a vector and then awaited, so their waits overlap instead of adding up.
 */
#include "battle/abilities/card/ResourceAbilityBases.h"

#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Token.h"
#include "engine/task/Waits.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {

using MstCardAbility = Mst::Class::CardAbility;
using TokenOperator::Token;

namespace {

// Without a condition action the battle counts as still running.
bool IsBattleEnd(BattleActionContext& context) {
    auto* condition = context.GetAction<BattleConditionAction>();
    return condition && condition->IsBattleEnd();
}

}  // namespace

namespace BuffAbility {

// One record of another type, or a null record, makes it false. A card with no records at all
// gives true, as nothing speaks against it; a null card gives false.
bool IsOnlyBuffAbility(const BattleCardData* card) {
    if (!card) return false;
    for (const auto& record : card->MstCardAbilities()) {
        if (!record || record->AbilityType() != MstCardAbility::CardAbilityType::BuffDebuff) return false;
    }
    return true;
}

namespace {

// A card of buffs only: the target reacts while the effect is shown, and both are waited for. The frame
// holds the card and its record until both are over.
Engine::Task<> AwaitReactionAndBuff(Engine::Task<> reaction, Engine::Task<> add, [[maybe_unused]] BattleCardPtr card,
                                    [[maybe_unused]] CardAbilityRecordPtr cardAbility) {
    // Both tasks are already running when they are handed in, so the order of these two lines does
    // not decide which starts first.
    co_await reaction;
    co_await add;
}

// No frame while nothing waits: an effect that is in place at once (no view holds it) ends here.
Engine::Task<> OnBuffSingleTask(bool isOnlyBuffAbility, BattleActionContext& context, BattleCardPtr card,
                                CardAbilityRecordPtr cardAbility, Token* fromToken, Token* toToken) {
    // This is a plain function, not a coroutine, so an exception would reach the caller at the
    // call itself. Turning it into a failed task makes it surface at the co_await, as a
    // coroutine's would.
    try {
        // Checked again for each target: with all enemies as target, one application may decide
        // the battle before the next one starts.
        if (IsBattleEnd(context)) return Engine::Task<>::Completed();
        // The card's own bonuses to the effects it applies; a special card (no card) has none.
        StatusAffects::AdditionalPackagePtr package = card ? card->StatusAffectAdditionalPackage() : nullptr;
        if (!isOnlyBuffAbility) {
            // The card's other effects carry the presentation: the effect goes on silently.
            return toToken->AddStatusAffectTask(cardAbility->EffectValue().View(), fromToken,
                                                std::move(package), StatusAffectedOption::None);
        }
        // From here on the card is not null, because IsOnlyBuffAbility answers false for a null
        // card and the silent branch above has returned. The map data may be missing; the
        // character ID is then passed as an empty view.
        const auto& map = Save::UserData::Instance().Map().Data();
        auto reaction = toToken->PlayTokenTimelineTask(
            card->MstCard() ? card->MstCard()->TargetReactionGroupID().View() : std::string_view(),
            map ? std::string_view(map->PlayableCharacterID()) : std::string_view(), context.DestroyCancelToken);
        auto add = toToken->AddStatusAffectTask(cardAbility->EffectValue().View(), fromToken,
                                                std::move(package), StatusAffectedOption::WaitEffect);
        if (reaction.IsDone() && add.IsDone()) {
            // What awaiting both would end with: the reaction's failure first, else the effect's result.
            return reaction.Status() == Engine::TaskStatus::Succeeded ? add : reaction;
        }
        return AwaitReactionAndBuff(std::move(reaction), std::move(add), std::move(card), std::move(cardAbility));
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

// Every application on all enemies started together, then awaited together.
Engine::Task<> AwaitApplications(std::vector<Engine::Task<>> applications) {
    // The vector is taken by value, so this frame owns the tasks while it is suspended.
    for (auto& application : applications) co_await application;
}

}  // namespace

Engine::Task<> OnBuffTask(BattleActionContext& context, BattleCardPtr card, CardAbilityRecordPtr cardAbility) {
    // Each single application owns what it needs, so this makes no frame of its own.
    try {
        if (!cardAbility || IsBattleEnd(context)) return Engine::Task<>::Completed();
        Token* partner = context.Partner();
        if (!partner) return Engine::Task<>::Completed();
        // Worked out before any branch moves the card pointer away, and once for all targets.
        const bool onlyBuff = IsOnlyBuffAbility(card.get());
        using Target = MstCardAbility::CardAbilityTarget;
        // The partner is the source in every case; only the receiver differs, and for Player it is
        // the partner itself. If no enemy is focused or none is alive, the result is an already
        // completed task, so callers can await it without a special case.
        switch (cardAbility->Target()) {
            case Target::Player:
                return OnBuffSingleTask(onlyBuff, context, std::move(card), std::move(cardAbility), partner, partner);
            case Target::SelectedEnemy: {
                auto* focus = context.GetAction<PlayerFocusFieldEnemyAction>();
                Token* enemy = nullptr;
                if (!focus || !focus->TryGetFocusData(enemy)) return Engine::Task<>::Completed();
                return OnBuffSingleTask(onlyBuff, context, std::move(card), std::move(cardAbility), partner, enemy);
            }
            case Target::RandomEnemy: {
                Token* enemy = nullptr;
                if (!FieldEnemies::TryGetRandomAliveEnemy(context, enemy)) return Engine::Task<>::Completed();
                return OnBuffSingleTask(onlyBuff, context, std::move(card), std::move(cardAbility), partner, enemy);
            }
            case Target::AllEnemy: {
                std::vector<Engine::Task<>> applications;
                // The card and the record are copied here because each enemy's application needs
                // them; the single-target branches can move them, as that is their last use.
                for (Token* enemy : FieldEnemies::AliveEnemies(context)) {
                    applications.push_back(OnBuffSingleTask(onlyBuff, context, card, cardAbility, partner, enemy));
                }
                return AwaitApplications(std::move(applications));
            }
            default: return Engine::Task<>::Completed();
        }
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

}  // namespace BuffAbility

namespace DrawAbility {

int ConvertToDrawNum(const MstCardAbility& cardAbility) { return cardAbility.EffectValueInt(); }

// The record comes in by reference and is read before the first co_await. Reading it after a wait
// would depend on the caller still keeping it alive. The guid is taken by value and moved on into
// the draw.
Engine::Task<> OnDrawTask(BattleActionContext& context, const MstCardAbility& cardAbility, std::string guid,
                          Engine::CancellationToken ct) {
    if (IsBattleEnd(context)) co_return;
    if (auto* multi = context.GetAction<CardDrawMultiAction>()) {
        auto draw = multi->DrawTask(ConvertToDrawNum(cardAbility), k_drawIntervalSec, std::move(guid),
                                    CardDrawAction::DrawType::Ability, ct);
        co_await draw;
    }
    // The pause follows even when there is no draw action.
    auto pause = Engine::Delay(k_afterDrawSec, ct);
    co_await pause;
}

}  // namespace DrawAbility

namespace EnergyAbility {

int ConvertToEnergy(BattleActionContext& context, const MstCardAbility& cardAbility) {
    using Reference = MstCardAbility::CardAbilityReference;
    switch (cardAbility.Reference()) {
        // Whole bundles count: 17 cards in the deck with a divisor of 5 give 3 energy. A divisor
        // of 0 gives 0 instead of a division by zero.
        case Reference::DeckCardBundleNum: {
            const int divisor = cardAbility.ParseReferenceValue(0);
            return divisor == 0 ? 0 : context.Deck().Count() / divisor;
        }
        case Reference::DeckNum: return context.Deck().Count();
        // Uses the cost the card has now, which may have changed since it was discarded; before
        // the first discard the result is 0.
        case Reference::LatestDumpCardCost: {
            auto* discard = context.GetAction<CardDiscardAction>();
            return discard && discard->LatestDumpCard() ? discard->LatestDumpCard()->Cost() : 0;
        }
        // Any other reference falls back to the record's plain effect value.
        default: return cardAbility.EffectValueInt();
    }
}

void OnAddEnergy(BattleActionContext& context, const MstCardAbility& cardAbility) {
    context.Energy().TakeEnergy(ConvertToEnergy(context, cardAbility));
}

}  // namespace EnergyAbility

namespace CardMakeAbility {

// "a,,b" gives a and b: at the second comma start equals end, so the entry is dropped. Empty text
// gives an empty list. The results are strings of their own, since the view belongs to the
// record's text and the list may be kept across waits.
std::vector<std::string> SplitCardIDs(const MstCardAbility& cardAbility) {
    std::vector<std::string> ids;
    const std::string_view text = cardAbility.EffectValue().View();
    std::size_t start = 0;
    // After a trailing comma start equals the text size, which is still a valid position for find;
    // that last pass adds nothing and leaves through the break.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        if (end > start) ids.emplace_back(text.substr(start, end - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return ids;
}

namespace {

// The made cards themselves are not passed on; awaiting serves to wait and to let a failure
// through. With an empty list the pause is all that remains.
Engine::Task<> AwaitMakesThenPause(std::vector<Engine::Task<BattleCardPtr>> makes, Engine::CancellationToken ct) {
    for (auto& make : makes) co_await make;
    auto pause = Engine::Delay(k_afterMakeSec, ct);
    co_await pause;
}

}  // namespace

// The IDs are taken by value, so the strings stay in this frame until every make has been awaited.
// A missing make action leaves the list of tasks empty, and the call then just pauses.
Engine::Task<> MakeCardTask(BattleActionContext& context, std::vector<std::string> cardIDs,
                            ToMovePointType movePointType, Engine::CancellationToken ct, bool isShuffle) {
    if (IsBattleEnd(context)) co_return;
    auto* make = context.GetAction<CardMakeAction>();
    std::vector<Engine::Task<BattleCardPtr>> makes;
    // Each make puts its card into the pile before it waits, so the cards enter in list order.
    if (make) {
        for (const auto& id : cardIDs) {
            makes.push_back(make->MakeAsync(id, k_makeCardLevel, movePointType, k_makeCardCost, isShuffle));
        }
    }
    auto all = AwaitMakesThenPause(std::move(makes), ct);
    co_await all;
}

// Unlike the list form, the level comes from the caller. The cost override is the same constant,
// and a num of zero or less makes no card but still pauses.
Engine::Task<> MakeCardTask(BattleActionContext& context, std::string cardID, int level, int num,
                            ToMovePointType movePointType, Engine::CancellationToken ct, bool isShuffle) {
    if (IsBattleEnd(context)) co_return;
    auto* make = context.GetAction<CardMakeAction>();
    std::vector<Engine::Task<BattleCardPtr>> makes;
    if (make) {
        for (int i = 0; i < num; ++i) {
            makes.push_back(make->MakeAsync(cardID, level, movePointType, k_makeCardCost, isShuffle));
        }
    }
    auto all = AwaitMakesThenPause(std::move(makes), ct);
    co_await all;
}

}  // namespace CardMakeAbility
}  // namespace Zelt::App::Battle
