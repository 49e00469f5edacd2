// The stage commands on a small preloaded stage: moves, turns and dissolves on the virtual clock, the
// layout, background and light tints with their reset, icons, and a costume picture drawn as a figure.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/scenes/SceneName.h"
#include "battle_view/effects/StageEffects.h"
#include "battlescene/SampleWorld.h"
#include "core/timeline/AnimatorStateHooks.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorAsset.h"
#include "engine/assets/Stowage.h"
#include "engine/render/SpriteView.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"
#include "engine/testkit/TestApp.h"
#include "event/scenario/EventPlayer.h"
#include "event/scenario/EventTestSupport.h"
#include "event/scene/StageArt.h"
#include "event/scene/StageRunners.h"
#include "save/store/UserData.h"

namespace Zelt::App::Event::Testing {
namespace {

using Battle::Effects::AuraEffectController;
using Battle::Effects::DisintegrateEffectForProgressControl;
using Engine::SceneNode;
using Engine::Stowage;
using Engine::Vector3;

// Preloads a small stage for each test and lets the object, background, light and icon runners act
// on it. The settings below give each name its prefab, its offsets and the effects to attach; the
// preload turns them into instances that the holder finds by that name. Tests issue a command,
// step the virtual clock and read transforms, effects or animator triggers from the instances. The
// object runner shares the holder and the layout with the tests, so a change made by one command
// is the starting point of the next.
constexpr const char* k_settings = R"({
  "m_characterData": [
    {"m_name": "tirwen", "m_prefab": "Stage/tirwen", "m_offsetPosition": [1, 2, 3], "m_auraEffectAttach": true},
    {"m_name": "ghost", "m_prefab": "Stage/ghost", "m_offsetRotation": [0, 30, 0], "m_disintegrateEffectAttach": true},
    {"m_name": "dressed", "m_prefab": "Pictures/dressed", "m_playableCharacterID": "tirwen"},
    {"m_name": "anna", "m_prefab": "Stage/talker"}, {"m_name": "bert", "m_prefab": "Stage/talker"}
  ],
  "m_backgroundData": [{"m_name": "hall", "m_prefab": "Stage/hall"}, {"m_name": "yard", "m_prefab": "Stage/hall"}],
  "m_iconData": [{"m_name": "a", "m_prefab": "Stage/mark"}, {"m_name": "b", "m_prefab": "Stage/mark"}]
})";

class StageRunnersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sample world comes first, and a fatal failure here keeps the test body from running.
        ASSERT_TRUE(SampleWorld::Enter()) << "the build has not written the master file";
        RegisterTextAsset("Test/StageSettings", k_settings);
        // Empty templates are enough: the tests look at the root's transform, and the aura and
        // dissolve effects come from the attach flags in the settings.
        for (const char* key : {"Stage/tirwen", "Stage/ghost", "Stage/mark"}) Stowage::RegisterTemplate(key, [](SceneNode&) {});
        // Registered before any animator is built, because the talker's mouth layer names one of
        // these hooks in its behaviours.
        RegisterAnimatorStateHooks();
        // Two settings use this template, so anna and bert are separate instances with an animator
        // each, which lets a test see whose mouth moved.
        Stowage::RegisterTemplate("Stage/talker", [](SceneNode& root) {
            // The mouth layer has no transitions: a trigger stays set until the test reads it.
            root.AddComponent<Engine::Animator>(Engine::AnimatorAsset::FromJson(R"({
              "parameters": [{"name": "f_mouth_open_add", "type": "Trigger"}, {"name": "f_mouth_open_add_off", "type": "Trigger"},
                             {"name": "surprise", "type": "Trigger"}],
              "layers": [{"name": "Base", "default": "idle", "states": [{"name": "idle", "length": 1}]},
                         {"name": "Mouth", "default": "idle", "behaviours": [{"type": "LipSyncLayerStateHook"}],
                          "states": [{"name": "idle", "length": 1}]}]})"));
        });
        // Shared by hall and yard: two instances that look the same but are shown and hidden by
        // their own names.
        Stowage::RegisterTemplate("Stage/hall", [](SceneNode& root) {
            root.AddComponent<BackgroundController>();
            SceneNode::Create("Picture", &root).AddComponent<Engine::SpriteView>();
        });
        // This key has a sprite builder and no template, unlike the other prefabs in the settings.
        // The figure test depends on that difference.
        Stowage::RegisterBuilder<Engine::Sprite>("Pictures/dressed", [] {
            const std::uint32_t white = 0xffffffffu;
            // The span does not own its pixel, so the local has to live until FromPixels returns.
            return Engine::Sprite::FromPixels(1, 1, std::span<const std::uint32_t>(&white, 1));
        });
        holder.resourceSettingsKey = "Test/StageSettings";
        // The spawn points are set before the preload runs, since that is what creates the
        // instances.
        holder.baseSpawnPoint = &SceneNode::Create("Characters");
        holder.backgroundSpawnPoint = &SceneNode::Create("Backgrounds");
        holder.iconSpawnPoint = &SceneNode::Create("Icons");
        // A character whose layout point is unknown goes back under this node.
        layout.defaultPoint = holder.baseSpawnPoint;
        layout.SetPoints({&SceneNode::Create("Left"), &SceneNode::Create("Right")});
        // Tests do not play this scenario. Its spawn commands name what the preload is to create,
        // so that an instance exists before a runner is called.
        scenario = Scenario(R"({"commands": [
            {"type": "SpawnCharacterCommand", "m_names": ["tirwen", "ghost", "dressed", "anna", "bert"]},
            {"type": "SpawnBackgroundCommand", "m_names": ["hall", "yard"]},
            {"type": "SpawnIconCommand", "m_names": ["a", "b"]}]})");
        context = std::make_unique<EventContext>(scenario.get(), nullptr, EventContext::EventType::Story, stage, nullptr,
                                                 EventGlobalSettings{});
        auto task = holder.PreloadAssetTask(scenario, *context);
        ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 30));
        task.Result();
    }
    void TearDown() override {
        // The instances are released while the sample world is still entered.
        holder.Release();
        SampleWorld::Leave();
    }
    // Steps whole seconds of the 60-frame virtual clock.
    void Seconds(float s) { app.StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
    // For names that SetUp has spawned; the instance is dereferenced directly.
    Engine::Transform& Of(const char* name) { return holder.GetInstance(name)->GetTransform(); }

    Engine::Test::TestApp app{{.seed = 3}};
    HeadlessStage stage;
    std::shared_ptr<const ScenarioData> scenario;
    std::unique_ptr<EventContext> context;
    EventResourceHolder holder;
    CharacterLayout layout;
    // Declared after the holder and the layout it is built from, as members are built in the order
    // of their declaration.
    ObjectControlCommandRunner objects{holder, layout};
};

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST_F(StageRunnersTest, MovesCountFromTheOffsetRunOnTheVirtualClockAndANewMoveSnapsTheOldOneToItsEnd) {
    // Linear over two seconds: half way after one, the offset plus the end value after two.
    auto move = objects.MoveCharacter(MoveCharacterCommand({{"tirwen", {2, 0, 0}, 2.0f}}, true), {});
    Seconds(1);
    EXPECT_FALSE(move.IsDone());
    // The offset is (1, 2, 3) and the end value (2, 0, 0). Half of the way gives x = 1 + 1 = 2,
    // the whole way x = 1 + 2 = 3, while y and z keep the offset.
    ExpectNear(Of("tirwen").LocalPosition(), {2, 2, 3}, "half way");
    Seconds(1.1f);
    EXPECT_TRUE(move.IsDone());
    ExpectNear(Of("tirwen").LocalPosition(), {3, 2, 3}, "at the end");

    // Not awaited, then interrupted: the first move jumps to its end before the second starts.
    auto first = objects.MoveCharacter(MoveCharacterCommand({{"tirwen", {0, 5, 0}, 4.0f}}, false), {});
    EXPECT_TRUE(first.IsDone());
    Seconds(0.5f);
    auto second = objects.MoveCharacter(MoveCharacterCommand({{"tirwen", {0, 0, 0}, 0.0f}, {"nobody", {9, 9, 9}, 1.0f}}, true), {});
    // Being done at once also shows that the unknown name is passed over: its one-second move
    // would otherwise have held the task back.
    EXPECT_TRUE(second.IsDone());
    // A zero duration places it at once: end value zero is the spawn offset again.
    ExpectNear(Of("tirwen").LocalPosition(), {1, 2, 3}, "back at the offset");
    // The first move would have ended 4 seconds after its start. Waiting past that time shows that
    // it no longer writes to the position.
    Seconds(4);
    ExpectNear(Of("tirwen").LocalPosition(), {1, 2, 3}, "the old tween stays ended");
}

TEST_F(StageRunnersTest, TurnsTakeTheShortWayFromTheOffsetAndOnlyCompleteTurns) {
    // Left running on purpose, so that the turn started next has a move beside it.
    auto move = objects.MoveCharacter(MoveCharacterCommand({{"ghost", {4, 0, 0}, 2.0f}}, false), {});
    auto turn = objects.RotationCharacter(RotationCharacterCommand({{"ghost", {0, 60, 0}, 1.0f}}, true), {});
    Seconds(0.5f);
    EXPECT_NEAR(Of("ghost").LocalEulerAngles().y, 60.0f, 0.5f);  // 30 -> 90 half way
    Seconds(0.6f);
    EXPECT_TRUE(turn.IsDone());
    EXPECT_NEAR(Of("ghost").LocalEulerAngles().y, 90.0f, 1e-2f);
    // The move was left alone by the turn: still on its way.
    EXPECT_GT(Of("ghost").LocalPosition().x, 1.0f);
    // A linear move is at 4 * 1.1 / 2 = 2.2 by now. A value of 4 would mean that the turn had
    // completed the move as well.
    EXPECT_LT(Of("ghost").LocalPosition().x, 4.0f);
    // An end value of zero means the spawn rotation of 30 degrees, not zero degrees.
    objects.RotationCharacter(RotationCharacterCommand({{"ghost", {0, 0, 0}, 0.0f}}, true), {}).Result();
    EXPECT_NEAR(Of("ghost").LocalEulerAngles().y, 30.0f, 1e-2f);
}

TEST_F(StageRunnersTest, DissolvesTweenTheEffectOverTheWholeTimeAndTheAuraOverHalfOfIt) {
    // Neither template carries an effect. The dissolve is looked for among the ghost's children as
    // well, the aura on the root itself.
    auto* effect = holder.GetInstance("ghost")->GetComponentInChildren<DisintegrateEffectForProgressControl>();
    auto* aura = holder.GetInstance("tirwen")->GetComponent<AuraEffectController>();
    ASSERT_TRUE(effect && aura);
    // The flag says whether the character is to be whole: false dissolves it, true brings it back.
    // The unknown third name must not disturb the other two.
    CharacterDisintegrateControlData ghost("ghost", false, 2.0f), tirwen("tirwen", false, 2.0f), nobody("nobody", false, 2.0f);
    auto task = objects.DisintegrateCharacter(DisintegrateCharacterCommand({ghost, tirwen, nobody}, true), {});
    EXPECT_TRUE(effect->IsPlaying());
    ASSERT_NE(effect->Parameter("ParticleSize"), nullptr);
    Seconds(1);
    // One of two seconds is gone: the dissolve stands at 1 / 2, while the aura, which takes one
    // second, has already reached zero. The task waits for the longer of the two.
    EXPECT_NEAR(effect->Progress, 0.5f, 0.02f);
    EXPECT_NEAR(aura->Amount(), 0.0f, 1e-4f);
    EXPECT_FALSE(task.IsDone());
    Seconds(1.1f);
    EXPECT_TRUE(task.IsDone());
    EXPECT_FLOAT_EQ(effect->Progress, 1.0f);
    // Progress 1 is fully dissolved, and at that point the effect stops playing by itself.
    EXPECT_FALSE(effect->IsPlaying());

    // Whole again at once: after one frame, not before.
    auto whole = objects.DisintegrateCharacter(DisintegrateCharacterCommand({{"ghost", true, 0.0f}}, true), {});
    EXPECT_FLOAT_EQ(effect->Progress, 0.0f);
    EXPECT_FALSE(whole.IsDone());
    // The progress jumped to zero inside the call, but a waited command still gives up at least
    // one frame before it ends.
    app.StepFrames(2);
    EXPECT_TRUE(whole.IsDone());
}

TEST_F(StageRunnersTest, ALayoutDescribesTheWholeArrangement) {
    auto* left = SceneNode::Find("Left");
    objects.CharacterSetLayout(CharacterSetLayoutCommand({{"tirwen", "Left"}, {"ghost", "Right"}}));
    EXPECT_EQ(Of("tirwen").Parent(), &left->GetTransform());
    ExpectNear(Of("tirwen").LocalPosition(), {1, 2, 3}, "the offset now counts from the point");
    // The second layout puts the ghost on the point tirwen held. Nowhere matches no point, so
    // tirwen returns to the default one instead of staying on Left.
    objects.CharacterSetLayout(CharacterSetLayoutCommand({{"ghost", "Left"}, {"tirwen", "Nowhere"}}));
    EXPECT_EQ(Of("ghost").Parent(), &left->GetTransform());
    EXPECT_EQ(Of("tirwen").Parent(), &holder.baseSpawnPoint->GetTransform());
}

TEST_F(StageRunnersTest, BackgroundsShowOneAtATimeAndTintOnTheClock) {
    BackgroundCommandRunner backgrounds(holder);
    auto* hall = holder.GetInstance("hall");
    auto* yard = holder.GetInstance("yard");
    // Repeating hall shows that the command does not toggle, and nobody shows that an unknown name
    // leaves the current background up.
    struct Step {
        const char* name;
        bool hall, yard;
    } steps[] = {{"hall", true, false}, {"hall", true, false}, {"yard", false, true}, {"nobody", false, true}, {"hall", true, false}};
    for (const auto& step : steps) {
        backgrounds.BackgroundActive(BackgroundActiveCommand(step.name));
        EXPECT_EQ(hall->ActiveSelf(), step.hall) << step.name;
        EXPECT_EQ(yard->ActiveSelf(), step.yard) << step.name;
    }
    auto* controller = hall->GetComponent<BackgroundController>();
    auto tint = backgrounds.BackgroundColorChange(BackgroundColorChangeCommand("hall", {0, 0, 0, 1}, 2.0f, true), {});
    Seconds(1);
    // From white to black in two seconds: after one, red has gone from 1 to 0.5.
    EXPECT_NEAR(controller->Color().r, 0.5f, 0.02f);
    Seconds(1.1f);
    EXPECT_TRUE(tint.IsDone());
    // No time and waiting: reached at once.
    auto at = backgrounds.BackgroundColorChange(BackgroundColorChangeCommand("hall", {0.2f, 0.4f, 0.6f, 1}, 0.0f, true), {});
    EXPECT_TRUE(at.IsDone());
    // A zero duration writes the colour during the call, so no frame is needed before reading it.
    EXPECT_FLOAT_EQ(controller->Color().g, 0.4f);
}

TEST_F(StageRunnersTest, TheLightFadesBesideTheScenarioAndAResetRestoresItsStartingState) {
    auto& light = SceneNode::Create("Light").AddComponent<Engine::Light>();
    light.SetColor({1.0f, 0.5f, 0.5f, 1});
    light.SetIntensity(0.8f);
    // Colour and intensity are set before the runner is built, so the state it has to restore is
    // known: green 0.5 and intensity 0.8.
    LightCommandRunner runner(&light);
    auto fade = runner.LightIntensityChange(LightIntensityChangeCommand(0.0f, 2.0f, false), {});
    EXPECT_TRUE(fade.IsDone());
    Seconds(1);
    // Half of the way from 0.8 to 0. The task was finished long before, as the fade goes on
    // without it.
    EXPECT_NEAR(light.Intensity(), 0.4f, 0.02f);
    runner.LightColorChange(LightColorChangeCommand({0, 0, 1, 1}, 0.0f, true), {}).Result();
    // The reset comes one second into the two-second fade and after a colour change, so it has
    // both to undo. The second round finds the light already restored.
    for (int twice = 0; twice < 2; ++twice) {
        runner.ResetRunner();
        EXPECT_FLOAT_EQ(light.GetColor().g, 0.5f);
        EXPECT_FLOAT_EQ(light.Intensity(), 0.8f);
    }
}

TEST_F(StageRunnersTest, AnIconCommandShowsExactlyTheNamedIcons) {
    IconCommandRunner icons(holder, holder.iconSpawnPoint.Get());
    // Icon b is shown although an unknown name stands beside it, and a is hidden because the list
    // leaves it out.
    icons.IconActive(IconActiveCommand({"b", "nobody"}));
    EXPECT_FALSE(holder.GetInstance("a")->ActiveSelf());
    EXPECT_TRUE(holder.GetInstance("b")->ActiveSelf());
    // An empty list hides what was shown. The vector type is spelled out so that the braces cannot
    // be taken for some other argument.
    icons.IconActive(IconActiveCommand(std::vector<std::string>{}));
    EXPECT_FALSE(holder.GetInstance("b")->ActiveSelf());
}

TEST_F(StageRunnersTest, ASettingThatNamesAPictureSpawnsAFigureOfIt) {
    auto* dressed = holder.GetInstance("dressed");
    ASSERT_NE(dressed, nullptr);
    auto* view = dressed->GetComponentInChildren<Engine::SpriteView>();
    ASSERT_NE(view, nullptr);
    // The view keeps the picture's key as its sprite, so the figure draws the costume the setting
    // names.
    EXPECT_EQ(view->Sprite(), "Pictures/dressed");
    EXPECT_EQ(StageArt::TemplateFor("Stage/tirwen"), "Stage/tirwen");
    // A key comes back unchanged both when it has a template and when nothing is registered under
    // it.
    EXPECT_EQ(StageArt::TemplateFor("Nothing/known"), "Nothing/known");
}

// Whether the trigger was set since the last look; looking resets it.
bool Took(Engine::Animator& animator, const char* trigger) {
    const bool set = animator.IsTriggerSet(Engine::Animator::Hash(trigger));
    // No transition of the mouth layer uses the trigger up. Clearing it here makes a later false
    // mean that nothing has set it since.
    animator.ResetTrigger(trigger);
    return set;
}

TEST_F(StageRunnersTest, LipSyncOpensAMouthAFewFramesLaterAndTheNextCharactersLineClosesIt) {
    objects.SetContext(*context);  // lip sync ends after the global wait (3 s)
    auto& a = *holder.GetInstance("anna")->GetComponent<Engine::Animator>();
    auto& b = *holder.GetInstance("bert")->GetComponent<Engine::Animator>();
    app.StepFrames(1);
    // Besides the opened mouth, the entry sets the trigger it names, and that one is visible
    // without a frame. The unknown character is skipped.
    objects.PlayAnimation(PlayAnimationCommand({{"anna", "", "surprise", "", true}, {"nobody", "x", "", "", true}}));
    EXPECT_TRUE(Took(a, "surprise"));
    EXPECT_FALSE(Took(a, "f_mouth_open_add")) << "not in the same frame";
    app.StepFrames(6);
    EXPECT_TRUE(Took(a, "f_mouth_open_add"));
    // 200 frames are 3.3 seconds, just over the 3 second wait.
    app.StepFrames(200);
    EXPECT_TRUE(Took(a, "f_mouth_open_add_off")) << "closed after the global wait";

    // No trigger is named this time: the lip-sync flag alone is enough to open the mouth.
    objects.PlayAnimation(PlayAnimationCommand({{"anna", "", "", "", true}}));
    app.StepFrames(6);
    EXPECT_TRUE(Took(a, "f_mouth_open_add"));
    // B's line closes A's mouth at once and leaves B's own to open.
    objects.PlayAnimation(PlayAnimationCommand({{"bert", "", "", "", true}}));
    // Read without stepping a frame, so the closing happens inside the call that starts B's line.
    EXPECT_TRUE(Took(a, "f_mouth_open_add_off"));
    EXPECT_FALSE(Took(b, "f_mouth_open_add_off"));
    app.StepFrames(6);
    EXPECT_TRUE(Took(b, "f_mouth_open_add"));
    // Resets may come several times: the second finds nothing to close.
    objects.ResetRunner();
    EXPECT_TRUE(Took(b, "f_mouth_open_add_off"));
    objects.ResetRunner();
    EXPECT_FALSE(Took(b, "f_mouth_open_add_off"));
}

TEST_F(StageRunnersTest, InAScenarioWhoseLipSyncWaitsForTheVoiceOnlyTheStopNoticeClosesTheMouth) {
    EventGlobalSettings settings;
    settings.lipSyncWaitVoiceScenarioNames = {"Story_Voiced"};
    auto voiced = Scenario(R"({"name": "Story_Voiced", "commands": []})");
    // The rule depends on the scenario's name being listed in the global settings, so this test
    // needs a scenario and a context of its own.
    EventContext waiting(voiced.get(), nullptr, EventContext::EventType::Story, stage, nullptr, settings);
    ASSERT_TRUE(waiting.IsLipSyncWaitVoiceScenario());
    objects.SetContext(waiting);
    auto& a = *holder.GetInstance("anna")->GetComponent<Engine::Animator>();
    app.StepFrames(1);
    objects.PlayAnimation(PlayAnimationCommand({{"anna", "", "", "", true}}));
    app.StepFrames(6);
    EXPECT_TRUE(Took(a, "f_mouth_open_add"));
    // 400 frames are 6.7 seconds, more than twice the wait that closes the mouth in an ordinary
    // scenario.
    app.StepFrames(400);
    EXPECT_FALSE(Took(a, "f_mouth_open_add_off"));
    // The notice closes the mouth within the call, as no frame passes before the trigger is read.
    objects.OnLipSyncStop();
    EXPECT_TRUE(Took(a, "f_mouth_open_add_off"));
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
