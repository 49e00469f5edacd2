#pragma once
// The sample content for tests that play real screens: the built catalogue and master file, the text
// lookups in one language, a fresh memory save, and the game's input actions.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/boot/TextLookups.h"
#include "app/game/GameScenes.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeManager.h"
#include "core/input/InputSystemManager.h"
#include "core/input/AxisWithOneModifier.h"
#include "core/input/Vector2WithOneModifier.h"
#include "core/text/Language.h"
#include "engine/assets/Stowage.h"
#include "engine/input/ActionSet.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Scenes.h"
#include "engine/testkit/TestApp.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

namespace Zelt::App::Testing {

// Call with ASSERT_NO_FATAL_FAILURE; ZELT_TEST_ASSETS_DIR names the built assets.
inline void LoadSampleContent(Engine::Test::TestApp& app, const char* language = "en_US") {
    Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
    auto catalogue = Engine::Stowage::InitializeAsync();
    ASSERT_TRUE(app.StepUntil([&] { return catalogue.IsDone(); }, 100));
    std::ifstream in(std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "Master/masterdata.bytes", std::ios::binary);
    ASSERT_TRUE(in) << "the build writes the sample master file";
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Mst::MstMemoryManager::Instance().CreateMemoryDatabase(bytes);
    InstallTextLookups();
    auto change = Language::ChangeLanguage(language);
    ASSERT_TRUE(app.StepUntil([&] { return change.IsDone(); }, 100));
    Save::UserData::ResetInstance();
    Save::UserData::Instance().Initialize();
    InputManagement::AxisWithOneModifier::Initialize();
    InputManagement::Vector2WithOneModifier::Initialize();
}

inline std::shared_ptr<Engine::ActionSet> SampleActions() {
    return Engine::ActionSet::LoadFile((std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "Input/actions.json").string());
}

// The system objects a screen needs: input on the given map, the transition manager and the wipes,
// the manager marked initialised after a frame.
inline SceneManagement::SceneTransitionManager& StartSystemObjects(Engine::Test::TestApp& app,
                                                                   std::shared_ptr<Engine::ActionSet> actions,
                                                                   const char* actionMap) {
    auto& system = Engine::SceneNode::Create(SceneManagement::SceneTransitionManager::k_SystemScene);
    auto& input = Engine::SceneNode::Create("InputSystemManager", &system);
    input.AddComponent<Engine::PlayerInput>(std::move(actions), actionMap);
    input.AddComponent<InputManagement::InputSystemManager>();
    auto& manager = Engine::SceneNode::Create("SceneTransitionManager", &system)
                        .AddComponent<SceneManagement::SceneTransitionManager>();
    Engine::SceneNode::Create("WipeManager", &system).AddComponent<Wipe::WipeManager>();
    app.StepFrames(1);
    manager.SetSystemSceneInitialized(true);
    return manager;
}

// A screen of the game on the sample content: the game's scenes registered, the system objects (input
// on the given map, the transition manager, the wipes) and a scripted input source.
class SampleScreenTest : public ::testing::Test {
protected:
    void LoadContent() {
        app = std::make_unique<Engine::Test::TestApp>(Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
        ASSERT_NO_FATAL_FAILURE(LoadSampleContent(*app));
    }
    // After the test's own scenes are registered.
    void StartShell(const char* actionMap) {
        GameSceneOptions options;
        options.actions = SampleActions();
        RegisterGameScenes(options);
        manager = &StartSystemObjects(*app, options.actions, actionMap);
        script = std::make_unique<Engine::ScriptedInput>();
        Engine::InputSystem::AddSource(*script);
    }
    void TearDown() override {
        if (script) Engine::InputSystem::RemoveSource(*script);
        app.reset();
        script.reset();
        Engine::Scenes::Reset();
        Save::UserData::ResetInstance();
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
        Language::ResetForTests();
    }
    void Tap(const char* key) {
        script->Tap(key, 2);
        app->StepFrames(40);
    }

    std::unique_ptr<Engine::Test::TestApp> app;
    std::unique_ptr<Engine::ScriptedInput> script;
    SceneManagement::SceneTransitionManager* manager = nullptr;
};

}  // namespace Zelt::App::Testing
