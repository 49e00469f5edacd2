/*
 * Drives stream operators with hand-fed subjects and checks the values, completions and errors
 * that come out. A Recorder subscribes when it is built, so a test builds its recorders first,
 * then pushes values through the subject, then looks at what was recorded. Destroying a recorder
 * ends its subscription, which the Share tests use to lower the subscriber count. Besides output,
 * the tests check when an operator lets go of its source, through HasObservers or the counters of
 * a small counting source.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "RxTestSupport.h"
#include "engine/rx/Subject.h"
#include "engine/task/Lifetime.h"

namespace Zelt::Engine::Test {
namespace {

using Ints = std::vector<int>;

// Sends `values` then the completion through op, and records what comes out.
template <class Out>
Recorder<Out>* Feed(Subject<int>& subject, const Observable<Out>& op, const Ints& values,
                    std::unique_ptr<Recorder<Out>>& holder) {
    // The recorder has to exist before the first value is sent, because the subject passes values
    // only to observers it has at that moment.
    holder = std::make_unique<Recorder<Out>>(op);
    for (int v : values) subject.OnNext(v);
    subject.OnCompleted();
    // The returned pointer is borrowed: the caller's holder owns the recorder, so the pointer is
    // good only while the holder keeps it.
    return holder.get();
}

struct FilterCase {
    const char* name;
    std::function<Observable<int>(Observable<int>)> apply;
    Ints input;
    Ints output;
};

TEST(OperatorTest, FilteringOperatorsPassTheRightValues) {
    // In the SkipWhile row the 3 opens the gate, so the later 1 passes although it is below 3.
    // DistinctUntilChanged compares with the previous value only, so the last 1 comes through
    // again, while Distinct remembers all it has sent. In the Chain row Skip drops 9, Where drops
    // -1, and Take ends after 2 and 3, so 4 never arrives.
    const std::vector<FilterCase> cases = {
        {"Where", [](auto o) { return o.Where([](int v) { return v % 2 == 1; }); }, {1, 2, 3, 4}, {1, 3}},
        {"Select", [](auto o) { return o.Select([](int v) { return v * 10; }); }, {1, 2}, {10, 20}},
        {"Take", [](auto o) { return o.Take(2); }, {5, 6, 7}, {5, 6}},
        {"Skip", [](auto o) { return o.Skip(2); }, {5, 6, 7, 8}, {7, 8}},
        {"SkipWhile",
         [](auto o) { return o.SkipWhile([](int v) { return v < 3; }); },
         {1, 2, 3, 1, 4},
         {3, 1, 4}},
        {"DistinctUntilChanged", [](auto o) { return o.DistinctUntilChanged(); }, {1, 1, 2, 2, 1}, {1, 2, 1}},
        {"Distinct", [](auto o) { return o.Distinct(); }, {1, 2, 1, 3, 2}, {1, 2, 3}},
        {"First", [](auto o) { return o.First(); }, {4, 5}, {4}},
        {"Chain",
         [](auto o) { return o.Skip(1).Where([](int v) { return v > 0; }).Take(2); },
         {9, -1, 2, 3, 4},
         {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Subject<int> subject;
        std::unique_ptr<Recorder<int>> holder;
        auto* recorder = Feed(subject, c.apply(subject.AsObservable()), c.input, holder);
        EXPECT_EQ(recorder->values, c.output);
        // Take and First complete before Feed sends the source's completion, so a count of exactly
        // one also shows that the later completion is not passed on a second time.
        EXPECT_EQ(recorder->completions, 1);
        EXPECT_FALSE(recorder->error);
    }
}

// Once a stage has what it needs it ends the stream and lets go of its source.
TEST(OperatorTest, TakeAndFirstReleaseTheSourceWhenDone) {
    Subject<int> subject;
    Recorder<int> take(subject.AsObservable().Take(1));
    Recorder<int> first(subject.AsObservable().First());
    subject.OnNext(1);
    // One value is enough for both stages, and the source has not completed, so the observers can
    // only be gone because the stages dropped them.
    EXPECT_FALSE(subject.HasObservers());
    EXPECT_TRUE(take.Completed());
    EXPECT_TRUE(first.Completed());

    // Take(0) needs no value: it completes during the subscription itself and leaves no observer
    // behind.
    Recorder<int> none(subject.AsObservable().Take(0));
    EXPECT_TRUE(none.Completed());
    EXPECT_FALSE(subject.HasObservers());
    // The throw comes from the operator call, before anything subscribes.
    EXPECT_THROW((void)subject.AsObservable().Take(-1), ArgumentOutOfRangeError);
    EXPECT_THROW((void)subject.AsObservable().Skip(-1), ArgumentOutOfRangeError);
}

TEST(OperatorTest, FirstOfAnEmptyStreamFailsWithInvalidOperation) {
    Subject<int> subject;
    Recorder<int> first(subject.AsObservable().First());
    subject.OnCompleted();
    EXPECT_FALSE(first.Completed());
    // This must be an ASSERT, since rethrowing a null exception_ptr in the next statement is
    // undefined behaviour.
    ASSERT_TRUE(first.error);
    EXPECT_THROW(std::rethrow_exception(first.error), InvalidOperationError);
}

TEST(OperatorTest, SelectMayChangeTheTypeAndAsUnitDropsTheValue) {
    Subject<int> subject;
    Recorder<std::string> text(subject.AsObservable().Select([](int v) { return "#" + std::to_string(v); }));
    Recorder<Unit> units(subject.AsObservable().AsUnit());
    subject.OnNext(3);
    subject.OnNext(4);
    EXPECT_EQ(text.values, (std::vector<std::string>{"#3", "#4"}));
    EXPECT_EQ(units.values.size(), 2u);
}

// Has equality but no std::hash specialisation, so Distinct cannot put it in a hashed set and must
// fall back to comparing.
struct Card {
    int id;
    bool operator==(const Card&) const = default;
};

// A type without a hash is compared with ==.
TEST(OperatorTest, DistinctWorksWithoutAHash) {
    Subject<Card> subject;
    Recorder<Card> recorder(subject.AsObservable().Distinct());
    for (int id : {1, 2, 1, 3, 3}) subject.OnNext(Card{id});
    // The ids 1, 2, 1, 3, 3 reduce to 1, 2, 3. The size is asserted so that index 2 is valid
    // below.
    ASSERT_EQ(recorder.values.size(), 3u);
    EXPECT_EQ(recorder.values[2].id, 3);
}

TEST(OperatorTest, PairwiseSendsEachValueWithTheOneBefore) {
    Subject<int> subject;
    Recorder<Pair<int>> recorder(subject.AsObservable().Pairwise());
    for (int v : {1, 2, 3}) subject.OnNext(v);
    // Three values give two pairs: the first value has nothing before it and sends nothing by
    // itself.
    EXPECT_EQ(recorder.values, (std::vector<Pair<int>>{{1, 2}, {2, 3}}));
}

TEST(OperatorTest, BufferSendsFullGroupsAndThePartialOneAtCompletion) {
    Subject<int> subject;
    Recorder<Ints> recorder(subject.AsObservable().Buffer(2));
    for (int v : {1, 2, 3, 4, 5}) subject.OnNext(v);
    // The 5 is held back here, as its group has one of two places filled; only the completion
    // flushes it.
    EXPECT_EQ(recorder.values, (std::vector<Ints>{{1, 2}, {3, 4}}));
    subject.OnCompleted();
    EXPECT_EQ(recorder.values, (std::vector<Ints>{{1, 2}, {3, 4}, {5}}));
    EXPECT_EQ(recorder.completions, 1);

    // An error, unlike a completion, discards the partial group: the 1 waiting in a group of three
    // is never sent.
    Subject<int> failing;
    Recorder<Ints> dropped(failing.AsObservable().Buffer(3));
    failing.OnNext(1);
    failing.OnError(std::make_exception_ptr(std::runtime_error("lost")));
    EXPECT_TRUE(dropped.values.empty());
    EXPECT_EQ(ErrorText(dropped.error), "lost");
    EXPECT_THROW((void)failing.AsObservable().Buffer(0), ArgumentOutOfRangeError);
}

TEST(OperatorTest, MergeInterleavesAndEndsAfterEverySourceOrAtTheFirstError) {
    Subject<int> a;
    Subject<int> b;
    Recorder<int> merged(a.AsObservable().Merge(b));
    a.OnNext(1);
    b.OnNext(2);
    a.OnCompleted();
    // With a ended and b still open, the merged stream stays open and passes the 3.
    b.OnNext(3);
    EXPECT_FALSE(merged.Completed());
    b.OnCompleted();
    EXPECT_EQ(merged.values, (Ints{1, 2, 3}));
    EXPECT_EQ(merged.completions, 1);

    Subject<int> c;
    Subject<int> d;
    Recorder<int> failed(Observable<int>::Merge({c, d}));
    c.OnError(std::make_exception_ptr(std::runtime_error("c failed")));
    EXPECT_EQ(ErrorText(failed.error), "c failed");
    // The error of c ends the merge, which also drops its subscription to d although d is still
    // live.
    EXPECT_FALSE(d.HasObservers());

    // With no sources there is nothing to wait for, so the merge completes on subscription.
    Recorder<int> none(Observable<int>::Merge(std::vector<Observable<int>>{}));
    EXPECT_TRUE(none.Completed());
}

TEST(OperatorTest, TakeUntilCompletesWhenTheTokenIsCancelledOrTheOwnerEnds) {
    Subject<int> subject;
    CancellationTokenSource source;
    TaskScope owner;
    Recorder<int> byToken(subject.AsObservable().TakeUntil(source.Token()));
    Recorder<int> byOwner(subject.AsObservable().TakeUntil(owner));
    subject.OnNext(1);
    // Cancelling the token ends byToken alone, so 2 reaches only byOwner. Once the owner ends,
    // nobody is left to receive 3.
    source.Cancel();
    subject.OnNext(2);
    owner.End();
    subject.OnNext(3);

    EXPECT_EQ(byToken.values, (Ints{1}));
    EXPECT_EQ(byToken.completions, 1);
    EXPECT_EQ(byOwner.values, (Ints{1, 2}));
    EXPECT_EQ(byOwner.completions, 1);
    EXPECT_FALSE(subject.HasObservers());

    // An owner that has already ended completes the stream on subscription, without waiting for a
    // value.
    Recorder<int> late(subject.AsObservable().TakeUntil(owner));
    EXPECT_TRUE(late.Completed());
    EXPECT_FALSE(subject.HasObservers());
}

// Counts the subscriptions and disposals that reach a source.
struct CountedSource {
    Subject<int> subject;
    int subscribed = 0;
    int disposed = 0;
    Observable<int> Get() {
        // The lambdas capture this, so the struct must stay in place and outlive the observables
        // and subscriptions made from it.
        return Observable<int>::Create([this](Observer<int> observer) {
            ++subscribed;
            // The shared pointer lets the dispose lambda be copied while all copies refer to the
            // same subscription, and keeps that subscription alive until it is disposed.
            auto inner = std::make_shared<Subscription>(subject.Subscribe(
                [observer](int v) { observer.OnNext(v); }, {}, [observer] { observer.OnCompleted(); }));
            return Disposable::Create([this, inner] {
                ++disposed;
                inner->Dispose();
            });
        });
    }
};

TEST(OperatorTest, ShareHoldsOneUpstreamSubscriptionWhileAnySubscriberExists) {
    CountedSource source;
    auto shared = source.Get().Share();
    auto a = std::make_unique<Recorder<int>>(shared);
    auto b = std::make_unique<Recorder<int>>(shared);
    source.subject.OnNext(1);
    EXPECT_EQ(source.subscribed, 1);
    EXPECT_EQ(a->values, (Ints{1}));
    EXPECT_EQ(b->values, (Ints{1}));

    // Dropping a leaves b subscribed, so the upstream stays connected; only when b goes too is it
    // disposed.
    a.reset();
    EXPECT_EQ(source.disposed, 0);
    b.reset();
    EXPECT_EQ(source.disposed, 1);

    // The same shared stream can be used again: a new first subscriber connects upstream a second
    // time and sees 2, but not the 1 sent earlier.
    Recorder<int> c(shared);
    EXPECT_EQ(source.subscribed, 2);
    source.subject.OnNext(2);
    EXPECT_EQ(c.values, (Ints{2}));
}

TEST(OperatorTest, ShareEndsEverySubscriberAndReconnectsAfterTheEnd) {
    CountedSource source;
    auto shared = source.Get().Share();
    Recorder<int> a(shared);
    Recorder<int> b(shared);
    source.subject.OnCompleted();
    EXPECT_TRUE(a.Completed());
    EXPECT_TRUE(b.Completed());
    // Two subscribers ended, yet the upstream is disposed once, because they shared one
    // connection.
    EXPECT_EQ(source.disposed, 1);

    // The subject has ended, so a new connection ends at once as well.
    Recorder<int> c(shared);
    EXPECT_EQ(source.subscribed, 2);
    EXPECT_TRUE(c.Completed());
}

TEST(OperatorTest, BadArgumentsAreRefusedWhenTheOperatorIsMade) {
    Subject<int> subject;
    auto o = subject.AsObservable();
    EXPECT_THROW((void)o.Where(nullptr), ArgumentError);
    EXPECT_THROW((void)o.SkipWhile(nullptr), ArgumentError);
    // One valid source does not help: the default-constructed observable in the list makes the
    // whole call throw.
    EXPECT_THROW((void)Observable<int>::Merge({o, Observable<int>()}), ArgumentError);
}

}  // namespace
}  // namespace Zelt::Engine::Test
