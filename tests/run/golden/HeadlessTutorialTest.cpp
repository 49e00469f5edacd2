// A headless game shows no tutorial: not even one a windowed start in the same process had installed,
// so the golden run and runsim's parity play the same road a player would without the windows.

#include <gtest/gtest.h>

#include "../../app/TutorialServiceFake.h"
#include "app/scenes/SceneShellServices.h"
#include "run/golden/ScenePlayer.h"
#include "save/store/UserData.h"

namespace Zelt::Tests::RunPlay {
namespace {

TEST(HeadlessTutorialTest, AHeadlessRunThroughTheFirstBattleRunsNoTutorial) {
    auto fake = std::make_shared<App::Testing::TutorialServiceFake>();
    App::SceneManagement::SceneShellServices::SetTutorial(fake);
    ScenePlayer player(ScriptedChoices({0}, 5));
    // Far enough for the divination, the map's start and the first battle's hand, each of which the
    // sample tutorials meet on a first run.
    player.Play({"--headless", "--seed", "7", "--frames", "9000"});
    EXPECT_EQ(App::SceneManagement::SceneShellServices::Tutorial(), nullptr);
    EXPECT_TRUE(fake->keys.empty());
    const auto& saved = App::Save::UserData::Instance().Tutorial().Data();
    ASSERT_NE(saved, nullptr);
    for (const char* id : {"tut_divination", "tut_map", "tut_battle"}) EXPECT_FALSE(saved->CheckCompleted(id)) << id;
    bool battled = false;
    for (const auto& line : player.Trace()) battled = battled || line.rfind("battle", 0) == 0;
    EXPECT_TRUE(battled) << "the run did not reach a battle";
}

}  // namespace
}  // namespace Zelt::Tests::RunPlay
