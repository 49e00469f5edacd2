/*
 * Checks the stream operators that depend on frames or time, by stepping a frame of about 1/60 s
 * by hand and recording the frame each value arrives in. Frame runs a whole frame, while
 * BeginFrame followed by Run lets a test act between the phases. A duration ends in the first
 * frame whose summed time reaches it, so the expected frame numbers follow from dividing by 1/60 s
 * and rounding up. The last tests tie streams to an owner's life and to signals.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "RxTestSupport.h"
#include "engine/runtime/Signal.h"
#include "engine/rx/ObservableSources.h"
#include "engine/rx/Subject.h"
#include "engine/task/Lifetime.h"

namespace Zelt::Engine::Test {
namespace {

using Ints = std::vector<int>;
// (value, frame it arrived in)
using Stamped = std::vector<std::pair<int, int>>;

class FrameOperatorTest : public FrameTest {
protected:
    // Records each value with the frame it arrives in.
    Subscription Stamp(const Observable<int>& source, Stamped& out) {
        return source.Subscribe([&out](int v) { out.emplace_back(v, Time::FrameCount()); });
    }
};

TEST_F(FrameOperatorTest, EveryFrameSendsTheFrameCountAtItsPhase) {
    Ints update;
    Ints endOfFrame;
    std::vector<std::string> order;
    auto a = Rx::EveryFrame().Subscribe([&](int f) {
        update.push_back(f);
        order.push_back("update");
    });
    auto b = Rx::EveryFrame(FramePhase::EndOfFrame).Subscribe([&](int f) {
        endOfFrame.push_back(f);
        order.push_back("end");
    });
    // Subscribed last yet heard before "end": the phase decides the order within a frame, not the
    // subscription.
    auto c = Rx::EveryFrame(FramePhase::LateUpdate).Subscribe([&](int) { order.push_back("late"); });
    Frames(2);
    a.Dispose();
    Frame();

    EXPECT_EQ(update, (Ints{1, 2}));
    EXPECT_EQ(endOfFrame, (Ints{1, 2, 3}));
    EXPECT_EQ(order,
              (std::vector<std::string>{"update", "late", "end", "update", "late", "end", "late", "end"}));
}

TEST_F(FrameOperatorTest, TimerFiresOnceInTheFirstFrameTheTimeHasPassed) {
    Stamped fired;
    int completions = 0;
    auto timer = Rx::Timer(0.09f).Subscribe([&](Unit) { fired.emplace_back(0, Time::FrameCount()); }, {},
                                            [&] { ++completions; });
    Frames(10);

    EXPECT_EQ(fired, (Stamped{{0, 6}}));  // 5 frames are 0.083 s, 6 are 0.1 s
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(timer.IsDisposed());
    // Refused when the timer is made, with no subscriber needed.
    EXPECT_THROW((void)Rx::Timer(-1.0f), ArgumentOutOfRangeError);
}

TEST_F(FrameOperatorTest, ATimerOfZeroSecondsFiresInTheNextFrame) {
    Stamped fired;
    BeginFrame();
    auto timer = Stamp(Rx::Timer(0.0f).Select([](Unit) { return 0; }), fired);
    // Runs the rest of frame 1, its Update included. The timer was subscribed after that frame
    // began and lets it pass, so it fires in frame 2.
    for (auto phase : kPhases) Run(phase);
    Frame();
    EXPECT_EQ(fired, (Stamped{{0, 2}}));
}

TEST_F(FrameOperatorTest, ScaledTimeStopsWithTheTimeScaleUnscaledDoesNot) {
    Time::SetTimeScale(0.0f);
    Stamped scaled;
    Stamped unscaled;
    // At scale 0 a frame adds nothing to scaled time, while two frames add 0.033 s of unscaled
    // time, enough for 0.03.
    auto a = Stamp(Rx::Timer(0.03f, TimeKind::Scaled).Select([](Unit) { return 1; }), scaled);
    auto b = Stamp(Rx::Timer(0.03f, TimeKind::Unscaled).Select([](Unit) { return 2; }), unscaled);
    Frames(5);
    EXPECT_TRUE(scaled.empty());
    EXPECT_EQ(unscaled, (Stamped{{2, 2}}));
}

TEST_F(FrameOperatorTest, IntervalCountsPeriodsFromItsStartWithoutDrift) {
    Stamped ticks;
    auto interval = Stamp(Rx::Interval(0.04f), ticks);
    // If each period started at the late tick before it, the ticks would come in frames 3, 6 (0.05
    // + 0.04 = 0.09 s) and 9, and the third would be missed here.
    Frames(8);
    // Due at 0.04, 0.08 and 0.12 s: frames 3 (0.05), 5 (0.083) and 8 (0.133).
    EXPECT_EQ(ticks, (Stamped{{0, 3}, {1, 5}, {2, 8}}));
}

TEST_F(FrameOperatorTest, ThrottleFirstPassesAValueThenDropsForTheDuration) {
    Subject<int> presses;
    // Values that meet a closed gate are dropped, not kept for its reopening: 2 and 3 do not show
    // up in frame 4.
    Stamped passed;
    auto throttled = Stamp(presses.AsObservable().ThrottleFirst(0.04f), passed);
    for (int frame = 1; frame <= 8; ++frame) Frame([&] { presses.OnNext(frame); });
    // Frame 1 passes; the gate reopens in the Update of frame 4 (0.05 s later), and so on.
    EXPECT_EQ(passed, (Stamped{{1, 1}, {4, 4}, {7, 7}}));
    EXPECT_THROW((void)presses.AsObservable().ThrottleFirst(-0.1f), ArgumentOutOfRangeError);
}

TEST_F(FrameOperatorTest, DebounceSendsTheLatestValueOnceQuietAndFlushesAtCompletion) {
    Subject<int> typing;
    Stamped sent;
    int completions = 0;
    auto debounced = typing.AsObservable().Debounce(0.04f).Subscribe(
        [&](int v) { sent.emplace_back(v, Time::FrameCount()); }, {}, [&] { ++completions; });
    for (int frame = 1; frame <= 3; ++frame) Frame([&] { typing.OnNext(frame); });
    Frames(5);
    // 2 and 3 each replace the held value and restart the wait. From frame 3, two frames give
    // 0.033 s and three give 0.05 s, so 3 goes out in frame 6.
    EXPECT_EQ(sent, (Stamped{{3, 6}}));

    Frame([&] {
        typing.OnNext(10);
        typing.OnCompleted();
    });
    // Completion does not wait for quiet: the held 10 goes out in frame 9, the one it was sent in.
    EXPECT_EQ(sent, (Stamped{{3, 6}, {10, 9}}));
    EXPECT_EQ(completions, 1);
}

TEST_F(FrameOperatorTest, DelayFrameSendsValuesAndTheEndInTheUpdateFramesLater) {
    Subject<int> source;
    Stamped delayed;
    std::vector<std::pair<int, bool>> completion;  // (frame, Update running)
    auto subscription = source.AsObservable().DelayFrame(2).Subscribe(
        [&](int v) { delayed.emplace_back(v, Time::FrameCount()); }, {},
        [&] {
            completion.emplace_back(Time::FrameCount(),
                                    FrameScheduler::Instance().IsRunning(FramePhase::Update));
        });
    Frame([&] { source.OnNext(1); });
    BeginFrame();
    source.OnNext(2);  // frame 2, before its Update
    for (auto phase : kPhases) Run(phase);
    // Sent after frame 2's Update, yet due in frame 4 just like the value sent before it: the
    // delay counts frames from the current one, whether or not its Update has run.
    source.OnCompleted();
    Frames(4);

    EXPECT_EQ(delayed, (Stamped{{1, 3}, {2, 4}}));
    EXPECT_EQ(completion, (std::vector<std::pair<int, bool>>{{4, true}}));
}

TEST_F(FrameOperatorTest, DelayFrameOfZeroPassesAtOnceAndNegativeIsRefused) {
    Subject<int> source;
    Ints seen;
    auto subscription = source.AsObservable().DelayFrame(0).Subscribe([&](int v) { seen.push_back(v); });
    source.OnNext(1);
    EXPECT_EQ(seen, (Ints{1}));
    EXPECT_THROW((void)source.AsObservable().DelayFrame(-1), ArgumentOutOfRangeError);
}

TEST_F(FrameOperatorTest, DisposingATimeOperatorStopsItsTick) {
    Subject<int> source;
    Ints seen;
    auto subscription = source.AsObservable().Debounce(0.0f).Subscribe([&](int v) { seen.push_back(v); });
    source.OnNext(1);
    // The scheduler is shared, so this exact count also needs that no other listener was left on
    // it.
    EXPECT_EQ(FrameScheduler::Instance().AfterWaits(FramePhase::Update).ListenerCount(), 1u);
    subscription.Dispose();
    EXPECT_EQ(FrameScheduler::Instance().AfterWaits(FramePhase::Update).ListenerCount(), 0u);
    EXPECT_FALSE(source.HasObservers());
    Frame();
    // The held value goes with the subscription; disposal does not flush it as completion does.
    EXPECT_TRUE(seen.empty());
}

TEST_F(FrameOperatorTest, ObserveEveryValueChangedSendsTheFirstValueThenChangesUntilTheOwnerEnds) {
    int hp = 10;
    TaskScope owner;
    int polls = 0;
    Recorder<int> watched(Rx::ObserveEveryValueChanged(
        [&] {
            ++polls;
            return hp;
        },
        owner));
    EXPECT_EQ(watched.values, (Ints{10}));
    Frame();
    hp = 7;
    Frame();
    // 9 is overwritten before the next poll and goes unseen. The getter runs once at subscription
    // and once in each of three frames, which makes 4 polls, and no more after the owner's end.
    hp = 9;
    hp = 7;
    Frame();
    owner.End();
    hp = 1;
    Frame();

    EXPECT_EQ(watched.values, (Ints{10, 7}));
    EXPECT_EQ(watched.completions, 1);
    EXPECT_EQ(polls, 4);

    // With an owner that has already ended, the stream completes at once without calling the
    // getter, which would have raised polls.
    Recorder<int> afterEnd(Rx::ObserveEveryValueChanged([&] { return ++polls; }, owner));
    EXPECT_TRUE(afterEnd.values.empty());
    EXPECT_TRUE(afterEnd.Completed());
    EXPECT_EQ(polls, 4);
}

TEST_F(FrameOperatorTest, RepeatAtFrameEndResubscribesAtTheEndOfTheFrameTheSourceCompleted) {
    Subject<int> source;
    TaskScope owner;
    Recorder<int> repeated(source.AsObservable().Take(1).RepeatAtFrameEnd(owner));
    BeginFrame();
    Run(FramePhase::Update);
    source.OnNext(1);
    source.OnNext(2);  // the source has completed and is not subscribed again yet
    Run(FramePhase::LateUpdate);
    Run(FramePhase::PostLateUpdate);
    EXPECT_FALSE(source.HasObservers());
    Run(FramePhase::EndOfFrame);
    EXPECT_TRUE(source.HasObservers());
    // Take(1) ended the first subscription after 1, so 2 fell into the gap; 3 comes after the new
    // subscription and is received.
    source.OnNext(3);
    Frame([&] { source.OnNext(4); });

    EXPECT_EQ(repeated.values, (Ints{1, 3, 4}));
    EXPECT_FALSE(repeated.Completed());
    // Completes the stream and calls off the repeat as well: the end of the next frame would
    // otherwise subscribe again.
    owner.End();
    EXPECT_EQ(repeated.completions, 1);
    Frame();
    EXPECT_FALSE(source.HasObservers());
}

// A source that ends as soon as it is subscribed repeats once a frame, never in a loop.
TEST_F(FrameOperatorTest, RepeatAtFrameEndOfAnAtOnceSourceRunsOncePerFrame) {
    TaskScope owner;
    std::vector<std::pair<int, bool>> subscriptions;  // (frame, at EndOfFrame)
    auto once = Observable<int>::Create([&](Observer<int> observer) {
        subscriptions.emplace_back(Time::FrameCount(),
                                   FrameScheduler::Instance().IsRunning(FramePhase::EndOfFrame));
        // The frame number serves as the value. The first run happens inside Subscribe in frame 0,
        // the next two at the end of frames 1 and 2.
        observer.OnNext(Time::FrameCount());
        observer.OnCompleted();
        return DisposablePtr();
    });
    Recorder<int> repeated(once.RepeatAtFrameEnd(owner));
    Frames(2);
    owner.End();
    Frame();

    EXPECT_EQ(repeated.values, (Ints{0, 1, 2}));
    EXPECT_EQ(subscriptions, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, true}}));
    EXPECT_EQ(repeated.completions, 1);
}

struct Hit {
    int damage;
};

TEST_F(FrameOperatorTest, FromSignalBridgesEachCallAndDisconnectsOnDisposal) {
    Signal<> tapped;
    Signal<const Hit&> hit;
    Signal<int, std::string> named;
    // The signal's arguments shape the stream's value: none gives a Unit, one gives that argument,
    // and two give a tuple.
    Recorder<Unit> taps(Rx::FromSignal(tapped));
    Ints damage;
    auto hits = Rx::FromSignal(hit).Subscribe([&](const Hit& h) { damage.push_back(h.damage); });
    Recorder<std::tuple<int, std::string>> pairs(Rx::FromSignal(named));
    tapped.Invoke();
    hit.Invoke(Hit{5});
    named.Invoke(1, "one");

    EXPECT_EQ(taps.values.size(), 1u);
    EXPECT_EQ(damage, (Ints{5}));
    EXPECT_EQ(pairs.values, (std::vector<std::tuple<int, std::string>>{{1, "one"}}));
    hits.Dispose();
    EXPECT_EQ(hit.ListenerCount(), 0u);
}

}  // namespace
}  // namespace Zelt::Engine::Test
