// The game as the program wires it: every scene name has a scene of its own, and every hook of the
// boot and of the scene shell is the game's, not the stand-in that completes at once.

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "GameWiring.h"
#include "app/boot/BootServices.h"
#include "app/game/GameScenes.h"
#include "app/scenes/SceneShellServices.h"
#include "core/input/AxisWithOneModifier.h"
#include "core/input/Vector2WithOneModifier.h"
#include "engine/assets/Stowage.h"

namespace Zelt::App::Testing {
namespace {

// The hooks whose stand-in only completes; the boot's own save wait and quit are real from the start.
struct HookType {
    const char* name;
    std::type_index type;
};

std::vector<HookType> StandInHooks(const BootServices& s) {
    return {{"achievementInitialize", s.achievementInitialize.target_type()},
            {"soundInitialize", s.soundInitialize.target_type()},
            {"addVoiceGroups", s.addVoiceGroups.target_type()},
            {"gamepadRumbleInitialize", s.gamepadRumbleInitialize.target_type()},
            {"playSystemVoice", s.playSystemVoice.target_type()},
            {"playSystemSE", s.playSystemSE.target_type()},
            {"bgmFadeStop", s.bgmFadeStop.target_type()},
            {"settingMenuWaitCloseOpen", s.settingMenuWaitCloseOpen.target_type()},
            {"bgmSettingWindowOpenAndClose", s.bgmSettingWindowOpenAndClose.target_type()},
            {"playVoiceForMaster", s.playVoiceForMaster.target_type()},
            {"enableActivity", s.enableActivity.target_type()},
            {"disableMapActivity", s.disableMapActivity.target_type()}};
}

TEST(GameWiringTest, EverySceneHasItsOwnSceneAndEveryHookIsTheGames) {
    BootServices::Reset();
    SceneManagement::SceneShellServices::Reset();
    const auto standIns = StandInHooks(BootServices::Current());
    Engine::Stowage::SetRoot(ZELT_TEST_ASSETS_DIR);
    InputManagement::AxisWithOneModifier::Initialize();
    InputManagement::Vector2WithOneModifier::Initialize();

    InstallGame({.headless = false, .assetsRoot = ZELT_TEST_ASSETS_DIR});

    // "Battle74" is a name without a screen: no part of the game changes to it.
    EXPECT_EQ(PlaceholderSceneNames(), std::vector<std::string>{"Battle74"});
    const auto installed = StandInHooks(BootServices::Current());
    for (std::size_t i = 0; i < standIns.size(); ++i)
        EXPECT_NE(installed[i].type, standIns[i].type) << installed[i].name << " is still the stand-in";
    EXPECT_TRUE(BootServices::Current().waitSavesFlushed);
    EXPECT_TRUE(BootServices::Current().quitApplication);
    EXPECT_NE(SceneManagement::SceneShellServices::Tutorial(), nullptr) << "a player's game shows its tutorials";
    EXPECT_NE(SceneManagement::SceneShellServices::DungeonMenu(), nullptr);
}

}  // namespace
}  // namespace Zelt::App::Testing
