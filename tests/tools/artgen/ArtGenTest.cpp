// artgen on a small master folder: pictures of the right size that are not blank, a fragment listing
// them, and clear skips for keys it cannot use.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "artgen/ArtGen.h"

namespace Zelt::Tools::ArtGen {
namespace {

class ArtGenTest : public ::testing::Test {
protected:
    ArtGenTest() {
        m_root = std::filesystem::temp_directory_path() /
                 ("zelt-artgen-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "master");
        m_options.masterDir = m_root / "master";
        m_options.outDir = m_root / "assets";
        m_options.fields = {{"Card", "Image", 64, 48}, {"Charm", "Image", 32, 32}, {"Enemy", "Icon", 40, 40}};
    }
    ~ArtGenTest() override {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    void Write(const std::string& relative, const std::string& text) {
        const auto path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    nlohmann::json Fragment() {
        std::ifstream in(m_options.outDir / kFragmentFile);
        return nlohmann::json::parse(in);
    }

    std::filesystem::path m_root;
    Options m_options;
};

TEST_F(ArtGenTest, DrawsEveryKeyAtItsSizeAndListsIt) {
    Write("master/Card.json",
          R"([{"ID":"a","Image":"Cards/slash.png"},{"ID":"b","Image":"Cards/ward.png"},{"ID":"c","Image":""}])");
    Write("master/Charm.json", R"([{"ID":"x","Image":"guard"}])");
    const auto result = Generate(m_options);

    ASSERT_EQ(result.images.size(), 3u);
    const auto fragment = Fragment();
    ASSERT_EQ(fragment["entries"].size(), 3u);
    for (const auto& entry : fragment["entries"]) {
        SCOPED_TRACE(entry.dump());
        EXPECT_EQ(entry["type"], "Sprite");
        const std::string key = entry["key"];
        const std::string path = entry["path"];
        const bool card = key.starts_with("Cards/");
        EXPECT_EQ(path, card ? key : key + ".png");

        SDL_Surface* loaded = IMG_Load((m_options.outDir / path).string().c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        EXPECT_EQ(image->w, card ? 64 : 32);
        EXPECT_EQ(image->h, card ? 48 : 32);
        // Not one flat colour: the border, shapes and name all differ from the background.
        const auto* pixels = static_cast<const Uint32*>(image->pixels);
        const Uint32 background = pixels[(image->h / 2) * (image->pitch / 4) + 1];
        int other = 0;
        for (int y = 0; y < image->h; ++y)
            for (int x = 0; x < image->w; ++x) other += pixels[y * (image->pitch / 4) + x] != background;
        EXPECT_GT(other, image->w * image->h / 10);
        SDL_FreeSurface(image);
    }
}

TEST_F(ArtGenTest, TheSameKeyDrawsTheSameAndDifferentKeysDiffer) {
    Write("master/Card.json", R"([{"ID":"a","Image":"Cards/one.png"},{"ID":"b","Image":"Cards/two.png"}])");
    Generate(m_options);
    auto bytes = [&](const std::string& p) {
        std::ifstream in(m_options.outDir / p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto one = bytes("Cards/one.png");
    const auto two = bytes("Cards/two.png");
    Generate(m_options);
    EXPECT_EQ(bytes("Cards/one.png"), one);
    EXPECT_NE(one, two);
}

TEST_F(ArtGenTest, UnusableKeysAndTablesAreSkippedWithAMessage) {
    Write("master/Card.json",
          R"([{"ID":"a","Image":"../escape.png"},{"ID":"b","Image":7},{"ID":"c","Image":"/abs.png"},)"
          R"({"ID":"d","Image":"Cards/ok.png"},{"ID":"e","Image":"Cards/hand.png"}])");
    Write("master/Charm.json", "{not json");
    // Enemy.json is missing altogether.
    Write("existing.json", R"({"entries":[{"key":"Cards/hand.png","type":"Sprite"}]})");
    m_options.existingCatalogue = m_root / "existing.json";

    const auto result = Generate(m_options);
    ASSERT_EQ(result.images.size(), 1u);
    EXPECT_EQ(result.images[0].key, "Cards/ok.png");
    EXPECT_FALSE(std::filesystem::exists(m_root / "escape.png"));
    auto mentions = [&](const std::string& word) {
        return std::any_of(result.skipped.begin(), result.skipped.end(),
                           [&](const std::string& m) { return m.find(word) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("../escape.png"));
    EXPECT_TRUE(mentions("/abs.png"));
    EXPECT_TRUE(mentions("holds no text"));
    EXPECT_TRUE(mentions("Charm.json"));
    EXPECT_TRUE(mentions("Enemy.json"));
    EXPECT_FALSE(mentions("hand.png"));  // real artwork: quietly left to the hand-made catalogue
    EXPECT_EQ(Fragment()["entries"].size(), 1u);
}

TEST_F(ArtGenTest, AMissingFontStillDrawsThePictures) {
    Write("master/Enemy.json", R"([{"ID":"e","Icon":"Enemies/crab.png"}])");
    m_options.fonts = {m_root / "no-such-font.ttf"};
    const auto result = Generate(m_options);
    ASSERT_EQ(result.images.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(m_options.outDir / "Enemies/crab.png"));
    EXPECT_FALSE(result.skipped.empty());
}

}  // namespace
}  // namespace Zelt::Tools::ArtGen
