/*
 * Runs tweens on a node through the app's frame loop and checks their values, callbacks, handles
 * and tasks at exact frames. A tween is created by a static call, set up by chained setters and
 * then advanced by the stepped frames. It ends by reaching its duration, by Kill or Complete, with
 * its target, through a cancelled token or by a reset. OnComplete is expected only when it
 * finishes or is told to complete, whereas a waiting task ends in each of these cases.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AnimFixture.h"
#include "engine/anim/Tween.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::Engine::Test {
namespace {

class TweenTest : public AnimFixture {
protected:
    SceneNode& node = SceneNode::Create("card");
    Transform& transform = node.GetTransform();
    float X() const { return transform.LocalPosition().x; }
};

TEST_F(TweenTest, EndsExactlyOnTheTargetInTheFrameItsDurationIsReached) {
    int completed = 0;
    Tweener& tween = Tween::LocalMove(transform, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
    });
    app.StepFrames(15);
    EXPECT_NEAR(X(), 5.0f, 1e-4f);
    // Together 29 frames, one short of 0.5 s, so neither the end nor the callback may have come
    // yet.
    app.StepFrames(14);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(completed, 0);
    app.StepFrames(1);
    // Compared exactly: the last frame must set the target itself, not a sum or blend that merely
    // comes close.
    EXPECT_EQ(transform.LocalPosition(), (Vector3{10, 0, 0}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    app.StepFrames(5);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
    Tween::LocalMove(transform, {1, 0, 0}, 1.0f);
    app.StepFrames(30);
    // Half way through, 1 - 0.5² = 0.75; a linear tween would be at 0.5.
    EXPECT_NEAR(X(), 0.75f, 1e-4f);
}

struct LoopCase {
    LoopType type;
    // -1 repeats without end.
    int loops;
    double seconds;  // time stepped, tween of 1 s from 0 to 4
    float expected;
    bool active;
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, FollowTheirLoopType) {
    const LoopCase& c = GetParam();
    // A handle is kept because half of the cases ask about the tween after it has ended.
    TweenRef tween = Tween::LocalMove(transform, {4, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).Ref();
    app.StepFrames(Frames(c.seconds));
    EXPECT_NEAR(X(), c.expected, 1e-3f);
    EXPECT_EQ(tween.IsActive(), c.active);
}

// 1.25 s is a quarter into the second pass: Restart is at 1, Yoyo at 4 - 1 = 3, Incremental at 4 +
// 1 = 5, and three incremental passes end at 12. At 10.25 s ten passes are done, an even number,
// so the endless yoyo runs forwards again and is at 1.
INSTANTIATE_TEST_SUITE_P(
    Table, TweenLoops,
    ::testing::Values(LoopCase{LoopType::Restart, 2, 1.25, 1.0f, true},  // second pass starts over
                      LoopCase{LoopType::Restart, 2, 2.5, 4.0f, false},
                      LoopCase{LoopType::Yoyo, 2, 1.25, 3.0f, true},  // on the way back
                      LoopCase{LoopType::Yoyo, 2, 2.5, 0.0f, false},  // an even count ends at the start
                      LoopCase{LoopType::Yoyo, 3, 3.5, 4.0f, false},
                      LoopCase{LoopType::Incremental, 3, 1.25, 5.0f, true},
                      LoopCase{LoopType::Incremental, 3, 3.5, 12.0f, false},
                      LoopCase{LoopType::Yoyo, -1, 10.25, 1.0f, true}));  // endless

TEST_F(TweenTest, KillLeavesTheValueAndSkipsOnCompleteUnlessAskedToComplete) {
    int completed = 0;
    TweenRef stopped = Tween::LocalMove(transform, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
    }).Ref();
    app.StepFrames(30);
    stopped.Kill();
    app.StepFrames(10);
    EXPECT_NEAR(X(), 5.0f, 1e-3f);
    EXPECT_FALSE(stopped.IsActive());
    EXPECT_EQ(completed, 0);

    Tweener& finished = Tween::LocalMove(transform, {-2, 0, 0}, 1.0f).SetLoops(3, LoopType::Yoyo).OnComplete([&] {
        ++completed;
    });
    finished.Kill(true);  // before it even started: the start value is read, then the end of pass 3
    // An odd number of yoyo passes ends on the target, so completing lands on -2 and not on the
    // start at 5.
    EXPECT_EQ(X(), -2.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(finished.IsPlaying());
}

TEST_F(TweenTest, CompleteOnEndlessLoopsEndsOnePassOn) {
    int completed = 0;
    Tweener& pulse = Tween::Scale(transform, 0.95f, 0.5f).SetEase(Ease::InOutFlash, 2).SetLoops(-1, LoopType::Yoyo);
    pulse.OnComplete([&] { ++completed; });
    app.StepFrames(200);
    EXPECT_TRUE(pulse.IsActive());
    pulse.Complete();
    // Endless loops have no last pass to jump to, so the end of a single pass is used. The flash
    // is at 0 at both ends of a pass, so the scale is exactly one whichever way that pass ran.
    EXPECT_EQ(transform.LocalScale(), Vector3::One());  // a flash of two returns to the start
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TweenKillStopsEveryTweenOfItsTarget) {
    SceneNode& other = SceneNode::Create("other");
    Tween::LocalMove(transform, {1, 0, 0}, 1.0f);
    Tween::Scale(transform, 2.0f, 1.0f);
    Tween::LocalMove(other.GetTransform(), {1, 0, 0}, 1.0f);
    EXPECT_EQ(Tween::ActiveCount(transform), 2);
    EXPECT_EQ(Tween::Kill(transform), 2);
    app.StepFrames(5);
    // Killed before a frame ran, so the node never moved. The one tween left below belongs to the
    // other node.
    EXPECT_EQ(transform.LocalPosition(), Vector3::Zero());
    EXPECT_EQ(Tween::ActiveCount(), 1);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadAfterIt) {
    Tween::LocalMove(transform, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    app.StepFrames(29);
    // Frame 29 is the last one inside the delay of 0.5 s, so the move happens just before the
    // start value is read.
    transform.SetLocalPosition({6, 0, 0});  // moved by someone else while waiting
    app.StepFrames(1);
    EXPECT_EQ(X(), 6.0f);
    app.StepFrames(15);
    // Half way from 6 to 10. Had the start been read on creation, this would be 5.
    EXPECT_NEAR(X(), 8.0f, 1e-3f);
    EXPECT_THROW(Tween::LocalMove(transform, {}, 1.0f).SetDelay(-1.0f), ArgumentOutOfRangeError);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    SceneNode& other = SceneNode::Create("other");
    Time::SetTimeScale(0.0f);
    Tween::LocalMove(transform, {1, 0, 0}, 0.5f);
    Tween::LocalMove(other.GetTransform(), {1, 0, 0}, 0.5f).SetUnscaled();
    app.StepFrames(30);
    // At a time scale of 0 the plain tween gets no time at all, while the unscaled one has
    // finished its 0.5 s.
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(other.GetTransform().LocalPosition().x, 1.0f);
}

TEST_F(TweenTest, ATweenDiesSilentlyWithItsTarget) {
    int completed = 0;
    auto task = Tween::LocalMove(transform, {1, 0, 0}, 1.0f).OnComplete([&] { ++completed; }).ToTask();
    TweenRef ref = Tween::Scale(transform, 2.0f, 1.0f).Ref();
    app.StepFrames(2);
    Destroy(node);
    app.StepFrames(2);
    // Whoever awaits the tween goes on when the target is destroyed, but OnComplete stays silent
    // because the target value was never reached.
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_FALSE(ref.IsActive());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ToTaskEndsWithTheTweenAndCancellationKillsIt) {
    auto done = Tween::LocalMove(transform, {1, 0, 0}, 0.5f).ToTask();
    app.StepFrames(29);
    EXPECT_EQ(done.Status(), TaskStatus::Pending);
    app.StepFrames(1);
    EXPECT_EQ(done.Status(), TaskStatus::Succeeded);

    auto killed = Tween::LocalMove(transform, {5, 0, 0}, 1.0f).ToTask();
    Tween::Kill(transform);  // a later arrangement stopping it also ends the wait
    EXPECT_EQ(killed.Status(), TaskStatus::Succeeded);

    CancellationTokenSource cts;
    Tweener& tween = Tween::LocalMove(transform, {9, 0, 0}, 1.0f).SetEase(Ease::Linear);
    auto canceled = tween.ToTask(cts.Token());
    app.StepFrames(30);
    cts.Cancel();
    // No frame is stepped between Cancel and this check: the task ends and the tween dies within
    // the call.
    EXPECT_EQ(canceled.Status(), TaskStatus::Canceled);
    EXPECT_FALSE(tween.IsActive());
    const float where = X();
    app.StepFrames(10);
    EXPECT_EQ(X(), where);
    // The token is already cancelled here, so the task of a new tween is cancelled from the start.
    EXPECT_EQ(Tween::Float([] { return 0.0f; }, [](float) {}, 1, 1).ToTask(cts.Token()).Status(),
              TaskStatus::Canceled);
}

TEST_F(TweenTest, TweenRefOfAnEndedTweenDoesNothing) {
    TweenRef ref = Tween::LocalMove(transform, {1, 0, 0}, 0.1f).Ref();
    EXPECT_TRUE(ref.IsActive());
    app.StepFrames(10);
    EXPECT_FALSE(ref.IsActive());
    EXPECT_EQ(ref.Get(), nullptr);
    // 0.1 s are six frames, so the tween is long gone after ten. Kill through the handle is then a
    // no-op, and the task has already succeeded, so awaiting it cannot hang.
    ref.Kill(true);
    EXPECT_EQ(ref.ToTask().Status(), TaskStatus::Succeeded);
}

TEST_F(TweenTest, AnchorPosAndGenericTweens) {
    SceneNode& ui = SceneNode::CreateUi("panel");
    auto& rect = *ui.GetRectTransform();
    Tween::AnchorPosY(rect, 100.0f, 0.2f);
    float alpha = 1.0f;
    Tween::Float([&] { return alpha; }, [&](float v) { alpha = v; }, 0.0f, 0.2f);
    Engine::Color color = Engine::Color::White();
    Tween::Color(node, [&] { return color; }, [&](Engine::Color c) { color = c; }, Engine::Color::Black(), 0.2f);
    app.StepFrames(12);
    // Only y is driven; x keeps its 0.
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{0, 100}));
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(color, Engine::Color::Black());
}

TEST_F(TweenTest, RotateTakesTheShortWay) {
    transform.SetLocalEulerAngles({0, 0, 350});
    Tween::LocalRotate(transform, Vector3{0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    app.StepFrames(30);
    // From 350 to 10 degrees the short way is 20 degrees through 0, which is the middle. The long
    // way would be at 180 here.
    EXPECT_NEAR(Quaternion::Angle(transform.LocalRotation(), Quaternion::Euler(0, 0, 0)), 0.0f, 0.05f);
    app.StepFrames(30);
    EXPECT_NEAR(Quaternion::Angle(transform.LocalRotation(), Quaternion::Euler(0, 0, 10)), 0.0f, 0.05f);
}

TEST_F(TweenTest, ShakeStraysWithinItsStrengthAndReturnsHome) {
    transform.SetLocalPosition({3, 3, 0});
    Tween::Shake(transform, 0.5f, Vector3{2, 2, 0});
    float furthest = 0.0f;
    // Stops one frame short of the end at 0.5 s, so that the samples are all taken while the shake
    // runs.
    for (int i = 0; i < 29; ++i) {
        app.StepFrames(1);
        furthest = std::max(furthest, Vector3::Distance(transform.LocalPosition(), {3, 3, 0}));
    }
    EXPECT_GT(furthest, 0.1f);
    // A strength of 2 on both x and y allows a diagonal of 2 * √2, about 2.828.
    EXPECT_LE(furthest, 2.0f * 1.4143f);
    app.StepFrames(1);
    // Exact, so that repeated shakes cannot make the node drift.
    EXPECT_EQ(transform.LocalPosition(), (Vector3{3, 3, 0}));
}

TEST_F(TweenTest, PathRunsThroughItsPointsToTheLast) {
    // The path begins where the transform stands, at the origin, so the list holds only the middle
    // point and the end.
    Tween::Path(transform, {{5, 4, 0}, {10, 0, 0}}, 1.0f, PathType::CatmullRom).SetEase(Ease::Linear);
    float highest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        app.StepFrames(1);
        highest = std::max(highest, transform.Position().y);
    }
    // The frames sample the curve, so the peak at the middle point is met within a tolerance,
    // while the end must be exact.
    EXPECT_NEAR(highest, 4.0f, 0.05f);
    EXPECT_EQ(transform.Position(), (Vector3{10, 0, 0}));
    EXPECT_THROW(Tween::Path(transform, {}, 1.0f), ArgumentError);
}

TEST_F(TweenTest, ResetDropsTweensWithoutCallbacks) {
    int completed = 0;
    auto task = Tween::LocalMove(transform, {1, 0, 0}, 1.0f).OnComplete([&] { ++completed; }).ToTask();
    Animation::Reset();
    EXPECT_EQ(Tween::ActiveCount(), 0);
    // Reset ends the wait just as a kill does, so no task is left pending on a tween that will not
    // run again.
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(Animation::IsInstalled());
}

}  // namespace
}  // namespace Zelt::Engine::Test
