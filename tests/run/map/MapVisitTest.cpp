// One arrival at the map without its scene, as the map scene and the run session both take it: the
// mission settled, drawn and marked, the next levels with their drawn nodes, the retirement of an
// empty deck, a node's choice; and the steps that only hand the run on.

#include <gtest/gtest.h>

#include <string>

#include "run/map/MapVisit.h"
#include "run/map/RunRoute.h"
#include "scene/MapSceneTestSupport.h"

namespace Zelt::App::Run {
namespace {

using Map::Testing::MapSceneTest;
using SceneManagement::SceneName;
using Reason = Save::Parameter::PlayRecordData::ReasonID;

// Visit reads the save singleton's records as they stand, so a test puts the mission, node index
// and deck in place first and then looks at what the visit made of them.
class MapVisitTest : public MapSceneTest {
protected:
    // True plays an arrival that may change the run, false the menu's look at the map. The map and
    // deck records are dereferenced and must exist; the lock and story records go in as plain
    // pointers that own nothing.
    std::unique_ptr<MapVisit> Visit(bool normalPlay) {
        auto& user = Save::UserData::Instance();
        return std::make_unique<MapVisit>(*user.Map().Data(), *user.Deck().Data(), user.Lock().Data().get(),
                                          user.Story().Data().get(), normalPlay);
    }
    // Finds the level by its index in the visit's mission, then its drawn stage by the level's ID.
    // Null when no level has that index; the visit must have a mission, since it is dereferenced
    // here.
    Save::Parameter::DrawnStageData* Stage(MapVisit& visit, int index) {
        for (const auto& level : MissionLevels(*visit.Entry().mission))
            if (level->Index() == index) return DrawnStageOf(visit.Run(), level->ID().Str());
        return nullptr;
    }
};

TEST_F(MapVisitTest, AnArrivalSettlesDrawsMarksAndListsTheNextLevelsByHowTheRunPlays) {
    struct Case {
        const char* name;
        int nodeIndex;  // -1: no mission yet
        bool normalPlay, emptyDeck;
        const char* mission;
        int entryIndex;
        bool marked, retires;
    };
    // From the second row on, each normal arrival is followed by the menu's look from the same
    // start, so a difference in the result comes from normalPlay alone. Standing on level 9, for
    // example, true leads to mission_vale2 at level 0, while false stays on mission_vale1 at level
    // 9 with nothing marked.
    const Case cases[] = {
        {"a new run's first arrival", -1, true, false, "mission_vale1", 0, true, false},
        {"a normal arrival mid-mission", 3, true, false, "mission_vale1", 3, true, false},
        {"the menu's look mid-mission", 3, false, false, "mission_vale1", 3, false, false},
        {"a normal arrival on the last level starts the next area", 9, true, false, "mission_vale2", 0, true,
         false},
        {"the menu's look on the last level keeps the area", 9, false, false, "mission_vale1", 9, false,
         false},
        {"a normal arrival with an empty deck draws the map, then retires", 3, true, true, "mission_vale1", 3,
         true, true},
        {"the menu's look never retires", 3, false, true, "mission_vale1", 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        auto& map = MapRecord();
        if (c.nodeIndex >= 0) {
            map.UpdateMissionID("mission_vale1");
            map.SetCurrentNodeIndex(c.nodeIndex);
        }
        if (c.emptyDeck) Save::UserData::Instance().Deck().Data()->CardDataList().Clear();
        auto visit = Visit(c.normalPlay);
        // An assertion that fails here ends the whole test, not just this row, because the lines
        // below dereference the mission.
        ASSERT_EQ(visit->Fault(), MapVisit::Problem::None) << visit->Why();
        ASSERT_TRUE(visit->Entry().mission);
        EXPECT_EQ(visit->Entry().mission->MissionID().Str(), c.mission);
        EXPECT_EQ(map.CurrentMissionID(), c.mission);
        EXPECT_EQ(visit->Entry().nodeIndex, c.entryIndex);
        auto* stage = Stage(*visit, c.entryIndex);
        ASSERT_NE(stage, nullptr) << "the mission is drawn on every arrival";
        EXPECT_EQ(stage->IsCleared(), c.marked);
        EXPECT_EQ(visit->Retires(), c.retires);

        // Worked out again from the settled mission and level, not from the starting ones: after a
        // change of area these are the levels that follow the new area's level 0.
        const auto expected = NextLevels(*visit->Entry().mission, c.entryIndex);
        ASSERT_EQ(visit->Next(), expected);
        ASSERT_EQ(visit->Candidates().size(), expected.size());
        ASSERT_EQ(visit->Kinds().size(), expected.size());
        // Next, Candidates and Kinds run in parallel, one entry per next level. The size checks
        // above keep the indexing in range.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(visit->Candidates()[i]->ID().Str(),
                      DrawnStageOf(visit->Run(), expected[i]->ID().Str())->MissionNodeID());
            EXPECT_EQ(visit->Kinds()[i], MapNodeModel::NodeKindOf(*visit->Candidates()[i]));
        }
        // Only the last level may have nothing after it, and of these rows only the menu's look at
        // level 9 ends there.
        if (c.entryIndex < 9) {
            EXPECT_FALSE(expected.empty());
        }
    }
}

TEST_F(MapVisitTest, ARetirementRecordsTheRunAndGoesToTheFailure) {
    NewRun();
    auto& map = MapRecord();
    map.UpdateMissionID("mission_vale1");
    map.SetCurrentNodeIndex(3);
    Save::UserData::Instance().Deck().Data()->CardDataList().Clear();
    // A reference, so the size read after the retirement includes the new record; the count before
    // it is a copy.
    const auto& records = Save::UserData::Instance().PlayRecord().Data()->Records();
    const auto before = records.size();
    auto visit = Visit(true);
    ASSERT_TRUE(visit->Retires());
    const NodeScene next = visit->Retire();
    EXPECT_EQ(next.sceneName, SceneName::k_MapFailed);
    EXPECT_EQ(RunEndSceneOf(next.sceneName), RunEndScene::Failed);
    ASSERT_EQ(records.size(), before + 1);
    EXPECT_EQ(records.back()->Reason(), Reason::Retire);
    // The retired run leaves no mission behind to go on with.
    EXPECT_TRUE(map.CurrentMissionID().empty());
}

TEST_F(MapVisitTest, AChoiceIsTheChosenLevelsDecisionAndABrokenMapOffersNone) {
    NewRun();
    auto& map = MapRecord();
    auto visit = Visit(true);
    ASSERT_EQ(visit->Fault(), MapVisit::Problem::None) << visit->Why();
    ASSERT_FALSE(visit->Next().empty());
    // The size is unsigned and would wrap on an empty list, hence the check above. Taking the last
    // choice also shows up a Choose that ignores its index, wherever there are two or more.
    const std::size_t last = visit->Next().size() - 1;
    const auto passed = map.PassedNodeTypes().size();
    const NodeScene scene = visit->Choose(last);
    EXPECT_FALSE(scene.sceneName.empty());
    EXPECT_EQ(map.CurrentNodeIndex(), visit->Next()[last]->Index());
    ASSERT_EQ(map.PassedNodeTypes().size(), passed + 1);
    EXPECT_EQ(map.PassedNodeTypes().back(), visit->Kinds()[last]);
    // The size itself is the first index out of range; the answer is an empty scene name.
    EXPECT_TRUE(visit->Choose(visit->Next().size()).sceneName.empty()) << "past the next levels";

    NewRun();
    // An ID no mission has: the visit is still built, and reports the problem through Fault and
    // Why.
    MapRecord().UpdateMissionID("mission_nowhere");
    auto broken = Visit(true);
    EXPECT_EQ(broken->Fault(), MapVisit::Problem::NoMission);
    EXPECT_NE(broken->Why().find("no mission"), std::string::npos) << broken->Why();
    EXPECT_FALSE(broken->Retires());
    EXPECT_TRUE(broken->Choose(0).sceneName.empty());
}

// Compares what ShufflesDeck says with what Choose really did to the shuffled list, for each
// choice from each level.
TEST_F(MapVisitTest, TheDeckIsSaidShuffledExactlyWhenTheChosenNodesDecisionShuffledIt) {
    // The map scene saves the deck slot on this word: a shuffle it misses would be lost on a resume.
    auto arriveAt = [this](int from) {
        // A choice moves the run on, so every choice needs a run of its own.
        NewRun();
        MapRecord().UpdateMissionID("mission_vale1");
        MapRecord().SetCurrentNodeIndex(from);
        return Visit(true);
    };
    bool sawShuffle = false, sawOther = false;
    // Stops before level 9, where a normal arrival would start the next area instead of offering
    // this one's choices.
    for (int from = 0; from < 9; ++from) {
        const std::size_t count = arriveAt(from)->Next().size();
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE("from level " + std::to_string(from) + ", choice " + std::to_string(i));
            auto visit = arriveAt(from);
            auto& shuffled = Save::UserData::Instance().Deck().Data()->ShuffledCardDataList();
            // Emptied after the arrival and before the choice, so any card found in it afterwards
            // was put there by Choose.
            shuffled.Clear();
            // A choice that leads to no scene is left out and counts for neither flag.
            if (visit->Choose(i).sceneName.empty()) continue;
            const bool didShuffle = shuffled.Count() > 0;
            EXPECT_EQ(visit->ShufflesDeck(i), didShuffle) << "kind " << static_cast<int>(visit->Kinds()[i]);
            (didShuffle ? sawShuffle : sawOther) = true;
            EXPECT_FALSE(visit->ShufflesDeck(count)) << "past the next levels";
        }
    }
    // Without both outcomes seen, a ShufflesDeck with one fixed answer could pass the loop.
    EXPECT_TRUE(sawShuffle && sawOther) << "the mission offers battles and other nodes";
}

TEST(RunRouteTest, TheScenesThatOnlyHandTheRunOnNameTheirNext) {
    EXPECT_EQ(SceneAfterDivination().sceneName, SceneName::k_Map);
    EXPECT_EQ(SceneAfterNode().sceneName, SceneName::k_Map);

    SceneManagement::EndingArgs ending;
    EXPECT_TRUE(SceneAfterEnding(nullptr).sceneName.empty());
    EXPECT_TRUE(SceneAfterEnding(&ending).sceneName.empty()) << "an ending that names nothing leads nowhere";
    ending.NextSceneName = SceneName::k_StoryGallery;
    ending.NextSceneArgs = std::make_shared<SceneManagement::StoryGalleryArgs>();
    const NodeScene next = SceneAfterEnding(&ending);
    EXPECT_EQ(next.sceneName, SceneName::k_StoryGallery);
    // The arguments are handed on as the same object, not as an equal copy.
    EXPECT_EQ(next.args, ending.NextSceneArgs);

    struct Case {
        std::string scene;
        RunEndScene end;
    };
    // Only the clear and failure scenes end a run; the home counts as no end, though it lies
    // outside the map.
    for (const Case& c :
         {Case{SceneName::k_MapClear, RunEndScene::Cleared},
          Case{SceneName::k_MapFailed, RunEndScene::Failed}, Case{SceneName::k_Map, RunEndScene::None},
          Case{SceneName::k_Home, RunEndScene::None}}) {
        EXPECT_EQ(RunEndSceneOf(c.scene), c.end) << c.scene;
    }
}

}  // namespace
}  // namespace Zelt::App::Run
