/*
 * Checks the rules of the rest and treasure scenes against small master tables published in the
 * fixtures. The rest tests call the offer calculations directly, or drive a RestModel through
 * Setup() and a confirmation, with a save callback that records the status and the HP at that
 * moment. This makes the order of saving and healing visible, and a second model built on the same
 * arguments plays the part of a resumed run. The treasure tests cover the timeline names, and the
 * two steps that first notify the charms and then fill the reward panel.
 */
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "master/records/CardLevel.h"
#include "master/records/Glossary.h"
#include "master/records/MasterLanguage.h"
#include "master/records/Rest.h"
#include "run/nodes/RestRules.h"
#include "run/nodes/TreasureRules.h"

namespace Zelt::App::Run::Testing {
namespace {

using AT = CharmAbility::AbilityType;
using Timing = CharmAbility::AbilityTiming;
using Status = SceneManagement::RestArgs::Status;

// The rate is a percentage of maximum HP, not an amount.
Mst::Class::Rest::Fields RestRow(std::string id, int rate) {
    Mst::Class::Rest::Fields f{};
    f.ID = id;
    f.FreeRestCureRate = rate;
    return f;
}

// The rows belong to card c1. The highest level listed for a card is what limits its enhancement.
CardLevel::Fields Level(std::string id, int level) {
    CardLevel::Fields f{};
    f.ID = id;
    f.CardID = "c1";
    f.Level = level;
    return f;
}

// Gives a map, a one-card deck and a set of charms with a single effect each, so a test can
// combine effects by equipping charms.
class RestRulesTest : public RunRulesTest {
protected:
    void SetUp() override {
        RunRulesTest::SetUp();
        // The two heals differ in timing: arr acts on arrival, h5 adds to the chosen rest. The
        // value -4 is larger than the base count of 1, which drives the sum below zero.
        Put<Mst::Tables::CharmAbilityTable>(slots, "CharmAbility",
                                            std::vector<CharmAbility::Fields>{AbilityRow("h5", AT::Heal, "5", Timing::RestHeal),
                                                                              AbilityRow("arr", AT::Heal, "3", Timing::RestArrived),
                                                                              AbilityRow("e1", AT::CardEnhanceCount, "1"),
                                                                              AbilityRow("em4", AT::CardEnhanceCount, "-4"),
                                                                              AbilityRow("lh", AT::RestHealLock, "1"),
                                                                              AbilityRow("le", AT::RestCardEnhanceLock, "1")});
        // more1 and more1b share one ability, so the test can hold that effect twice through two
        // separate charms.
        Put<Mst::Tables::CharmTable>(slots, "Charm",
                                     std::vector<Charm::Fields>{CharmRow("heal5", "h5"), CharmRow("arrive", "arr"),
                                                                CharmRow("more1", "e1"), CharmRow("more1b", "e1"),
                                                                CharmRow("less", "em4"), CharmRow("lockheal", "lh"),
                                                                CharmRow("lockenh", "le")});
        Put<Mst::Tables::CardTable>(slots, "Card", std::vector<Card::Fields>{CardRow("c1")});
        // With rows for levels 1 and 2, card c1 can be raised exactly once from its starting
        // level.
        Put<Mst::Tables::CardLevelTable>(slots, "CardLevel", std::vector<CardLevel::Fields>{Level("c1_1", 1), Level("c1_2", 2)});
        Put<Mst::Tables::RestTable>(slots, "Rest", std::vector<Mst::Class::Rest::Fields>{RestRow("rest_a", 30), RestRow("rest_b", 50)});
        // Published here because the tests use the rules directly. A test that writes another
        // table has to publish again.
        Publish();
        // 30 percent of 75 is 22.5, so the plain case already shows how fractions are treated, and
        // 40 HP leaves room for the full heal.
        map.SetMaxHP(75);
        map.SetHP(40);
        deck.CardDataList().Add(std::make_shared<Save::Parameter::CardData>("c1", 1));
    }
    // Select stands for a visit where nothing has been chosen yet. Passing another status, or
    // reusing confirmed arguments, stands for a resume.
    std::shared_ptr<SceneManagement::RestArgs> Args(std::string id, Status status = Status::Select) {
        auto args = std::make_shared<SceneManagement::RestArgs>();
        args->SetRestID(std::move(id));
        args->SetCurrentStatus(status);
        return args;
    }
    // The callback notes the HP at the moment of saving, not after the action. It captures the
    // fixture, so the model must not outlive the test.
    RestModel Model(std::shared_ptr<SceneManagement::RestArgs> args) {
        return RestModel(run, std::move(args), [this](const SceneManagement::RestArgs&, Status s) {
            saved.push_back(s);
            savedHP.push_back(map.HP());
        });
    }
    // One entry per save, in step with savedHP.
    std::vector<Status> saved;
    std::vector<int> savedHP;
};

TEST_F(RestRulesTest, TheEnhancedLineNamesEveryRaisedCardOnce) {
    const std::string language = Mst::MasterLanguage::CurrentKey();
    // Names are found by the ID of the card's level row: c1 at level 2 leads to c1_2 and so to
    // "Ember Cut+".
    Put<Mst::Tables::GlossaryTable>(slots, "Glossary",
                                    std::vector<Mst::Class::Glossary::Fields>{{"g1", "c1_1", language, "Ember Cut", {}, {}},
                                                                              {"g2", "c1_2", language, "Ember Cut+", {}, {}}});
    Publish();
    auto card = [](const char* id, int level) { return std::make_shared<Save::Parameter::CardData>(id, level); };
    const auto unnamed = card("c_missing", 2);
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<Save::Parameter::CardData>> raised;
        std::string expected;
    };
    const Case cases[] = {
        {"one card", {card("c1", 2)}, "Upgraded: Ember Cut+"},
        // Two copies of one card: the format is filled once and the name is not said twice.
        {"two copies", {card("c1", 2), card("c1", 2)}, "Upgraded: Ember Cut+ ×2"},
        {"two cards", {card("c1", 2), card("c1", 1)}, "Upgraded: Ember Cut+   Ember Cut"},
        // A card without a name falls back to its ID rather than to nothing.
        {"no name", {unnamed}, "Upgraded: c_missing"},
        {"nothing raised", {}, ""},
        {"null entry", {nullptr}, ""},
    };
    // The joined names replace {0}. When no name results, the whole line is empty and the prefix
    // is left out too.
    for (const Case& c : cases) EXPECT_EQ(EnhancedText(c.raised, "Upgraded: {0}"), c.expected) << c.name;
}

TEST_F(RestRulesTest, HealTable) {
    // The inputs are HP, the master rate and the extra rate held by the map. The expected heal is
    // the full amount, while after is the HP once the maximum has been applied.
    struct Case {
        const char* name;
        int hp, rate, rateUp;
        std::vector<const char*> charms;
        int heal, shownRate, bonus, after;
        bool interactable;
    };
    // In the clamped row 70 + 22 would be 92, so after stops at 75 while the offer still shows 22.
    // In the negative row -10 is cut to 0 before the extra 20 is added, giving 15 HP; adding first
    // would leave 10 percent and 7 HP. A lock keeps the figures and merely disables the choice.
    const Case cases[] = {
        {"plain", 40, 30, 0, {}, 22, 30, 0, 62, true},              // 22.5 truncated
        {"heal charm", 40, 30, 0, {"heal5"}, 27, 30, 5, 67, true},  // a flat +5
        {"clamped", 70, 30, 0, {}, 22, 30, 0, 75, true},
        {"negative rate", 40, -10, 20, {}, 15, 20, 0, 55, true},  // the master value cut to 0
        {"locked", 40, 30, 0, {"lockheal"}, 22, 30, 0, 62, false},
    };
    for (const Case& c : cases) {
        // A new map per row keeps charms, HP and rate bonuses from reaching the next case.
        Save::Parameter::MapParameter fresh;
        fresh.SetMaxHP(75);
        fresh.SetHP(c.hp);
        fresh.SetRestRateUP(c.rateUp);
        for (const char* id : c.charms) fresh.TryAddCharm(std::make_shared<Save::Parameter::CharmData>(id, false));
        // The context combines the row's own map with the fixture's deck and streams.
        RunContext own{fresh, deck, streams};
        const RestHealOffer offer = ComputeRestHeal(own, c.rate);
        EXPECT_EQ(offer.heal, c.heal) << c.name;
        EXPECT_EQ(offer.rate, c.shownRate) << c.name;
        EXPECT_EQ(offer.bonus, c.bonus) << c.name;
        EXPECT_EQ(offer.hp, c.hp) << c.name;
        EXPECT_EQ(offer.after, c.after) << c.name;
        EXPECT_EQ(offer.interactable, c.interactable) << c.name;
    }
}

TEST_F(RestRulesTest, EnhanceCountAndLocks) {
    struct Case {
        const char* name;
        std::vector<const char*> charms;
        int cardLevel;  // 0: an empty deck
        int num;
        bool interactable;
    };
    // The base count is 1. Two charms make it 1 + 1 + 1 = 3, and 1 - 4 = -3 is raised to 0. Apart
    // from the count, the choice needs a card below its top level: 99 lies beyond the two level
    // rows, and an empty deck has no candidate.
    const Case cases[] = {
        {"plain", {}, 1, 1, true},
        {"two count charms", {"more1", "more1b"}, 1, 3, true},
        {"below zero", {"less"}, 1, 0, false},  // a count of 0 enhances nothing
        {"locked", {"lockenh"}, 1, 1, false},
        {"all at max", {}, 99, 1, false},
        {"empty deck", {}, 0, 1, false},
    };
    for (const Case& c : cases) {
        Save::Parameter::MapParameter fresh;
        Save::Parameter::DeckParameter ownDeck;
        if (c.cardLevel > 0) {
            auto card = std::make_shared<Save::Parameter::CardData>("c1", 1);
            card->SetLevel(c.cardLevel);
            ownDeck.CardDataList().Add(card);
        }
        int used = 0;
        std::vector<Engine::Subscription> watches;
        for (const char* id : c.charms) {
            auto charm = std::make_shared<Save::Parameter::CharmData>(id, false);
            fresh.TryAddCharm(charm);
            // Counts how often a charm reports its ability as used. The lambda refers to a local
            // of this loop pass, so the subscription is disposed at the end of it.
            watches.push_back(charm->OnUseAbility().Subscribe([&](auto*) { ++used; }));
        }
        RunContext own{fresh, ownDeck, streams};
        const CardEnhanceOffer offer = ComputeCardEnhance(own);
        EXPECT_EQ(offer.num, c.num) << c.name;
        EXPECT_EQ(offer.interactable, c.interactable) << c.name;
        if (std::string(c.name) == "two count charms") {
            // Both charms are reported even though they share an ability: the count goes by charm,
            // not by ability row.
            EXPECT_EQ(used, 2);
        }
        for (auto& w : watches) w.Dispose();
    }
}

TEST_F(RestRulesTest, RestSavesTheStatusBeforeTheHealAndAResumeHealsOnce) {
    Equip("arrive");
    auto args = Args("rest_a");
    // The model and the test share these arguments, so the status set by a confirmation is still
    // there for the resumed model below.
    RestModel rest = Model(args);
    rest.Setup();
    EXPECT_EQ(map.HP(), 43);  // the arrival heal
    EXPECT_EQ(rest.Heal().heal, 22);
    // Confirming sets the status, saves, and then heals: 43 + 22 = 65. If the heal came before the
    // save, a resume would add it a second time.
    ASSERT_TRUE(rest.ConfirmRest());
    EXPECT_EQ(saved, std::vector<Status>{Status::Rest});
    EXPECT_EQ(savedHP, std::vector<int>{43});  // the resume point's HP does not hold the rest heal
    EXPECT_EQ(map.HP(), 65);
    EXPECT_FALSE(rest.ConfirmRest());  // confirmed once

    // Quit after the save: the run comes back with HP 43 and the status Rest. The arrival heal is
    // not taken again; the confirmed rest's heal is added once.
    map.SetHP(43);
    RestModel resumed = Model(args);
    resumed.Setup();
    EXPECT_EQ(map.HP(), 43);
    // Setup() leaves the pending heal alone on a resume, so it has to be applied by this separate
    // call.
    resumed.ApplyRestHeal();
    EXPECT_EQ(map.HP(), 65);
}

TEST_F(RestRulesTest, ResumeInSelectHealsOnArrivalAgainAndUnknownRowFallsBackToTheFirst) {
    Equip("arrive");
    // No rest row has this ID, and the lookup falls back instead of failing.
    RestModel rest = Model(Args("missing"));
    rest.Setup();
    EXPECT_EQ(map.HP(), 43);
    EXPECT_EQ(rest.Heal().rate, 30);  // rest_a, the first row
    RestModel again = Model(Args("rest_b"));
    again.Setup();
    // The status is still Select, so this Setup() takes the arrival heal too: 43 + 3 = 46.
    EXPECT_EQ(map.HP(), 46);
    EXPECT_EQ(again.Heal().rate, 50);
    // Setup() does not save by itself; a save comes with a confirmed choice.
    EXPECT_TRUE(saved.empty());
}

TEST_F(RestRulesTest, EnhancementRaisesAtMostNumCardsAndKeepsTheStatusWithTheDeck) {
    auto second = std::make_shared<Save::Parameter::CardData>("c1", 1);
    deck.CardDataList().Add(second);
    auto args = Args("rest_a");
    RestModel rest = Model(args);
    rest.Setup();
    auto first = deck.CardDataList()[0];
    // Three entries are passed but one may be raised. The first card gains a single level, and
    // neither its repeat nor the second card is touched.
    const auto raised = rest.EnhanceCards({first, first, second});
    ASSERT_EQ(raised.size(), 1u);  // Num is 1
    EXPECT_EQ(first->Level(), 2);
    EXPECT_EQ(second->Level(), 1);
    EXPECT_FALSE(rest.ConfirmEnhance({}));  // a closed window confirms nothing
    // Raising the cards changes the deck but does not save. The save comes with the confirmation,
    // so the stored status and the raised deck belong together.
    EXPECT_TRUE(saved.empty());
    ASSERT_TRUE(rest.ConfirmEnhance(raised));
    // The map remembers the raised card itself, the same object that is in the deck.
    EXPECT_EQ(map.UpgradeCardData(), first);
    EXPECT_EQ(args->CurrentStatus(), Status::CardEnhance);
    EXPECT_EQ(saved, std::vector<Status>{Status::CardEnhance});
    // Resumed after the enhancement: no choice, no arrival heal, nothing confirmed again.
    RestModel resumed = Model(args);
    resumed.Setup();
    EXPECT_EQ(resumed.CurrentStatus(), Status::CardEnhance);
    EXPECT_FALSE(resumed.ConfirmRest());
}

TEST_F(RestRulesTest, WithoutArgumentsNothingIsSaved) {
    // Without arguments there is no rest ID either, so the first row's 30 percent applies: 40 + 22
    // = 62. The rest can still be confirmed, but the callback is not run.
    RestModel rest = Model(nullptr);
    rest.Setup();
    EXPECT_TRUE(rest.ConfirmRest());
    EXPECT_EQ(map.HP(), 62);
    EXPECT_TRUE(saved.empty());
}

// ---- treasure

TEST(TreasureTimelineNames, EntryReplacesEveryPlaceholderAndOpeningKeepsTheName) {
    EXPECT_EQ(TitleCaseID("tirwen"), "Tirwen");
    // The letters after the first are lowered, so an ID in capitals gives the same form as one in
    // small letters.
    EXPECT_EQ(TitleCaseID("FOX"), "Fox");
    // The word Timeline is the placeholder, and both places receive the title-cased ID. A name
    // without it comes back unchanged.
    EXPECT_EQ(TreasureEntryTimelineName("Treasure_Timeline_in_Timeline", "tirwen"), "Treasure_Tirwen_in_Tirwen");
    EXPECT_EQ(TreasureEntryTimelineName("Box", "tirwen"), "Box");
    EXPECT_EQ(TreasureEntryTimelineName("", "tirwen"), "");
    // The opening name gets a 2 at its end, and its Timeline word is not replaced.
    EXPECT_EQ(TreasureOpenTimelineName("Treasure_Timeline"), "Treasure_Timeline2");
}

// Holds the few cards, charms and the one reward row that the treasure panel has to resolve.
class TreasureRulesTest : public RunRulesTest {
protected:
    void SetUp() override {
        RunRulesTest::SetUp();
        Put<Mst::Tables::CardTable>(slots, "Card", std::vector<Card::Fields>{CardRow("c1"), CardRow("c4")});
        Put<Mst::Tables::CharmTable>(slots, "Charm", std::vector<Charm::Fields>{CharmRow("adder"), CharmRow("other")});
        Put<Mst::Tables::RewardTable>(slots, "Reward",
                                      std::vector<Reward::Fields>{RewardRow("r_card", "g", Reward::RewardType::Card, "c1")});
        Publish();
    }
};

TEST_F(TreasureRulesTest, ContentsInPanelOrderAndEachCharmToldOncePerCard) {
    // Equip() returns the charm held by the run. Watching this object shows whether the
    // notification reaches it or stops at a copy.
    auto adder = Equip("adder");
    int used = 0;
    auto watch = adder->OnUseAbility().Subscribe([&](auto*) { ++used; });
    struct Case {
        const char* name;
        int money;
        bool reward;
        int cards;
        std::vector<Reward::RewardType> kinds;
    };
    using K = Reward::RewardType;
    // The panel lists money first, then the drawn rewards, then the cards added by charms. An
    // amount of 0 gives no money entry.
    const Case cases[] = {
        {"everything", 30, true, 2, {K::Money, K::Card, K::Card, K::Card}},
        {"cards only", 0, false, 1, {K::Card}},
        {"nothing", 0, false, 0, {}},
    };
    for (const Case& c : cases) {
        // The subscription lives through the whole loop, so the counter is cleared for each case.
        used = 0;
        SceneManagement::TreasureArgs args;
        auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
        pack->SetDropMoney(c.money);
        if (c.reward) {
            Save::Parameter::DrawnRewardPackData::DrawnReward d;
            // The primary ID names the reward row, the master ID the card it gives.
            d.SetDrawRewardPrimaryID("r_card");
            d.SetDrawRewardMasterID("c1");
            pack->SetDrawnRewards({d});
        }
        args.SetDrawnRewardPack(pack);
        std::vector<SceneManagement::TreasureArgs::AppendCardData> cards;
        // The arguments carry copies of the charm (as after a resume): the run's own one is told.
        for (int i = 0; i < c.cards; ++i)
            cards.emplace_back(std::make_shared<Save::Parameter::CharmData>("adder", false),
                               std::make_shared<Save::Parameter::CardData>("c4"));
        args.SetAppendCardDatas(cards);
        RewardItems::RewardPanelModel panel{run};
        // Notifies the run's charm once per added card, so two cards from one charm count twice.
        // The result is handed on to the panel step.
        const auto given = UseTreasureCardCharms(run, args);
        EXPECT_EQ(used, c.cards) << c.name;  // before the box is opened
        FillTreasurePanel(args, given, panel);
        std::vector<K> kinds;
        for (const auto& r : panel.Rewards()) kinds.push_back(r.GetRewardType());
        EXPECT_EQ(kinds, c.kinds) << c.name;
        // Filling the panel must not notify the charms again, so the count is the same as before.
        EXPECT_EQ(used, c.cards) << c.name;
        // The added cards are the last entries. In the first case 4 - 2 = 2, so indices 2 and 3
        // are checked; with no cards the loop does not run.
        for (std::size_t i = kinds.size() - std::size_t(c.cards); i < kinds.size(); ++i) {
            EXPECT_TRUE(panel.Rewards()[i].ForceGet()) << c.name;
            EXPECT_EQ(panel.Rewards()[i].Rewards()[0]->MasterID(), "c4") << c.name;
        }
    }
    // Ends the subscription while the counter it refers to still exists.
    watch.Dispose();
}

}  // namespace
}  // namespace Zelt::App::Run::Testing
