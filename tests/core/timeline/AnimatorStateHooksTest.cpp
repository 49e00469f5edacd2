#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/timeline/AnimatorStateHooks.h"
#include "engine/anim/AnimatorAsset.h"
#include "engine/anim/AnimFixture.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Random.h"
#include "engine/scene/Lifecycle.h"
#include "engine/testkit/Doubles.h"

namespace Zelt::App {
namespace {

using namespace Zelt::Engine;
using Engine::Test::AnimFixture;

// The lip-sync hook sits on the "Mouth" layer (no transitions, so triggers stay set until read);
// the face states carry the validity hooks, the eye state the cycle offset, "wink" a trigger.
constexpr const char* kAsset = R"({
  "parameters": [{"name": "f_mouth_open_add", "type": "Trigger"}, {"name": "f_mouth_open_add_off", "type": "Trigger"},
                 {"name": "smile_talk", "type": "Trigger"}, {"name": "blink", "type": "Trigger"},
                 {"name": "EyeCloseCycleOffset", "type": "Float"}],
  "layers": [
    {"name": "Face", "default": "normal", "states": [
      {"name": "normal", "length": 1, "behaviours": [{"type": "LipSyncValidStateHook"}]},
      {"name": "sad", "length": 1, "behaviours": [{"type": "LipSyncValidStateHook", "m_isValidLipSyncLayer": false}]},
      {"name": "smile", "length": 1,
       "behaviours": [{"type": "LipSyncValidStateHook", "m_overrideLipSyncOnTrigger": "smile_talk"}]},
      {"name": "wink", "length": 1, "behaviours": [{"type": "SetTriggerStateHook", "m_fireTriggerName": "blink"}]}]},
    {"name": "Eye", "default": "open", "states": [
      {"name": "open", "length": 1, "behaviours": [{"type": "CycleOffsetSetter"}]}, {"name": "closed", "length": 1}]},
    {"name": "Mouth", "default": "idle", "behaviours": [{"type": "LipSyncLayerStateHook"}],
     "states": [{"name": "idle", "length": 1}]}]})";

const std::string kOn = "f_mouth_open_add";
const std::string kOff = "f_mouth_open_add_off";

class AnimatorStateHooksTest : public AnimFixture {
protected:
    AnimatorStateHooksTest() {
        RegisterAnimatorStateHooks();
        animator = &node.AddComponent<Animator>(AnimatorAsset::FromJson(kAsset));
        app.StepFrames(1);
        hook = animator->FindBehaviour<LipSyncLayerStateHook>();
    }

    // The triggers set since the last call, in the order below; each is reset once read.
    std::vector<std::string> TakeTriggers() {
        std::vector<std::string> set;
        for (const std::string& name : {kOn, kOff, std::string("smile_talk"), std::string("blink")}) {
            if (animator->IsTriggerSet(Animator::Hash(name))) {
                set.push_back(name);
                animator->ResetTrigger(name);
            }
        }
        return set;
    }
    // Per frame, the triggers set in it.
    std::vector<std::vector<std::string>> Frames(int count) {
        std::vector<std::vector<std::string>> frames;
        for (int i = 0; i < count; ++i) {
            app.StepFrames(1);
            frames.push_back(TakeTriggers());
        }
        return frames;
    }

    using V = std::vector<std::string>;
    SceneNode& node = SceneNode::Create("character");
    Animator* animator = nullptr;
    LipSyncLayerStateHook* hook = nullptr;
};

TEST_F(AnimatorStateHooksTest, GetTriggerHonoursValidityAndOverride) {
    ASSERT_NE(hook, nullptr);
    struct Case {
        bool valid;
        std::string overrideTrigger;
        bool isOn;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {true, "", true, kOn},          {true, "", false, kOff},
        {false, "", true, kOff},        {true, "smile_talk", true, "smile_talk"},
        {true, "smile_talk", false, kOff}, {false, "smile_talk", true, kOff},
    };
    for (const Case& c : cases) {
        hook->IsValid = c.valid;
        hook->OverrideLipSyncOnTrigger = c.overrideTrigger;
        EXPECT_EQ(hook->GetTrigger(c.isOn), c.expected) << c.valid << " '" << c.overrideTrigger << "' " << c.isOn;
    }
}

TEST_F(AnimatorStateHooksTest, EnteringAFaceStateSetsTheLipSyncValidity) {
    animator->Play("sad", 0);
    EXPECT_FALSE(hook->IsValid);
    animator->Play("smile", 0);
    EXPECT_TRUE(hook->IsValid);
    EXPECT_EQ(hook->OverrideLipSyncOnTrigger, "smile_talk");
    // An empty override restores the hook's own on trigger.
    animator->Play("normal", 0);
    EXPECT_EQ(hook->GetTrigger(true), kOn);
}

TEST_F(AnimatorStateHooksTest, PlaySetsItsTriggerTwoFramesLaterAndTheOffTriggerAfterEndSec) {
    TakeTriggers();
    hook->Play(*animator, true);
    // Default endSec 0: on in the second frame, off in the next one.
    EXPECT_EQ(Frames(4), (std::vector<V>{{}, {kOn}, {kOff}, {}}));

    // endSec below 0 (or not a number): the mouth stays as set.
    hook->Play(*animator, true, -1.0f);
    std::vector<V> expected(30);
    expected[1] = {kOn};
    EXPECT_EQ(Frames(30), expected);
    hook->Play(*animator, false, std::nanf(""));
    std::vector<V> closed(10);
    closed[1] = {kOff};
    EXPECT_EQ(Frames(10), closed);
    EXPECT_EQ(hook->DelayTask().Status(), TaskStatus::Succeeded);
}

TEST_F(AnimatorStateHooksTest, ANewPlayCutsThePreviousEndWaitShort) {
    TakeTriggers();
    hook->Play(*animator, true, 10.0f);
    app.StepFrames(5);
    EXPECT_EQ(TakeTriggers(), V{kOn});
    // The previous run closes the mouth at once; the new one opens it two frames later.
    hook->Play(*animator, true, 10.0f);
    EXPECT_EQ(TakeTriggers(), V{kOff});
    EXPECT_EQ(Frames(2), (std::vector<V>{{}, {kOn}}));
}

TEST_F(AnimatorStateHooksTest, APlayDuringTheTwoFrameWaitRunsAfterThePreviousRunsFullEndWait) {
    TakeTriggers();
    // endSec 0.5 = 30 frames. The second Play comes before the first run has set its trigger.
    hook->Play(*animator, true, 0.5f);
    hook->Play(*animator, false, -1.0f);
    std::vector<V> frames = Frames(40);
    std::vector<int> on, off;
    for (int i = 0; i < 40; ++i) {
        for (const auto& t : frames[i]) (t == kOn ? on : off).push_back(i + 1);
    }
    EXPECT_EQ(on, (std::vector<int>{2}));
    // The first run's off after its 30 frames, then the second run's own off two frames later.
    ASSERT_EQ(off.size(), 2u);
    EXPECT_GE(off[0], 31);
    EXPECT_LE(off[0], 33);
    EXPECT_EQ(off[1], off[0] + 2);
}

TEST_F(AnimatorStateHooksTest, DestroyingTheAnimatorEndsThePendingRunQuietly) {
    hook->Play(*animator, true, 10.0f);
    app.StepFrames(3);
    Task<> run = hook->DelayTask();
    const std::size_t before = app.Log().Messages().size();
    Destroy(node);
    app.StepFrames(3);
    EXPECT_TRUE(run.IsDone());
    EXPECT_EQ(app.Log().Messages().size(), before);
}

TEST_F(AnimatorStateHooksTest, AFailedRunFailsTheRunsBehindIt) {
    // A run whose animator is gone when its trigger is due fails; the next run ends with that error
    // before it sets anything.
    SceneNode& other = SceneNode::Create("other");
    Animator& stranger = other.AddComponent<Animator>(AnimatorAsset::FromJson(kAsset));
    hook->Play(stranger, true, -1.0f);
    Task<> failed = hook->DelayTask();
    Destroy(other);
    app.StepFrames(3);
    ASSERT_EQ(failed.Status(), TaskStatus::Faulted);
    TakeTriggers();
    hook->Play(*animator, true, -1.0f);
    Task<> next = hook->DelayTask();
    app.StepFrames(3);
    EXPECT_EQ(next.Status(), TaskStatus::Faulted);
    EXPECT_THROW(next.Result(), DeadHandleError);
    EXPECT_TRUE(TakeTriggers().empty());
    EXPECT_THROW(failed.Result(), DeadHandleError);
}

TEST_F(AnimatorStateHooksTest, ForceOffSkipsAMissingOrDestroyedAnimator) {
    TakeTriggers();
    hook->ForceOff(animator);
    EXPECT_EQ(TakeTriggers(), V{kOff});
    hook->ForceOff(nullptr);

    SceneNode& other = SceneNode::Create("other");
    Handle<Animator> gone(&other.AddComponent<Animator>(AnimatorAsset::FromJson(kAsset)));
    Destroy(other);
    app.StepFrames(1);
    hook->ForceOff(gone);
    EXPECT_TRUE(app.Log().Lines().empty());
}

TEST_F(AnimatorStateHooksTest, CycleOffsetAndTriggerHooksActOnEntry) {
    Engine::Test::ScriptedRandom random;
    random.PushFloat(0.375f).PushFloat(0.125f);
    Random::SetStream(RandomStream::Cosmetics, &random);
    animator->Play("closed", 1);
    animator->Play("open", 1);
    EXPECT_EQ(animator->GetFloat("EyeCloseCycleOffset"), 0.375f);
    animator->Play("closed", 1);
    animator->Play("open", 1);
    EXPECT_EQ(animator->GetFloat("EyeCloseCycleOffset"), 0.125f);
    Random::SetStream(RandomStream::Cosmetics, nullptr);

    // With the real generator every entry lands in [0, 0.5].
    for (int i = 0; i < 20; ++i) {
        animator->Play("closed", 1);
        animator->Play("open", 1);
        const float value = animator->GetFloat("EyeCloseCycleOffset");
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 0.5f);
    }

    TakeTriggers();
    animator->Play("wink", 0);
    EXPECT_EQ(TakeTriggers(), V{"blink"});
}

}  // namespace
}  // namespace Zelt::App
