// The deck, charm, reward and next-battle commands played as an event's, with the windows scripted:
// which cards and charms each offers and takes, what the headless stage picks, the checker's faults
// and warning; and a quit and resume after each kind of run-changing command, the run's slots read back
// from their saved JSON, applying each change once.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/scenes/SceneName.h"
#include "battlescene/SampleWorld.h"
#include "engine/assets/Stowage.h"
#include "engine/data/Json.h"
#include "engine/testkit/TestApp.h"
#include "event/scenario/DeckRunners.h"
#include "event/scenario/EventPlayer.h"
#include "event/scenario/EventTestSupport.h"
#include "event/scenario/ScenarioCheck.h"
#include "master/records/Buff.h"
#include "save/records/BattleParameter.h"
#include "save/records/CardData.h"
#include "save/store/UserData.h"

namespace Zelt::App::Event::Testing {
namespace {

using Engine::LogLevel;
using SceneManagement::EventArgs;
using SceneManagement::SceneName;

// The windows as a test drives them: what each was offered, and the pick it answers with (an index
// into the offer; -1 picks nothing).
class ScriptedStage final : public IEventStage {
public:
    void SetSpeakerName(const std::string&) override {}
    void SetText(const std::string& text) override { lines.push_back(text); }
    void SetTextBoxActive(bool) override {}
    void SetCursorActive(bool) override {}
    Engine::Task<> ShowSystemDialog(std::string, std::string, std::string) override { co_return; }
    Engine::Task<int> ChooseTask(const ChoiceOffer& offer, Engine::CancellationToken) override {
        // A choice set by the test is passed on without a range check; a negative one falls back
        // to the first usable option.
        co_return choose >= 0 ? choose : offer.FirstUsable();
    }
    Engine::Task<EventCardPtr> SelectCardTask(const std::vector<EventCardPtr>& cards, Engine::CancellationToken) override {
        cardOffers.push_back(IDs(cards));
        // An index outside the offer gives null, which the commands take as a window closed with
        // no pick.
        co_return pick >= 0 && pick < static_cast<int>(cards.size()) ? cards[pick] : nullptr;
    }
    Engine::Task<EventCardPtr> EnhanceCardTask(const std::vector<EventCardPtr>& cards, Engine::CancellationToken ct) override {
        cardOffers.push_back(IDs(cards));
        // Records the offer and leaves the choice to the base stage, so pick has no effect on
        // enhancement. The level-up test relies on the base passing over a card at its maximum.
        co_return co_await IEventStage::EnhanceCardTask(cards, ct);
    }
    Engine::Task<> CardEnhancePreviewTask(const EventCardPtr& card) override {
        // Written out as text at once, because the card is a shared object whose level rises after
        // the preview.
        previews.push_back(card->CardID() + " Lv" + std::to_string(card->Level()));
        co_return;
    }
    Engine::Task<EventCharmPtr> SelectCharmTask(const std::vector<EventCharmPtr>& charms, Engine::CancellationToken) override {
        std::vector<std::string> ids;
        for (const auto& charm : charms) ids.push_back(charm->CharmID());
        charmOffers.push_back(ids);
        co_return pick >= 0 && pick < static_cast<int>(charms.size()) ? charms[pick] : nullptr;
    }
    Engine::Task<> DeleteCardTask(const EventCardPtr& card) override {
        // Cards and charms go into the same list, in the order they were shown as deleted.
        deleted.push_back(card->CardID());
        co_return;
    }
    Engine::Task<> DeleteCharmTask(const EventCharmPtr& charm) override {
        deleted.push_back(charm->CharmID());
        co_return;
    }
    void PreviewNextBattleBuff(const std::shared_ptr<const Mst::Class::Buff>& buff) override { buffs.push_back(buff->ID().Str()); }
    Engine::Task<> CharmRedrawTask(const std::vector<CharmRedrawPage>& pages, bool single, Engine::CancellationToken) override {
        redrawPages = pages;
        redrawSingle = single;
        co_return;
    }
    Engine::Task<> RewardPanelTask(const EventRewardOffer& offer, Run::RunContext& run, Engine::CancellationToken ct) override {
        // The offer is kept before the base panel runs, and the base then takes the reward into
        // the run as it does with no window.
        rewardOffers.push_back(offer);
        co_await IEventStage::RewardPanelTask(offer, run, ct);
    }

    static std::vector<std::string> IDs(const std::vector<EventCardPtr>& cards) {
        std::vector<std::string> ids;
        for (const auto& card : cards) ids.push_back(card->CardID());
        return ids;
    }

    int choose = -1;
    // One index serves both the card and the charm window; the default takes the first candidate
    // offered.
    int pick = 0;
    std::vector<std::string> lines, deleted, buffs, previews;
    std::vector<std::vector<std::string>> cardOffers, charmOffers;
    std::vector<CharmRedrawPage> redrawPages;
    bool redrawSingle = false;
    std::vector<EventRewardOffer> rewardOffers;
};

class DeckCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // against a world that was not set up.
        ASSERT_TRUE(SampleWorld::Enter()) << "the build has not written the master file";
        Engine::Stowage::SetRoot(ZELT_TEST_ASSETS_DIR);
        // The card held twice, at places 1 and 3, lets tests tell the removal of one copy from the
        // removal of every card with that ID.
        SetDeck({"card_lantern_strike", "card_kindle", "card_flare", "card_kindle"});
        auto& map = Map();
        map.SetMaxHP(50);
        map.SetHP(30);
        map.SetMoney(100);
        map.ClearCharmList();
        // Tests count on this order and on "charm_desperate_crest" being the one that cannot be
        // lost, which leaves two charms that can.
        for (const char* id : {"charm_wick_ring", "charm_desperate_crest", "charm_ember_stone"}) ASSERT_TRUE(map.TryAddCharm(id));
        // Tests compare the whole queue or its size, so it has to start empty.
        Battle().NextBattleStartAffectBuffIDList().clear();
        player.stage = &stage;
    }
    void TearDown() override { SampleWorld::Leave(); }
    // The slots are looked up anew on every call, so helpers and measures built on them read the
    // current data after a Load as well.
    static Save::Parameter::MapParameter& Map() { return *Save::UserData::Instance().Map().Data(); }
    static Save::Parameter::DeckParameter& Deck() { return *Save::UserData::Instance().Deck().Data(); }
    static Save::Parameter::BattleParameter& Battle() { return *Save::UserData::Instance().Battle().Data(); }
    static void SetDeck(const std::vector<std::string>& ids) {
        auto& cards = Deck().CardDataList();
        while (cards.Count() > 0) cards.RemoveAt(0);
        // Each ID gets an object of its own, so two copies of a card have separate levels.
        for (const auto& id : ids) cards.Add(std::make_shared<Save::Parameter::CardData>(id));
    }
    static std::vector<std::string> DeckIDs() {
        std::vector<std::string> ids;
        for (const auto& card : Deck().CardDataList()) ids.push_back(card->CardID());
        return ids;
    }
    // Lists equipped charms only. A lost charm disappears from here but stays in the run's full
    // charm list.
    static std::vector<std::string> EquippedIDs() {
        std::vector<std::string> ids;
        for (const auto& charm : Map().EquippedCharms()) ids.push_back(charm->CharmID());
        return ids;
    }

    // Plays a JSON array of commands to its end against the current slots. The random streams are
    // made anew with the same seed, so from the same state a scenario draws the same way each
    // time. Without arguments it plays as a fresh event entered from the map.
    EventEnd Play(const std::string& commands, std::shared_ptr<EventArgs> args = nullptr) {
        if (!args) args = std::make_shared<EventArgs>("event_lost_peddler", SceneName::k_Map);
        streams = std::make_unique<Engine::RandomStreams>(11);
        run = std::make_unique<Run::RunContext>(Map(), Deck(), *streams);
        return player.PlayScenario(Scenario(R"({"name": "Event_Deck", "commands": )" + commands + "}"), *args, run.get());
    }

    Engine::Test::TestApp app{{.seed = 5}};
    HeadlessEventPlayer player{app.App()};
    ScriptedStage stage;
    std::unique_ptr<Engine::RandomStreams> streams;
    // Declared after the streams it refers to, so it is destroyed before them.
    std::unique_ptr<Run::RunContext> run;
};

TEST_F(DeckCommands, ACardLeavesTheDeckByIDAtRandomOrByThePlayersPickOfTheOffer) {
    struct Case {
        std::string command;
        // An index into the offer, not into the deck. In the third row 2 means "card_flare" out of
        // all four; in the rarity row 0 means the same card, as it is the only one offered.
        int pick;
        std::vector<std::string> offered;  // empty: no window
        std::vector<std::string> deckAfter;
    } cases[] = {
        // The first copy in deck order goes; the other stays.
        {R"({"type": "CardLostCommand", "m_type": 1, "m_cardID": "card_kindle"})", 0, {},
         {"card_lantern_strike", "card_flare", "card_kindle"}},
        {R"({"type": "CardLostCommand", "m_type": 1, "m_cardID": "card_spark"})", 0, {},
         {"card_lantern_strike", "card_kindle", "card_flare", "card_kindle"}},
        {R"({"type": "CardLostCommand", "m_type": 2})", 2, {"card_lantern_strike", "card_kindle", "card_flare", "card_kindle"},
         {"card_lantern_strike", "card_kindle", "card_kindle"}},
        // Only cards of the rarity or more are offered.
        {R"({"type": "CardLostCommand", "m_type": 3, "m_cardRarity": 2})", 0, {"card_flare"},
         {"card_lantern_strike", "card_kindle", "card_kindle"}},
        // A window closed with no pick takes nothing.
        {R"({"type": "CardLostCommand", "m_type": 2})", -1, {"card_lantern_strike", "card_kindle", "card_flare", "card_kindle"},
         {"card_lantern_strike", "card_kindle", "card_flare", "card_kindle"}},
    };
    for (const auto& c : cases) {
        // Every row starts from the full deck, since most rows take a card out of it.
        SetDeck({"card_lantern_strike", "card_kindle", "card_flare", "card_kindle"});
        stage.cardOffers.clear();
        stage.deleted.clear();
        stage.pick = c.pick;
        KeptLog log;
        Play("[" + c.command + "]");
        EXPECT_EQ(DeckIDs(), c.deckAfter) << c.command;
        if (c.offered.empty()) EXPECT_TRUE(stage.cardOffers.empty()) << c.command;
        else EXPECT_EQ(stage.cardOffers, (std::vector<std::vector<std::string>>{c.offered})) << c.command;
        // Read from the expected deck: fewer than the four starting cards means one was taken, so
        // exactly one deletion and one log line are due.
        const bool removed = c.deckAfter.size() < 4;
        EXPECT_EQ(stage.deleted.size(), removed ? 1u : 0u) << c.command << ": the deletion area shows what went";
        EXPECT_EQ(log.Has(LogLevel::Info, "カード削除: "), removed) << c.command;
    }
    // At random: one card goes; an empty deck loses nothing and says nothing.
    Play(R"([{"type": "CardLostCommand"}])");
    // The last row closed its window without a pick and left four cards, so one random loss leaves
    // three.
    EXPECT_EQ(DeckIDs().size(), 3u);
    SetDeck({});
    KeptLog log;
    Play(R"([{"type": "CardLostCommand"}])");
    EXPECT_FALSE(log.Has(LogLevel::Info, "カード削除"));
    EXPECT_FALSE(log.Has(LogLevel::Error, ""));
}

TEST_F(DeckCommands, LevelUpsPreviewEachCardBelowItsMaximumInDeckOrder) {
    // Only the first "card_kindle" is at its maximum. The other copy still gets a preview and a
    // level, which shows that cards are judged one by one and not by ID.
    Deck().CardDataList()[1]->SetLevel(Deck().CardDataList()[1]->MaxLevel());
    Play(R"([{"type": "CardLevelUpCommand", "m_type": 2}])");
    EXPECT_EQ(stage.previews, (std::vector<std::string>{"card_lantern_strike Lv1", "card_flare Lv1", "card_kindle Lv1"}))
        << "each preview shows the card before its level goes up";
    for (int i : {0, 2, 3}) EXPECT_EQ(Deck().CardDataList()[i]->Level(), 2) << i;

    // Every card at its maximum: nothing shows, nothing changes.
    for (const auto& card : Deck().CardDataList()) card->SetLevel(card->MaxLevel());
    stage.previews.clear();
    Play(R"([{"type": "CardLevelUpCommand", "m_type": 0}])");
    EXPECT_TRUE(stage.previews.empty());

    // The player's pick: the whole deck offered, one card levelled.
    SetDeck({"card_lantern_strike", "card_kindle"});
    Play(R"([{"type": "CardLevelUpCommand", "m_type": 1}])");
    EXPECT_EQ(stage.cardOffers.back(), (std::vector<std::string>{"card_lantern_strike", "card_kindle"}));
    // Both cards start at level 1, so a sum of 3 means exactly one rise, whichever card took it.
    EXPECT_EQ(Deck().CardDataList()[0]->Level() + Deck().CardDataList()[1]->Level(), 3);

    // Without the menu's window the pick raises as the rest's enhancement does: never a card at its
    // maximum, so the first card that may rise.
    SetDeck({"card_lantern_strike", "card_kindle"});
    // With the first card at its maximum the rise has to go to the second, from level 1 to 2.
    Deck().CardDataList()[0]->SetLevel(Deck().CardDataList()[0]->MaxLevel());
    Play(R"([{"type": "CardLevelUpCommand", "m_type": 1}])");
    EXPECT_EQ(Deck().CardDataList()[1]->Level(), 2);
}

TEST_F(DeckCommands, ALostCharmIsNeverOneThatKeepsItselfAndStaysInTheListUnequipped) {
    // The charm that keeps itself is left out of the offer, so index 1 is "charm_ember_stone", the
    // third charm in the list.
    stage.pick = 1;
    Play(R"([{"type": "CharmLostCommand", "m_charmLostType": 1}])");
    ASSERT_EQ(stage.charmOffers.size(), 1u);
    EXPECT_EQ(stage.charmOffers[0], (std::vector<std::string>{"charm_wick_ring", "charm_ember_stone"}));
    EXPECT_EQ(EquippedIDs(), (std::vector<std::string>{"charm_wick_ring", "charm_desperate_crest"}));
    EXPECT_EQ(Map().CharmList().size(), 3u) << "the charm stays in the run's list";
    EXPECT_EQ(stage.deleted, (std::vector<std::string>{"charm_ember_stone"}));

    // Random, twice: the charm that keeps itself is the one left.
    Play(R"([{"type": "CharmLostCommand"}])");
    // Two charms were still equipped, but only "charm_wick_ring" could be lost, so the random draw
    // has one possible result.
    EXPECT_EQ(EquippedIDs(), (std::vector<std::string>{"charm_desperate_crest"}));
    KeptLog log;
    // The loss now has no candidate: it logs its error and the event goes on to the copy. Copying
    // has no such restriction, so the charm that keeps itself is offered.
    Play(R"([{"type": "CharmLostCommand"}, {"type": "CharmDuplicateCommand"}])");
    EXPECT_EQ(EquippedIDs(), (std::vector<std::string>{"charm_desperate_crest"}));
    EXPECT_TRUE(log.Has(LogLevel::Error, DeckCommandRunner::k_noCharm));
    EXPECT_EQ(stage.rewardOffers.size(), 1u) << "the copy is offered while a charm is equipped";
    ASSERT_FALSE(stage.rewardOffers.empty());
    ASSERT_EQ(stage.rewardOffers[0].charms.size(), 1u);
    EXPECT_EQ(stage.rewardOffers[0].charms[0]->CharmID(), "charm_desperate_crest");
    // A copied charm is offered without a title, while a reward drawn by ID carries the title key
    // "Event".
    EXPECT_TRUE(stage.rewardOffers[0].titleKey.empty());
}

TEST_F(DeckCommands, ARedrawPagesThroughTheCharmsWithSubAbilitiesEachRedrawnFirst) {
    auto wick = Map().EquippedCharms()[0];
    // Gives one charm a sub-ability. The other two have none, so exactly one page is expected
    // below.
    wick->SubCharmAbilitiesRedraw();
    ASSERT_TRUE(wick->AnySubAbility()) << "the sample charm draws a sub-ability";
    // A copy of the list, taken before the event changes the charm in place.
    const auto before = wick->SubCharmAbilityIDList();
    KeptLog log;
    Play(R"([{"type": "CharmSubAbilitiesRedrawCommand"}])");
    ASSERT_EQ(stage.redrawPages.size(), 1u) << "only charms with sub-abilities have pages";
    EXPECT_FALSE(stage.redrawSingle);
    // The after page holds the run's own charm, already redrawn, while the before page holds a
    // separate copy. If both pointed to one object, they would show the same abilities.
    EXPECT_EQ(stage.redrawPages[0].after, wick);
    EXPECT_EQ(stage.redrawPages[0].before->SubCharmAbilityIDList(), before) << "the before page keeps the old list";
    EXPECT_NE(stage.redrawPages[0].before.get(), wick.get());
    EXPECT_TRUE(log.Has(LogLevel::Info, DeckCommandRunner::k_redrawn));

    // One charm picked among those with sub-abilities; none picked ends the command.
    stage.pick = -1;
    stage.charmOffers.clear();
    stage.redrawPages.clear();
    Play(R"([{"type": "CharmSubAbilitiesRedrawCommand", "m_charmSelectType": 1}])");
    EXPECT_EQ(stage.charmOffers, (std::vector<std::vector<std::string>>{{"charm_wick_ring"}}));
    EXPECT_TRUE(stage.redrawPages.empty());
}

TEST_F(DeckCommands, RewardsAreDrawnByIDAndAnEmptySingleIDShowsNothingForEitherType) {
    KeptLog log;
    // The single ID is tested first even when the list is selected. It is missing here, so neither
    // of the two listed rewards is drawn and the deck stays at four cards.
    Play(R"([{"type": "RewardGetCommand", "m_selectType": 1, "m_multiRewardIDs": ["rw_cards_common", "rw_cards_common"]}])");
    EXPECT_TRUE(stage.rewardOffers.empty());
    EXPECT_TRUE(log.Has(LogLevel::Warning, DeckCommandRunner::k_noRewardID));
    EXPECT_EQ(DeckIDs().size(), 4u);

    Play(R"([{"type": "RewardGetCommand", "m_rewardID": "rw_cards_common"}])");
    ASSERT_EQ(stage.rewardOffers.size(), 1u);
    EXPECT_EQ(stage.rewardOffers[0].titleKey, "Event");
    EXPECT_EQ(stage.rewardOffers[0].rewardIDs, (std::vector<std::string>{"rw_cards_common"}));
    EXPECT_EQ(DeckIDs().size(), 5u) << "the headless panel takes the drawn card";
}

TEST_F(DeckCommands, TheNextBattlesStatusEffectsQueueEveryKnownBuffInOrder) {
    KeptLog log;
    Play(R"([{"type": "NextBattleStartStatusAffectCommand", "m_buffIDs": ["buff_attackup_2", "buff_none", "buff_attackup_2", "buff_regene_3"]}])");
    // Four IDs give three entries: the unknown one is skipped with an error that names it, the
    // repeated one is queued twice, and the order is kept.
    EXPECT_EQ(Battle().NextBattleStartAffectBuffIDList(),
              (std::vector<std::string>{"buff_attackup_2", "buff_attackup_2", "buff_regene_3"}));
    EXPECT_EQ(stage.buffs, Battle().NextBattleStartAffectBuffIDList()) << "one icon per buff queued";
    EXPECT_TRUE(log.Has(LogLevel::Error, std::string(DeckCommandRunner::k_noBuff) + " [buff_none]"));
}

TEST_F(DeckCommands, TheHeadlessStagePicksTheFirstCandidate) {
    // With no stage set, the player falls back to the headless one. The first card goes, and so
    // does the first charm that can be lost.
    player.stage = nullptr;
    Play(R"([{"type": "CardLostCommand", "m_type": 2}, {"type": "CharmLostCommand", "m_charmLostType": 1}])");
    EXPECT_EQ(DeckIDs(), (std::vector<std::string>{"card_kindle", "card_flare", "card_kindle"}));
    EXPECT_EQ(EquippedIDs(), (std::vector<std::string>{"charm_desperate_crest", "charm_ember_stone"}));
}

TEST_F(DeckCommands, TheCheckKnowsEveryFieldRefusesUnknownReferencesAndWarnsOfAnEmptyRewardID) {
    // These sets are all the check knows, so any ID outside them counts as an unknown reference.
    ScenarioMasterFacts facts;
    facts.buffIDs = {"buff_attackup_2"};
    facts.rewardIDs = {"rw_cards_common"};
    facts.cardIDs = {"card_kindle"};
    struct Case {
        std::string command;
        // Names the exact place, with an index for list entries. A reference is checked only where
        // the command uses it: "card_x" is a fault for type 1, which removes by ID, and passes for
        // type 2, where the player picks.
        std::string field;  // of the issue; empty: none
        // An empty single reward ID is only a warning, as the command then shows nothing and the
        // event goes on; an unknown ID is a full fault.
        bool warning;
    } cases[] = {
        {R"({"type": "NextBattleStartStatusAffectCommand", "m_buffIDs": ["buff_attackup_2", "buff_x"]})", "m_buffIDs[1]", false},
        {R"({"type": "CardLostCommand", "m_type": 1, "m_cardID": "card_x"})", "m_cardID", false},
        {R"({"type": "CardLostCommand", "m_type": 2, "m_cardID": "card_x"})", "", false},
        {R"({"type": "CardLostCommand", "m_type": 1, "m_cardID": "card_kindle", "m_cardRarity": 2})", "", false},
        {R"({"type": "CardLevelUpCommand", "m_type": 2})", "", false},
        {R"({"type": "CharmLostCommand", "m_charmLostType": 1})", "", false},
        {R"({"type": "CharmDuplicateCommand"})", "", false},
        {R"({"type": "CharmSubAbilitiesRedrawCommand", "m_charmSelectType": 1})", "", false},
        {R"({"type": "RewardGetCommand", "m_rewardID": "rw_x"})", "m_rewardID", false},
        {R"({"type": "RewardGetCommand", "m_selectType": 1, "m_rewardID": "rw_cards_common", "m_multiRewardIDs": ["rw_x"]})",
         "m_multiRewardIDs[0]", false},
        {R"({"type": "RewardGetCommand", "m_selectType": 1, "m_multiRewardIDs": ["rw_cards_common"]})", "m_rewardID", true},
        {R"({"type": "RewardGetCommand"})", "m_rewardID", true},
    };
    for (const auto& c : cases) {
        // The form is checked first, and each row must pass it, so that the issues counted below
        // come from the comparison with the master data alone.
        auto read = ScenarioJson::Parse(R"({"name": "Event_Check", "commands": [)" + c.command + "]}", "check.json");
        ASSERT_TRUE(read.Ok()) << c.command << (read.issues.empty() ? "" : ": " + read.issues[0].Text());
        std::vector<ScenarioIssue> issues;
        ScenarioCheck::CheckAgainstMaster(*read.scenario, "check.json", facts, issues);
        if (c.field.empty()) {
            EXPECT_TRUE(issues.empty()) << c.command << ": " << (issues.empty() ? "" : issues[0].Text());
            continue;
        }
        ASSERT_EQ(issues.size(), 1u) << c.command;
        EXPECT_EQ(issues[0].field, c.field) << c.command;
        EXPECT_EQ(issues[0].warning, c.warning) << c.command;
    }
    // An unknown field or a type out of range is a fault of the form.
    EXPECT_FALSE(ScenarioJson::Parse(R"({"name": "E", "commands": [{"type": "CardLostCommand", "m_card": "x"}]})", "f").Ok());
    // The level-up test above plays types 0, 1 and 2; 3 is the first value past them.
    EXPECT_FALSE(ScenarioJson::Parse(R"({"name": "E", "commands": [{"type": "CardLevelUpCommand", "m_type": 3}]})", "f").Ok());
}

// A quit and resume after each kind of run-changing command: the command runs, a choice saves the
// resume point, the same command runs again after it; the game quits (what was not saved is lost:
// the slots are read back from the store) and the event resumes from its saved arguments. Each change
// is then in the run exactly once per time it ran.
TEST_F(DeckCommands, AResumedEventAppliesEachChangeOnceAcrossAQuit) {
    using Measure = std::function<int()>;
    // Sums the whole deck, so a rise of one level counts as one step whichever card took it.
    auto levels = [] {
        int sum = 0;
        for (const auto& card : Deck().CardDataList()) sum += card->Level();
        return sum;
    };
    struct Case {
        std::string command;
        Measure measure;
        // The signed change from one application. Each command must be able to take effect twice
        // from the starting state: two copies of "card_kindle" allow two losses by ID, and two
        // charms that can be lost allow the charm count to go 3, 2, 1.
        int step;
    } cases[] = {
        {R"({"type": "MoneyChangeCommand", "m_num": 40})", [] { return Map().Money(); }, 40},
        {R"({"type": "HPChangeCommand", "m_value": -4})", [] { return Map().HP(); }, -4},
        {R"({"type": "MaxHPChangeCommand", "m_value": 3})", [] { return Map().MaxHP(); }, 3},
        {R"({"type": "CardLostCommand", "m_type": 1, "m_cardID": "card_kindle"})", [] { return static_cast<int>(DeckIDs().size()); }, -1},
        {R"({"type": "CardLevelUpCommand", "m_type": 1})", levels, 1},
        {R"({"type": "CharmLostCommand", "m_charmLostType": 1})", [] { return static_cast<int>(EquippedIDs().size()); }, -1},
        {R"({"type": "RewardGetCommand", "m_rewardID": "rw_cards_common"})", [] { return static_cast<int>(DeckIDs().size()); }, 1},
        {R"({"type": "NextBattleStartStatusAffectCommand", "m_buffIDs": ["buff_regene_3"]})",
         [] { return static_cast<int>(Battle().NextBattleStartAffectBuffIDList().size()); }, 1},
    };
    const std::string choice =
        R"({"type": "SelectCommand", "m_selectDatas": [{"m_label": "a", "m_textEntry": "A"}, {"m_label": "b", "m_textEntry": "B"}]})";
    for (const auto& c : cases) {
        // Leaves the world that SetUp or the previous row entered and builds it again, so no row
        // sees the changes or the resume point of another.
        SampleWorld::Leave();
        SetUp();
        auto& store = Save::UserData::Instance();
        // Puts the starting state in the store, so that a Load has a complete set of slots to read
        // back.
        store.Save();
        const int start = c.measure();
        // The command stands before the choice and again between labels "a" and "b". Taking "a"
        // runs it a second time, while taking "b" would pass over it.
        const std::string commands = "[" + c.command + ", " + choice + R"(, {"type": "LabelCommand", "m_name": "a"}, )" + c.command +
                                     R"(, {"type": "LabelCommand", "m_name": "b"}])";
        auto args = std::make_shared<EventArgs>("event_lost_peddler", SceneName::k_Map);
        args->SetIsTransitionSave(true);
        stage.choose = 0;
        Play(commands, args);
        ASSERT_EQ(c.measure(), start + 2 * c.step) << c.command << ": both ran";

        // The quit: the slots as saved with the resume point, through their JSON.
        store.Load();
        ASSERT_EQ(c.measure(), start + c.step) << c.command << ": the resume point was saved after the first";
        auto transition = Map().GetSceneTransitionData();
        ASSERT_TRUE(transition) << c.command;
        // The arguments are rebuilt from the JSON in the loaded slots and not taken from the
        // object used above, so the resume depends only on what was saved.
        auto resumed = Engine::Json::FromJson<EventArgs>(transition->ArgsJson());
        ASSERT_TRUE(resumed) << c.command;
        // Created after the first play, so the message looked for below can come only from the
        // resumed one.
        KeptLog log;
        Play(commands, std::make_shared<EventArgs>(*resumed));
        // With money the resumed event goes from 140 to 180. Applying the first command again
        // would give 220.
        EXPECT_EQ(c.measure(), start + 2 * c.step) << c.command << ": the first is not applied again, the second is";
        EXPECT_TRUE(log.Has(LogLevel::Info, "not applied again")) << c.command;
    }
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
