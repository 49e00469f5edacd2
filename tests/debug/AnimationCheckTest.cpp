// The battle animation checker's lists, marker entries and presets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "debug/battle/AnimationCheck.h"
#include "engine/anim/Timeline.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::DebugTools::AnimationCheck {
namespace {

TEST(AnimationCheckListsTest, TokenTimelinesByFirstMatchingPrefixWithoutRepeats) {
    const std::vector<std::string> keys{
        "TokenTimelines/Partner/attack.playable", "TokenTimelines/Enemy/attack.playable", "TokenTimelines/Partner/attack.playable",
        "Other/idle.playable", "TokenTimelines/Partner/nested/TokenTimelines/Partner/x.playable", "TokenTimelines/Partnerless.playable"};
    const std::vector<std::string> prefixes{"TokenTimelines/Partner", "TokenTimelines/Enemy", "TokenTimelines"};
    // The last key starts with the first prefix without its folder: nothing but the extension goes.
    EXPECT_THAT(TokenTimelineNames(keys, prefixes),
                ::testing::ElementsAre("", "attack", "nested/x", "TokenTimelines/Partnerless"));
    // No prefix matches: only the empty entry.
    EXPECT_THAT(TokenTimelineNames(keys, {"Nothing"}), ::testing::ElementsAre(""));
}

TEST(AnimationCheckListsTest, CamerasAreThePrefabsUnderTheCameraFolder) {
    const std::vector<std::string> keys{"BattleCameraDirectors/Timeline_bt_entry.prefab", "BattleCameraDirectors/Timeline_bt_win.prefab",
                                        "BattleCameraDirectors/readme.txt", "Other/Timeline_x.prefab",
                                        "BattleCameraDirectors/Timeline_bt_entry.prefab"};
    EXPECT_THAT(CameraTimelineNames(keys), ::testing::ElementsAre("", "Timeline_bt_entry", "Timeline_bt_win"));
    EXPECT_TRUE(IsSerialNumberIndex("Timeline_bt_entry"));
    EXPECT_FALSE(IsSerialNumberIndex("Timeline_bt_win"));
}

// The marker index of each check event, by model (0 the partner, then the enemy entries).
std::vector<std::pair<int, int>> Checks(const RowRequest& request) {
    std::vector<std::pair<int, int>> out;
    for (const auto& e : request.events)
        if (e.kind == EventKind::Check) out.emplace_back(e.model, e.markerIndex);
    return out;
}

TEST(AnimationCheckRowTest, MarkerIndicesFollowTheCamera) {
    const RowModel partner{true, true, true, "attack"};
    const std::vector<RowModel> enemies{{true, true, true, "hit"}, {true, true, true, "hit"}, {true, true, true, "hit"}};
    // The entry camera starts the enemies one marker each, in entry order.
    EXPECT_THAT(Checks(BuildRowRequest("Timeline_bt_entry", partner, enemies, false)),
                ::testing::ElementsAre(std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 3}));
    // Any other camera starts them all at marker 0 with the partner's.
    EXPECT_THAT(Checks(BuildRowRequest("Timeline_bt_win", partner, enemies, false)),
                ::testing::ElementsAre(std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 0}, std::pair{3, 0}));
    // No camera: the row does nothing.
    EXPECT_TRUE(BuildRowRequest("", partner, enemies, false).targets.empty());
}

TEST(AnimationCheckRowTest, MissingModelsViewsAndTimelinesRegisterNothing) {
    const std::vector<RowModel> enemies{
        {false, false, false, "hit"},  // no model: a target without a node
        {true, false, true, "hit"},    // no timeline view
        {true, true, true, ""},        // no timeline chosen
        {true, true, false, "hit"},    // registers, but joins no group
    };
    const auto request = BuildRowRequest("Timeline_bt_entry", RowModel{}, enemies, true);
    EXPECT_EQ(request.targets.size(), 4u) << "the partner without a model adds no target";
    EXPECT_THAT(Checks(request), ::testing::ElementsAre(std::pair{4, 4}));
    // The defeat option adds a defeat event at marker 0, which no marker starts.
    ASSERT_EQ(request.events.size(), 2u);
    EXPECT_EQ(request.events[1].kind, EventKind::Defeat);
    EXPECT_EQ(request.events[1].markerIndex, 0);
    EXPECT_TRUE(EventsForMarker(request, 0).empty());
    EXPECT_EQ(EventsForMarker(request, 4).size(), 1u);
    EXPECT_TRUE(EventsForMarker(request, 9).empty()) << "a marker that matches no event starts nothing";
    EXPECT_EQ(EventsWithoutMarkers(request).size(), 1u) << "the fallback starts check events only";
    // Target groups: a model without its group view joins none.
    const auto joined = TargetGroups(request.targets[3], false);
    EXPECT_FALSE(joined.alive || joined.targets || joined.enemies);
    const auto partnerLike = TargetGroups({true, true, false, 0}, true);
    EXPECT_TRUE(partnerLike.alive && partnerLike.targets && !partnerLike.enemies);
    EXPECT_FALSE(TargetGroups({false, true, true, 1}, true).alive);
}

TEST(AnimationCheckRowTest, ACameraWithoutMarkersStartsEveryTimelineAtOnce) {
    const auto quiet = Engine::Timeline::FromJson(R"({"duration": 2, "tracks": [{"name": "Cam", "kind": "Animation"}]})");
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(HasNoMarkers(*quiet));
    const auto marked = Engine::Timeline::FromJson(R"({"duration": 2, "tracks": [{"name": "Cam", "kind": "Animation"}]})");
    marked->OutputTracks().front()->CreateMarker("TokenReaction", 0.5);
    EXPECT_FALSE(HasNoMarkers(*marked));
}

TEST(AnimationCheckPresetTest, PresetsNumberThemselvesAndLoadWhatStillExists) {
    Engine::Test::TestApp app;
    PresetStore store;
    Choices choices;
    choices.modelNames = {"", ""};
    choices.rows = {{"", "", {""}}};
    EXPECT_FALSE(store.Save(choices));
    EXPECT_TRUE(app.Log().Contains("モデルの指定が1つもないのでプリセットの保存が出来ません"));
    choices.modelNames[0] = "partner_a";
    EXPECT_FALSE(store.Save(choices));
    EXPECT_TRUE(app.Log().Contains("カメラの指定が1つもないのでプリセットの保存が出来ません"));
    choices.rows[0] = {"Timeline_bt_entry", "attack", {"hit"}};
    EXPECT_TRUE(store.Save(choices));
    EXPECT_TRUE(store.Save(choices));
    EXPECT_THAT(store.DropdownOptions(), ::testing::ElementsAre("", "1", "2"));
    // The camera has gone from the options: that choice stays as it was.
    Choices now;
    now.modelNames = {"", ""};
    now.rows = {{"Timeline_bt_win", "", {""}}};
    EXPECT_TRUE(store.Load("1", now, {"", "partner_a"}, {"", "Timeline_bt_win"}, {"", "attack", "hit"}));
    EXPECT_EQ(now.modelNames[0], "partner_a");
    EXPECT_EQ(now.rows[0].cameraName, "Timeline_bt_win");
    EXPECT_EQ(now.rows[0].partnerTimelineName, "attack");
    EXPECT_EQ(now.rows[0].enemyTimelineNames[0], "hit");
    EXPECT_FALSE(store.Load("", now, {}, {}, {}));
    EXPECT_FALSE(store.Load("7", now, {}, {}, {}));
}

}  // namespace
}  // namespace Zelt::App::DebugTools::AnimationCheck
