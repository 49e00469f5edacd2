// Every picture a view asks for is in the built assets: the master rows' picture fields the views read,
// the stages of every battle and mission, and the pictures the views name by code. A key that names
// nothing shows as a blank box with an error line, so each one missing is listed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../battlescene/SampleWorld.h"
#include "app/scenes/PlatformModelLoader.h"
#include "battle_view/EnemySelectorView.h"
#include "battle_view/NextEventViews.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/testkit/TestApp.h"
#include "master/records/Battle.h"
#include "master/records/Card.h"
#include "master/records/Character.h"
#include "master/records/Charm.h"
#include "master/records/Costume.h"
#include "master/records/CostumeSet.h"
#include "master/records/Enemy.h"
#include "master/records/Glossary.h"
#include "master/records/MapBoss.h"
#include "master/records/Mission.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/ShopChara.h"
#include "master/records/SpecialCard.h"

namespace Zelt::App::Battle::View {
namespace {

using Mst::MstMemoryManager;
using DungeonPlatform::PlatformModelLoader;

// The keys of one table's field, empty ones left out (no picture wanted).
template <class Table, class Field>
std::vector<std::string> KeysOf(const Table& table, Field field) {
    // The result keeps the table's row order and any repeats, so a picture named by two rows is
    // looked up, and reported if missing, twice.
    std::vector<std::string> keys;
    // A table that tests false gives an empty list instead of being dereferenced; for the sources
    // that use this list as it stands, the test then fails on its emptiness check.
    if (!table) return keys;
    for (const auto& row : table->Records()) {
        std::string key = field(*row);
        if (!key.empty()) keys.push_back(std::move(key));
    }
    return keys;
}

// Gives each test a running app, a loaded asset catalogue and the sample master data. Built looks
// keys up in that catalogue and KeysOf reads those tables, so neither means anything before SetUp
// has finished.
class PictureKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The app comes first because the catalogue's loading is waited for by stepping it.
        app = std::make_unique<Engine::Test::TestApp>(
            Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
        auto catalogue = Engine::Stowage::InitializeAsync();
        // The wait is bounded at 100 steps, so a catalogue that never finishes fails here instead
        // of hanging. A fatal failure in SetUp makes GoogleTest skip the test body, though
        // TearDown still runs.
        ASSERT_TRUE(app->StepUntil([&] { return catalogue.IsDone(); }, 100));
        ASSERT_TRUE(SampleWorld::LoadMaster()) << "the build writes the sample master file";
    }
    void TearDown() override {
        // Taken down in the reverse of SetUp's order: the app goes first, then the sample world.
        app.reset();
        SampleWorld::Leave();
    }
    // A picture key resolves as the views load it: with ".png" when the key has none.
    static bool Built(const std::string& key) {
        // The key is tried as it stands first, so "a.png" can match directly, while "a" matches
        // either as "a" or as "a.png".
        return Engine::Stowage::Locate<Engine::Sprite>(key) || Engine::Stowage::Locate<Engine::Sprite>(key + ".png");
    }
    std::unique_ptr<Engine::Test::TestApp> app;
};

TEST_F(PictureKeysTest, EveryPictureTheViewsAskForIsBuilt) {
    // The keys are held as a function, not a list, so they are gathered inside the checking loop,
    // under the trace that names their source.
    struct Source {
        const char* what;
        std::function<std::vector<std::string>()> keys;
    };
    // Turns background IDs into the keys of the tiles each stage picture is cut into. The IDs are
    // taken by value because the list is extended here. Three rows of which one has no background
    // give two IDs from KeysOf, three with the default, and so three times k_pictureTiles squared
    // keys.
    auto stages = [](std::vector<std::string> ids, const char* ext) {
        std::vector<std::string> keys;
        ids.push_back("");  // a scene without a background ID stands on the default stage
        for (const auto& id : ids) {
            // The same ID gives a different key for each ext: missions are checked once with ""
            // and once with "rest", battles with "" alone.
            const std::string key = PlatformModelLoader::Key(id, ext);
            for (int row = 0; row < PlatformModelLoader::k_pictureTiles; ++row)
                for (int column = 0; column < PlatformModelLoader::k_pictureTiles; ++column)
                    keys.push_back(PlatformModelLoader::PictureTileKey(key, row, column));
        }
        return keys;
    };
    // The stage entries capture the lambda above by reference, so this list must not outlive the
    // test body.
    const std::vector<Source> sources = {
        {"Card.Image", [] { return KeysOf(MstMemoryManager::Card(), [](auto& r) { return r.Image().Str(); }); }},
        {"Charm.Image", [] { return KeysOf(MstMemoryManager::Charm(), [](auto& r) { return r.Image().Str(); }); }},
        {"SpecialCard.Image", [] { return KeysOf(MstMemoryManager::SpecialCard(), [](auto& r) { return r.Image().Str(); }); }},
        {"SpecialCard.IconAddress",
         [] { return KeysOf(MstMemoryManager::SpecialCard(), [](auto& r) { return r.IconAddress().Str(); }); }},
        {"SpecialCard.ModelAddress (the familiar)",
         [] { return KeysOf(MstMemoryManager::SpecialCard(), [](auto& r) { return r.ModelAddress().Str(); }); }},
        {"Enemy.Prefab", [] { return KeysOf(MstMemoryManager::Enemy(), [](auto& r) { return r.Prefab().Str(); }); }},
        {"Enemy.Icon", [] { return KeysOf(MstMemoryManager::Enemy(), [](auto& r) { return r.Icon().Str(); }); }},
        {"Character.Icon", [] { return KeysOf(MstMemoryManager::Character(), [](auto& r) { return r.Icon().Str(); }); }},
        {"Character.MapCH", [] { return KeysOf(MstMemoryManager::Character(), [](auto& r) { return r.MapCH().Str(); }); }},
        {"Costume.Prefab", [] { return KeysOf(MstMemoryManager::Costume(), [](auto& r) { return r.Prefab().Str(); }); }},
        {"Costume.Icon", [] { return KeysOf(MstMemoryManager::Costume(), [](auto& r) { return r.Icon().Str(); }); }},
        {"CostumeSet.Prefab", [] { return KeysOf(MstMemoryManager::CostumeSet(), [](auto& r) { return r.Prefab().Str(); }); }},
        {"ShopChara.Prefab", [] { return KeysOf(MstMemoryManager::ShopChara(), [](auto& r) { return r.Prefab().Str(); }); }},
        {"Glossary.Icon", [] { return KeysOf(MstMemoryManager::Glossary(), [](auto& r) { return r.Icon().Str(); }); }},
        {"MapBoss.Image", [] { return KeysOf(MstMemoryManager::MapBoss(), [](auto& r) { return r.Image().Str(); }); }},
        {"Battle.Background (stage)",
         [&] { return stages(KeysOf(MstMemoryManager::Battle(), [](auto& r) { return r.Background().Str(); }), ""); }},
        {"Mission.Background (stage)",
         [&] { return stages(KeysOf(MstMemoryManager::Mission(), [](auto& r) { return r.Background().Str(); }), ""); }},
        {"Mission.Background (rest stage)",
         [&] { return stages(KeysOf(MstMemoryManager::Mission(), [](auto& r) { return r.Background().Str(); }), "rest"); }},
        {"the intents", [] { return NextEventView::IconAssetAddresses(); }},
        {"the enemy list's marks",
         [] {
             return std::vector<std::string>{EnemySelectorViewElement::k_bossMarkSprite, EnemySelectorViewElement::k_defaultIcon};
         }},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.what);
        const auto keys = source.keys();
        // Without this check a source with no keys would pass with nothing looked up. Both checks
        // are EXPECT, not ASSERT, so one run goes on through the remaining keys and sources after
        // a failure.
        EXPECT_FALSE(keys.empty()) << "the content names no picture here";
        for (const auto& key : keys) EXPECT_TRUE(Built(key)) << "no picture for '" << key << "'";
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::View
