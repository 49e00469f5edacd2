#include <gtest/gtest.h>

#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/Lifecycle.h"
#include "engine/testkit/TestApp.h"
#include "run/map/scene/PlatformModelLoader.h"

namespace Zelt::App::DungeonPlatform {
namespace {

using Engine::SceneNode;

class PlatformLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::RenderSettings::Reset();
        auto& cameraNode = SceneNode::Create("Main Camera");
        camera = &cameraNode.AddComponent<Engine::Camera>();
        cameraNode.SetTag("MainCamera");
    }
    void TearDown() override { Engine::RenderSettings::Reset(); }
    // A model and its settings under the key; the sky is a material of the key's name.
    void Offer(const std::string& key, int rendererIndex) {
        Engine::Stowage::RegisterTemplate(PlatformModelLoader::k_modelPrefix + key, [](SceneNode&) {});
        Engine::Stowage::RegisterBuilder<BGSettings>(PlatformModelLoader::k_settingsPrefix + key, [rendererIndex] {
            return std::make_shared<BGSettings>(std::make_shared<Engine::Material>(Engine::Shader::Find("UI/Default"), "Sky"), rendererIndex);
        });
    }
    PlatformModelLoader& Loader() {
        auto& node = SceneNode::Create("Platform");
        root = &SceneNode::Create("Root", &node);
        auto& loader = node.AddComponent<PlatformModelLoader>();
        loader.SetRoot(root);
        return loader;
    }
    void Run(Engine::Task<> task) {
        ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 60));
        task.Result();
    }

    Engine::Test::TestApp app{{.seed = 7}};
    Engine::Camera* camera = nullptr;
    SceneNode* root = nullptr;
};

TEST_F(PlatformLoaderTest, KeysByIdAndVariantWithTheDefaultForAnEmptyId) {
    struct Case {
        const char* id;
        const char* ext;
        const char* key;
        bool logged;
    };
    for (const Case& c : {Case{"", "", "harrowmere", true}, Case{"bg_vale1", "rest", "bg_vale1_rest", false},
                          Case{"bg_vale1", "", "bg_vale1", false}}) {
        SCOPED_TRACE(c.key);
        app.Log().Clear();
        Offer(c.key, 3);
        auto& loader = Loader();
        Run(loader.LoadPlatform(c.id, c.ext));
        EXPECT_EQ(Engine::Stowage::UseCount(std::string("BattleBG/") + c.key), 1);
        EXPECT_EQ(Engine::Stowage::UseCount(std::string("BattleBGSettings/") + c.key), 1);
        ASSERT_NE(loader.Model(), nullptr);
        EXPECT_EQ(loader.Model()->Parent(), root);
        EXPECT_EQ(app.Log().Contains("PlatformModelLoader > id がnull"), c.logged);
        // The settings are applied: the sky and the main camera's renderer.
        EXPECT_EQ(Engine::RenderSettings::Skybox(), loader.Settings()->SkyboxMaterial());
        EXPECT_EQ(camera->RendererIndex(), 3);
        Engine::Destroy(&loader.GetNode());
        app.StepFrames(2);
        EXPECT_EQ(Engine::Stowage::UseCount(std::string("BattleBG/") + c.key), 0) << "released with the loader";
        EXPECT_EQ(Engine::Stowage::UseCount(std::string("BattleBGSettings/") + c.key), 0);
    }
}

TEST_F(PlatformLoaderTest, MissingSettingsFailTheLoadAndKeepTheModelUntilTheLoaderGoes) {
    Engine::Stowage::RegisterTemplate("BattleBG/bg_half", [](SceneNode&) {});
    auto& loader = Loader();
    auto task = loader.LoadPlatform("bg_half");
    ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 60));
    EXPECT_ANY_THROW(task.Result());
    EXPECT_NE(loader.Model(), nullptr);
    EXPECT_EQ(Engine::Stowage::UseCount("BattleBG/bg_half"), 1);
    Engine::Destroy(&loader.GetNode());
    app.StepFrames(2);
    EXPECT_EQ(Engine::Stowage::UseCount("BattleBG/bg_half"), 0);
}

TEST_F(PlatformLoaderTest, ALoaderThatNeverLoadedGoesQuietly) {
    auto& loader = Loader();
    Engine::Destroy(&loader.GetNode());
    app.StepFrames(2);
    for (const auto& m : app.Log().Messages()) EXPECT_NE(m.level, Engine::LogLevel::Error) << m.text;
}

}  // namespace
}  // namespace Zelt::App::DungeonPlatform
