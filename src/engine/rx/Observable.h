#pragma once
// Observable<T>: a copyable, cheap handle of a push stream, with its operators as members.
//
// Ownership: a source keeps its observers alive; a subscription reaches upstream only weakly, to
// dispose itself. So a subscription lives until it is disposed, its stream ends or its source dies.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Observer.h"
#include "engine/rx/Subscription.h"
#include "engine/rx/Unit.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/FrameScheduler.h"
#include "engine/task/InlineFunction.h"
#include "engine/task/Lifetime.h"
#include "engine/task/Task.h"

namespace Zelt::Engine {

template <class T>
class Observable;

// A value with the one before it (Pairwise).
template <class T>
struct Pair {
    T previous;
    T current;
    friend bool operator==(const Pair&, const Pair&) = default;
};

namespace RxDetail {

// What an Observable runs for each subscription. Each source keeps its own function type, so making
// an observable is one pooled block, whatever the function captures.
template <class T>
class SourceBase {
public:
    virtual ~SourceBase() = default;
    virtual DisposablePtr Subscribe(const ObserverPtr<T>& observer) const = 0;
    // A Subscribe() call's sink (core and observer are one object); a subject links it in place.
    virtual void SubscribeSink(SubscriptionCore& core, const ObserverPtr<T>& observer) const {
        core.SetUpstream(Subscribe(observer));
    }
};

template <class T, class F>
class Source final : public SourceBase<T> {
public:
    explicit Source(F fn) : m_fn(std::move(fn)) {}
    DisposablePtr Subscribe(const ObserverPtr<T>& observer) const override { return m_fn(observer); }

private:
    mutable F m_fn;
};

// The end of a Subscribe() call: the user's callbacks, run with the bound owner ambient. The observer
// base comes first, so a value reaches OnNext without a this-adjusting thunk.
template <class T>
class TerminalSink final : public IObserver<T>, public SubscriptionCore {
public:
    TerminalSink(InlineFunction<void(const T&)> onNext, InlineFunction<void(std::exception_ptr)> onError,
                 InlineFunction<void()> onCompleted)
        : m_onNext(std::move(onNext)), m_onError(std::move(onError)), m_onCompleted(std::move(onCompleted)) {}

    void OnNext(const T& value) override {
        if (IsDisposed()) return;
        CallScope scope(*this);
        if (m_onNext) m_onNext(value);
    }

    void OnError(std::exception_ptr error) override {
        if (IsDisposed()) return;
        CallScope scope(*this);
        Dispose();
        if (!m_onError) std::rethrow_exception(error);
        m_onError(std::move(error));
    }

    void OnCompleted() override {
        if (IsDisposed()) return;
        CallScope scope(*this);
        Dispose();
        if (m_onCompleted) m_onCompleted();
    }

private:
    void ReleaseCallbacks() override {
        m_onNext = nullptr;
        m_onError = nullptr;
        m_onCompleted = nullptr;
    }

    InlineFunction<void(const T&)> m_onNext;
    InlineFunction<void(std::exception_ptr)> m_onError;
    InlineFunction<void()> m_onCompleted;
};

// A TerminalSink for onNext alone, holding the callable itself: one block per subscription. An
// error is rethrown to the emitter (after disposing), as Subscribe's default does.
template <class T, class F>
class CallbackSink final : public IObserver<T>, public SubscriptionCore {
public:
    template <class G>
    explicit CallbackSink(G&& onNext) : m_onNext(std::in_place, std::forward<G>(onNext)) {}

    void OnNext(const T& value) override {
        if (IsDisposed()) return;
        CallScope scope(*this);
        (*m_onNext)(value);
    }
    void OnError(std::exception_ptr error) override {
        if (IsDisposed()) return;
        CallScope scope(*this);
        Dispose();
        std::rethrow_exception(error);
    }
    void OnCompleted() override {
        if (IsDisposed()) return;
        CallScope scope(*this);
        Dispose();
    }

private:
    void ReleaseCallbacks() override { m_onNext.reset(); }

    std::optional<F> m_onNext;
};

// An operator stage between a source and its downstream observer; ignores everything after the end.
template <class TIn, class TOut = TIn>
class Stage : public IObserver<TIn> {
public:
    explicit Stage(ObserverPtr<TOut> downstream) : m_downstream(std::move(downstream)) {}

    void OnError(std::exception_ptr error) override { EmitError(std::move(error)); }
    void OnCompleted() override { EmitCompleted(); }

protected:
    bool Done() const { return m_done; }
    void Emit(const TOut& value) {
        if (!m_done) m_downstream->OnNext(value);
    }
    void EmitError(std::exception_ptr error) {
        if (m_done) return;
        m_done = true;
        m_downstream->OnError(std::move(error));
    }
    void EmitCompleted() {
        if (m_done) return;
        m_done = true;
        m_downstream->OnCompleted();
    }

private:
    ObserverPtr<TOut> m_downstream;
    bool m_done = false;
};

// Disposes a stage through a weak reference, so the handle never keeps the stage alive.
template <class S>
class WeakDisposer final : public IDisposable {
public:
    explicit WeakDisposer(std::weak_ptr<S> target) : m_target(std::move(target)) {}
    void Dispose() override {
        if (auto target = std::exchange(m_target, {}).lock()) target->Dispose();
    }

private:
    std::weak_ptr<S> m_target;
};

// Holds a Signal connection: disposing or destroying it disconnects.
class ConnectionDisposable final : public IDisposable {
public:
    explicit ConnectionDisposable(Connection connection) : m_connection(std::move(connection)) {}
    void Dispose() override { m_connection.Dispose(); }

private:
    Connection m_connection;
};

template <class T>
struct IsObservable : std::false_type {};
template <class T>
struct IsObservable<Observable<T>> : std::true_type {};

}  // namespace RxDetail

template <class T>
class Observable {
public:
    using ValueType = T;
    // Callbacks keep their captures in place (InlineFunction), so subscribing allocates no closure.
    using OnNextFn = InlineFunction<void(const T&)>;
    using OnErrorFn = InlineFunction<void(std::exception_ptr)>;
    using OnCompletedFn = InlineFunction<void()>;

    // An empty handle; subscribing to it throws InvalidOperationError.
    Observable() = default;
    // The raw form used by the operators: subscribe returns what disposing must undo (may be null).
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Observable> &&
                 std::is_invocable_r_v<DisposablePtr, std::decay_t<F>&, const ObserverPtr<T>&>)
    explicit Observable(F subscribe)
        : m_subscribe(RxDetail::MakeShared<RxDetail::Source<T, std::decay_t<F>>>(std::move(subscribe))) {}

    // A source that is a block of its own (a subject's state): the handle shares it, allocating nothing.
    explicit Observable(std::shared_ptr<const RxDetail::SourceBase<T>> source) : m_subscribe(std::move(source)) {}

    // subscribe runs once per subscription and returns what disposing it must undo (null: nothing).
    static Observable Create(std::function<DisposablePtr(Observer<T>)> subscribe);
    // Every source's values in arrival order; ends after all have completed, or at the first error.
    static Observable Merge(std::vector<Observable> sources);

    // onError defaults to rethrowing to the emitter; onCompleted to nothing.
    [[nodiscard]] Subscription Subscribe(OnNextFn onNext, OnErrorFn onError = {},
                                         OnCompletedFn onCompleted = {}) const;
    // For operators: attaches `observer` and returns what detaches it (may be null).
    DisposablePtr SubscribeObserver(const ObserverPtr<T>& observer) const;
    bool IsEmpty() const { return !m_subscribe; }

    // ---- Operators (ObservableOperators.h, ObservableTimeOperators.h, ObservableAsync.h) ----
    Observable Where(std::function<bool(const T&)> predicate) const;
    template <class F>
    Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> Select(F selector) const;
    Observable<Unit> AsUnit() const;
    Observable Merge(const Observable& other) const;
    // The first value, then the end; InvalidOperationError when the stream ends without one.
    Observable First() const;
    Observable Take(int count) const;
    Observable Skip(int count) const;
    Observable SkipWhile(std::function<bool(const T&)> predicate) const;
    // Completes when the token is cancelled or the owner ends.
    Observable TakeUntil(const CancellationToken& token) const;
    Observable TakeUntil(Lifetime& owner) const;
    Observable DistinctUntilChanged() const;
    Observable Distinct() const;
    Observable<Pair<T>> Pairwise() const;
    // Groups of `count`; the partial group left at completion is sent before the end.
    Observable<std::vector<T>> Buffer(int count) const;
    // Passes a value, then drops values until `seconds` have passed (checked in Update).
    Observable ThrottleFirst(float seconds, TimeKind kind = TimeKind::Scaled) const;
    // The latest value once `seconds` pass without another (checked in Update); sent at once on completion.
    Observable Debounce(float seconds, TimeKind kind = TimeKind::Scaled) const;
    // Each value and the completion in the Update of the frame `frames` later (0: at once).
    Observable DelayFrame(int frames) const;
    // One upstream subscription while any subscriber exists.
    Observable Share() const;
    // After the source completes, subscribes again at EndOfFrame of that frame, while the owner lives;
    // completes when the owner ends.
    Observable RepeatAtFrameEnd(Lifetime& owner) const;

    // The first value; InvalidOperationError when the stream ends without one, OperationCanceledError
    // when the token is cancelled first.
    Task<T> FirstAsync(CancellationToken token = CancellationToken::None()) const;
    // Runs handler for each value, one at a time; values that arrive meanwhile queue. A failing handler
    // is logged and the queue goes on; disposing drops the queue (a running handler runs to its end).
    [[nodiscard]] Subscription SubscribeSequential(std::function<Task<>(const T&)> handler) const;

private:
    std::shared_ptr<const RxDetail::SourceBase<T>> m_subscribe;
};

template <class T>
Observable<T> Observable<T>::Create(std::function<DisposablePtr(Observer<T>)> subscribe) {
    if (!subscribe) throw ArgumentError("Observable::Create: the subscribe function is empty.");
    return Observable([subscribe = std::move(subscribe)](const ObserverPtr<T>& observer) {
        return subscribe(Observer<T>(observer));
    });
}

template <class T>
DisposablePtr Observable<T>::SubscribeObserver(const ObserverPtr<T>& observer) const {
    if (!m_subscribe) throw InvalidOperationError("Observable: subscribed to an empty observable.");
    return m_subscribe->Subscribe(observer);
}

namespace RxDetail {
// Callbacks subscribed to a source through a terminal sink, which the source links in place; a
// property or subject subscribes through this without making a stream handle.
template <class T>
Subscription SubscribeCallbacks(const SourceBase<T>& source, typename Observable<T>::OnNextFn onNext,
                                typename Observable<T>::OnErrorFn onError,
                                typename Observable<T>::OnCompletedFn onCompleted) {
    auto sink = MakeShared<TerminalSink<T>>(std::move(onNext), std::move(onError), std::move(onCompleted));
    source.SubscribeSink(*sink, sink);
    return Subscription(std::move(sink));
}
}  // namespace RxDetail

template <class T>
Subscription Observable<T>::Subscribe(OnNextFn onNext, OnErrorFn onError, OnCompletedFn onCompleted) const {
    if (!m_subscribe) throw InvalidOperationError("Observable: subscribed to an empty observable.");
    return RxDetail::SubscribeCallbacks<T>(*m_subscribe, std::move(onNext), std::move(onError), std::move(onCompleted));
}

}  // namespace Zelt::Engine

#include "engine/rx/ObservableAsync.h"
#include "engine/rx/ObservableOperators.h"
#include "engine/rx/ObservableTimeOperators.h"
