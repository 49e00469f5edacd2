/*
 * Runs the map scene in the test app and checks how a next node gets chosen: by arrow keys, hover,
 * a click or the Enter key. The fixture adds recorded sound groups to the base set-up, so a test
 * can count cues as well as read the selection. Each test writes a new run before it enters the
 * map, waits for input, then acts through the scripted keys, the node's own handlers or the
 * pointer. The recorded visits show which scene the choice led to.
 */
#include <gtest/gtest.h>

#include "MapSceneTestSupport.h"
#include "engine/audio/SoundSetup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "sound_settings/sound/SoundPlayer.h"
#include "sound_settings/sound/SoundRecorder.h"

namespace Zelt::App::Map::Testing {
namespace {

// The map with its cues as silent sound groups; what plays is recorded.
class MapSelectionTest : public MapSceneTest {
protected:
    void SetUp() override {
        // The base goes first because it sets systemRoot, which the sound player is attached to
        // below. That node lives through scene changes, so cues are still heard when the map is
        // entered a second time.
        MapSceneTest::SetUp();
        Engine::SoundSetup setup;
        setup.buses.push_back({"SE", "SE", 1.0f, {}});
        for (const char* cue : {"se_sys_Select", "se_sys_Decision01", "se_sys_Cancel", "se_sys_MapEnter"})
            setup.groups.push_back({cue, "SE", 1.0f, 0, {{"v", "", 1.0f, 0.1f}}});
        Sound::SoundPlayer::InitializeWith(*systemRoot, std::move(setup));
        Sound::SoundRecorder::Start();
    }
    void TearDown() override {
        // The sound side is shut down before the base tear-down, which destroys the app.
        Sound::SoundRecorder::Stop();
        Sound::SoundPlayer::OnDidReloads();
        MapSceneTest::TearDown();
    }
    static int Played(const std::string& cue) {
        int n = 0;
        // Adds the comparison's 0 or 1 for each recorded name, so the result is the number of
        // plays since the last Clear().
        for (const auto& name : Sound::SoundRecorder::Names(Sound::SoundRecorder::Kind::SE)) n += name == cue;
        return n;
    }
    static float RingAlpha(MapNode& node) {
        auto* group = node.Anchor()->GetNode().GetComponentInChildren<Engine::Ui::CanvasGroup>();
        // A missing ring gives -1, which fails both the "shown" check (above 0.5) and the "hidden"
        // check (exactly 0), so it can't pass for a hidden ring.
        return group ? group->Alpha() : -1.0f;
    }
    void Hover(MapNode& node) {
        Engine::Ui::PointerEvent e;
        node.OnPointerEnter(e);
    }
};

TEST_F(MapSelectionTest, KeysStepAndClampQuietlyAndHoverOnTheSelectedNodeDoesNothing) {
    NewRun();
    EnterMap();
    ASSERT_TRUE(WaitInput());
    ASSERT_EQ(Proc()->NextSelectableNodes().size(), 2u);
    auto* init = Proc()->Initializer();
    // Turns a place in the selectable list into the level index that IsLineLight takes; the two
    // numbers need not be the same.
    auto index = [&](int k) { return Proc()->NextSelectableNodes()[static_cast<std::size_t>(k)]->MstMissionLevel()->Index(); };
    Sound::SoundRecorder::Clear();

    struct Step {
        const char* what;
        std::function<void()> act;
        int selected;
        int selectSounds;  // so far
    };
    auto& nodes = Proc()->NextSelectableNodes();
    // The steps run in order and each starts from the selection the last one left. The sound count
    // is a running total: both clamped key presses and the hover on the selected node leave it as
    // it was, so it ends at 2.
    for (const Step& s : {Step{"up at the top", [&] { Tap("Keyboard/UpArrow"); }, 0, 0},
                          Step{"down", [&] { Tap("Keyboard/DownArrow"); }, 1, 1},
                          Step{"down at the bottom", [&] { Tap("Keyboard/DownArrow"); }, 1, 1},
                          Step{"hover the selected node", [&] { Hover(*nodes[1]); }, 1, 1},
                          Step{"hover the other node", [&] { Hover(*nodes[0]); }, 0, 2}}) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(Proc()->SelectedIndex(), s.selected);
        EXPECT_EQ(Played("se_sys_Select"), s.selectSounds);
        // Works only for two selectable nodes, which the size check above makes sure of: 0 gives 1
        // and 1 gives 0.
        const int other = 1 - s.selected;
        EXPECT_TRUE(nodes[static_cast<std::size_t>(s.selected)]->Anchor()->IsSelected());
        EXPECT_FALSE(nodes[static_cast<std::size_t>(other)]->Anchor()->IsSelected());
        EXPECT_TRUE(init->IsLineLight(0, index(s.selected)));
        EXPECT_FALSE(init->IsLineLight(0, index(other)));
        // Only the chosen node wears the ring once the clips have played.
        app->StepFrames(30);
        EXPECT_GT(RingAlpha(*nodes[static_cast<std::size_t>(s.selected)]), 0.5f);
        EXPECT_FLOAT_EQ(RingAlpha(*nodes[static_cast<std::size_t>(other)]), 0.0f);
    }
}

TEST_F(MapSelectionTest, AClickTakesItsNodeOnceAndLaterInputIsGone) {
    NewRun();
    EnterMap();
    ASSERT_TRUE(WaitInput());
    MapNode* clicked = Proc()->NextSelectableNodes()[1];
    // Copied before the click, since the node belongs to the map scene and is not to be used once
    // the battle has been reached.
    const std::string stage = clicked->MstMissionNode()->StageID().Str();
    ASSERT_NE(clicked->CachedButton(), nullptr);
    Sound::SoundRecorder::Clear();
    clicked->CachedButton()->OnClick().Invoke();
    // A second way in at the same moment finds the choice made.
    Tap("Keyboard/Enter");
    // Three attempts in all, two clicks and the Enter key, must give one decision cue and one
    // battle visit.
    clicked->CachedButton()->OnClick().Invoke();
    EXPECT_EQ(Played("se_sys_Decision01"), 1);
    ASSERT_TRUE(app->StepUntil([this] { return Visited(SceneName::k_Battle); }, 300));
    int battles = 0;
    for (const auto& v : Visits()) {
        if (v.scene != SceneName::k_Battle) continue;
        ++battles;
        auto args = std::dynamic_pointer_cast<SceneManagement::BattleArgs>(v.args);
        ASSERT_TRUE(args);
        EXPECT_EQ(args->BattleStageID(), stage);
    }
    EXPECT_EQ(battles, 1);
}

// Back from a node, the map stands behind the wipe before it takes input: a press made on a node then
// (the click that left the scene before, held) must not enter that node on its release.
TEST_F(MapSelectionTest, APressMadeBeforeTheMapTakesInputEntersNoNodeOnItsRelease) {
    NewRun();
    EnterMap();
    ASSERT_TRUE(WaitInput());
    Tap("Keyboard/Enter");
    ASSERT_TRUE(app->StepUntil([this] { return Visited(SceneName::k_Battle); }, 300));
    // The map again, its nodes built, the wipe not yet gone.
    ASSERT_TRUE(app->StepUntil([this] {
        return manager->CurrentSceneName() == SceneName::k_Map && Proc() && !Proc()->NextSelectableNodes().empty();
    }, 600));
    // Guards the premise: if the map already took input here, the press below would be an ordinary
    // click and the test would prove nothing.
    ASSERT_FALSE(Proc()->IsWaitingInput());
    MapNode* node = Proc()->NextSelectableNodes().front();
    // The press goes through the pointer at the node's place on screen, not through
    // OnClick().Invoke(), because the pairing of press and release is what is being tested.
    const Engine::Vector2 at = Engine::Ui::RectMath::ScreenRect(*node->GetNode().GetRectTransform()).Center();
    auto& pointer = Engine::Ui::PointerInput::Instance();
    pointer.MoveTo(at);
    pointer.Press(Engine::Ui::PointerButton::Left);
    app->StepFrames(1);
    ASSERT_TRUE(WaitInput());
    // Had the node moved while the button was held, the release would miss it and the test would
    // pass for the wrong reason.
    ASSERT_EQ(Engine::Ui::RectMath::ScreenRect(*node->GetNode().GetRectTransform()).Center(), at) << "the node moved away";
    // Drops the cue from the Enter key that began the test, so the count below covers the release
    // alone.
    Sound::SoundRecorder::Clear();
    pointer.Release(Engine::Ui::PointerButton::Left);
    app->StepFrames(3);
    EXPECT_EQ(Played("se_sys_Decision01"), 0);
    ASSERT_TRUE(Proc() && Proc()->IsWaitingInput()) << "the held press's release entered the node";

    // A whole click on it now is the player's.
    pointer.Press(Engine::Ui::PointerButton::Left);
    app->StepFrames(1);
    pointer.Release(Engine::Ui::PointerButton::Left);
    app->StepFrames(1);
    // The same spot reacts once press and release both come after input has started, so the
    // earlier silence was not a missed hit.
    EXPECT_FALSE(Proc()->IsWaitingInput());
    EXPECT_EQ(Played("se_sys_Decision01"), 1);
}

}  // namespace
}  // namespace Zelt::App::Map::Testing
