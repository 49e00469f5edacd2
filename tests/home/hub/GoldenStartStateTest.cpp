// The start state the sample content gives each style for a fixed seed: any change to the set-up's
// order of draws or to its rules shows here.

#include <fstream>
#include <iterator>

#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/testkit/TestApp.h"
#include "home/hub/model/HomeModel.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

namespace Zelt::App::Home::Testing {
namespace {

// False means that the file could not be opened, and the caller then skips the test. The bytes
// themselves are not checked here; they go to the database as read.
bool LoadSampleMaster() {
    std::ifstream in(std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "Master/masterdata.bytes", std::ios::binary);
    if (!in) return false;
    // Stream buffer iterators take the raw bytes, where formatted reading would skip whitespace
    // values. The extra parentheses around the first argument keep the line from being parsed as a
    // function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Mst::MstMemoryManager::Instance().CreateMemoryDatabase(bytes);
    return true;
}

// One line per part of the state, in a fixed order.
std::string Describe() {
    // Reads the live records of three slots, so the user data must be initialized and the start
    // state set up before the call.
    auto& user = Save::UserData::Instance();
    auto& map = *user.Map().Data();
    auto& deck = *user.Deck().Data();
    auto& battle = *user.Battle().Data();
    // The result is compared as one string, so labels, spaces and line breaks here are part of the
    // expected texts below; a changed label breaks all of them.
    std::string out = "style " + map.StyleID() + " costume " + map.CostumeID() + " hp " + std::to_string(map.HP()) + "/" +
                      std::to_string(map.MaxHP()) + " money " + std::to_string(map.Money()) + " energy " +
                      std::to_string(battle.Energy()) + " mission " + map.CurrentMissionID() + " map " + map.MapID() + "\ndeck";
    auto& cards = deck.CardDataList();
    // A card is written as its ID and level, such as card_kindle:1, in deck order, so a shuffled
    // deck shows as a difference too.
    for (int i = 0; i < cards.Count(); ++i) out += " " + cards[i]->CardID() + ":" + std::to_string(cards[i]->Level());
    out += "\nspecial";
    auto& specials = deck.SpecialCardList();
    for (int i = 0; i < specials.Count(); ++i) out += " " + specials[i]->SpecialCardID();
    // With no charm the line is just the label, as in both Normal cases.
    out += "\ncharms";
    for (const auto& charm : map.CharmList()) out += " " + charm->CharmID();
    return out;
}

class GoldenStartStateTest : public testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown is still called.
        if (!LoadSampleMaster()) GTEST_SKIP() << "the build has not written the sample master file";
    }
    // The database and the user data are singletons that outlive the fixture, so both are taken
    // down before another test can meet them.
    void TearDown() override {
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
        Save::UserData::ResetInstance();
    }
    // Builds one start state from nothing. The empty memory backend goes in first, then the old
    // user data is dropped, and only then is the new one initialized; in another order it could
    // pick up values of an earlier call. The player's choices have to be made before the model is
    // built.
    std::string StartState(const std::string& style, Mst::Class::DifficultyType difficulty, int seed) {
        Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
        Save::UserData::ResetInstance();
        Save::UserData::Instance().Initialize();
        auto& player = *Save::UserData::Instance().Player().Data();
        player.SetPlayableCharacterID("tirwen");
        player.SetStyleID(style);
        player.StyleDataList().emplace_back(style);
        player.SetCostumeID("costume_tirwen_1");
        player.SetDifficulty(difficulty);
        // New streams on each call, so a repeated call with the same seed draws from the beginning
        // again.
        Engine::RandomStreams streams(seed);
        HomeModel model({}, std::make_shared<HomeLifetimeScopeResult>(), streams);
        // Fetches the mission for the current map, which the description then lists next to the
        // map.
        model.GetMission(model.GetCurrentMapID());
        return Describe();
    }
    Engine::Test::TestApp app;
};

// The first two cases share seed 7 and differ in style; the third takes the first style again with
// another difficulty and seed. There the HP reads 86/86 instead of 70/70, with charm_acorn on the
// last line and the same deck. The texts depend on the sample content as well, so a change to that
// content alters them too.
TEST_F(GoldenStartStateTest, EachStyleAndSeedGivesItsOwnStartState) {
    struct Case {
        const char* style;
        Mst::Class::DifficultyType difficulty;
        int seed;
        const char* expected;
    };
    const Case cases[] = {
        {"s0001", Mst::Class::DifficultyType::Normal, 7,
         "style s0001 costume costume_tirwen_1 hp 70/70 money 99 energy 3 mission mission_vale1 map map_vale\n"
         "deck card_lantern_strike:1 card_lantern_strike:1 card_lantern_strike:1 card_lantern_strike:1 card_lantern_strike:1 "
         "card_warding_glow:1 card_warding_glow:1 card_warding_glow:1 card_warding_glow:1 card_omen_sight:1\nspecial sp_moth\ncharms"},
        {"s0002", Mst::Class::DifficultyType::Normal, 7,
         "style s0002 costume costume_tirwen_1 hp 62/62 money 120 energy 3 mission mission_vale1 map map_vale\n"
         "deck card_spark_bolt:1 card_spark_bolt:1 card_spark_bolt:1 card_spark_bolt:1 card_warding_glow:1 card_warding_glow:1 "
         "card_warding_glow:1 card_warding_glow:1 card_toxic_dart:1 card_kindle:1\nspecial sp_moth\ncharms"},
        // The easy difficulty's charm raises the maximum HP as it is equipped.
        {"s0001", Mst::Class::DifficultyType::Easy, 8,
         "style s0001 costume costume_tirwen_1 hp 86/86 money 99 energy 3 mission mission_vale1 map map_vale\n"
         "deck card_lantern_strike:1 card_lantern_strike:1 card_lantern_strike:1 card_lantern_strike:1 card_lantern_strike:1 "
         "card_warding_glow:1 card_warding_glow:1 card_warding_glow:1 card_warding_glow:1 card_omen_sight:1\nspecial sp_moth\n"
         "charms charm_acorn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " seed " + std::to_string(c.seed));
        const std::string state = StartState(c.style, c.difficulty, c.seed);
        EXPECT_EQ(state, c.expected);
        // The second run must give the same text as the first, which shows that nothing left over
        // from the first one, in storage or in the random streams, leaks into it.
        EXPECT_EQ(StartState(c.style, c.difficulty, c.seed), state);
    }
}

}  // namespace
}  // namespace Zelt::App::Home::Testing
