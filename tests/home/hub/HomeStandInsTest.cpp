#include <gtest/gtest.h>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "home/hub/stubs/HomeStandIns.h"

namespace Zelt::App::Home::Stubs {
namespace {

using SceneManagement::FirstOpenWindowTypeInHomeScene;
using SceneManagement::SceneName;

TEST(HomeStandInsTest, EachStandInGoesWhereItsScreenWould) {
    struct Case {
        std::string scene;
        SceneManagement::SceneArgumentPtr args;
        FirstOpenWindowTypeInHomeScene window;
    };
    const Case cases[] = {
        {SceneName::k_CardBook, nullptr, FirstOpenWindowTypeInHomeScene::History},
        {SceneName::k_PlayRecord, nullptr, FirstOpenWindowTypeInHomeScene::History},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        auto exit = StandInExitFor(c.scene, c.args);
        EXPECT_EQ(exit.sceneName, SceneName::k_Home);
        // The arguments come as a base pointer, so this cast also checks their type; on a mismatch
        // it gives null and the assertion ends the test before the reads below.
        auto home = std::dynamic_pointer_cast<SceneManagement::HomeArgs>(exit.args);
        ASSERT_TRUE(home);
        EXPECT_EQ(home->PrevSceneName(), c.scene);
        EXPECT_EQ(home->FirstOpenWindowType(), c.window);
    }
}

}  // namespace
}  // namespace Zelt::App::Home::Stubs
