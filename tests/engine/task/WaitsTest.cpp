/*
 * Checks in which frame and phase each coroutine wait resumes, and how a wait ends when it is
 * canceled, abandoned or its predicate throws. A test starts a small coroutine, which runs at once
 * up to its first unfinished wait, then moves the clock on with StepFrame or StepFrames and
 * compares the logged lines with the expected order. Other tests question the shared
 * FrameScheduler directly about parked waits, idle-frame forecasts, busy phases and after-waits
 * listeners. Scheduler and clock are shared state, and the expected frame numbers count from a
 * clock that has not yet stepped when a test begins.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "FrameTestFixture.h"
#include "engine/runtime/Errors.h"
#include "engine/task/Task.h"
#include "engine/task/WhenAll.h"

namespace Zelt::Engine::Test {
namespace {

using Log_ = std::vector<std::string>;

// The name and the wait are taken by value so that they live in the coroutine frame while it is
// parked; the log is only referenced and must outlive the probe. The line is written after a
// normal resume alone, so a canceled or abandoned probe leaves no trace in the log.
Task<> Probe(std::string name, FrameWait wait, Log_& log) {
    co_await std::move(wait);
    log.push_back(name + " " + Where());
}

class WaitsTest : public FrameTest {};

// Starts probes before the first frame, during frame 1's Update and during its EndOfFrame.
Task<> ProbeDriver(Log_& log) {
    // No frame has begun yet, so all three waits, and the driver's own Yield after them, come due
    // in frame 1's Update. A zero delay needs no extra frame here.
    Probe("y0", Yield(), log).Forget();
    Probe("n0", NextFrame(), log).Forget();
    Probe("d0", Delay(0.0f), log).Forget();
    co_await Yield();
    log.push_back("driver " + Where());
    // From here the driver is inside frame 1's Update run. A Yield to a phase still ahead resumes
    // in the same frame (yL in f1 LateUpdate), while one to the running phase waits a frame (yU in
    // f2). NextFrame skips the current frame even when its phase is still to come, so nL lands in
    // f2 LateUpdate.
    Probe("yU", Yield(FramePhase::Update), log).Forget();
    Probe("yL", Yield(FramePhase::LateUpdate), log).Forget();
    Probe("nL", NextFrame(FramePhase::LateUpdate), log).Forget();
    // Zero frames means no wait at all: the probe logs "df0 f1 Update" before this call returns.
    // That is why its line stands ahead of frame 1's "after waits".
    Probe("df0", DelayFrame(0), log).Forget();
    Probe("df1", DelayFrame(1), log).Forget();
    Probe("df2E", DelayFrame(2, FramePhase::EndOfFrame), log).Forget();
    // A delay started inside a frame does not end in that same frame. Even zero seconds moves to
    // f2, also for the LateUpdate variant below whose phase is still ahead in f1; two frames'
    // worth of seconds started in f1 ends in f3.
    Probe("delay0", Delay(0.0f), log).Forget();
    Probe("delay2f", Delay(2.0f / 60.0f), log).Forget();
    Probe("delay0L", Delay(0.0f, TimeKind::Scaled, FramePhase::LateUpdate), log).Forget();
    Probe("until", WaitUntil([] { return Time::FrameCount() >= 3; }, FramePhase::LateUpdate), log).Forget();
    Probe("while", WaitWhile([] { return Time::FrameCount() < 2; }), log).Forget();
    // The predicate is tested once as the wait begins, so one that already holds never parks and
    // the probe logs within this call.
    Probe("untilNow", WaitUntil([] { return true; }), log).Forget();
    co_await Yield(FramePhase::EndOfFrame);
    log.push_back("driver " + Where());
    // The driver now runs in EndOfFrame, the last phase seen here, so all three probes fall into
    // frame 2. There phase order outranks registration order: "pl" is registered last but logs
    // before "yE".
    Probe("yE", Yield(FramePhase::EndOfFrame), log).Forget();
    Probe("yU2", Yield(FramePhase::Update), log).Forget();
    Probe("pl", Yield(FramePhase::PostLateUpdate), log).Forget();
}

TEST_F(WaitsTest, EachWaitResumesAtItsPhaseAndFrameInRegistrationOrder) {
    Log_ log;
    // Logs once per Update run, after the waits that run resumed. Its lines in the expected list
    // therefore divide what Update resumed from what later phases did.
    auto marker = FrameScheduler::Instance().AfterWaits(FramePhase::Update).Connect([&] {
        log.push_back("after waits " + Where());
    });
    auto driver = ProbeDriver(log);
    EXPECT_TRUE(log.empty());
    // The last probe resumes at the end of frame 3. The fourth frame shows that nothing but the
    // marker is left to run.
    StepFrames(4);
    EXPECT_EQ(driver.Status(), TaskStatus::Succeeded);
    // Within one phase the order is that of registration, whatever the kind of wait: f2 Update
    // gives yU, df1, delay0, while, and then yU2, which was registered only in frame 1's
    // EndOfFrame.
    EXPECT_EQ(
        log,
        (Log_{
            "y0 f1 Update",          "n0 f1 Update",         "d0 f1 Update",          "driver f1 Update",
            "df0 f1 Update",         "untilNow f1 Update",   "after waits f1 Update", "yL f1 LateUpdate",
            "driver f1 EndOfFrame",  "yU f2 Update",         "df1 f2 Update",         "delay0 f2 Update",
            "while f2 Update",       "yU2 f2 Update",        "after waits f2 Update", "nL f2 LateUpdate",
            "delay0L f2 LateUpdate", "pl f2 PostLateUpdate", "yE f2 EndOfFrame",      "delay2f f3 Update",
            "after waits f3 Update", "until f3 LateUpdate",  "df2E f3 EndOfFrame",    "after waits f4 Update",
        }));
    EXPECT_TRUE(LoggedExceptions().empty());
}

// What a soak check reads to see that nothing of a torn-down flow is left waiting.
TEST_F(WaitsTest, ParkedCountCountsTheWaitsOfEveryPhaseButNoRunsCursor) {
    Log_ log;
    CancellationTokenSource source;
    auto& scheduler = FrameScheduler::Instance();
    const std::size_t before = scheduler.ParkedCount();
    Probe("u", NextFrame(), log).Forget();
    Probe("e", Yield(FramePhase::EndOfFrame), log).Forget();
    Probe("c", DelayFrame(5, source.Token()), log).Forget();
    std::size_t seenInRun = 0;
    int tests = 0;
    // The first test happens at the co_await and gives false (tests is 1), so the wait parks. The
    // second, in frame 1's LateUpdate, gives true and leaves in seenInRun the count taken in the
    // middle of that run.
    Probe("w", WaitUntil([&] {
              seenInRun = scheduler.ParkedCount();
              return ++tests > 1;
          }, FramePhase::LateUpdate), log).Forget();
    EXPECT_EQ(scheduler.ParkedCount(), before + 4);
    source.Cancel();
    // Canceling takes the wait out at once, without a frame being stepped. Probe "c" unwinds
    // before its push, so it is missing from the log as well.
    EXPECT_EQ(scheduler.ParkedCount(), before + 3);
    StepFrames(1);
    // In LateUpdate: "w" itself and "e" were parked ("u" had resumed), the run's cursor was not counted.
    EXPECT_EQ(seenInRun, before + 2);
    EXPECT_EQ(scheduler.ParkedCount(), before);
    EXPECT_EQ(log, (Log_{"u f1 Update", "w f1 LateUpdate", "e f1 EndOfFrame"}));
}

TEST_F(WaitsTest, DelayMeasuresScaledOrUnscaledTime) {
    // At half scale each frame adds half its length to scaled time, so two frames' worth of
    // seconds takes four frames scaled (f4) and two unscaled (f2).
    Time::SetTimeScale(0.5f);
    Log_ log;
    const float twoFrames = 2.0f / 60.0f;
    Probe("scaled", Delay(twoFrames, TimeKind::Scaled), log).Forget();
    Probe("unscaled", Delay(twoFrames, TimeKind::Unscaled), log).Forget();
    Probe("late", Delay(twoFrames, TimeKind::Unscaled, FramePhase::LateUpdate), log).Forget();
    StepFrames(5);
    EXPECT_EQ(log, (Log_{"unscaled f2 Update", "late f2 LateUpdate", "scaled f4 Update"}));
}

// What happens to the clock between a first IdleFrames answer for a parked Delay and the check.
struct ForecastCase {
    const char* name;
    TimeKind time;
    // Runs while the delay is parked, between the two forecasts. It may step frames, move the
    // clock alone or change the scale, but must not use up the delay.
    std::function<void()> between;
};

// IdleFrames must name the frame before the one the delay resumes in, however the clock's step changed
// since it last answered: whatever it remembered of an earlier answer must not outlive a change.
TEST_F(WaitsTest, ADelaysIdleFramesStayExactWhenTheClocksStepChangesBetweenAnswers) {
    auto& scheduler = FrameScheduler::Instance();
    // The default bound lies far above the roughly 90 frames that a 1.5 s delay takes at scale 1,
    // so the answer comes from the delay and not from the bound.
    const auto ask = [&](int maxFrames = 1000) { return scheduler.IdleFrames(maxFrames, Time::kHeadlessFrameSeconds); };
    const ForecastCase cases[] = {
        {"frames run, asking each time", TimeKind::Scaled,
         [&] {
             for (int i = 0; i < 10; ++i) {
                 StepFrame();
                 ask();
             }
         }},
        {"frames skipped", TimeKind::Scaled, [&] { Time::BeginFrames(20, Time::kHeadlessFrameSeconds); }},
        {"a short bound, then frames", TimeKind::Scaled,
         [&] {
             // An answer cut off by its bound says only that the delay is at least that far away.
             // If the 5 were remembered as the delay's own frame, the later answers would be too
             // small.
             EXPECT_EQ(ask(5), 5);
             StepFrames(2);
             EXPECT_EQ(ask(3), 3);
         }},
        {"scale raised", TimeKind::Scaled, [&] { Time::SetTimeScale(2.0f); }},
        {"scale raised for three frames and back", TimeKind::Scaled,
         [&] {
             Time::SetTimeScale(2.0f);
             ask();
             StepFrames(3);
             Time::SetTimeScale(1.0f);
         }},
        {"three frames at double scale, then frames at the old one", TimeKind::Scaled,
         [&] {
             Time::SetTimeScale(2.0f);
             StepFrames(3);
             Time::SetTimeScale(1.0f);
             StepFrames(2);
         }},
        {"scale changed and back between frames", TimeKind::Scaled,
         [&] {
             Time::SetTimeScale(0.5f);
             ask();
             Time::SetTimeScale(1.0f);
         }},
        {"longer frames", TimeKind::Scaled,
         [&] { Time::BeginFrames(4, 2.0f * Time::kHeadlessFrameSeconds); }},
        {"scale raised, unscaled delay", TimeKind::Unscaled, [&] { Time::SetTimeScale(3.0f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log_ log;
        Probe("delay", Delay(1.5f, c.time), log).Forget();
        const int first = ask();
        // Makes sure that the delay starts far off, and that the case before left nothing behind:
        // at a leftover scale of 2 the answer would be about 44.
        EXPECT_GT(first, 60);
        c.between();
        const int idle = ask();
        // The forecast is checked from both sides. The delay must still be parked after exactly
        // idle frames, so the answer is not too large, and must resume in the very next one, so it
        // is not too small.
        for (int i = 0; i < idle; ++i) StepFrame();
        EXPECT_TRUE(log.empty()) << "still parked through the frames called idle";
        StepFrame();
        EXPECT_EQ(log.size(), 1u) << "resumed in the frame after them";
        // Clears the scheduler before this round's log goes out of scope, since a probe still
        // parked after a failed check holds a reference to it. Resetting Time also undoes the
        // scale that some cases leave changed.
        scheduler.Reset();
        Time::Reset();
    }
}

// The frame a parked Delay names must be the one it resumes in, also where its duration ends exactly on a
// frame's sum, far ahead of the bound, or after the clock ran at another scale.
TEST_F(WaitsTest, ADelaysIdleFramesNameTheFrameItResumesIn) {
    auto& scheduler = FrameScheduler::Instance();
    struct Case {
        float seconds;
        float scaleBefore;  // the scale of the ten frames run before the delay starts
        TimeKind time;
    };
    // At 1/60 s a frame, the first delay ends in the very next frame and must give 0 idle frames,
    // and 0.5 s should give 29. The 40 s delay needs about 2400 frames, which stays under the
    // bound of 3600 used below, so that bound cannot hide a wrong answer.
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, TimeKind::Scaled}, {0.5f, 1.0f, TimeKind::Scaled},
        {1.0f, 1.0f, TimeKind::Scaled},         {25.0f / 60.0f, 1.0f, TimeKind::Scaled},
        {0.1f, 0.3f, TimeKind::Scaled},         {40.0f, 1.0f, TimeKind::Scaled},
        {0.75f, 2.0f, TimeKind::Scaled},        {0.75f, 0.5f, TimeKind::Unscaled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s after scale " << c.scaleBefore);
        // Ten frames at this scale give the clock a past, so the delay starts from a nonzero sum.
        // With a scale other than 1, that sum is no longer the frame count times the frame length.
        // The scale is back at 1 before the delay begins.
        Time::SetTimeScale(c.scaleBefore);
        StepFrames(10);
        Time::SetTimeScale(1.0f);
        Log_ log;
        Probe("delay", Delay(c.seconds, c.time), log).Forget();
        const int idle = scheduler.IdleFrames(3600, Time::kHeadlessFrameSeconds);
        for (int i = 0; i < idle; ++i) StepFrame();
        EXPECT_TRUE(log.empty()) << "resumed in one of the " << idle << " frames called idle";
        StepFrame();
        EXPECT_EQ(log.size(), 1u) << "not resumed in the frame after them";
        scheduler.Reset();
        Time::Reset();
    }
}

TEST_F(WaitsTest, PredicatesKeepTheirCapturesSmallOrLarge) {
    auto flag = std::make_shared<bool>(false);
    std::string name(40, 'n');
    // Its shared pointer and 100 bytes of padding make it much bigger than the lambda below, so
    // that a predicate store which treats small and large callables differently is tested both
    // ways.
    struct Large {
        std::shared_ptr<bool> flag;
        char padding[100];
        bool operator()() const { return *flag; }
    };
    Log_ log;
    // The lambda captures nothing and gets all it needs as parameters. A coroutine's parameters
    // are kept in its frame, but captures would stay in the closure, a temporary that is gone
    // after this statement while the coroutine is still parked. The other coroutine lambdas here
    // follow the same rule.
    auto small = [](FrameWait wait, Log_& log) -> Task<> {
        co_await std::move(wait);
        log.push_back("small");
    }(WaitUntil([flag, name] { return *flag && name.size() == 40; }), log);
    FrameWait copied = WaitUntil(Large{flag, {}});
    FrameWait kept = copied;  // a copy tests its own predicate
    auto large = [](FrameWait wait, Log_& log) -> Task<> {
        co_await std::move(wait);
        log.push_back("large");
    }(std::move(kept), log);
    StepFrames(2);
    EXPECT_TRUE(log.empty());
    *flag = true;
    StepFrame();
    EXPECT_EQ(log, (Log_{"small", "large"}));
    // The copy that was awaited has been moved away and used up, yet this one can still be called.
    // It gives true because all the copies share the one flag.
    EXPECT_TRUE(copied.predicate());
}

// A named wait is awaited as a copy (its predicate's own state starts afresh each time, and the wait
// is left as made); a temporary is awaited in place.
TEST_F(WaitsTest, ANamedWaitStartsAfreshAtEachAwaitAndStaysAsMade) {
    // Counts its own calls, so the frame in which a wait ends shows whether the count started from
    // zero.
    struct ThirdTest {
        int tests = 0;
        bool operator()() { return ++tests >= 3; }
    };
    FrameWait named = WaitUntil(ThirdTest{});
    const FrameWait constant = WaitUntil(ThirdTest{});
    Log_ log;
    auto task = [](FrameWait& named, const FrameWait& constant, Log_& log) -> Task<> {
        co_await named;
        log.push_back("first " + Where());
        co_await named;
        log.push_back("second " + Where());
        co_await constant;
        log.push_back("constant " + Where());
        co_await WaitUntil(ThirdTest{});
        log.push_back("temporary " + Where());
    }(named, constant, log);
    // Each await tests once as it begins and then once per Update, so the third test comes two
    // frames later: tests before frame 1, in f1 and in f2 give "first f2". The next wait begins in
    // f2 and ends in f4, and so on up to f8. Had the awaits shared one count, "second" would come
    // in f2 too.
    StepFrames(8);
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(log, (Log_{"first f2 Update", "second f4 Update", "constant f6 Update", "temporary f8 Update"}));
    // Untouched by the awaits: its own predicate holds at its own third test.
    EXPECT_FALSE(named.predicate());
    EXPECT_FALSE(named.predicate());
    EXPECT_TRUE(named.predicate());
}

TEST_F(WaitsTest, NegativeOrMissingArgumentsThrowAtTheCall) {
    EXPECT_THROW((void)DelayFrame(-1), ArgumentOutOfRangeError);
    EXPECT_THROW((void)Delay(-0.001f), ArgumentOutOfRangeError);
    // NaN compares false with everything, so a bare check for less than zero would let it through.
    EXPECT_THROW((void)Delay(std::numeric_limits<float>::quiet_NaN()), ArgumentOutOfRangeError);
    EXPECT_THROW((void)Yield(static_cast<FramePhase>(7)), ArgumentOutOfRangeError);
    EXPECT_THROW((void)WaitUntil(nullptr), ArgumentError);
    // An empty std::function can be constructed and passed around but throws when called.
    // Rejecting it here puts the error at the call that made the wait, not in a later frame.
    EXPECT_THROW((void)WaitWhile(std::function<bool()>{}), ArgumentError);

    // Inside a task the error faults it like any other exception.
    auto task = [](int frames) -> Task<> { co_await DelayFrame(frames); }(-3);
    EXPECT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_THROW(task.Result(), ArgumentOutOfRangeError);
}

TEST_F(WaitsTest, APredicateThatThrowsFaultsTheWaitingTask) {
    int calls = 0;
    // Captures calls by reference, so the copies made on the way into the wait all count in the
    // same variable. Call 1 is the test at the co_await, call 2 comes in the first frame and call
    // 3, which throws, in the second.
    auto predicate = [&]() -> bool {
        if (++calls == 3) throw std::runtime_error("predicate broke");
        return false;
    };
    auto task = [](std::function<bool()> p) -> Task<> { co_await WaitUntil(std::move(p)); }(predicate);
    StepFrame();
    EXPECT_EQ(task.Status(), TaskStatus::Pending);
    StepFrame();
    ASSERT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_EQ(calls, 3);
    try {
        task.Result();
        FAIL() << "expected the predicate's exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "predicate broke");
    }

    // Here the very first test throws, inside the co_await, so the task is already faulted when
    // the call returns and no frame is needed.
    auto atOnce = [](std::function<bool()> p) -> Task<> {
        co_await WaitWhile(std::move(p));
    }([]() -> bool { throw std::runtime_error("at once"); });
    EXPECT_EQ(atOnce.Status(), TaskStatus::Faulted);
    EXPECT_THROW(atOnce.Result(), std::runtime_error);
}

struct WaitCase {
    const char* name;
    // A factory and not a finished wait, because each round needs a wait bound to its own token.
    std::function<FrameWait(CancellationToken)> make;
};

// The users of this table cancel before they step a frame, so even the short Yield is still parked
// at that moment. The two predicates never let their waits end by themselves.
const WaitCase kCancellableWaits[] = {
    {"Yield", [](CancellationToken ct) { return Yield(FramePhase::LateUpdate, ct); }},
    {"NextFrame", [](CancellationToken ct) { return NextFrame(ct); }},
    {"DelayFrame", [](CancellationToken ct) { return DelayFrame(5, ct); }},
    {"Delay", [](CancellationToken ct) { return Delay(1.0f, TimeKind::Unscaled, ct); }},
    {"WaitUntil", [](CancellationToken ct) { return WaitUntil([] { return false; }, ct); }},
    {"WaitWhile",
     [](CancellationToken ct) { return WaitWhile([] { return true; }, FramePhase::EndOfFrame, ct); }},
};

Task<> WaitAndRecord(FrameWait wait, Log_& log, std::optional<CancellationToken>& fired) {
    // Declared outside the try block, so it is destroyed only after the handler has rethrown. The
    // order "canceled", "unwound" shows that the frame was unwound as by any exception.
    Guard guard([&log] { log.push_back("unwound"); });
    try {
        co_await std::move(wait);
        log.push_back("resumed");
    } catch (const OperationCanceledError& e) {
        // Keeps the token carried by the error, so the caller can check which source the
        // cancellation is attributed to.
        fired = e.Token();
        log.push_back("canceled");
        throw;
    }
}

enum class CancelMode { Direct, ThroughLinkedSource, AlreadyCanceled };

// A predicate runs code: it may end its own wait (and frame) or park another wait in its phase while the
// scheduler tests it, here as the only wait parked there.
TEST_F(WaitsTest, APredicateMayEndItsOwnWaitOrParkAnotherWhileItIsTested) {
    Log_ log;
    std::optional<CancellationToken> fired;
    CancellationTokenSource source;
    int calls = 0;
    // The first call is the test at the co_await. In the second, Cancel runs the waiting coroutine
    // to its end before the predicate returns, so the true that follows refers to a wait that is
    // gone and must not resume it again.
    auto canceled = WaitAndRecord(WaitUntil(
                                      [&] {
                                          if (++calls == 1) return false;
                                          source.Cancel();  // resumes and ends the frame inline
                                          return true;
                                      },
                                      source.Token()),
                                  log, fired);
    StepFrame();
    EXPECT_EQ(log, (Log_{"canceled", "unwound"}));
    EXPECT_EQ(canceled.Status(), TaskStatus::Canceled);
    EXPECT_EQ(calls, 2);

    log.clear();
    int tests = 0;
    Task<> second;
    auto first = Probe("first", WaitUntil([&] {
                           // Parks a new wait in Update while Update's waits are being tested. The
                           // first test ran when the wait began, so tests reaches 2 in frame 2 and
                           // the new wait comes due in frame 3.
                           if (++tests == 2) second = Probe("second", Yield(), log);
                           return tests >= 2;
                       }),
                       log);
    StepFrame();
    EXPECT_EQ(log, (Log_{"first f2 Update"})) << "a wait parked during the run waits for the next one";
    StepFrame();
    EXPECT_EQ(log, (Log_{"first f2 Update", "second f3 Update"}));
}

TEST_F(WaitsTest, CancellingAnyWaitResumesItsFrameInlineAndSilently) {
    for (const auto& waitCase : kCancellableWaits) {
        for (auto mode : {CancelMode::Direct, CancelMode::ThroughLinkedSource, CancelMode::AlreadyCanceled}) {
            SCOPED_TRACE(std::string(waitCase.name) + " mode " + std::to_string(static_cast<int>(mode)));
            CancellationTokenSource parent;
            auto source =
                mode == CancelMode::ThroughLinkedSource
                    ? CancellationTokenSource::CreateLinked({CancellationToken::None(), parent.Token()})
                    : CancellationTokenSource();
            if (mode == CancelMode::AlreadyCanceled) source.Cancel();
            Log_ log;
            std::optional<CancellationToken> fired;
            auto task = WaitAndRecord(waitCase.make(source.Token()), log, fired);
            if (mode != CancelMode::AlreadyCanceled) {
                EXPECT_TRUE(log.empty());
                (mode == CancelMode::Direct ? source : parent).Cancel();
            }
            // Checked before any frame is stepped: Cancel has already run the handler and the
            // unwinding by the time it returns. With a token canceled beforehand, the same happens
            // within the call that starts the task.
            EXPECT_EQ(log, (Log_{"canceled", "unwound"}));
            EXPECT_EQ(task.Status(), TaskStatus::Canceled);
            EXPECT_TRUE(fired && *fired == source.Token());
            // A wait left parked by mistake would resume its coroutine a second time in these
            // frames and add a line.
            StepFrames(2);
            EXPECT_EQ(log.size(), 2u);
        }
    }
    EXPECT_TRUE(LoggedExceptions().empty());
}

// The wait itself is never handed the owner. Taking the scope as a parameter is what ties this
// coroutine to it, so that ending the scope cancels a wait which holds an unrelated token.
Task<> WaitQuietly(TaskScope& owner, FrameWait wait, Log_& log) {
    try {
        // The wrapper turns a cancellation by the wait's own token into a normal return. The end
        // of the owner still throws, so code after the wait does not run on behalf of an owner
        // that has ended.
        co_await EndQuietlyOnCancel(std::move(wait));
        log.push_back(owner.DestroyToken().IsCancellationRequested() ? "resumed after destroy" : "resumed");
    } catch (const OperationCanceledError& e) {
        log.push_back(e.Token() == owner.DestroyToken() ? "canceled by its owner" : "canceled");
        throw;
    }
}

enum class QuietEnd { OwnToken, OwnTokenAlreadyCanceled, Owner, OwnTokenIsTheOwners };

TEST_F(WaitsTest, AQuietWaitEndsWithoutAnErrorOnlyByItsOwnToken) {
    struct Expect {
        QuietEnd end;
        Log_ log;
        TaskStatus status;
    };
    const Expect expects[] = {
        {QuietEnd::OwnToken, {"resumed"}, TaskStatus::Succeeded},
        {QuietEnd::OwnTokenAlreadyCanceled, {"resumed"}, TaskStatus::Succeeded},
        {QuietEnd::Owner, {"canceled by its owner"}, TaskStatus::Canceled},
        // The owner's end wins even when it is the very token the wait was given.
        {QuietEnd::OwnTokenIsTheOwners, {"canceled by its owner"}, TaskStatus::Canceled},
    };
    for (const auto& waitCase : kCancellableWaits) {
        for (const auto& expect : expects) {
            SCOPED_TRACE(std::string(waitCase.name) + " end " + std::to_string(static_cast<int>(expect.end)));
            TaskScope owner;
            CancellationTokenSource source;
            if (expect.end == QuietEnd::OwnTokenAlreadyCanceled) source.Cancel();
            const CancellationToken token =
                expect.end == QuietEnd::OwnTokenIsTheOwners ? owner.DestroyToken() : source.Token();
            Log_ log;
            auto task = WaitQuietly(owner, waitCase.make(token), log);
            if (expect.end == QuietEnd::OwnToken) source.Cancel();
            if (expect.end == QuietEnd::Owner || expect.end == QuietEnd::OwnTokenIsTheOwners) owner.End();
            EXPECT_EQ(log, expect.log);
            EXPECT_EQ(task.Status(), expect.status);
            // For the cases that ended by their own token this is the owner's first end, and it
            // must not touch a finished task. The frames after it would show a second resume.
            owner.End();
            StepFrames(2);
            EXPECT_EQ(log, expect.log);
        }
    }
    EXPECT_TRUE(LoggedExceptions().empty());
}

TEST_F(WaitsTest, AWaitThatResumedIgnoresALaterCancel) {
    CancellationTokenSource source;
    Log_ log;
    auto task = [](CancellationToken ct, Log_& log) -> Task<> {
        // This wait is over once it has resumed, and its tie to the token ends with it. The cancel
        // that comes later finds nothing to stop, and the second Yield was given no token.
        co_await Yield(ct);
        log.push_back("first");
        co_await Yield();  // no longer observes ct
        log.push_back("second");
    }(source.Token(), log);
    StepFrame();
    source.Cancel();
    StepFrame();
    EXPECT_EQ(log, (Log_{"first", "second"}));
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
}

TEST_F(WaitsTest, ResetResumesParkedFramesWithTheAbandonedErrorAndTheFramesAwaitingThem) {
    Log_ log;
    auto inner = [](Log_& log) -> Task<int> {
        Guard guard([&log] { log.push_back("inner locals"); });
        // C++ does not allow co_await inside a catch handler, so the handler only sets this flag
        // and the second wait starts after it.
        bool abandoned = false;
        try {
            co_await Delay(10.0f);
            log.push_back("inner resumed");
        } catch (const TaskAbandonedError&) {
            log.push_back("inner handler");
            abandoned = true;
        }
        // A wait begun while the scheduler resets fails at once.
        if (abandoned) co_await NextFrame();
        log.push_back("inner waited again");
        co_return 1;
    };
    auto outer = [](Task<int> child, Log_& log) -> Task<> {
        Guard guard([&log] { log.push_back("outer locals"); });
        co_await child;
        log.push_back("outer resumed");
    }(inner(log), log);
    auto other = [](Log_& log) -> Task<> {
        co_await Delay(10.0f, TimeKind::Scaled, FramePhase::EndOfFrame);
        log.push_back("other resumed");
    }(log);
    auto all = WhenAll(outer, other);
    StepFrame();
    // Resumes the parked delays with the abandoned error. The inner coroutine handles it, fails
    // again at its next wait and ends, which in turn ends the outer one awaiting it, all before
    // Reset returns.
    FrameScheduler::Instance().Reset();
    EXPECT_EQ(log, (Log_{"inner handler", "inner locals", "outer locals"}));
    EXPECT_EQ(outer.Status(), TaskStatus::Canceled);
    EXPECT_EQ(other.Status(), TaskStatus::Canceled);
    EXPECT_EQ(all.Status(), TaskStatus::Canceled);
    // Only the two delays were parked in the scheduler. The outer task and the WhenAll wait on
    // other tasks and are not counted, nor is the wait that was refused during the reset.
    EXPECT_EQ(m_log.Lines(LogLevel::Warning), (Log_{"FrameScheduler::Reset abandoned 2 waiting frames."}));
    StepFrames(2);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_TRUE(LoggedExceptions().empty());

    // The scheduler works on afterwards; a reset with nothing waiting says nothing.
    auto later = [](Log_& log) -> Task<> {
        co_await NextFrame();
        log.push_back("later resumed");
    }(log);
    StepFrames(2);
    EXPECT_EQ(log.back(), "later resumed");
    FrameScheduler::Instance().Reset();
    EXPECT_EQ(m_log.Lines(LogLevel::Warning).size(), 1u);
}

TEST_F(WaitsTest, RunPhaseReportsItselfRunningAndRefusesToNest) {
    bool sawRunning = false;
    std::optional<std::string> nested;
    auto connection = FrameScheduler::Instance().AfterWaits(FramePhase::LateUpdate).Connect([&] {
        sawRunning = FrameScheduler::Instance().IsRunning(FramePhase::LateUpdate) &&
                     !FrameScheduler::Instance().IsRunning(FramePhase::Update);
        try {
            // The nested call is caught inside the listener, so the error does not leave the outer
            // run, which goes on to finish and clear its running state.
            FrameScheduler::Instance().RunPhase(FramePhase::LateUpdate);
        } catch (const InvalidOperationError& e) {
            nested = e.what();
        }
    });
    StepFrame();
    EXPECT_TRUE(sawRunning);
    EXPECT_TRUE(nested.has_value());
    EXPECT_FALSE(FrameScheduler::Instance().IsRunning(FramePhase::LateUpdate));
}

// A listener connected with a probe: called after each run of its phase, idle by its probe alone, and
// gone whole (call and probe) when its connection goes, even from inside its own call.
TEST_F(WaitsTest, AProbedAfterWaitsListenerIsIdleByItsProbeAndLeavesWhole) {
    auto& scheduler = FrameScheduler::Instance();
    int calls = 0;
    int idle = 5;
    Connection connection = scheduler.ConnectAfterWaits(FramePhase::LateUpdate, [&] { ++calls; }, [&] { return idle; });
    // The answer is the smallest number that a probe gives, capped by the bound: 5 here, and 3
    // further down where probes of 7 and 3 are connected together. With no probe left it is the
    // bound itself, 100.
    EXPECT_EQ(scheduler.IdleFrames(100, Time::kHeadlessFrameSeconds), 5);
    idle = 0;
    EXPECT_EQ(scheduler.IdleFrames(100, Time::kHeadlessFrameSeconds), 0);
    StepFrames(2);
    EXPECT_EQ(calls, 2);
    connection.Dispose();
    EXPECT_EQ(scheduler.IdleFrames(100, Time::kHeadlessFrameSeconds), 100) << "its probe went with it";
    StepFrame();
    EXPECT_EQ(calls, 2);

    // Declared before it is assigned because the listener captures it by reference and disposes it
    // from within its own call.
    Connection self;
    Connection other = scheduler.ConnectAfterWaits(FramePhase::Update, [&] { ++calls; }, [] { return 7; });
    self = scheduler.ConnectAfterWaits(FramePhase::Update, [&] { ++calls; self.Dispose(); }, [] { return 3; });
    EXPECT_EQ(scheduler.IdleFrames(100, Time::kHeadlessFrameSeconds), 3);
    StepFrames(2);
    EXPECT_EQ(calls, 2 + 2 + 1) << "the other twice, the self-disposing one once";
    EXPECT_FALSE(self.IsConnected());
    EXPECT_EQ(scheduler.IdleFrames(100, Time::kHeadlessFrameSeconds), 7);
}

// The frame loop passes a phase by on PhaseBusy alone, so it must see every parked wait and listener,
// and nothing once the last listener has left, even from inside its own run.
TEST_F(WaitsTest, PhaseBusyTellsWhichPhasesHaveAnythingToRun) {
    auto& scheduler = FrameScheduler::Instance();
    // Gives one digit per phase in the order Update, LateUpdate, PostLateUpdate, EndOfFrame, so
    // "0101" means that LateUpdate and EndOfFrame have something to run.
    const auto busy = [&] {
        std::string phases;
        for (auto phase : {FramePhase::Update, FramePhase::LateUpdate, FramePhase::PostLateUpdate,
                           FramePhase::EndOfFrame})
            phases += scheduler.PhaseBusy(phase) ? '1' : '0';
        return phases;
    };
    Log_ log;
    EXPECT_EQ(busy(), "0000");
    Probe("late", NextFrame(FramePhase::LateUpdate), log).Forget();
    Connection self;
    self = scheduler.AfterWaits(FramePhase::EndOfFrame).Connect([&] { self.Dispose(); });
    EXPECT_EQ(busy(), "0101");
    StepFrame();
    EXPECT_EQ(log, (Log_{"late f1 LateUpdate"}));
    EXPECT_EQ(busy(), "0000") << "the listener that left in its own run left no slot behind";
    EXPECT_EQ(scheduler.IdleFrames(100, Time::kHeadlessFrameSeconds), 100);
}

// Listeners connected directly and through ConnectAfterWaits share one order; one connected while
// they run waits for the next run; any listener without a probe keeps the frames busy.
TEST_F(WaitsTest, AfterWaitsListenersRunInConnectionOrderHoweverTheyConnected) {
    auto& scheduler = FrameScheduler::Instance();
    std::vector<std::string> log;
    Connection late;
    // A move-only capture: the listener is kept as it is, never copied.
    Connection a = scheduler.AfterWaits(FramePhase::Update).Connect([&, tag = std::make_unique<std::string>("a")] {
        log.push_back(*tag);
        // The check keeps a second run from connecting it again. Connected during frame 1's run,
        // it is first called in frame 2, after "c".
        if (!late.IsConnected()) late = scheduler.AfterWaits(FramePhase::Update).Connect([&] { log.push_back("late"); });
    });
    Connection b = scheduler.ConnectAfterWaits(FramePhase::Update, [&] { log.push_back("b"); }, [] { return 4; });
    Connection c = scheduler.ConnectAfterWaits(FramePhase::Update, [&] { log.push_back("c"); }, nullptr);
    StepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    StepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a", "b", "c", "late"}));

    // A listener without a probe counts as due every frame and forces the answer to 0, whatever
    // b's probe says. That holds for a, for c with its null probe and for late, so the 4 shows
    // only after all three have gone.
    EXPECT_EQ(scheduler.IdleFrames(100, Time::kHeadlessFrameSeconds), 0);
    a.Dispose();
    c.Dispose();
    EXPECT_EQ(scheduler.IdleFrames(100, Time::kHeadlessFrameSeconds), 0) << "late has no probe";
    late.Dispose();
    EXPECT_EQ(scheduler.IdleFrames(100, Time::kHeadlessFrameSeconds), 4);
    EXPECT_EQ(scheduler.AfterWaits(FramePhase::Update).ListenerCount(), 1u);
}

}  // namespace
}  // namespace Zelt::Engine::Test
