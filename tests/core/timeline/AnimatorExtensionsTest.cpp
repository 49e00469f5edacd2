#include <gtest/gtest.h>

#include <vector>

#include "core/timeline/AnimatorExtensions.h"
#include "engine/anim/AnimatorAsset.h"
#include "engine/anim/AnimFixture.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/Lifecycle.h"

namespace ZeltKit {
namespace {

using namespace Zelt::Engine;
using Zelt::Engine::Test::AnimFixture;
namespace Ext = AnimatorExtensions;

// Layer 1 plays "use" for 0.5 s (30 frames) and "blink" in passes of 0.25 s (15 frames).
constexpr const char* kAsset = R"({"layers": [
  {"name": "Base Layer", "default": "idle", "states": [{"name": "idle", "length": 1, "loop": true}]},
  {"name": "Action", "default": "none", "states": [
    {"name": "none", "length": 0}, {"name": "use", "length": 0.5}, {"name": "toEffect", "length": 0.5},
    {"name": "blink", "length": 0.25, "loop": true}]}]})";

class AnimatorExtensionsTest : public AnimFixture {
protected:
    AnimatorExtensionsTest() { app.StepFrames(1); }

    // Frames stepped until the task ended; -1 if it did not within the limit.
    int FramesUntilDone(const Task<>& task, int limit = 120) {
        for (int i = 0; i <= limit; ++i) {
            if (task.IsDone()) return i;
            app.StepFrames(1);
        }
        return -1;
    }
    std::size_t Warnings() { return app.Log().Lines(LogLevel::Warning).size(); }

    SceneNode& node = SceneNode::Create("card");
    Animator& animator = node.AddComponent<Animator>(AnimatorAsset::FromJson(kAsset));
};

TEST_F(AnimatorExtensionsTest, WaitsUntilTheStateReachesTheEndTime) {
    struct Case {
        const char* state;
        float end;
        int minFrames;
        int maxFrames;
    };
    const std::vector<Case> cases = {
        {"use", 1.0f, 30, 31},    // one pass
        {"use", 0.5f, 15, 16},
        {"use", 0.0f, 1, 1},      // at or below the time of the first test: ends at that test
        {"blink", 1.0f, 15, 16},  // a looping state ends with its first pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.end));
        animator.Play(c.state, 1);
        Task<> wait = Ext::WaitForAnimationTask(animator, 1, c.end);
        const int frames = FramesUntilDone(wait);
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_EQ(wait.Status(), TaskStatus::Succeeded);
    }
}

TEST_F(AnimatorExtensionsTest, LeavingTheStateOrDeactivatingTheNodeEndsTheWaitNormally) {
    animator.Play("use", 1);
    Task<> left = Ext::WaitForAnimationTask(animator, 1);
    app.StepFrames(5);
    animator.Play("toEffect", 1);
    app.StepFrames(1);
    EXPECT_EQ(left.Status(), TaskStatus::Succeeded);

    Task<> hidden = Ext::WaitForAnimationTask(animator, 1);
    app.StepFrames(5);
    node.SetActive(false);
    app.StepFrames(1);
    EXPECT_EQ(hidden.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(AnimatorExtensionsTest, DelayFrameSetsTheFramesBeforeTheStateIsRead) {
    // Read after 10 frames, when "use" has given way to "toEffect": that state is the one waited on,
    // so the switch does not end the wait.
    animator.Play("use", 1);
    Task<> wait = Ext::WaitForAnimationTaskEx(animator, 10, 1, 1.0f);
    app.StepFrames(5);
    animator.Play("toEffect", 1);
    const int frames = FramesUntilDone(wait);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
}

TEST_F(AnimatorExtensionsTest, TheAnimatorsDeathEndsTheWaitsNormallyAndTheCallersTokenCancelsThem) {
    struct Case {
        bool stateWait;
        bool cancelByCaller;
        TaskStatus expected;
    };
    const std::vector<Case> cases = {
        {false, false, TaskStatus::Succeeded},
        {false, true, TaskStatus::Canceled},
        {true, false, TaskStatus::Succeeded},
        {true, true, TaskStatus::Canceled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stateWait) + std::to_string(c.cancelByCaller));
        SceneNode& owner = SceneNode::Create("view");
        Animator& target = owner.AddComponent<Animator>(AnimatorAsset::FromJson(kAsset));
        app.StepFrames(1);
        target.Play("blink", 1);
        CancellationTokenSource cts;
        // The state wait never sees "use"; the animation wait runs on the looping state's first pass.
        Task<> wait = c.stateWait ? Ext::WaitForStateTask(target, "use", 1, cts.Token())
                                  : Ext::WaitForAnimationTask(target, 1, 100.0f, cts.Token());
        app.StepFrames(3);
        const std::size_t before = Warnings();
        if (c.cancelByCaller) {
            cts.Cancel();
        } else {
            Destroy(owner);
        }
        app.StepFrames(1);
        EXPECT_EQ(wait.Status(), c.expected);
        EXPECT_EQ(Warnings(), before + 1);
        if (c.cancelByCaller) Destroy(owner);
        app.StepFrames(1);
    }
}

TEST_F(AnimatorExtensionsTest, WaitForStateTestsAtOnceAndComparesWithinTheLayer) {
    animator.Play("use", 1);
    Task<> already = Ext::WaitForStateTask(animator, "use", 1);
    EXPECT_EQ(already.Status(), TaskStatus::Succeeded);

    Task<> later = Ext::WaitForStateTask(animator, "toEffect", 1);
    // The name is taken within the layer: the base layer's "Base Layer.toEffect" never comes.
    Task<> wrongLayer = Ext::WaitForStateTask(animator, "toEffect", 0);
    app.StepFrames(3);
    EXPECT_EQ(later.Status(), TaskStatus::Pending);
    animator.Play("toEffect", 1);
    app.StepFrames(1);
    EXPECT_EQ(later.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(wrongLayer.Status(), TaskStatus::Pending);
}

TEST_F(AnimatorExtensionsTest, ALayerOutOfRangeFaultsAfterAWarning) {
    Task<> wait = Ext::WaitForStateTask(animator, "use", 5);
    EXPECT_EQ(wait.Status(), TaskStatus::Faulted);
    EXPECT_THROW(wait.Result(), ArgumentOutOfRangeError);
    EXPECT_EQ(Warnings(), 1u);
}

TEST_F(AnimatorExtensionsTest, TheRoutineFormHasOneStepAndRefusesReset) {
    animator.Play("use", 1);
    auto routine = Ext::WaitForAnimation(animator, 1, 0.0f);
    EXPECT_TRUE(routine.MoveNext());
    Task<> step = routine.Current();
    EXPECT_FALSE(routine.MoveNext());
    EXPECT_EQ(FramesUntilDone(step), 1);
    EXPECT_THROW(routine.Reset(), NotSupportedError);
}

}  // namespace
}  // namespace ZeltKit
