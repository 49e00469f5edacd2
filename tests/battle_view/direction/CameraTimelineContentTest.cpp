/*
 * Compares the camera timelines named by constants and by the master tables with the asset
 * catalogue on disk. The names are gathered into one set, then each is looked up under its
 * director key, read, parsed and checked for its binding record and its first reaction marker. The
 * master data has to be loaded before the names are gathered.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "../../battle/BattleTestSupport.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/tokens/BattleEnums.h"
#include "battle_view/direction/ClipDirectorView.h"
#include "battle_view/direction/TimelineMarkers.h"
#include "core/timeline/CameraTimelineNames.h"
#include "engine/anim/Timeline.h"
#include "master/records/EnemySpawn.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Reaction.h"

namespace Zelt::App::Battle::Direction {
namespace {

// Every camera timeline the sample content's battles ask for has its director object, and a shot that
// carries reactions has a reaction marker for the first index at its start.
class CameraTimelineContentTest : public Battle::Testing::BattleTest {};

// Fatal checks stop the whole test at the first name that has no catalogue entry, cannot be read
// or does not parse; a lacking binding record or marker is reported and the loop goes on.
TEST_F(CameraTimelineContentTest, EveryCameraTimelineTheContentNamesHasItsDirectorObject) {
    ASSERT_TRUE(LoadSampleMaster());
    // Runs before any timeline is parsed, because the marker check below casts to a concrete
    // marker class.
    RegisterDirectionMarkers();
    const auto root = std::filesystem::path(ZELT_TEST_ASSETS_DIR);
    std::ifstream catalogueFile(root / "catalogue.json");
    ASSERT_TRUE(catalogueFile);
    const auto catalogue = nlohmann::json::parse(catalogueFile);
    std::map<std::string, std::string> paths;
    for (const auto& entry : catalogue["entries"])
        if (entry.contains("path")) paths[entry["key"].get<std::string>()] = entry["path"].get<std::string>();

    // A set, because several rows may name the same timeline and one check of each is enough.
    std::set<std::string> names = {BattleParameter::k_timelineWinPlayer, BattleParameter::k_timelineWinPlayerLoop,
                                   BattleParameter::k_timelineLosePlayer, BattleParameter::k_timelineLosePlayerLoop,
                                   BattleParameter::k_timelineStandardAttack,
                                   BattleParameter::k_timelineStandardAttackFadeOut, "Timeline_bt_start",
                                   "Timeline_bt_standarddamage_en", "Timeline_bt_standarddamage_pl",
                                   "Timeline_bt_standarddamage_shake_en",
                                   std::string(ClipDirectorView::k_defaultTimelinePrefix) + "P0",
                                   SpecialCardUsingAction::k_invitationCameraTimeline, BattleParameter::k_timelineReturn};
    for (const auto& row : Mst::MstMemoryManager::Reaction()->All())
        if (!row->CameraTimeline().View().empty()) names.insert(std::string(row->CameraTimeline().View()));
    for (const auto& row : Mst::MstMemoryManager::EnemySpawn()->All()) {
        // The column holds short names split by commas: a list of A,B adds the default prefix plus
        // A and the default prefix plus B.
        std::stringstream list{std::string(row->PcamTimelineNames().View())};
        for (std::string shortName; std::getline(list, shortName, ',');)
            names.insert(ClipDirectorView::k_defaultTimelinePrefix + shortName);
    }
    // The fixed list gives at most 13 names, so 16 or more means that at least three came from the
    // tables. Without this, empty tables would pass unnoticed.
    ASSERT_GT(names.size(), 15u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto it = paths.find(Timeline::BattleCameraDirectorKey(name));
        ASSERT_NE(it, paths.end()) << "no director object in the catalogue";
        std::ifstream in(root / it->second);
        ASSERT_TRUE(in);
        std::stringstream text;
        text << in.rdbuf();
        auto timeline = Engine::Timeline::FromJson(std::string_view(text.str()));
        ASSERT_TRUE(timeline);
        EXPECT_TRUE(paths.contains(Timeline::BattleCameraBindingKey(name))) << "no binding record";
        // Idle shots and loops are excused from the marker rule, but only after their director
        // object and binding record have been checked.
        if (name.starts_with(ClipDirectorView::k_defaultTimelinePrefix) || name.ends_with("_loop")) continue;
        bool firstAtStart = false;
        // A timeline may have no marker track; the flag then stays false and the check below
        // fails.
        if (auto* track = timeline->MarkerTrack())
            for (const auto& marker : track->Markers())
                if (auto* m = dynamic_cast<const TokenReactionMarker*>(marker.get()); m && m->Index() == 0 && m->Time() == 0.0)
                    firstAtStart = true;
        EXPECT_TRUE(firstAtStart) << "the request's first reaction has no marker";
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Direction
