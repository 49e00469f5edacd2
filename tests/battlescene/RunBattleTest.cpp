// A run's battle as the battle scene and the run session both take it: the result hooks write the
// partner's HP back, record a loss and note whether the battle's reward step offered its pack, and the
// battle's exit names where the run goes next.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "battle/input/ScriptedPlayer.h"
#include "battle/session/BattleSession.h"
#include "battle/session/RunBattle.h"
#include "battle/tokens/Token.h"
#include "battlescene/SampleWorld.h"
#include "battlesim/Scenario.h"
#include "battlesim/SessionRun.h"
#include "engine/runtime/Errors.h"
#include "engine/testkit/TestApp.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {
namespace {

using SceneManagement::SceneName;
using Status = BattleResultStatus;
using Reason = Save::Parameter::PlayRecordData::ReasonID;

// Each call makes a new reward pack, so a result can be matched to these arguments by the pack's
// pointer and not by its contents.
std::shared_ptr<SceneManagement::BattleArgs> Args(bool lastBattle, bool lastMap) {
    auto args = std::make_shared<SceneManagement::BattleArgs>();
    args->SetBattleStageID("battle_v1_a");
    args->SetIsLastBattle(lastBattle);
    args->SetIsLastMap(lastMap);
    args->SetDrawnRewardPack(std::make_shared<Save::Parameter::DrawnRewardPackData>());
    return args;
}

// The status decides first: both loss rows go to k_MapFailed, even with both last flags set. For a
// win, only lastBattle and lastMap together lead to k_MapClear, so the last battle of an earlier
// map still returns to k_Map. The rewards flag follows the offer and not the scene.
TEST(RunBattleExitTest, ALossFailsTheRunAndAWinGoesOnByItsOfferAndItsMap) {
    struct Case {
        const char* name;
        Status status;
        bool offered, lastBattle, lastMap;
        bool won, rewards;
        std::string scene;
    };
    const Case cases[] = {
        {"a win with its pack offered", Status::GameClear, true, false, false, true, true, SceneName::k_Map},
        {"a win whose reward step offered nothing", Status::GameClear, false, false, false, true, false,
         SceneName::k_Map},
        {"the last battle of a map before the last", Status::GameClear, true, true, false, true, true,
         SceneName::k_Map},
        {"the last battle of the last map", Status::GameClear, false, true, true, true, false,
         SceneName::k_MapClear},
        {"a loss", Status::GameOver, false, false, false, false, false, SceneName::k_MapFailed},
        {"a loss in the last battle", Status::GameOver, false, true, true, false, false,
         SceneName::k_MapFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto args = Args(c.lastBattle, c.lastMap);
        // No mission level: no story comes between the battle and its next scene.
        const auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
        // This pack is a different object from the one inside args, so the pointer comparison
        // below also shows that the exit takes its pack from the result and not from the battle's
        // arguments.
        const RunBattleExit exit = ExitRunBattle({c.status, c.offered, c.offered ? pack : nullptr}, args.get());
        EXPECT_EQ(exit.won, c.won);
        EXPECT_EQ(exit.rewards, c.rewards);
        EXPECT_EQ(exit.rewardPack, c.offered ? pack : nullptr) << "the panel holds the pack the reward step sent";
        EXPECT_EQ(exit.scene, c.scene);
        EXPECT_FALSE(exit.args);
    }
    // A status outside the enum has to throw; it must not pass as a win or a loss.
    EXPECT_THROW(ExitRunBattle({static_cast<Status>(99), true, nullptr}, nullptr), Engine::ArgumentOutOfRangeError);
}

// The user data outlives Play, whose app and session end when it returns, so a test can read what
// the hooks saved. TearDown runs even when the assertion in SetUp fails.
class RunBattleHooksTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SampleWorld::Enter()) << "the build writes the sample master file"; }
    void TearDown() override { SampleWorld::Leave(); }

    // Values copied out while the battle still exists. An empty result means no end was reported
    // within the frame bound, and an hp of -1 means there was no partner to read.
    struct Played {
        std::optional<RunBattleResult> result;
        int hp = -1;  // the partner's at the end
        std::string lastEnemy;
    };
    // Plays the scenario's battle as a run's, over these arguments, with the run hooks attached.
    // emptyReward: the reward step is marked empty, as after a win with no kill.
    Played Play(const char* scenarioJson, const SceneManagement::BattleArgs& args, bool emptyReward = false) {
        const auto scenario = Tools::BattleSim::ParseScenario(scenarioJson);
        Engine::Test::TestApp app{{.seed = 7}};
        // Declared after the app, so it is destroyed before it.
        BattleSession session(
            RunBattleSetup(args, Tools::BattleSim::MakeRunState(scenario), scenario.seed, nullptr, nullptr));
        EXPECT_TRUE(session.Build()) << session.Error();
        auto& context = *session.Context();
        session.ConnectViews();
        session.Prepare();
        // Marked after Prepare and before Start, so the reward step finds the mark when the win
        // comes.
        if (auto* reward = context.GetAction<BattleRewardGetAction>(); reward && emptyReward) reward->SetEmptyReward();
        ScriptedPlayer::Install(
            std::make_shared<ScriptedPlayer>(context, Tools::BattleSim::Detail::Moves(scenario)));
        Played played;
        Engine::CompositeDisposable hooks;
        // The callback writes into the local played, so the hooks are disposed before Play
        // returns. Connecting comes before Start so that no result is missed.
        ConnectRunBattle(context, hooks,
                         [&played](const RunBattleResult& result) { played.result = result; });
        EXPECT_TRUE(session.Start()) << session.Error();
        // The frame bound turns a stuck battle into an empty result, which the callers assert on,
        // instead of an endless loop.
        app.StepUntil([&] { return played.result.has_value(); }, 20000);
        // Read before Close, while the session's context and its partner are still there.
        if (auto* partner = context.Partner()) {
            played.hp = partner->Health().CurrentValue();
            if (partner->LastEnemyIDToAttack) played.lastEnemy = *partner->LastEnemyIDToAttack;
        }
        hooks.Dispose();
        session.Close();
        return played;
    }
};

TEST_F(RunBattleHooksTest, AWonBattleOffersItsPackUnlessItIsTheRunsLastAndWritesTheHpBack) {
    struct Case {
        const char* name;
        bool lastBattle, lastMap, offered;
        bool emptyReward = false;
    };
    const Case cases[] = {
        {"an ordinary battle", false, false, true},
        {"the last battle of a map before the last", true, false, true},
        {"the last battle of the last map", true, true, false},
        // The step still runs and its panel opens, over no pack.
        {"a win with no kill", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share the fixture's user data, so each starts from a new instance. The map
        // reference is taken after the reset, because one taken earlier would belong to the
        // replaced instance.
        SampleWorld::ResetUserData();
        auto& map = *Save::UserData::Instance().Map().Data();
        map.SetMaxHP(200);
        // A marker: if the hook wrote nothing back, the map would still hold 1 and differ from the
        // partner's final HP, unless that were 1 too.
        map.SetHP(1);
        const auto args = Args(c.lastBattle, c.lastMap);
        const Played played = Play(SampleWorld::k_winScenario, *args, c.emptyReward);
        ASSERT_TRUE(played.result);
        EXPECT_EQ(played.result->status, Status::GameClear);
        EXPECT_EQ(played.result->rewardOffered, c.offered);
        // Offer and pack are separate answers: the row with no kill expects rewardOffered true
        // with a null pack, while the last battle of the last map expects false and null.
        EXPECT_EQ(played.result->rewardPack, c.offered && !c.emptyReward ? args->DrawnRewardPack() : nullptr);
        EXPECT_EQ(map.HP(), played.hp) << "the partner's HP goes to the run";
        EXPECT_TRUE(Save::UserData::Instance().PlayRecord().Data()->Records().empty())
            << "a win records no end";
    }
}

TEST_F(RunBattleHooksTest, ALostBattleEndsTheRunWithItsPlayRecord) {
    // One HP and no card played: the crabs win on their first turn.
    const char* lose = R"({"battle": "battle_v1_a", "style": "s0001", "seed": 5, "partnerHp": 1,
        "deck": ["card_lantern_strike", "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
                 "card_lantern_strike", "card_lantern_strike"],
        "moves": [{"endTurn": true}, {"endTurn": true}, {"endTurn": true}, {"endTurn": true}]})";
    auto& user = Save::UserData::Instance();
    // Set beforehand so that the empty ID checked below proves the loss cleared it.
    user.Map().Data()->SetCurrentMissionID("mission_under_way");
    // The temporary arguments live until the end of this full expression, so the reference is
    // valid for the whole of Play.
    const Played played = Play(lose, *Args(false, false));
    ASSERT_TRUE(played.result);
    EXPECT_EQ(played.result->status, Status::GameOver);
    EXPECT_FALSE(played.result->rewardOffered);
    const auto& records = user.PlayRecord().Data()->Records();
    ASSERT_EQ(records.size(), 1u);
    // The reason depends on whether the partner noted an attacker: DefeatByEnemy with an ID, plain
    // Defeat without one.
    EXPECT_EQ(records.front()->Reason(), played.lastEnemy.empty() ? Reason::Defeat : Reason::DefeatByEnemy);
    EXPECT_TRUE(user.Map().Data()->CurrentMissionID().empty()) << "the lost run's mission is closed";
    // The real result of the hooks goes into the exit here, joining the two halves. A loss needs
    // no arguments to find its scene.
    EXPECT_EQ(ExitRunBattle(*played.result, nullptr).scene, SceneName::k_MapFailed);
}

}  // namespace
}  // namespace Zelt::App::Battle
