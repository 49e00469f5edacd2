#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RxTestSupport.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"

namespace Zelt::Engine::Test {
namespace {

using Log = std::vector<std::string>;

TEST(SubjectTest, EmitsInSubscriptionOrder) {
    Subject<int> subject;
    Log log;
    auto a = subject.Subscribe([&](int v) { log.push_back("a" + std::to_string(v)); });
    auto b = subject.Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });
    auto c = subject.Subscribe([&](int v) { log.push_back("c" + std::to_string(v)); });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(log, (Log{"a1", "b1", "c1", "a2", "b2", "c2"}));
}

TEST(SubjectTest, AnObserverDisposedDuringEmissionAndNotYetReachedIsSkipped) {
    Subject<int> subject;
    Log log;
    Subscription b;
    auto a = subject.Subscribe([&](int v) {
        log.push_back("a" + std::to_string(v));
        b.Dispose();
    });
    b = subject.Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });
    auto c = subject.Subscribe([&](int v) { log.push_back("c" + std::to_string(v)); });
    subject.OnNext(1);
    EXPECT_EQ(log, (Log{"a1", "c1"}));
}

// Removals in any order keep the others in subscription order and release each observer at once.
TEST(SubjectTest, RemovingObserversInAnyOrderKeepsTheRestInOrderAndReleasesAtOnce) {
    Subject<int> subject;
    std::vector<int> seen;
    auto alive = std::make_shared<int>(0);
    std::vector<Subscription> subscriptions;
    for (int i = 0; i < 200; ++i)
        subscriptions.push_back(subject.Subscribe([&seen, i, keep = alive](int) { seen.push_back(i); }));
    // Every third one stays; of the rest, one in two go front first, the others back first.
    std::vector<int> expected;
    for (int i = 0; i < 200; i += 3) expected.push_back(i);
    for (int i = 1; i < 200; i += 3) subscriptions[i].Dispose();
    for (int i = 197; i > 0; i -= 3) subscriptions[i].Dispose();
    EXPECT_EQ(alive.use_count(), 1 + static_cast<long>(expected.size()));
    subject.OnNext(0);
    EXPECT_EQ(seen, expected);
    // Removed during an emission: skipped, and gone once it is over.
    seen.clear();
    auto last = subject.Subscribe([&](int) {
        seen.push_back(-1);
        for (auto& s : subscriptions) s.Dispose();
    });
    subject.OnNext(0);
    subject.OnNext(0);
    EXPECT_EQ(seen.size(), expected.size() + 2);
    EXPECT_EQ(alive.use_count(), 1);
}

// A teardown disposes every subscription; front first must not cost more than back first (each
// removal once shifted every entry behind it, so 50000 cost seconds).
TEST(SubjectTest, DisposingEverySubscriptionIsLinearInEitherOrder) {
    constexpr int kCount = 50000;
    auto teardown = [](bool frontFirst) {
        Subject<int> subject;
        std::vector<Subscription> subscriptions;
        subscriptions.reserve(kCount);
        for (int i = 0; i < kCount; ++i) subscriptions.push_back(subject.Subscribe([](int) {}));
        const auto start = std::chrono::steady_clock::now();
        if (frontFirst) {
            for (auto& s : subscriptions) s.Dispose();
        } else {
            for (auto it = subscriptions.rbegin(); it != subscriptions.rend(); ++it) it->Dispose();
        }
        const auto spent = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(subject.HasObservers());
        return std::chrono::duration<double>(spent).count();
    };
    // The best of three of each, against a busy machine.
    double front = 1e9, back = 1e9;
    for (int round = 0; round < 3; ++round) {
        front = std::min(front, teardown(true));
        back = std::min(back, teardown(false));
    }
    EXPECT_LT(front, back * 10 + 0.02) << "front first " << front << " s, back first " << back << " s";
}

TEST(SubjectTest, AnObserverAddedDuringEmissionWaitsForTheNextOne) {
    Subject<int> subject;
    Log log;
    std::optional<Subscription> late;
    auto a = subject.Subscribe([&](int v) {
        log.push_back("a" + std::to_string(v));
        if (!late) late = subject.Subscribe([&](int w) { log.push_back("late" + std::to_string(w)); });
    });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(log, (Log{"a1", "a2", "late2"}));
}

TEST(SubjectTest, ReentrantEmissionsAndEndsDuringAnEmissionKeepTheSnapshot) {
    Subject<int> subject;
    std::vector<std::string> seen;
    Subscription b, c;
    auto a = subject.Subscribe([&](int v) {
        seen.push_back("a" + std::to_string(v));
        if (v == 1) {
            c.Dispose();
            subject.OnNext(2);  // nested: b sees it, c is gone
        }
        if (v == 3) subject.OnCompleted();  // b and the rest are not sent 3 after the end
    });
    b = subject.Subscribe([&](int v) { seen.push_back("b" + std::to_string(v)); },
                          {}, [&] { seen.push_back("b end"); });
    c = subject.Subscribe([&](int v) { seen.push_back("c" + std::to_string(v)); });
    subject.OnNext(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
    seen.clear();
    subject.OnNext(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"a3", "b end"}));
    EXPECT_FALSE(subject.HasObservers());
    EXPECT_TRUE(b.IsDisposed());
}

TEST(SubjectTest, ACallbackMayDestroyItsSubject) {
    auto subject = std::make_unique<Subject<int>>();
    int later = 0;
    auto first = subject->Subscribe([&](int) { subject.reset(); });
    auto second = subject->Subscribe([&](int) { ++later; });
    subject->OnNext(1);
    EXPECT_EQ(subject, nullptr);
    first.Dispose();
    second.Dispose();
}

// Whoever emits holds the observers' list to the end of the emission: a callback that destroys its
// source lets the observers after it run, directly subscribed or behind an operator, and every
// handle may be disposed once the source is gone. The callback makes another source at once, which
// would take the blocks of a list freed under the emission and so end it early.
template <class S>
Log DestroyedByItsFirstObserver(const std::function<std::unique_ptr<S>()>& make,
                                const std::function<void(S&)>& emitTwo) {
    Log log;
    auto source = make();
    std::unique_ptr<S> replacement;
    auto first = source->Subscribe([&](int v) {
        if (v == 2) {
            source.reset();
            replacement = make();
        }
        log.push_back("first" + std::to_string(v));
    });
    auto second = source->AsObservable().Where([](int) { return true; }).Subscribe([&](int v) {
        log.push_back("second" + std::to_string(v));
    });
    auto third = source->Subscribe([&](int v) { log.push_back("third" + std::to_string(v)); });
    emitTwo(*source);
    EXPECT_EQ(source, nullptr);
    first.Dispose();
    second.Dispose();
    third.Dispose();
    return log;
}

// A subject whose stream subscribers see through Share().
struct SharedSubject {
    Subject<int> subject;
    Observable<int> shared = subject.AsObservable().Share();
    Subscription Subscribe(Observable<int>::OnNextFn onNext) const { return shared.Subscribe(std::move(onNext)); }
    Observable<int> AsObservable() const { return shared; }
};

TEST(SubjectTest, ACallbackMayDestroyASourceOfAnyKindMidEmission) {
    const Log sent{"first2", "second2", "third2"};
    const Log replayedThenSent{"first1", "second1", "third1", "first2", "second2", "third2"};
    // A subject's list is made when first observed.
    const auto observed = [](auto source) {
        source->AsObservable();
        return source;
    };
    EXPECT_EQ(DestroyedByItsFirstObserver<Subject<int>>([&] { return observed(std::make_unique<Subject<int>>()); },
                                                        [](auto& s) { s.OnNext(2); }),
              sent);
    EXPECT_EQ(DestroyedByItsFirstObserver<SharedSubject>([&] { return observed(std::make_unique<SharedSubject>()); },
                                                         [](auto& s) { s.subject.OnNext(2); }),
              sent);
    EXPECT_EQ(DestroyedByItsFirstObserver<BehaviorSubject<int>>([] { return std::make_unique<BehaviorSubject<int>>(1); },
                                                                [](auto& s) { s.OnNext(2); }),
              replayedThenSent);
    EXPECT_EQ(DestroyedByItsFirstObserver<ReactiveProperty<int>>(
                  [] { return std::make_unique<ReactiveProperty<int>>(1); }, [](auto& s) { s.SetValue(2); }),
              replayedThenSent);
}

// An observer attached with SubscribeObserver stays until what it returned is disposed or the subject
// ends it: dropping that undisposed leaves it attached, and disposing it after the subject is gone
// does nothing.
TEST(SubjectTest, WhatSubscribeObserverReturnsMayBeDroppedOrOutliveItsSubject) {
    struct Named final : IObserver<int> {
        Log& log;
        std::string name;
        Named(Log& l, std::string n) : log(l), name(std::move(n)) {}
        void OnNext(const int& v) override { log.push_back(name + std::to_string(v)); }
        void OnError(std::exception_ptr) override { log.push_back(name + " failed"); }
        void OnCompleted() override { log.push_back(name + " completed"); }
    };
    auto subject = std::make_unique<Subject<int>>();
    Log log;
    const Observable<int> stream = subject->AsObservable();
    auto a = stream.SubscribeObserver(std::make_shared<Named>(log, "a"));
    auto dropped = stream.SubscribeObserver(std::make_shared<Named>(log, "b"));
    dropped.reset();
    auto c = stream.SubscribeObserver(std::make_shared<Named>(log, "c"));
    subject->OnNext(1);
    a->Dispose();
    subject->OnNext(2);
    subject->OnCompleted();
    EXPECT_EQ(log, (Log{"a1", "b1", "c1", "b2", "c2", "b completed", "c completed"}));
    subject.reset();
    c->Dispose();
    a->Dispose();
}

// A subscription reaches its subject's list without keeping it alive: however the list ends first,
// disposing the handle afterwards touches nothing of it (the sanitizer preset checks the memory).
TEST(SubjectTest, SubscriptionsOutliveTheirSubjectHoweverItEnds) {
    struct EndCase {
        const char* name;
        std::function<void(std::unique_ptr<Subject<int>>&)> end;
    };
    const EndCase cases[] = {
        {"destroyed", [](auto& subject) { subject.reset(); }},
        {"completed, then destroyed",
         [](auto& subject) {
             subject->OnCompleted();
             subject.reset();
         }},
        {"failed, then destroyed",
         [](auto& subject) {
             subject->OnError(std::make_exception_ptr(std::runtime_error("gone")));
             subject.reset();
         }},
        {"moved away, then destroyed",
         [](auto& subject) {
             auto moved = std::make_unique<Subject<int>>(std::move(*subject));
             subject.reset();
             moved->OnNext(2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto subject = std::make_unique<Subject<int>>();
        Log log;
        auto a = subject->Subscribe([&](int v) { log.push_back("a" + std::to_string(v)); }, [](std::exception_ptr) {});
        auto b = subject->Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); }, [](std::exception_ptr) {});
        subject->OnNext(1);
        c.end(subject);
        b.Dispose();
        a.Dispose();
        EXPECT_TRUE(a.IsDisposed());
        EXPECT_TRUE(b.IsDisposed());
        EXPECT_EQ(log[0], "a1");
        EXPECT_EQ(log[1], "b1");
    }
}

// The list lives on to the end of an emission that destroyed its subject: an observer disposed after
// that, and not reached yet, is still skipped; the handles may be disposed after the list is gone.
TEST(SubjectTest, AnObserverDisposedAfterItsSubjectDiedInTheSameEmissionIsSkipped) {
    auto subject = std::make_unique<Subject<int>>();
    Log log;
    Subscription later;
    auto first = subject->Subscribe([&](int) {
        subject.reset();
        later.Dispose();
        log.push_back("first");
    });
    later = subject->Subscribe([&](int) { log.push_back("later"); });
    auto last = subject->Subscribe([&](int) { log.push_back("last"); });
    subject->OnNext(1);
    EXPECT_EQ(log, (Log{"first", "last"}));
    first.Dispose();
    last.Dispose();
}

TEST(SubjectTest, AnExceptionInOnNextPropagatesToTheEmitter) {
    Subject<int> subject;
    Log log;
    auto a = subject.Subscribe([&](int v) { log.push_back("a" + std::to_string(v)); });
    auto b = subject.Subscribe([&](int v) {
        if (v == 1) throw std::runtime_error("bad value");
        log.push_back("b" + std::to_string(v));
    });
    auto c = subject.Subscribe([&](int v) { log.push_back("c" + std::to_string(v)); });

    EXPECT_THROW(subject.OnNext(1), std::runtime_error);
    subject.OnNext(2);
    // The thrower stays subscribed; only the rest of that one emission is lost.
    EXPECT_EQ(log, (Log{"a1", "a2", "b2", "c2"}));
}

TEST(SubjectTest, AnErrorGoesToOnErrorOrIsRethrownWithoutOne) {
    Subject<int> handled;
    std::exception_ptr received;
    auto withHandler = handled.Subscribe([](int) {}, [&](std::exception_ptr e) { received = e; });
    handled.OnError(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_EQ(ErrorText(received), "boom");
    EXPECT_TRUE(withHandler.IsDisposed());

    Subject<int> unhandled;
    auto withoutHandler = unhandled.Subscribe([](int) {});
    EXPECT_THROW(unhandled.OnError(std::make_exception_ptr(std::runtime_error("boom"))), std::runtime_error);
    EXPECT_TRUE(withoutHandler.IsDisposed());
}

TEST(SubjectTest, AnEndedSubjectSendsNothingMoreAndEndsLateSubscribersAtOnce) {
    Subject<int> completed;
    Recorder<int> early(completed);
    completed.OnNext(1);
    completed.OnCompleted();
    completed.OnNext(2);
    completed.OnCompleted();
    Recorder<int> late(completed);

    EXPECT_EQ(early.values, (std::vector<int>{1}));
    EXPECT_EQ(early.completions, 1);
    EXPECT_TRUE(late.values.empty());
    EXPECT_EQ(late.completions, 1);
    EXPECT_FALSE(completed.HasObservers());

    Subject<int> failed;
    failed.OnError(std::make_exception_ptr(std::runtime_error("gone")));
    Recorder<int> afterError(failed);
    EXPECT_EQ(ErrorText(afterError.error), "gone");
}

TEST(BehaviorSubjectTest, SendsTheCurrentValueToEachNewSubscriberFirst) {
    BehaviorSubject<std::string> subject("a");
    Recorder<std::string> first(subject);
    subject.OnNext("b");
    Recorder<std::string> second(subject);
    subject.OnNext("b");

    EXPECT_EQ(first.values, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(second.values, (std::vector<std::string>{"b", "b"}));
    EXPECT_EQ(subject.Value(), "b");

    subject.OnCompleted();
    Recorder<std::string> afterEnd(subject);
    EXPECT_TRUE(afterEnd.values.empty());
    EXPECT_TRUE(afterEnd.Completed());
}

// The same for a property, subscribed directly or through its stream; the one subscribed before stays.
TEST(BehaviorSubjectTest, ASubscriberThatThrowsOnTheReplayIsNotLeftSubscribed) {
    const auto refused = [](auto& source, const auto& subscribe) {
        Log log;
        auto kept = source.Subscribe([&](int v) { log.push_back("kept" + std::to_string(v)); });
        EXPECT_THROW({ auto s = subscribe([](int) { throw std::runtime_error("no"); }); }, std::runtime_error);
        source.OnNext(2);
        EXPECT_EQ(log, (Log{"kept1", "kept2"}));
        kept.Dispose();
        EXPECT_FALSE(source.HasObservers());
    };
    BehaviorSubject<int> subject(1);
    refused(subject, [&](auto f) { return subject.Subscribe(f); });
    BehaviorSubject<int> viaStream(1);
    refused(viaStream, [&](auto f) { return viaStream.AsObservable().Subscribe(f); });

    struct Property : ReactiveProperty<int> {
        using ReactiveProperty<int>::ReactiveProperty;
        void OnNext(int v) { SetValue(v); }
    };
    Property property(1);
    refused(property, [&](auto f) { return property.Subscribe(f); });
    Property viewed(1);
    refused(viewed, [&](auto f) { return ReadOnlyReactiveProperty<int>(viewed).Subscribe(f); });
    Property viaPropertyStream(1);
    refused(viaPropertyStream, [&](auto f) { return viaPropertyStream.AsObservable().Subscribe(f); });
}

TEST(ObservableTest, CreateRunsPerSubscriptionAndDisposesWhatItReturned) {
    int subscriptions = 0;
    int disposals = 0;
    auto source = Observable<int>::Create([&](Observer<int> observer) {
        ++subscriptions;
        observer.OnNext(subscriptions);
        return Disposable::Create([&] { ++disposals; });
    });
    {
        Recorder<int> a(source);
        Recorder<int> b(source);
        EXPECT_EQ(a.values, (std::vector<int>{1}));
        EXPECT_EQ(b.values, (std::vector<int>{2}));
        EXPECT_EQ(disposals, 0);
    }
    EXPECT_EQ(disposals, 2);
}

// A hand-made source that breaks the rules still reaches the subscriber with one clean end.
TEST(ObservableTest, NothingReachesTheSubscriberAfterTheEnd) {
    bool disposed = false;
    auto source = Observable<int>::Create([&](Observer<int> observer) {
        observer.OnNext(1);
        observer.OnCompleted();
        observer.OnNext(2);
        observer.OnCompleted();
        return Disposable::Create([&] { disposed = true; });
    });
    Recorder<int> recorder(source);
    EXPECT_EQ(recorder.values, (std::vector<int>{1}));
    EXPECT_EQ(recorder.completions, 1);
    EXPECT_TRUE(disposed);
}

TEST(ObservableTest, AnEmptyHandleRefusesSubscribers) {
    Observable<int> empty;
    EXPECT_THROW({ auto s = empty.Subscribe([](int) {}); }, InvalidOperationError);
    EXPECT_THROW(Observable<int>::Create(nullptr), ArgumentError);
}

}  // namespace
}  // namespace Zelt::Engine::Test
