// The commands that change the run's money and HP, played headless as an event's: amounts, factors
// rounded half to even, percentages of the maximum or the current HP, and the records' clamps.

#include <gtest/gtest.h>

#include <string>

#include "app/scenes/SceneName.h"
#include "battlescene/SampleWorld.h"
#include "engine/assets/Stowage.h"
#include "engine/testkit/TestApp.h"
#include "event/scenario/EventPlayer.h"
#include "event/scenario/EventTestSupport.h"
#include "save/store/UserData.h"

namespace Zelt::App::Event::Testing {
namespace {

using Engine::LogLevel;
using SceneManagement::EventArgs;
using SceneManagement::SceneName;

// Plays single JSON commands against the live map record and compares the money or HP left behind
// with a table of expected values. Each test first writes the starting values into the record,
// then has Play wrap the command in a scenario and run it to its end. The record is the state
// shared between fixture and player, so results are read back from it. The log is checked as well,
// because it reports the requested amount while the record holds the clamped one.
class StateCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SampleWorld::Enter()) << "the build has not written the master file";
        Engine::Stowage::SetRoot(ZELT_TEST_ASSETS_DIR);
    }
    void TearDown() override { SampleWorld::Leave(); }
    static Save::Parameter::MapParameter& Map() { return *Save::UserData::Instance().Map().Data(); }
    // The text goes unquoted between the brackets of the commands array, so a caller can pass
    // several commands separated by commas. Streams and run context are built anew per call; what
    // carries over between calls is the record.
    EventEnd Play(const std::string& command) {
        Engine::RandomStreams streams(3);
        Run::RunContext run(Map(), *Save::UserData::Instance().Deck().Data(), streams);
        return player.PlayScenario(Scenario(R"({"name": "Event_State", "commands": [)" + command + "]}"),
                                   EventArgs("event_lost_peddler", SceneName::k_Map), &run);
    }

    // Declared before the player, whose initializer calls app.App().
    Engine::Test::TestApp app{{.seed = 5}};
    HeadlessEventPlayer player{app.App()};
};

TEST_F(StateCommands, MoneyChangesAndFactorsRoundHalfToEvenWithinTheRunsLimits) {
    // Starting values are derived from the limit, so the cases hold whatever it is: maxMoney - 9
    // plus 100 would end 91 above it and stops at maxMoney.
    const int maxMoney = Save::Parameter::MapParameter::MaxMaxMoney();
    struct Case {
        int money;
        std::string command;
        int after;
        std::string line;
    } cases[] = {
        {300, R"({"type": "MoneyChangeCommand", "m_num": -500})", 0, "金額変動: -500"},
        {300, R"({"type": "MoneyChangeCommand", "m_num": 50})", 350, "金額変動: 50"},
        {maxMoney - 9, R"({"type": "MoneyChangeCommand", "m_num": 100})", maxMoney, "金額変動: 100"},
        {25, R"({"type": "MoneyDoubleCommand", "m_magnification": 0.5})", 12, "金額倍化：25 × 0.5 = 12"},
        {35, R"({"type": "MoneyDoubleCommand", "m_magnification": 0.5})", 18, "金額倍化：35 × 0.5 = 18"},
        {35, R"({"type": "MoneyDoubleCommand"})", 0, "金額倍化：35 × 0 = 0"},
        {100, R"({"type": "MoneyDoubleCommand", "m_magnification": 1.5})", 150, "= 150"},
        {maxMoney, R"({"type": "MoneyDoubleCommand", "m_magnification": 2})", maxMoney, "= " + std::to_string(maxMoney * 2)},
    };
    // Half to even: 25 × 0.5 = 12.5 gives 12, while 35 × 0.5 = 17.5 gives 18. A missing
    // m_magnification counts as 0 and empties the purse. The last case logs the doubled product
    // although the record stays at maxMoney.
    for (const auto& c : cases) {
        Map().SetMoney(c.money);
        // A new log per case keeps a line from an earlier case from satisfying this one.
        KeptLog log;
        Play(c.command);
        EXPECT_EQ(Map().Money(), c.after) << c.command;
        EXPECT_TRUE(log.Has(LogLevel::Info, c.line)) << c.command << " logs " << c.line;
    }
}

TEST_F(StateCommands, HPAndMaximumHPChangeByAmountsOrPercentagesAndKeepTheirClamps) {
    struct Case {
        int hp, maxHP;
        std::string command;
        int hpAfter, maxAfter;
    } cases[] = {
        {30, 45, R"({"type": "HPChangeCommand", "m_calculateType": 1, "m_value": -10})", 26, 45},  // -4.5 rounds to -4
        {30, 45, R"({"type": "HPChangeCommand", "m_calculateType": 2, "m_value": -50})", 15, 45},
        {25, 45, R"({"type": "HPChangeCommand", "m_calculateType": 2, "m_value": -10})", 23, 45},  // -2.5 rounds to -2
        {30, 45, R"({"type": "HPChangeCommand", "m_value": 40})", 45, 45},
        {10, 45, R"({"type": "HPChangeCommand", "m_value": -50})", 0, 45},
        {45, 45, R"({"type": "MaxHPChangeCommand", "m_value": 5})", 50, 50},
        {30, 45, R"({"type": "MaxHPChangeCommand", "m_value": 5})", 30, 50},
        {30, 45, R"({"type": "MaxHPChangeCommand", "m_value": -100})", 1, 1},
        {20, 45, R"({"type": "MaxHPChangeCommand", "m_calculateType": 2, "m_value": 50})", 20, 55},
        {20, 40, R"({"type": "MaxHPChangeCommand", "m_calculateType": 1, "m_value": -25})", 20, 30},
    };
    // Type 1 takes a percentage of the maximum, type 2 of the current HP, and no type a plain
    // amount: 50% of 20 HP is 10, so the maximum goes from 45 to 55. Full HP rises with the
    // maximum (45/45 to 50/50), partial HP stays, and a maximum cut by 100 stops at 1 and pulls HP
    // down to 1.
    for (const auto& c : cases) {
        // The maximum goes first because it bounds HP: the case before may have left it at 1. The
        // assertion below confirms that the starting HP was taken.
        Map().SetMaxHP(c.maxHP);
        Map().SetHP(c.hp);
        ASSERT_EQ(Map().HP(), c.hp);
        Play(c.command);
        EXPECT_EQ(Map().HP(), c.hpAfter) << c.hp << "/" << c.maxHP << " " << c.command;
        EXPECT_EQ(Map().MaxHP(), c.maxAfter) << c.hp << "/" << c.maxHP << " " << c.command;
    }
    // HP down to 0 does not stop the event; its end sends the player to the failure scene.
    Map().SetMaxHP(45);
    Map().SetHP(10);
    KeptLog log;
    // The second command's text in the log is the proof that the event went on after HP reached 0.
    auto end = Play(R"({"type": "HPChangeCommand", "m_value": -50}, {"type": "SetTextBoxCommand", "m_textEntry": "after"})");
    EXPECT_TRUE(log.Has(LogLevel::Info, "HP変動: -50"));
    EXPECT_TRUE(log.Has(LogLevel::Info, "</color> after"));
    EXPECT_EQ(end.scene, SceneName::k_MapFailed);
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
