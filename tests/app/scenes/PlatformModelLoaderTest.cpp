/*
 * Checks how a battle background is loaded under a key made from an id and a variant: its model
 * goes under a root node, and its settings set the sky and the main camera's renderer. The fixture
 * registers made-up assets, creates a loader on a node of its own and steps the app until the load
 * task ends. Use counts show that the loader holds its assets until its node is destroyed, even
 * after a failed load. A key without a model can be served by a picture cut into tiles.
 */
#include <gtest/gtest.h>

#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/testkit/TestApp.h"
#include "app/scenes/PlatformModelLoader.h"

namespace Zelt::App::DungeonPlatform {
namespace {

using Engine::SceneNode;

class PlatformLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The render settings are global, so they are reset before and after each test to keep one
        // test's sky out of the next.
        Engine::RenderSettings::Reset();
        auto& cameraNode = SceneNode::Create("Main Camera");
        camera = &cameraNode.AddComponent<Engine::Camera>();
        // The loader is given no camera. The tests read this one's renderer index to see that the
        // settings reached the main camera.
        cameraNode.SetTag("MainCamera");
    }
    void TearDown() override { Engine::RenderSettings::Reset(); }
    // A model and its settings under the key; the sky is a material of the key's name.
    void Offer(const std::string& key, int rendererIndex) {
        Engine::Stowage::RegisterTemplate(PlatformModelLoader::k_modelPrefix + key, [](SceneNode&) {});
        // The index is captured by value because the builder can run after Offer has returned.
        Engine::Stowage::RegisterBuilder<BGSettings>(PlatformModelLoader::k_settingsPrefix + key, [rendererIndex] {
            return std::make_shared<BGSettings>(std::make_shared<Engine::Material>(Engine::Shader::Find("UI/Default"), "Sky"), rendererIndex);
        });
    }
    // Each call makes a new platform node and points root at the new child, so root belongs to the
    // latest loader only. Destroying the loader's node takes the root and the model under it
    // along.
    PlatformModelLoader& Loader() {
        auto& node = SceneNode::Create("Platform");
        root = &SceneNode::Create("Root", &node);
        auto& loader = node.AddComponent<PlatformModelLoader>();
        loader.SetRoot(root);
        return loader;
    }
    void Run(Engine::Task<> task) {
        ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 60));
        // Rethrows the error of a failed load, which makes the test fail. Tests that expect a
        // failure step the app themselves and check Result.
        task.Result();
    }

    Engine::Test::TestApp app{{.seed = 7}};
    Engine::Camera* camera = nullptr;
    SceneNode* root = nullptr;
};

// An empty id falls back to the default key and logs a message; "bg_vale1" with "rest" gives
// "bg_vale1_rest", and without a variant the id is the key as it stands.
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
        // Without this the message logged for the empty id would still be found in the later
        // cases, which expect none.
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
        // The counts are read only after two more frames, which give the destruction time to run.
        app.StepFrames(2);
        EXPECT_EQ(Engine::Stowage::UseCount(std::string("BattleBG/") + c.key), 0) << "released with the loader";
        EXPECT_EQ(Engine::Stowage::UseCount(std::string("BattleBGSettings/") + c.key), 0);
    }
}

TEST_F(PlatformLoaderTest, MissingSettingsFailTheLoadAndKeepTheModelUntilTheLoaderGoes) {
    // Only the model is registered, so the load gets past its first half and fails on the
    // settings.
    Engine::Stowage::RegisterTemplate("BattleBG/bg_half", [](SceneNode&) {});
    auto& loader = Loader();
    auto task = loader.LoadPlatform("bg_half");
    ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 60));
    EXPECT_ANY_THROW(task.Result());
    EXPECT_NE(loader.Model(), nullptr);
    // The failed load does not give the model back: it stays in use once until the loader itself
    // goes.
    EXPECT_EQ(Engine::Stowage::UseCount("BattleBG/bg_half"), 1);
    Engine::Destroy(&loader.GetNode());
    app.StepFrames(2);
    EXPECT_EQ(Engine::Stowage::UseCount("BattleBG/bg_half"), 0);
}

// A background known only by its generated picture stands as that picture over the root; a real model
// of the same key wins, and a key with neither still fails the load.
TEST_F(PlatformLoaderTest, AGeneratedPictureStandsInForAMissingModel) {
    // The builders capture this array by reference, so it has to live until the last load of the
    // test.
    const std::uint32_t pixels[4] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0xffffffffu};
    for (const char* key : {"bg_pic", "bg_pic_rest", "bg_real"})
        for (int row = 0; row < PlatformModelLoader::k_pictureTiles; ++row)
            for (int column = 0; column < PlatformModelLoader::k_pictureTiles; ++column)
                Engine::Stowage::RegisterBuilder<Engine::Sprite>(PlatformModelLoader::PictureTileKey(key, row, column),
                                                                 [&pixels] { return Engine::Sprite::FromPixels(2, 2, pixels); });
    // This key has both tiles and a real model. Its renderer index of 2 differs from the 1
    // expected for a picture, so the camera shows which of the two was used.
    Offer("bg_real", 2);
    for (const auto& [id, ext] : {std::pair{"bg_pic", ""}, std::pair{"bg_pic", "rest"}}) {
        SCOPED_TRACE(std::string(id) + "/" + ext);
        auto& loader = Loader();
        Run(loader.LoadPlatform(id, ext));
        ASSERT_NE(loader.Model(), nullptr);
        auto images = loader.Model()->GetComponentsInChildren<Engine::Ui::Image>(Engine::IncludeInactive::Yes);
        const auto tiles = static_cast<std::size_t>(PlatformModelLoader::k_pictureTiles * PlatformModelLoader::k_pictureTiles);
        // One image for each tile, row by row: the first is 0_0, and the last has the highest row
        // and column.
        ASSERT_EQ(images.size(), tiles);
        const std::string key = PlatformModelLoader::Key(id, ext);
        EXPECT_EQ(images.front()->Sprite(), "BattleBG/Picture/" + key + "/0_0.png");
        EXPECT_EQ(images.back()->Sprite(), PlatformModelLoader::PictureTileKey(key, PlatformModelLoader::k_pictureTiles - 1,
                                                                               PlatformModelLoader::k_pictureTiles - 1));
        // The tiles cover the stage edge to edge, the first at the top left.
        EXPECT_EQ(images.front()->GetNode().GetRectTransform()->AnchorMax().y, 1.0f);
        EXPECT_EQ(images.front()->GetNode().GetRectTransform()->AnchorMin().x, 0.0f);
        EXPECT_EQ(images.back()->GetNode().GetRectTransform()->AnchorMin().y, 0.0f);
        EXPECT_EQ(images.back()->GetNode().GetRectTransform()->AnchorMax().x, 1.0f);
        EXPECT_EQ(camera->RendererIndex(), 1);
        Engine::Destroy(&loader.GetNode());
        app.StepFrames(2);
    }
    // False means that no picture platform was put under the key: here because a model is already
    // there, for "bg_none" further down because it has no tiles.
    EXPECT_FALSE(PlatformModelLoader::OfferGeneratedPlatform("bg_real")) << "the real model stays";
    auto& loader = Loader();
    Run(loader.LoadPlatform("bg_real"));
    EXPECT_EQ(camera->RendererIndex(), 2);
    // The model registered by Offer is empty, so any image found under it would have come from the
    // tiles.
    EXPECT_TRUE(loader.Model()->GetComponentsInChildren<Engine::Ui::Image>(Engine::IncludeInactive::Yes).empty());

    EXPECT_FALSE(PlatformModelLoader::OfferGeneratedPlatform("bg_none"));
    auto& missing = Loader();
    auto task = missing.LoadPlatform("bg_none");
    ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 60));
    EXPECT_ANY_THROW(task.Result());
}

TEST_F(PlatformLoaderTest, ALoaderThatNeverLoadedGoesQuietly) {
    auto& loader = Loader();
    Engine::Destroy(&loader.GetNode());
    app.StepFrames(2);
    // Destroying a loader that holds nothing must not log an error, for instance from releasing
    // assets it never took.
    for (const auto& m : app.Log().Messages()) EXPECT_NE(m.level, Engine::LogLevel::Error) << m.text;
}

}  // namespace
}  // namespace Zelt::App::DungeonPlatform
