/*
 * Plays one card from the energy check to the end-of-use notifications. ExecuteAsync waits for
 * stacked tasks and voices, pays the cost, takes the card out of the hand and then runs its
 * ability records once, plus once for each additional execution stored for its category. The first
 * run also moves the card to its next pile through the move actions; with a presentation, each run
 * plays the partner's reaction. The additional count is cleared and the card is recorded as used
 * only after the last run.
 */
#include "battle/flow/CardUsingAction.h"

#include <vector>

#include "battle/flow/CardAbilityInterfaces.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleServices.h"
#include "battle/flow/CardAbilityAffectAction.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/tokens/Token.h"
#include "battle/tokens/helper/MstFinders.h"
#include "engine/runtime/Time.h"
#include "engine/task/Waits.h"
#include "master/records/Card.h"
#include "master/records/Reaction.h"
#include "save/records/MapParameter.h"
#include "save/records/SettingParameter.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"

namespace Zelt::App::Battle {

using MstCardAbility = Mst::Class::CardAbility;
using Condition = MstCardAbility::CardAbilityCondition;

// A card without a master record counts as Invalid, so callers can use the result without a null
// check.
CardUsingAction::CardCategory CardUsingAction::CategoryOf(const BattleCardData& card) {
    return card.MstCard() ? card.MstCard()->Category() : CardCategory::Invalid;
}

// Categories from k_firstCategory to k_lastCategory live in an array indexed from zero, any other
// value in a map. The map's operator[] creates a missing entry as 0, so the returned reference can
// be added to at once.
int& CardUsingAction::AdditionalExecuteCount(CardCategory cardCategory) {
    const int value = static_cast<int>(cardCategory);
    if (value >= k_firstCategory && value <= k_lastCategory) {
        return m_additionalExecuteCounts[static_cast<std::size_t>(value - k_firstCategory)];
    }
    return m_otherAdditionalExecuteCounts[value];
}

void CardUsingAction::AddAdditionalExecuteCount(CardCategory cardCategory, int count) {
    AdditionalExecuteCount(cardCategory) += count;
}

int CardUsingAction::GetAdditionalExecuteCount(CardCategory cardCategory) const {
    const int value = static_cast<int>(cardCategory);
    if (value >= k_firstCategory && value <= k_lastCategory) {
        return m_additionalExecuteCounts[static_cast<std::size_t>(value - k_firstCategory)];
    }
    // Looks up with find because a const method cannot insert; a category without an entry reads
    // as 0.
    auto found = m_otherAdditionalExecuteCounts.find(value);
    return found == m_otherAdditionalExecuteCounts.end() ? 0 : found->second;
}

void CardUsingAction::ResetAdditionalExecuteCount(CardCategory cardCategory) {
    AdditionalExecuteCount(cardCategory) = 0;
}

// A card enters the list once per completed use, so additional runs do not raise this count. While
// a card's abilities run, the card itself is not counted yet.
int CardUsingAction::GetTurnUsedCardCount(CardCategory category) const {
    int count = 0;
    for (const auto& card : m_turnUsedCardRC) {
        if (card && CategoryOf(*card) == category) ++count;
    }
    return count;
}

// Clears the turn's list alone; the latest used card and the additional execution counts carry
// over.
void CardUsingAction::ResetTurnData() { m_turnUsedCardRC.Clear(); }

// Chooses between three reactions: a short animation when card skip is on, the plain token
// timeline, or the timeline framed by a fade-out with the HUD hidden. Without a reaction record
// for the card's group nothing is played.
Engine::Task<> CardUsingAction::PartnerReactionAsync(BattleCardPtr card) {
    auto* partner = m_context.Partner();
    // Reactions are shots for a viewer: a battle without views (the simulators, a headless session)
    // spends nothing on them.
    if (!m_context.Presentation() || !partner || !card || !card->MstCard()) co_return;
    const Engine::CancellationToken& ct = m_context.DestroyCancelToken;
    const auto map = m_context.RunMap();
    const std::string character = map ? map->PlayableCharacterID() : std::string();
    const auto setting = m_context.RunSetting();
    if (setting && setting->CardSkip() == Save::Parameter::SettingParameter::CardSkipType::On) {
        auto quick = partner->PlayAnimationTask(CategoryOf(*card) == CardCategory::Attack ? "BattleAttack_Short" : "BattleAttack_Spell",
                                                TokenOperator::DirectorWrapMode::None, ct);
        co_await quick;
        co_return;
    }
    const std::string_view group = card->MstCard()->PlayerReactionGroupID().View();
    Helper::MstPtr<Mst::Class::Reaction> record;
    if (!Helper::MstReactionFinder::TryFindMst(group, record) || !record) co_return;
    if (!record->FadeOutTrigger()) {
        auto reaction = partner->PlayTokenTimelineTask(group, character, ct);
        co_await reaction;
        co_return;
    }
    auto* timelines = m_context.GetAction<TimelineExecuteAction>();
    if (timelines) {
        // The two standard timelines prepare in the background; only the card's own preparation is
        // awaited before the HUD is hidden.
        timelines->PrepareAsync(BattleParameter::k_timelineStandardAttackFadeOut, character, ct).Forget();
        timelines->PrepareAsync(BattleParameter::k_timelineStandardAttack, character, ct).Forget();
        auto prepare = timelines->PrepareCard(card->CardData() ? card->CardData()->CardID() : std::string(), ct);
        co_await prepare;
    }
    auto* hud = m_context.GetAction<HUDChangeAction>();
    if (hud) hud->Hide(HUDType::Default);
    auto reaction = partner->PlayTokenTimelineTask(group, character, ct);
    co_await reaction;
    if (timelines) {
        auto fade = timelines->ExecuteAsync(BattleParameter::k_timelineStandardAttackFadeOut, character, ct);
        co_await fade;
        // Started without waiting, so the HUD returns as soon as the fade-out is over.
        timelines->ExecuteAsync(BattleParameter::k_timelineStandardAttack, character, ct).Forget();
    }
    if (hud) hud->Show(HUDType::Default);
}

// Returns Canceled for a null card or too little energy, before any energy, pile or count has
// changed: with 2 energy a card of cost 3 stops here. Past that check the use runs through to
// Completed.
Engine::Task<InputResultStatus> CardUsingAction::ExecuteAsync(BattleCardPtr card, bool isWaitCardUseVoice) {
    // Lives in the coroutine frame, so it ends on every co_return and on an exception, and it
    // spans all the waits between.
    PlayingScope scope(*this);
    // Published ahead of the checks: subscribers also hear of a card that is then canceled, and
    // may receive null.
    m_onReadyCardUsing.OnNext(card);
    if (!card) co_return InputResultStatus::Canceled;
    if (m_context.Energy().CurrentCount() < card->Cost()) {
        ZELT_LOG_INFO("<color=red>コスト不足</color>");
        co_return InputResultStatus::Canceled;
    }
    // The two stacks are awaited one after the other, so the special card tasks start once the
    // tasks stacked before the use are done.
    auto before = m_cardUsedBeforeStackTask.DispatchAsync(Helper::TaskDispatchOption::InOrder);
    co_await before;
    auto special = m_specialCardStackTask.DispatchAsync(Helper::TaskDispatchOption::InOrder);
    co_await special;
    // A familiar still speaking finishes its line first.
    const auto& familiars = m_context.Familiars();
    if (familiars.Count() > 0) {
        auto quiet = Engine::WaitWhile(
            [&familiars] {
                // The count and entries are read anew on each poll, so familiars that join or
                // leave during the wait are taken into account.
                for (int i = 0; i < familiars.Count(); ++i)
                    if (familiars[i] && familiars[i]->IsPlayingVoice()) return true;
                return false;
            },
            m_context.DestroyCancelToken);
        co_await quiet;
    }
    m_onPlayCard.OnNext(card);
    // The partner's card voice is let finish, for a second at most.
    if (auto* partner = m_context.Partner(); partner && isWaitCardUseVoice && partner->IsPlayingVoice()) {
        const double until = Engine::Time::Time() + k_playOnCardMaxWaitSec;
        auto voice = Engine::WaitWhile([partner, until] { return partner->IsPlayingVoice() && Engine::Time::Time() < until; });
        co_await voice;
    }
    // The cost at this moment: a raise since the check is paid as far as the energy goes.
    if (!card->IsUnplayable()) m_context.Energy().TakeEnergy(-card->Cost());
    if (auto* handFocus = m_context.GetAction<PlayerFocusHandCardAction>()) handFocus->Focus(FocusType::NonSelect, false);
    // Done before the abilities, so they see a hand without the card being played.
    m_context.Hand().Remove(card);

    const CardCategory category = CategoryOf(*card);
    // Read once, so a count added during the runs does not lengthen this loop. A stored count of 2
    // gives runs 0, 1 and 2, three in all.
    const int extra = GetAdditionalExecuteCount(category);
    auto* action = m_context.GetAction<CardAbilityAffectAction>();
    // Each run of the abilities in this frame: the first one also moves the card and notifies its use.
    for (int run = 0; run <= extra; ++run) {
        const bool isFirstExecute = run == 0;
        m_onStartReserveCardUsing.OnNext(card);
        const Engine::CancellationToken& ct = m_context.DestroyCancelToken;
        // The card's records never change: each run walks them in place, from `first`, past `excluded`.
        const auto& records = card->MstCardAbilities();
        std::size_t first = 0;

        // A first record marked to run before the card's effect is executed ahead of the start
        // event, in every run. Moving first to 1 keeps the later loops from running it again.
        if (!records.empty() && records.front() && records.front()->IsCardUseEffectBeforeAbility()) {
            m_onBeforeCardUsingEffectAbility.OnNext(card);
            if (action) {
                auto early = action->ExecuteCardAbilityTask(Condition::CardUsing, records.front(), card, 1, nullptr);
                co_await early;
            }
            first = 1;
        }
        const std::size_t count = records.size() - first;

        if (isFirstExecute) {
            // The start event goes out once per use. A frame is made for the wait only if the
            // handler is not finished right after publishing.
            auto& handler = Helper::TaskHandlerPool::Rent();
            m_onStartCardUsing.OnNext(CardUsingStartEvent{card, &handler});
            if (!handler.TryFinish(ct)) {
                auto wait = handler.Wait(ct);
                co_await wait;
            }
        }

        // Cleared in each run, so that results from an earlier run do not mix with this one. It
        // happens after the early record, whose results are dropped as well.
        if (auto* partner = m_context.Partner()) partner->ClearLatestDamageResults();
        auto& enemies = m_context.FieldEnemies();
        for (int i = 0; i < enemies.Count(); ++i) {
            if (enemies[i]) enemies[i]->ClearLatestDamageResults();
        }

        // How often the same record repeats back to back; the whole list being one record runs it once
        // with that count.
        int repeat = 1;
        for (std::size_t i = first + 1; i < records.size(); ++i) {
            if (records[i] == records[i - 1]) ++repeat;
        }
        // Null when no record is left after the early one. It is dereferenced only when repeat is
        // above 1, which takes at least two records.
        const CardAbilityRecordPtr* lastAbility = count == 0 ? nullptr : &records.back();

        // The first record that removes the card on use runs apart from the others.
        std::size_t excluded = records.size();
        for (std::size_t i = first; i < records.size(); ++i) {
            if (records[i] && records[i]->IsCardUsingExcludeAbility()) {
                excluded = i;
                break;
            }
        }

        if (isFirstExecute) {
            // A card that leaves for the assignment or the exclusion lands there (and an emptied deck is
            // refilled) before the card's abilities run, however long its view shows the move: the
            // turn must not go on past a pile move whose end a view decides.
            if (card->CardDataCategory() == static_cast<int>(CardCategory::Assignment)) {
                if (auto* toAssignment = m_context.GetAction<CardToAssignmentAction>()) {
                    auto move = toAssignment->ExecuteAsync(card);
                    co_await move;
                }
                m_usedAssignmentCountRP.SetValue(m_usedAssignmentCountRP.Value() + 1);
            } else if (excluded < records.size()) {
                // The ability action is found by its interface and supplies the condition type
                // under which the excluding record is run.
                auto* remove = dynamic_cast<CardAbilityActionBase*>(m_context.GetActionAs<IRemoveOnUseCardAbility>());
                if (action && remove) {
                    auto move = action->ExecuteCardAbilityTask(remove->CardAbilityActionType(), records[excluded], card, 1, nullptr);
                    co_await move;
                }
            } else if (!card->IsFixedExclude && !card->IsFixedDeckMove) {
                // Not awaited, yet the card is in the discard pile when the call returns, because
                // ExecuteAsync adds it before any wait. Only the view's part of the move runs on
                // beside the abilities.
                if (auto* toCemetery = m_context.GetAction<CardToCemeteryAction>()) toCemetery->ExecuteAsync(card).Forget();
            }
        }

        // Without views the reaction ends at once: no frame is made for it.
        if (m_context.Presentation()) {
            auto partnerReaction = PartnerReactionAsync(card);
            co_await partnerReaction;
        }

        // Reported in every run, as is the achievement below: a card with two additional
        // executions counts as three uses here.
        if (auto* commission = m_context.Services().Commission()) {
            commission->OnUseNormalCard(card->MstCard() ? card->MstCard()->ID().View() : std::string_view());
        }
        if (auto* achievement = m_context.Services().Achievement()) achievement->OnUseNormalCard();

        // Without the affect action there are no abilities to run, but the remaining runs still
        // publish their events.
        if (!action) continue;
        // Records are compared by pointer. Three times the same record gives repeat 3 and count 3,
        // so it runs once with 3; A, A, B gives repeat 2 against count 3 and goes record by
        // record.
        if (repeat > 1 && repeat == static_cast<int>(count)) {
            auto runAll = action->ExecuteCardAbilityTask(Condition::CardUsing, *lastAbility, card, repeat, nullptr);
            co_await runAll;
            continue;
        }
        auto* condition = m_context.GetAction<BattleConditionAction>();
        for (std::size_t i = first; i < records.size(); ++i) {
            const CardAbilityRecordPtr& ability = records[i];
            // The excluding record is left out in every run, since it belongs to the card's move.
            // For A, X, B with X excluding, the first run executes X, A, B and each further run A,
            // B.
            if (i == excluded || !ability) continue;
            // Checked before each record: once the last enemy falls only heals still run.
            const bool won = condition && condition->CurrentBattleResultStatus() == BattleResultStatus::GameClear;
            if (won && ability->AbilityType() != MstCardAbility::CardAbilityType::Heal) continue;
            auto one = action->ExecuteCardAbilityTask(Condition::CardUsing, ability, card, 1, nullptr);
            co_await one;
        }
        if (auto* partner = m_context.Partner(); partner && card->MstCard() && m_context.Presentation()) {
            const auto map = m_context.RunMap();
            auto end = partner->PlayTokenTimelineTask(card->MstCard()->PlayerEndReactionGroupID().View(),
                                                      map ? map->PlayableCharacterID() : std::string(), ct);
            co_await end;
        }
    }
    // Reset after the last run, so the additional executions serve this one card and the next of
    // its category starts from zero.
    ResetAdditionalExecuteCount(category);

    // The latest card and the turn's list are updated before the end event and the stacked tasks,
    // so both already find this card among the used ones.
    m_latestUsedCard = card;
    m_turnUsedCardRC.Add(card);
    m_onEndCardUsing.OnNext(card);
    auto after = m_cardUsedAfterStackTask.DispatchAsync(Helper::TaskDispatchOption::InOrder);
    co_await after;
    co_return InputResultStatus::Completed;
}

}  // namespace Zelt::App::Battle
