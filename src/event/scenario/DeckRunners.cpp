/*
 * Carries out the scenario commands that change a run's deck, charms and rewards, and queues
 * status effects for the next battle. Handlers are bound to command types once; when a command
 * runs, its handler asks the context whether the event is still replaying, gathers candidates from
 * the run, and gets a pick from the stage or the event's random stream where one is needed. It
 * then changes the run's shared records or hands an offer to the reward panel. The context must be
 * set before commands run, since the run, the stage and the stream are all reached through it.
 */
#include "event/scenario/DeckRunners.h"

#include "core/util/ListExtensions.h"
#include "engine/runtime/Log.h"
#include "master/records/Buff.h"
#include "master/records/MstMemoryManager.h"
#include "progress/achievement/AchievementManager.h"
#include "run/nodes/RestRules.h"
#include "save/records/BattleParameter.h"
#include "save/records/CharmSubAbilityDraw.h"
#include "save/store/UserData.h"

namespace Zelt::App::Event {

using Engine::CancellationToken;
using Engine::Task;

// The lambdas capture this, so the runner must outlive any use of the registry. They read
// m_context only when a command runs, so the context may be set after registration. The
// status-effect handler finishes within the call; the others return tasks and hold their command
// by reference, so the command must live until its task ends.
void DeckCommandRunner::RegisterOperations(RunnerRegistry& registry) {
    registry.Add<NextBattleStartStatusAffectCommand>(
        [this](const NextBattleStartStatusAffectCommand& command) { NextBattleStartStatusAffect(command); });
    registry.Add<CardLostCommand>([this](const CardLostCommand& command, CancellationToken ct) { return CardLost(command, ct); });
    registry.Add<CardLevelUpCommand>(
        [this](const CardLevelUpCommand& command, CancellationToken ct) { return CardLevelUp(command, ct); });
    registry.Add<CharmLostCommand>([this](const CharmLostCommand& command, CancellationToken ct) { return CharmLost(command, ct); });
    registry.Add<CharmDuplicateCommand>(
        [this](const CharmDuplicateCommand& command, CancellationToken ct) { return CharmDuplicate(command, ct); });
    registry.Add<CharmSubAbilitiesRedrawCommand>(
        [this](const CharmSubAbilitiesRedrawCommand& command, CancellationToken ct) { return CharmSubAbilitiesRedraw(command, ct); });
    registry.Add<RewardGetCommand>([this](const RewardGetCommand& command, CancellationToken ct) { return RewardGet(command, ct); });
}

// Needs no run: the effects go to the store's battle record, and a missing context only drops the
// replay check and the preview.
void DeckCommandRunner::NextBattleStartStatusAffect(const NextBattleStartStatusAffectCommand& command) {
    if (m_context && m_context->SkipReplayed("the next battle's status effects")) return;
    auto battle = Save::UserData::Instance().Battle().Data();
    auto table = Mst::MstMemoryManager::Buff();
    for (const auto& id : command.BuffIDs()) {
        // Each ID is checked on its own: with three IDs of which the second has no row, the first
        // and third are still queued and the second leaves an error line. A missing table makes
        // every ID end that way.
        std::shared_ptr<const Mst::Class::Buff> buff;
        if (!table || !table->TryFindByID(id, buff) || !buff) {
            std::string line = k_noBuff;
            line.append(" [").append(id).append("]");
            Engine::Log::Error(line);
            continue;
        }
        // The queue takes IDs as they come, so an ID listed twice is queued twice. The preview
        // does not depend on the battle record and is shown even when there is none.
        if (battle) battle->NextBattleStartAffectBuffIDList().push_back(id);
        if (m_context) m_context->Stage().PreviewNextBattleBuff(buff);
        ZELT_LOG_INFO("次のバトルでBuffを付与 [<color=lime>" + id + "</color>]");
    }
}

// Settles on one card by the command's type, then removes it in one shared tail. A null card is
// the common sign for "nothing to lose", whether no card matched or the player's pick came back
// empty.
Task<> DeckCommandRunner::CardLost(const CardLostCommand& command, CancellationToken ct) {
    auto* run = m_context ? m_context->Run() : nullptr;
    if (!run || m_context->SkipReplayed("a card lost")) co_return;
    auto& list = run->deck.CardDataList();
    EventCardPtr card;
    switch (command.Type()) {
        case CardLostType::Fixed:
            // Takes the first match in deck order, so of several copies with the same ID only one
            // is picked.
            for (const auto& candidate : list)
                if (candidate && candidate->CardID() == command.CardID()) {
                    card = candidate;
                    break;
                }
            break;
        case CardLostType::Select:
        // Both window types share this path. CardRarity is a lower bound for SelectRarity, so
        // rarer cards are offered too; Select ignores it.
        case CardLostType::SelectRarity: {
            std::vector<EventCardPtr> shown;
            for (const auto& candidate : list)
                if (candidate && (command.Type() == CardLostType::Select || candidate->GetRarity() >= command.CardRarity()))
                    shown.push_back(candidate);
            card = co_await m_context->Stage().SelectCardTask(shown, ct);
            break;
        }
        case CardLostType::Random: {
            std::vector<EventCardPtr> all(list.begin(), list.end());
            card = ZeltKit::ListExtensions::ElementAtRandom(all, m_context->EventRandom());
            break;
        }
    }
    // The window may hand back nothing, or a card the deck no longer holds.
    if (!card || !list.Remove(card)) co_return;
    // The deck's own removal line, as the menu's removal writes it.
    Engine::Log::Info("<color=red>[Deck]removed:</color> [" + card->CardID() + "]");
    // The card has already left the deck when the animation starts, so the loss does not depend on
    // the animation finishing.
    co_await m_context->Stage().DeleteCardTask(card);
    ZELT_LOG_INFO("カード削除: " + card->CardID());
}

// A replayed level-up returns before the achievement call at the end, so a resumed event does not
// count the same command twice.
Task<> DeckCommandRunner::CardLevelUp(const CardLevelUpCommand& command, CancellationToken ct) {
    if (m_context && m_context->SkipReplayed("a level-up")) co_return;
    auto* run = m_context ? m_context->Run() : nullptr;
    if (run) {
        auto& stage = m_context->Stage();
        auto& list = run->deck.CardDataList();
        if (command.Type() == CardLevelUpType::Select) {
            std::vector<EventCardPtr> all(list.begin(), list.end());
            // The whole deck is passed unfiltered and nothing is raised here, because the stage's
            // task both picks the card and raises its level. Raising it again afterwards would
            // level it twice.
            co_await stage.EnhanceCardTask(all, ct);
        } else {
            // Collected before anything is raised, so each card gets one raise per command even if
            // it could still rise afterwards.
            std::vector<EventCardPtr> open;
            for (const auto& card : list)
                if (Run::IsEnhanceable(card)) open.push_back(card);
            // Random narrows the list to a single card, and the empty check avoids a draw with no
            // candidates. Any other type keeps the full list and levels all of it.
            if (command.Type() == CardLevelUpType::Random && !open.empty())
                open = {ZeltKit::ListExtensions::ElementAtRandom(open, m_context->EventRandom())};
            for (const auto& card : open) {
                // The preview shows the step from the current level, so it must come before the
                // raise. Cards go one at a time, each raised right after its own preview.
                co_await stage.CardEnhancePreviewTask(card);
                Run::RaiseCards({card}, 1);
                ZELT_LOG_INFO("カード強化: " + card->CardID() + " Lv" + std::to_string(card->Level()));
            }
        }
    }
    // Once per command, also when nothing could be levelled.
    Achievement::AchievementManager::Instance().OnCardUpgrade();
}

namespace {

// Returns a new vector that shares the run's charm objects: changes made through it reach the run,
// while the vector itself stays valid across a wait for a window.
std::vector<EventCharmPtr> EquippedWhere(Run::RunContext& run, bool (*keep)(const Save::Parameter::CharmData&)) {
    std::vector<EventCharmPtr> charms;
    for (auto& charm : run.map.EquippedCharms())
        if (charm && keep(*charm)) charms.push_back(charm);
    return charms;
}

bool Losable(const Save::Parameter::CharmData& charm) { return !charm.HasIgnoreCharmLostAbility(); }
bool WithSubAbility(const Save::Parameter::CharmData& charm) { return charm.AnySubAbility(); }
bool AnyCharm(const Save::Parameter::CharmData&) { return true; }

}  // namespace

// Only equipped charms without the loss-ignoring ability are candidates. If every equipped charm
// has it, the list is empty; a stage that then answers null leads to the k_noCharm error, as does
// having no run.
Task<> DeckCommandRunner::CharmLost(const CharmLostCommand& command, CancellationToken ct) {
    if (m_context && m_context->SkipReplayed("a charm lost")) co_return;
    auto* run = m_context ? m_context->Run() : nullptr;
    EventCharmPtr charm;
    if (run) {
        auto losable = EquippedWhere(*run, Losable);
        if (command.Type() == CharmLostType::SelectOne) charm = co_await m_context->Stage().SelectCharmTask(losable, ct);
        else charm = ZeltKit::ListExtensions::ElementAtRandom(losable, m_context->EventRandom());
    }
    // Equipped is asked again because the pick may come back after a wait. A non-null charm also
    // proves that the run and context exist, which the lines below rely on.
    if (!charm || !charm->Equipped()) {
        Engine::Log::Error(k_noCharm);
        co_return;
    }
    // The record stays in the run's list, no longer equipped.
    charm->SetEquipped(false);
    co_await m_context->Stage().DeleteCharmTask(charm);
}

// Adds nothing to the run itself: a random equipped charm is offered in the reward panel, and
// taking it is left to the panel.
Task<> DeckCommandRunner::CharmDuplicate(const CharmDuplicateCommand&, CancellationToken ct) {
    if (m_context && m_context->SkipReplayed("a charm copy")) co_return;
    auto* run = m_context ? m_context->Run() : nullptr;
    EventCharmPtr charm;
    if (run) charm = ZeltKit::ListExtensions::ElementAtRandom(EquippedWhere(*run, AnyCharm), m_context->EventRandom());
    if (!charm) {
        Engine::Log::Error(k_noCharm);
        co_return;
    }
    EventRewardOffer offer;
    // The title and reward IDs stay empty, so the offer consists of this charm alone.
    offer.charms.push_back(charm);
    co_await m_context->Stage().RewardPanelTask(offer, *run, ct);
}

// Draws into a temporary charm with the same ID and copies just the sub-abilities over, so the run
// keeps its own charm object. The context and its run must be non-null; CharmSubAbilitiesRedraw
// checks both before calling.
void DeckCommandRunner::Redraw(Save::Parameter::CharmData& charm) {
    const std::string style = m_context->Run()->map.StyleID();
    const Save::Parameter::CharmData drawn(charm.CharmID(), std::make_shared<std::vector<std::string>>(Save::Parameter::DrawSubCharmAbilityIDs(
                                                                charm.CharmID(), style, m_context->EventRandom())));
    charm.CopySubAbility(drawn);
}

Task<> DeckCommandRunner::CharmSubAbilitiesRedraw(const CharmSubAbilitiesRedrawCommand& command, CancellationToken ct) {
    auto* run = m_context ? m_context->Run() : nullptr;
    if (!run || m_context->SkipReplayed("a sub-ability redraw")) co_return;
    auto& stage = m_context->Stage();
    auto withSub = EquippedWhere(*run, WithSubAbility);
    // Copies the ID list into a new vector. Sharing the charm's own list could let the redraw
    // change the "before" side of the page as well.
    auto before = [](const Save::Parameter::CharmData& charm) {
        return std::make_shared<Save::Parameter::CharmData>(
            charm.CharmID(), std::make_shared<std::vector<std::string>>(charm.SubCharmAbilityIDList()));
    };
    std::vector<CharmRedrawPage> pages;
    if (command.Type() == CharmSelectType::SelectOne) {
        auto charm = co_await stage.SelectCharmTask(withSub, ct);
        if (!charm) {
            ZELT_LOG_INFO(k_redrawn);
            co_return;
        }
        pages.push_back({before(*charm), charm});
    } else {
        // All pages are built before the first redraw, since each needs the old sub-abilities.
        // With no matching charm the list stays empty and the stage is still called with it.
        for (const auto& charm : withSub) pages.push_back({before(*charm), charm});
    }
    // Every charm is redrawn before its first page shows.
    for (const auto& page : pages) Redraw(*page.after);
    co_await stage.CharmRedrawTask(pages, command.Type() == CharmSelectType::SelectOne, ct);
    ZELT_LOG_INFO(k_redrawn);
}

// Only builds the offer; drawing and taking the rewards happen in the panel. The ID check precedes
// the replay check, so an empty ID is warned about during a replay too.
Task<> DeckCommandRunner::RewardGet(const RewardGetCommand& command, CancellationToken ct) {
    auto* run = m_context ? m_context->Run() : nullptr;
    // Checked for both select types: a list of several with no single ID shows nothing.
    if (command.RewardID().empty()) {
        Engine::Log::Warning(k_noRewardID);
        co_return;
    }
    if (!run || m_context->SkipReplayed("a reward")) co_return;
    EventRewardOffer offer;
    offer.titleKey = "Event";
    offer.rewardIDs = command.SelectType() == RewardSelectType::Single ? std::vector<std::string>{command.RewardID()}
                                                                        : command.MultiRewardIDs();
    co_await m_context->Stage().RewardPanelTask(offer, *run, ct);
}

}  // namespace Zelt::App::Event
