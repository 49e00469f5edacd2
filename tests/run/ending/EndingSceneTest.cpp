// The ending scene over the map scene's small world: its flags from the arguments, the staff roll
// played or jumped, the end text, the voice of thanks and the Submit that leaves; and the routes into
// it (the event's end with an unread after-ending story, a won battle with an unread after-story).

#include <gtest/gtest.h>

#include "../map/scene/MapSceneTestSupport.h"
#include "battle/scene/BattleProc.h"
#include "battle/session/RunBattle.h"
#include "event/scenario/EventPlayer.h"
#include "core/text/TextTable.h"
#include "engine/ui/Text.h"
#include "run/ending/EndingProc.h"
#include "ui/common/KeyGuideText.h"

namespace Zelt::App::Ending {
namespace {

using Map::Testing::MapSceneTest;
using Map::Testing::RecordingProc;
using Map::Testing::Visits;
using SceneManagement::EndingArgs;
using SceneManagement::SceneName;

// NextSceneArgs is left at its default here; GalleryReplay fills it in on the returned object.
std::shared_ptr<EndingArgs> EndingArgsOf(const std::string& next, bool roll, bool endRun, const std::string& voice) {
    auto args = std::make_shared<EndingArgs>();
    args->NextSceneName = next;
    args->IsPlayStaffedRollScroll = roll;
    args->IsEndRun = endRun;
    args->VoiceTag = voice;
    return args;
}

// Puts the real ending scene and a recording gallery on top of the map scene's world. Tests go in
// through Enter, then watch the scene through Ending() and Time() while they step frames.
class EndingSceneTest : public MapSceneTest {
protected:
    void SetUp() override {
        MapSceneTest::SetUp();
        RegisterEndingScene();
        // The gallery here is one node with a RecordingProc, so a replay's way out can be read
        // from Visits(): which scene was reached and with which arguments.
        Engine::Scenes::Register(SceneManagement::SceneTransitionManager::GetStowageKey(SceneName::k_StoryGallery), SceneName::k_StoryGallery,
                                 [](Engine::Scene&) { Engine::SceneNode::Create("Gallery").AddComponent<RecordingProc>(SceneName::k_StoryGallery); });
    }
    // Looked up afresh on every call and null once the ending is gone, so a test can step across a
    // scene change without holding a stale pointer.
    EndingProc* Ending() {
        auto procs = manager->GetComponentsInScene<EndingProc>(SceneName::k_Ending, false);
        return procs.empty() ? nullptr : procs.front();
    }
    // The -1.0 stands for no ending or no director. It differs from a timeline at its start, so a
    // check for a time above zero fails instead of reading through null.
    double Time() { return Ending() && Ending()->Director() ? Ending()->Director()->Time() : -1.0; }
    // Opens the ending from another scene and steps until its timeline plays.
    void Enter(const SceneManagement::SceneArgumentPtr& args) {
        // A load still under way has to finish before another scene change is asked for.
        ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 200));
        // The detour through the title makes every entry a real scene change. Cases without a next
        // scene finish inside the ending, so the case after them would otherwise start from the
        // ending itself.
        manager->ChangeSceneWithWipe(SceneName::k_Title);
        ASSERT_TRUE(WaitScene(SceneName::k_Title));
        // Null means the ending finds no arguments at all, so the entry is removed rather than
        // left holding what an earlier case set.
        if (args) manager->Args().Set(SceneName::k_Ending, args);
        else manager->Args().Remove(SceneName::k_Ending);
        manager->ChangeSceneWithWipe(SceneName::k_Ending);
        // A failed ASSERT returns only from this helper, not from the test that called it, which
        // is why the table test checks Ending() again after entering.
        ASSERT_TRUE(app->StepUntil([this] { return Ending() && Ending()->Director() && Ending()->Director()->IsPlaying(); }, 400));
    }
    // Sixty frames for each second of the timeline plus 120 to spare: a 30-second timeline would
    // give 1,920 frames.
    static constexpr int k_rollFrames = static_cast<int>(EndingProc::k_timelineSeconds * 60.0) + 120;
};

// The gallery's own arguments ride along, so that it comes back as it was left.
std::shared_ptr<EndingArgs> GalleryReplay() {
    auto args = EndingArgsOf(SceneName::k_StoryGallery, true, false, "");
    // The test later compares this pointer with the one the gallery received, so the same object
    // has to arrive there, not an equal copy.
    args->NextSceneArgs = std::make_shared<SceneManagement::StoryGalleryArgs>();
    return args;
}

// Each row enters the ending once. The checks then split twice: on whether the roll plays or is
// jumped, and on whether the scene leaves by itself, waits for Submit and leaves, or waits and
// stays.
TEST_F(EndingSceneTest, TheFlagsOfEachWayInDecideRollEndTextVoiceAndTheWayOut) {
    struct Case {
        const char* name;
        SceneManagement::SceneArgumentPtr args;
        bool rollPlays;        // the timeline runs on its own rather than jumping to its end
        bool endTextShown;     // at the last frame
        const char* voiceTag;  // "" when no voice of thanks is asked for
        std::string next;      // "" when the scene stays
    };
    // The last two rows pin the defaults. Without arguments the ending behaves like the default
    // character's end of a run, but has nowhere to go. An empty voice tag still gives "tirwen"
    // there, while the gallery replay, whose IsEndRun is false, gets no voice.
    const Case cases[] = {
        {"the default character at the end of a run", EndingArgsOf(SceneName::k_MapClear, true, true, "tirwen"), true, true, "tirwen",
         SceneName::k_MapClear},
        {"another character at the end of a run", EndingArgsOf(SceneName::k_MapClear, false, true, "broch"), false, true, "broch",
         SceneName::k_MapClear},
        {"a replay from the story gallery", GalleryReplay(), true, false, "",
         SceneName::k_StoryGallery},
        {"no ending arguments", nullptr, true, true, "tirwen", ""},
        {"arguments without a next scene", EndingArgsOf("", false, true, ""), false, true, "tirwen", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The visits outlast a case, so an earlier row's entry could otherwise pass for this
        // one's.
        Visits().clear();
        Enter(c.args);
        ASSERT_TRUE(Ending());
        const auto* track = Ending()->EndTextTrack();
        ASSERT_TRUE(track);
        // The end text is inactive during a playing roll in every case, so the track's mute is
        // what tells early on whether it will appear at all.
        EXPECT_EQ(track->MutedSelf(), !c.endTextShown);
        app->StepFrames(30);
        if (c.rollPlays) {
            EXPECT_GT(Time(), 0.0);
            EXPECT_LT(Time(), EndingProc::k_endTextStart) << "the roll runs on its own";
            EXPECT_FALSE(Ending()->EndText()->ActiveSelf());
            // The gallery replay never waits for Submit: its ending disappears instead, and the
            // first half of the condition ends the wait for that row.
            ASSERT_TRUE(app->StepUntil([&] { return !Ending() || Ending()->IsWaitingLastSubmit(); }, k_rollFrames));
        } else {
            EXPECT_DOUBLE_EQ(Time(), EndingProc::k_timelineSeconds) << "the roll is jumped at once";
        }
        // This tests the expected voice, not the tag in the arguments. The row without a next
        // scene also passes an empty tag, yet expects "tirwen" and must go on to the Submit
        // checks.
        if (!c.next.empty() && std::string(c.voiceTag).empty()) {
            // Out of a replay the scene leaves once the roll has ended, without a press.
            EXPECT_TRUE(WaitScene(c.next));
            ASSERT_FALSE(Visits().empty());
            EXPECT_EQ(Visits().back().scene, c.next);
            // The cast holds because only the gallery row gets here; the row with null arguments
            // has an empty next scene and never enters this branch.
            EXPECT_EQ(Visits().back().args, std::static_pointer_cast<EndingArgs>(c.args)->NextSceneArgs);
            continue;
        }
        ASSERT_TRUE(Ending());
        EXPECT_EQ(Ending()->Settings().voiceTag, c.voiceTag);
        EXPECT_EQ(Ending()->PlayedVoiceGroup(), EndingProc::k_thankyouForPlayingVoice);
        EXPECT_TRUE(Ending()->IsWaitingLastSubmit());
        EXPECT_EQ(Ending()->EndText()->ActiveSelf(), c.endTextShown);
        app->StepFrames(60);
        EXPECT_EQ(manager->CurrentSceneName(), SceneName::k_Ending) << "the end of a run waits for Submit";
        Tap("Keyboard/Enter");
        // Submit is pressed in these rows too, so staying is shown to be the answer to a press and
        // not just the lack of one.
        if (c.next.empty()) {
            app->StepFrames(60);
            EXPECT_EQ(manager->CurrentSceneName(), SceneName::k_Ending) << "without a next scene it stays on its last frame";
            continue;
        }
        EXPECT_TRUE(WaitScene(c.next));
        ASSERT_FALSE(Visits().empty());
        EXPECT_EQ(Visits().back().scene, c.next);
    }
}

// A mouse player has no key at hand: a click anywhere is the same Submit.
TEST_F(EndingSceneTest, SubmitDuringTheRollJumpsToItsEndAndASecondPressLeaves) {
    for (const char* press : {"Keyboard/Enter", "Mouse/LeftButton"}) {
        SCOPED_TRACE(press);
        Enter(EndingArgsOf(SceneName::k_MapClear, true, true, "tirwen"));
        app->StepFrames(20);
        // The press has to land while the roll is still before the end text, or the jump to the
        // end would prove nothing.
        ASSERT_LT(Time(), EndingProc::k_endTextStart);
        Tap(press);
        app->StepFrames(3);
        EXPECT_DOUBLE_EQ(Time(), EndingProc::k_timelineSeconds);
        ASSERT_TRUE(Ending()->IsWaitingLastSubmit());
        EXPECT_TRUE(Ending()->EndText()->ActiveSelf());
        app->StepFrames(30);
        EXPECT_EQ(manager->CurrentSceneName(), SceneName::k_Ending)
            << "the press that jumped the roll does not leave too";
        Tap(press);
        EXPECT_TRUE(WaitScene(SceneName::k_MapClear));
    }
}

// The end text's guide names the key of the device in hand, as the other guides do.
TEST_F(EndingSceneTest, TheEndTextsGuideNamesTheSubmitKeyOfTheDeviceInHand) {
    Enter(EndingArgsOf(SceneName::k_MapClear, true, true, "tirwen"));
    Tap("Keyboard/Enter");
    app->StepFrames(3);
    ASSERT_TRUE(Ending()->IsWaitingLastSubmit());
    // The guide is a child of the end text, so it is fetched after the jump has brought that text
    // up.
    auto* guide = Ending()->EndText()->GetComponentInChildren<UI::KeyGuideText>();
    ASSERT_NE(guide, nullptr);
    // Reads the text on each call, because the same guide is checked before and after the device
    // changes.
    auto shown = [&] { return guide->GetNode().GetComponent<Engine::Ui::Text>()->GetText(); };
    const std::string caption = TextTable::GetUIText(EndingProc::k_endGuideTextKey);
    EXPECT_EQ(shown(), "[Enter] " + caption);
    // Left on the pad switches the device in hand without being Submit, so the label can change to
    // [A] while the scene stays where it is.
    Tap("Gamepad/Dpad/Left");
    app->StepFrames(2);
    EXPECT_EQ(shown(), "[A] " + caption);
    EXPECT_EQ(manager->CurrentSceneName(), SceneName::k_Ending) << "a key that is not Submit does not leave";
}

TEST_F(EndingSceneTest, TheFirstDungeonsLastStoryLeadsToTheEndingOnceThenStraightToTheClear) {
    NewRun();
    auto story = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString("story_hollow_after"));
    ASSERT_TRUE(story) << "the sample content has a story after the first dungeon's last boss";
    SceneManagement::EventArgs after(*story, SceneName::k_MapClear, nullptr, true);
    // The routing is called directly and no scene runs. The epilogue is therefore marked as read
    // when the ending is chosen, not when it has been shown.
    auto end = Event::EventRouting::Finish(after);
    EXPECT_EQ(end.scene, SceneName::k_Ending);
    auto ending = std::dynamic_pointer_cast<EndingArgs>(end.args);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->NextSceneName, SceneName::k_MapClear);
    EXPECT_FALSE(ending->NextSceneArgs);
    EXPECT_TRUE(ending->IsPlayStaffedRollScroll) << "the after-ending story is the default character's";
    EXPECT_TRUE(ending->IsEndRun);
    EXPECT_EQ(ending->VoiceTag, "tirwen");
    const auto& stories = *Save::UserData::Instance().Story().Data();
    EXPECT_TRUE(stories.IsFinishedStory("story_hollow_after"));
    EXPECT_TRUE(stories.IsFinishedStory("story_vale_epilogue"));
    EXPECT_NE(Stored("StoryParameter").find("story_vale_epilogue"), std::string::npos)
        << "the story slot is saved with the after-ending story read";

    // Read, the ending is not played again.
    end = Event::EventRouting::Finish(after);
    // The arguments are the same as in the first call; only the stories now marked as finished
    // turn the route from the ending to the clear.
    EXPECT_EQ(end.scene, SceneName::k_MapClear);
    EXPECT_FALSE(end.args);
    // A story without an after-ending story goes back where it came from.
    auto crossroads = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString("story_vale_crossroads"));
    ASSERT_TRUE(crossroads);
    SceneManagement::EventArgs plain(*crossroads, SceneName::k_Map, nullptr, true);
    EXPECT_EQ(Event::EventRouting::Finish(plain).scene, SceneName::k_Map);
}

TEST_F(EndingSceneTest, AWonBattleWithAnUnreadStoryAfterItsLevelGoesToTheEventFirst) {
    NewRun();
    struct Case {
        const char* name;
        const char* level;
        bool lastBattle, lastMap;
        const char* next;
        const char* eventReturn;  // "" when no event comes first
    };
    // The level "lv_vale2_7" appears twice to show that the last-map flag picks the event's
    // return: MapClear when set, Map when not. The second use still expects the event, so asking
    // for the next scene must not mark the story as read.
    const Case cases[] = {
        {"the first dungeon's last boss", "lv_vale2_7", true, true, "Event", "MapClear"},
        {"a story after a level mid-map", "Mission_MAP1_1_Harrowmere_1", false, false, "Event", "Map"},
        {"the last battle of a map that is not the last", "lv_vale2_7", true, false, "Event", "Map"},
        {"no story after the level", "lv_vale1_4", false, false, "Map", ""},
        {"the last battle without a story", "lv_vale1_7", true, true, "MapClear", ""},
        {"a battle outside any mission", "", true, true, "MapClear", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each row, since the call both returns a scene name and may put event arguments
        // in here; a leftover would look like an event in the rows that expect none.
        SceneManagement::SceneArgs args;
        SceneManagement::BattleArgs battle;
        battle.SetMissionLevelID(c.level);
        battle.SetIsLastBattle(c.lastBattle);
        battle.SetIsLastMap(c.lastMap);
        EXPECT_EQ(Battle::NextSceneAfterRunWin(&battle, args), c.next);
        auto event = std::dynamic_pointer_cast<SceneManagement::EventArgs>(args.Get(SceneName::k_Event));
        if (std::string(c.eventReturn).empty()) {
            EXPECT_FALSE(event);
            continue;
        }
        ASSERT_TRUE(event);
        EXPECT_EQ(event->ReturnSceneName(), c.eventReturn);
        EXPECT_FALSE(event->ReturnSceneArgs());
    }
    // Once the story is read, the same win goes straight on.
    ASSERT_TRUE(Save::UserData::Instance().Story().Data()->TryAddFinishedStoryID("story_hollow_after"));
    SceneManagement::SceneArgs args;
    SceneManagement::BattleArgs battle;
    battle.SetMissionLevelID("lv_vale2_7");
    battle.SetIsLastBattle(true);
    battle.SetIsLastMap(true);
    // Same level and flags as the first row, which gave Event with MapClear as its return; with
    // the story read, that return scene becomes the direct answer.
    EXPECT_EQ(Battle::NextSceneAfterRunWin(&battle, args), SceneName::k_MapClear);
}

}  // namespace
}  // namespace Zelt::App::Ending
