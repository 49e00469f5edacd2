// Every picture a shipped tutorial page names is in the built assets: a key that names nothing leaves
// the page's picture box blank above its text, in every language.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engine/assets/Stowage.h"
#include "engine/data/Json.h"
#include "engine/render/Texture.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::Tutorial {
namespace {

TEST(TutorialPictures, EveryPageWithAPictureNamesABuiltOne) {
    Engine::Test::TestApp app(Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
    auto catalogue = Engine::Stowage::InitializeAsync();
    ASSERT_TRUE(app.StepUntil([&] { return catalogue.IsDone(); }, 100));

    std::ifstream in(std::filesystem::path(ZELT_TEST_SOURCE_DIR) / "content/master/TutorialPage.json");
    ASSERT_TRUE(in) << "the shipped tutorial pages";
    std::stringstream text;
    text << in.rdbuf();
    const auto rows = Engine::Json::Parse(text.str());
    ASSERT_TRUE(rows && rows->is_array());

    // The window loads a key as it is, or with ".png" when it has none.
    auto built = [](const std::string& key) {
        return Engine::Stowage::Locate<Engine::Sprite>(key) || Engine::Stowage::Locate<Engine::Sprite>(key + ".png");
    };
    std::set<std::string> pictures;
    for (const auto& row : *rows) {
        const std::string key = row.value("ImageAddress", std::string());
        if (key.empty()) continue;
        pictures.insert(key);
        EXPECT_TRUE(built(key)) << row.value("TutorialID", std::string()) << " page " << row.value("Page", -1) << " ("
                                << row.value("Laungage", std::string()) << ") names no picture: '" << key << "'";
    }
    EXPECT_FALSE(pictures.empty()) << "the pages name no picture at all";
}

}  // namespace
}  // namespace Zelt::App::Tutorial
