// artgen on a small master folder: pictures of the right size that are not blank, a fragment listing
// them, and clear skips for keys it cannot use.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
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
        m_options.iconKeys = {};
        m_options.codeKeys = {};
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

    // Draws the stage pictures alone, at 320x180.
    void DrawStages(std::initializer_list<const char*> stages) {
        m_options.fields = {};
        for (const char* key : stages) m_options.codeKeys.push_back({key, Look::Backdrop, 320, 180, 1});
        ASSERT_EQ(Generate(m_options).images.size(), stages.size());
    }
    // A drawn picture as RGBA pixels (the caller frees it), or null when it cannot be read.
    SDL_Surface* LoadRgba(const std::filesystem::path& relative) const {
        SDL_Surface* loaded = IMG_Load((m_options.outDir / relative).string().c_str());
        if (!loaded) return nullptr;
        SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        return image;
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

        SDL_Surface* image = LoadRgba(path);
        ASSERT_NE(image, nullptr) << IMG_GetError();
        EXPECT_EQ(image->w, card ? 64 : 32);
        EXPECT_EQ(image->h, card ? 48 : 32);
        // Not one flat colour: the border and shapes differ from the background.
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

// A picture shows its key in no language: the strip along its bottom, where a name band would sit, is
// the background colour except for the shapes.
TEST_F(ArtGenTest, PicturesCarryNoKeyText) {
    Write("master/Card.json", R"([{"ID":"a","Image":"Cards/card_with_a_long_key_name.png"}])");
    m_options.fields = {{"Card", "Image", 256, 192}};
    ASSERT_EQ(Generate(m_options).images.size(), 1u);
    SDL_Surface* image = LoadRgba("Cards/card_with_a_long_key_name.png");
    ASSERT_NE(image, nullptr) << IMG_GetError();
    const auto* pixels = static_cast<const Uint8*>(image->pixels);
    int darkBand = 0;
    for (int y = image->h - 30; y < image->h - 8; ++y) {
        for (int x = 8; x < image->w - 8; ++x) {
            const Uint8* p = pixels + y * image->pitch + x * 4;
            darkBand += p[0] < 40 && p[1] < 40 && p[2] < 50;
        }
    }
    SDL_FreeSurface(image);
    EXPECT_EQ(darkBand, 0);
}

// The icons the views name by code, and icon fields, are drawn as icons: a round badge, clear corners.
TEST_F(ArtGenTest, IconKeysAreDrawnAsRoundBadgesOverAClearBackground) {
    Write("master/Glossary.json", R"([{"ID":"g","Icon":"BuffIcon/AttackUp.png"},{"ID":"h","Icon":null}])");
    m_options.fields = {{"Glossary", "Icon", 48, 48, Look::Icon}};
    m_options.iconKeys = {"NextEventIcon/Next_Attack.png"};
    m_options.iconSize = 40;
    const auto result = Generate(m_options);
    ASSERT_EQ(result.images.size(), 2u);
    for (const auto& [key, size] : {std::pair{"BuffIcon/AttackUp.png", 48}, {"NextEventIcon/Next_Attack.png", 40}}) {
        SCOPED_TRACE(key);
        SDL_Surface* image = LoadRgba(key);
        ASSERT_NE(image, nullptr) << IMG_GetError();
        EXPECT_EQ(image->w, size);
        const auto* pixels = static_cast<const Uint8*>(image->pixels);
        auto alpha = [&](int x, int y) { return pixels[y * image->pitch + x * 4 + 3]; };
        EXPECT_EQ(alpha(0, 0), 0);
        EXPECT_EQ(alpha(size - 1, size - 1), 0);
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        SDL_FreeSurface(image);
    }
}

// A picture says what it is: each map node kind, intent and status draws its own symbol, each creature
// its own silhouette, by the key's words and the row's kind, never by a word hidden in a longer one.
TEST(ArtGenMotifs, KindsDrawTheirOwnSymbolAndSilhouette) {
    struct Case {
        const char* key;
        const char* kind;
        Look look;
        const char* motif;
    };
    const Case cases[] = {
        {"MapNode/Icon_Battle.png", "", Look::Icon, "sword"},
        {"MapNode/Icon_EliteBattle.png", "", Look::Icon, "swords"},
        {"MapNode/Icon_BossBattle.png", "", Look::Icon, "crown"},
        {"MapNode/Icon_Event.png", "", Look::Icon, "question"},
        {"MapNode/Icon_Treasure.png", "", Look::Icon, "chest"},
        {"MapNode/Icon_Shop.png", "", Look::Icon, "bag"},
        {"MapNode/Icon_Rest.png", "", Look::Icon, "fire"},
        {"NextEventIcon/Next_Attack.png", "", Look::Icon, "sword"},
        {"NextEventIcon/Next_Protection.png", "", Look::Icon, "shield"},
        {"NextEventIcon/Next_Buff.png", "", Look::Icon, "up"},
        {"NextEventIcon/Next_Debuff.png", "", Look::Icon, "down"},
        {"BattleUI/BossMark.png", "", Look::Icon, "crown"},
        {"BuffIcon/Restraint.png", "", Look::Icon, "lock"},            // not the rest's fire
        {"BuffIcon/AttackDownImmunity.png", "", Look::Icon, "shield"}, // not the attack's sword
        {"BuffIcon/Poison.png", "", Look::Icon, "drop"},
        {"CommissionIcon/Stamp_Clear.png", "", Look::Icon, "stamp"},  // not the cleared node's check
        {"Cards/card_a.png", "Attack", Look::Picture, "sword"},
        {"Cards/card_b.png", "Spell", Look::Picture, "star"},
        {"Charms/charm_c.png", "ca_reward_cards_4", Look::Picture, "chest"},  // not the ward's shield
        {"Enemies/enemy_moss_crab", "Kani Normal", Look::Figure, "crab"},
        {"Enemies/enemy_lamp_moth", "Tori Normal", Look::Figure, "moth"},
        {"Enemies/enemy_reed_shrimp", "Ebi Normal", Look::Figure, "shrimp"},  // not an imp
        {"Enemies/enemy_unnamed", "Kani Normal", Look::Figure, "crab"},      // by the category
        {"Costume/CH_tirwen_normal01", "tirwen", Look::Figure, "witch"},
        {"Costume/CH_broch_normal01", "broch", Look::Figure, "broch"},
        {"EventStage/Props/old_shrine", "shrine", Look::Figure, "shrine"},  // props of an event's stage
        {"EventStage/Props/signpost", "signpost", Look::Figure, "signpost"},
        {"BattleBG/Picture/Stage_Hollow.png", "", Look::Backdrop, "cave"},
        {"BattleBG/Picture/Stage_Vale_Well.png", "", Look::Backdrop, "well"},  // an event's stage, not its area's hills
        {"BattleBG/Picture/bg_vale1_rest.png", "", Look::Backdrop, "hills"},
    };
    for (const auto& c : cases) EXPECT_EQ(MotifOf(c.key, c.kind, c.look), c.motif) << c.key;
}

// A stage picture is cut into tiles that together make the whole; the whole key is not written.
TEST_F(ArtGenTest, AStagePictureIsCutIntoTiles) {
    m_options.fields = {};
    m_options.codeKeys = {{"BattleBG/Picture/bg_x.png", Look::Backdrop, 64, 36, 2}};
    const auto result = Generate(m_options);
    ASSERT_EQ(result.images.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(m_options.outDir / "BattleBG/Picture/bg_x.png"));
    std::vector<std::string> keys;
    const auto fragment = Fragment();
    for (const auto& entry : fragment["entries"]) keys.push_back(entry["key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{"BattleBG/Picture/bg_x/0_0.png", "BattleBG/Picture/bg_x/0_1.png",
                                              "BattleBG/Picture/bg_x/1_0.png", "BattleBG/Picture/bg_x/1_1.png"}));
    for (const auto& image : result.images) {
        EXPECT_EQ(image.width, 32);
        EXPECT_EQ(image.height, 18);
        SDL_Surface* tile = LoadRgba(image.path);
        ASSERT_NE(tile, nullptr) << IMG_GetError();
        // A stage is opaque everywhere: nothing of the scene's flat ground shows through.
        const auto* pixels = static_cast<const Uint8*>(tile->pixels);
        for (int y = 0; y < tile->h; ++y)
            for (int x = 0; x < tile->w; ++x) ASSERT_EQ(pixels[y * tile->pitch + x * 4 + 3], 255) << image.key;
        SDL_FreeSurface(tile);
    }
}

// The event stage's settings name pictures no master table does (an event's own stage): they are drawn
// as the stage loader reads them, a stage in tiles under its key without ".png", each key once though a
// master table names it too.
TEST_F(ArtGenTest, TheEventStagesSettingsNameStagesFiguresAndIcons) {
    Write("master/Battle.json", R"([{"ID":"b","Background":"Stage_Vale"}])");
    Write("settings.json", R"({"m_characterData": [{"m_name": "fox", "m_prefab": "Costume/CH_fox01"}],
        "m_backgroundData": [{"m_name": "vale", "m_prefab": "BattleBG/Picture/Stage_Vale"},
                             {"m_name": "well", "m_prefab": "BattleBG/Picture/Stage_Vale_Well"},
                             {"m_name": "bad", "m_prefab": "../out"}],
        "m_iconData": [{"m_name": "coin", "m_prefab": "RewardIcon/Icon_Money.png"}]})");
    m_options.fields = {{"Battle", "Background", 64, 36, Look::Backdrop, "", "BattleBG/Picture/", ".png", 2}};
    m_options.stageSettings = m_root / "settings.json";
    m_options.iconSize = 16;
    const auto result = Generate(m_options);
    std::map<std::string, int> listed;
    const auto fragment = Fragment();
    for (const auto& entry : fragment["entries"]) ++listed[entry["key"].get<std::string>()];
    for (const char* key : {"BattleBG/Picture/Stage_Vale/0_0.png", "BattleBG/Picture/Stage_Vale_Well/0_0.png",
                            "BattleBG/Picture/Stage_Vale_Well/3_3.png", "Costume/CH_fox01", "RewardIcon/Icon_Money.png"})
        EXPECT_EQ(listed[key], 1) << key;
    EXPECT_EQ(listed.count("BattleBG/Picture/Stage_Vale/1_1.png") + listed.count("BattleBG/Picture/Stage_Vale/2_2.png"), 1u)
        << "the battle's stage is drawn once, at the battle's size";
    EXPECT_TRUE(std::any_of(result.skipped.begin(), result.skipped.end(), [](const std::string& m) { return m.find("../out") != std::string::npos; }));

    m_options.stageSettings = m_root / "missing.json";
    const auto missing = Generate(m_options);
    EXPECT_TRUE(std::any_of(missing.skipped.begin(), missing.skipped.end(),
                            [](const std::string& m) { return m.find("missing.json") != std::string::npos; }));
}

// A boss's stage draws no gold crown: beside the boss it reads as a mark of the screen's, not as scenery.
TEST_F(ArtGenTest, ABossStageDrawsNoGoldCrown) {
    const auto stages = {"BattleBG/Picture/Stage_Hollow_Throne.png", "BattleBG/Picture/Stage_Spires_Crown.png",
                         "BattleBG/Picture/Stage_Spires_Top.png"};
    ASSERT_NO_FATAL_FAILURE(DrawStages(stages));
    for (const char* key : stages) {
        SCOPED_TRACE(key);
        SDL_Surface* image = LoadRgba(key);
        ASSERT_NE(image, nullptr) << IMG_GetError();
        const auto* pixels = static_cast<const Uint8*>(image->pixels);
        int gold = 0;
        for (int y = 0; y < image->h; ++y)
            for (int x = 0; x < image->w; ++x) {
                const Uint8* p = pixels + y * image->pitch + x * 4;
                gold += p[0] > 230 && p[1] > 180 && p[1] < 235 && p[2] < 90;
            }
        SDL_FreeSurface(image);
        EXPECT_EQ(gold, 0);
    }
}

// The sun of a sky stage stands clear of the run's status bar along the top of the screen, within one
// of the picture's tiles: a stage magnified by a camera shows the tiles' seams.
TEST_F(ArtGenTest, AStageSunStandsBelowTheStatusBarWithinOneTile) {
    const auto stages = {"BattleBG/Picture/bg_vale1_rest.png", "BattleBG/Picture/Stage_Spires.png"};
    ASSERT_NO_FATAL_FAILURE(DrawStages(stages));
    for (const char* key : stages) {
        SCOPED_TRACE(key);
        SDL_Surface* image = LoadRgba(key);
        ASSERT_NE(image, nullptr) << IMG_GetError();
        const auto* pixels = static_cast<const Uint8*>(image->pixels);
        // The sky: the upper half (a rest stage's fire burns below it in the sun's colours).
        int top = image->h, bottom = -1, left = image->w, right = -1;
        for (int y = 0; y < image->h / 2; ++y)
            for (int x = 0; x < image->w; ++x) {
                const Uint8* p = pixels + y * image->pitch + x * 4;
                if (p[0] > 240 && p[1] > 200 && p[0] > p[2] + 50)
                    top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
            }
        const int w = image->w, h = image->h;
        SDL_FreeSurface(image);
        ASSERT_GE(bottom, 0) << "no sun drawn";
        // The status bar covers the top 7% of the screen.
        EXPECT_GT(top, h * 10 / 100);
        const int tiles = 4;  // a stage's tiles across and down, as the build cuts them
        EXPECT_EQ(left * tiles / w, right * tiles / w) << "across a column seam";
        EXPECT_EQ(top * tiles / h, bottom * tiles / h) << "across a row seam";
    }
}

}  // namespace
}  // namespace Zelt::Tools::ArtGen

namespace Zelt::Tools::ArtGen {
namespace {

namespace Shipped {

nlohmann::json Table(const std::string& name) {
    std::ifstream in(std::filesystem::path(ZELT_TEST_SOURCE_DIR) / "content/master" / (name + ".json"));
    return nlohmann::json::parse(in);
}

}  // namespace Shipped

// A charm's picture is the thing it is: charms of one ability kind (two heals, two wards) must still be
// told apart in the status bar, so no two shipped charms, nor two special cards, share a drawing.
TEST(ArtGenContent, NoTwoCharmsOrSpecialCardsShareAPicture) {
    const auto& fields = DefaultFields();
    for (const char* table : {"Charm", "SpecialCard"}) {
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const ImageField& f) { return f.table == table; });
        ASSERT_NE(field, fields.end()) << table;
        std::map<std::string, std::string> byMotif;
        for (const auto& row : Shipped::Table(table)) {
            const std::string key = row[field->field];
            const std::string kind = field->kindField.empty() ? "" : row.value(field->kindField, std::string());
            const std::string motif = MotifOf(key, kind, field->look);
            const auto [it, fresh] = byMotif.emplace(motif, key);
            EXPECT_TRUE(fresh) << key << " draws the same " << motif << " as " << it->second;
        }
    }
}

TEST(ArtGenContent, ACharmIsDrawnByItsNameBeforeItsAbility) {
    struct Case {
        const char* key;
        const char* ability;
        const char* motif;
    };
    const Case cases[] = {
        {"Charms/charm_acorn.png", "ca_maxhp_8", "acorn"},        // not the heal's heart
        {"Charms/charm_teapot.png", "ca_heal_end", "teapot"},     // nor this one's
        {"Charms/charm_thick_wick.png", "ca_defenseup_ward", "candle"},  // not the ward's shield
        {"Charms/charm_wick_ring.png", "ca_ward_turn1", "wickring"},     // nor the wick's candle
        {"Charms/charm_lab_tide_bell.png", "ca_lab_ward_step", "wave"},  // not the gold bell
        {"Charms/charm_golden_bell.png", "ca_money_20", "bell"},
        {"Charms/charm_unknown.png", "ca_heal_end", "heart"},     // no object in the name: by the ability
    };
    for (const auto& c : cases) EXPECT_EQ(MotifOf(c.key, c.ability, Look::Picture), c.motif) << c.key;
}

// A costume's icon wears the outfit of its model, and costumes of different models look different in
// the closet and the rewards.
TEST(ArtGenContent, ACostumesIconWearsItsModelsOutfit) {
    const auto& fields = DefaultFields();
    const auto icon = std::find_if(fields.begin(), fields.end(), [](const ImageField& f) { return f.table == "Costume" && f.field == "Icon"; });
    ASSERT_NE(icon, fields.end());
    std::map<std::string, std::string> modelOfMotif;
    for (const auto& row : Shipped::Table("Costume")) {
        const std::string key = row["Icon"], model = row["Prefab"], character = row["CharacterID"];
        const std::string motif = MotifOf(key, character + " " + model, icon->look);
        EXPECT_EQ(motif, MotifOf(model, character, Look::Figure)) << key;
        const auto [it, fresh] = modelOfMotif.emplace(motif, model);
        EXPECT_EQ(it->second, model) << key << " looks like the costume of " << it->second;
    }
    struct Case {
        const char* key;
        const char* kind;
        const char* motif;
    };
    for (const Case& c : {Case{"Costume/CH_tirwen_star01", "tirwen", "witch+stars"},
                          Case{"Costume/CH_tirwen_moss01", "tirwen", "witch+moss"},
                          Case{"Costume/CH_tirwen_lamp01", "tirwen", "witch+lamp"},
                          Case{"Costume/CH_broch_star01", "broch", "broch+stars"},
                          // a creature wears no outfit
                          Case{"Enemies/enemy_moss_crab", "Kani Normal", "crab"},
                          Case{"Enemies/enemy_lamp_moth", "Tori Normal", "moth"}})
        EXPECT_EQ(MotifOf(c.key, c.kind, Look::Figure), c.motif) << c.key;
}

// The treasure, rest, shop and event scenes stand on the mission's background: it must be the landscape
// the mission's battles stand on (a cave area's treasure is not in the sunny hills).
TEST(ArtGenContent, AMissionsBackgroundIsTheLandscapeOfItsBattles) {
    std::map<std::string, std::string> battleStage;
    for (const auto& row : Shipped::Table("Battle")) battleStage[row["ID"]] = row["Background"];
    std::map<std::string, std::set<std::string>> missionsOfGroup;
    for (const auto& row : Shipped::Table("MissionLevel")) missionsOfGroup[row["GroupID"]].insert(row["MissionID"]);
    std::map<std::string, std::set<std::string>> battleMotifs;
    for (const auto& row : Shipped::Table("MissionNode")) {
        const auto stage = battleStage.find(row["StageID"]);
        if (stage == battleStage.end()) continue;
        for (const auto& mission : missionsOfGroup[row["GroupID"]])
            battleMotifs[mission].insert(MotifOf("BattleBG/Picture/" + stage->second + ".png", "", Look::Backdrop));
    }
    const auto missions = Shipped::Table("Mission");
    ASSERT_FALSE(missions.empty());
    for (const auto& row : missions) {
        const std::string mission = row["MissionID"];
        const auto motif = MotifOf("BattleBG/Picture/" + row["Background"].get<std::string>() + ".png", "", Look::Backdrop);
        ASSERT_FALSE(battleMotifs[mission].empty()) << mission;
        EXPECT_TRUE(battleMotifs[mission].contains(motif)) << mission << " stands on " << motif;
    }
}

// An event met on the map stands on its area's landscape (the fox met in a cave is not in the sunny
// hills): every mission's background is an event node's backdrop in the stage settings, and an event met
// in areas of different landscapes puts up no stage of its own over it.
TEST(ArtGenContent, AnEventNodeStandsOnItsAreasLandscape) {
    const auto content = std::filesystem::path(ZELT_TEST_SOURCE_DIR) / "content";
    std::ifstream settingsFile(content / "assets/Event/EventResourceSettings.json");
    const auto settings = nlohmann::json::parse(settingsFile);
    std::map<std::string, std::string> backdrop;
    for (const auto& entry : settings["m_eventBackground2dData"]) backdrop[entry["m_name"]] = entry["m_prefab"];
    std::map<std::string, std::string> motifOfMission;
    for (const auto& row : Shipped::Table("Mission")) {
        const std::string background = row["Background"];
        EXPECT_EQ(backdrop[background], "BattleBG/Picture/" + background) << row["MissionID"];
        motifOfMission[row["MissionID"]] = MotifOf("BattleBG/Picture/" + background + ".png", "", Look::Backdrop);
    }
    std::map<std::string, std::set<std::string>> missionsOfGroup;
    for (const auto& row : Shipped::Table("MissionLevel")) missionsOfGroup[row["GroupID"]].insert(row["MissionID"]);
    std::map<std::string, std::set<std::string>> landscapesOfEvent;
    for (const auto& row : Shipped::Table("MissionNode"))
        if (row["Type"] == "Event")
            for (const auto& mission : missionsOfGroup[row["GroupID"]]) landscapesOfEvent[row["StageID"]].insert(motifOfMission[mission]);
    int shared = 0;
    for (const auto& row : Shipped::Table("DungeonEvent")) {
        if (landscapesOfEvent[row["ID"]].size() < 2) continue;
        ++shared;
        std::ifstream in(content / "scenario/EventScenario" / (row["Address"].get<std::string>() + ".json"));
        const auto scenario = nlohmann::json::parse(in);
        for (const auto& command : scenario["commands"])
            EXPECT_NE(command["type"], "BackgroundActiveCommand") << row["ID"] << " puts up " << command.value("m_name", "");
    }
    EXPECT_GT(shared, 0) << "some event is met in more than one landscape";
}

// The story gallery shows an episode by its thumbnail: the landscape it plays on, not a cave for a story
// told in the sunny hills.
TEST(ArtGenContent, AStorysThumbnailIsTheLandscapeItPlaysOn) {
    const auto content = std::filesystem::path(ZELT_TEST_SOURCE_DIR) / "content";
    std::ifstream settingsFile(content / "assets/Event/EventResourceSettings.json");
    const auto settings = nlohmann::json::parse(settingsFile);
    std::map<std::string, std::string> stage;
    for (const auto& entry : settings["m_backgroundData"]) stage[entry["m_name"]] = entry["m_prefab"];
    int compared = 0;
    for (const auto& row : Shipped::Table("Story")) {
        const std::string thumbnail = row["Thumbnail"];
        if (thumbnail.empty()) continue;
        std::ifstream in(content / "scenario/StoryScenario" / (row["Address"].get<std::string>() + ".json"));
        const auto scenario = nlohmann::json::parse(in);
        std::string shown;
        for (const auto& command : scenario["commands"])
            if (command["type"] == "BackgroundActiveCommand" && command.value("m_isActive", true) && shown.empty())
                shown = command["m_name"];
        if (shown.empty()) continue;
        ASSERT_TRUE(stage.contains(shown)) << row["ID"] << " puts up " << shown;
        ++compared;
        EXPECT_EQ(MotifOf(thumbnail, "", Look::Backdrop), MotifOf(stage[shown] + ".png", "", Look::Backdrop))
            << row["ID"] << ": " << thumbnail << " against " << shown;
    }
    EXPECT_GT(compared, 0) << "some story puts up a stage";
}

// A creature drawn in profile looks to the right; standing on an event stage's right, across from the
// partner, it is turned to face her before anything is said ("the fox stares at you").
TEST(ArtGenContent, AFigureInProfileOnTheStagesRightIsTurnedToTheLeft) {
    const std::set<std::string> profile = {"fox", "hound"};
    const auto content = std::filesystem::path(ZELT_TEST_SOURCE_DIR) / "content";
    std::ifstream settingsFile(content / "assets/Event/EventResourceSettings.json");
    const auto settings = nlohmann::json::parse(settingsFile);
    std::map<std::string, std::string> motifOf;  // character name -> its figure
    for (const auto& character : settings["m_characterData"]) {
        const auto offset = character.value("m_offsetRotation", nlohmann::json::array({0, 0, 0}));
        const std::string name = character["m_name"];
        motifOf[name] = offset[1].get<float>() == 180.0f ? "turned" : MotifOf(character["m_prefab"].get<std::string>(), name, Look::Figure);
    }
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content / "scenario")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const auto scenario = nlohmann::json::parse(in);
        std::set<std::string> waiting;  // in profile on the right, not turned yet
        for (const auto& command : scenario["commands"]) {
            const std::string type = command["type"];
            if (type == "CharacterSetLayoutCommand") {
                for (const auto& layout : command["m_layoutDatas"])
                    if (layout["m_layoutPointName"] == "Right" && profile.contains(motifOf[layout["m_targetName"].get<std::string>()]))
                        waiting.insert(layout["m_targetName"].get<std::string>()), ++seen;
            } else if (type == "RotationCharacterCommand") {
                for (const auto& turn : command["m_rotateControlDatas"])
                    if (turn.contains("m_endValue") && turn["m_endValue"][1].get<float>() == 180.0f) waiting.erase(turn["m_targetName"].get<std::string>());
            } else if (type == "SetTextBoxCommand") {
                for (const auto& name : waiting) ADD_FAILURE() << entry.path().filename() << ": " << name << " looks away";
                waiting.clear();
            }
        }
    }
    EXPECT_GT(seen, 0) << "the fox meets the partner on some stage";
}

}  // namespace
}  // namespace Zelt::Tools::ArtGen
