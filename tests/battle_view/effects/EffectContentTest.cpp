/*
 * Takes each effect address in the loaded master table through a whole life on a UI target:
 * located, created, looked up by address, measured, and followed until its asset has no use left.
 * The duration decides which path a created effect takes, removal by hand for 0 and waiting for
 * its timer otherwise. The app must exist before the catalogue and the tables are loaded, and the
 * factory comes last.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "battle_view/effects/EffectAssets.h"
#include "battle_view/effects/EffectData.h"
#include "battle_view/effects/EffectFactory.h"
#include "battlescene/SampleWorld.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Transform.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Graphic.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Battle::Effects {
namespace {

// The shipped catalogue and master tables: every effect a row names is one of our "Effect" assets,
// made through the factory as the battle makes it.
class EffectContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The app comes first because the catalogue load finishes only while frames are stepped. A
        // failed ASSERT here skips the test body, so the null factory is not used then.
        app = std::make_unique<Engine::Test::TestApp>(
            Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
        auto catalogue = Engine::Stowage::InitializeAsync();
        ASSERT_TRUE(app->StepUntil([&] { return catalogue.IsDone(); }, 100));
        ASSERT_TRUE(SampleWorld::LoadMaster());
        factory = &Engine::SceneNode::Create("Factory").AddComponent<EffectFactory>();
    }
    void TearDown() override {
        app.reset();
        SampleWorld::Leave();
    }
    std::unique_ptr<Engine::Test::TestApp> app;
    EffectFactory* factory = nullptr;
};

TEST_F(EffectContentTest, EveryRowsAssetIsAnEffectThatTheFactoryMakesAndTimes) {
    const auto table = Mst::MstMemoryManager::Effect();
    ASSERT_TRUE(table);
    // The set merges rows that share an asset, so each address is tried once. The two factory
    // constants are tried whether or not a row names them.
    std::set<std::string> addresses{EffectFactory::k_energyUp, EffectFactory::k_enemySelection};
    for (const auto& row : table->All()) addresses.insert(row->AssetAddress().Str());
    auto& target = Engine::SceneNode::CreateUi("Target");
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        ASSERT_TRUE(Engine::Stowage::Locate(address, EffectAssets::k_typeName));
        auto created = factory->CreateEffect(address, target);
        app->StepFrames(1);
        EffectDataBase* data = EffectFactory::GetEffectDataOnTarget(address, target);
        ASSERT_NE(data, nullptr);
        EXPECT_NE(data->GetNode().GetComponentInChildren<Engine::Ui::Image>(), nullptr);
        const float lifetime = data->Duration();
        if (lifetime == 0.0f) {
            // A lasting one stays until it is removed, and costs no frame work meanwhile.
            EXPECT_EQ(data->GetNode().GetComponent<FlatEffectLook>(), nullptr);
            factory->RemoveEffect(address, target);
        } else {
            // A one-shot fades as it grows and is released at its end.
            auto* look = data->GetNode().GetComponent<FlatEffectLook>();
            ASSERT_NE(look, nullptr);
            // At 60 frames a second, lifetime * 30 is half the life. With 0.75 s, 22.5 is cut to
            // 22 frames of 45, a phase near 0.5; the second step runs 22 + 2 more, and the two
            // extra make up for the cut fractions.
            app->StepFrames(static_cast<int>(lifetime * 30.0f));
            EXPECT_NEAR(look->Phase(), 0.5f, 0.05f);
            app->StepFrames(static_cast<int>(lifetime * 30.0f) + 2);
            EXPECT_TRUE(created.IsDone());
            // Looked up again by address, since data and look went with the released node.
            EXPECT_EQ(EffectFactory::GetEffectDataOnTarget(address, target), nullptr);
        }
        // A removed node is only marked at first; its asset use ends once a frame has passed.
        app->StepFrames(1);
        EXPECT_EQ(Engine::Stowage::UseCount(address), 0);
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Effects
