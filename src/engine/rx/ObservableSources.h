#pragma once
// Streams made from frames, timers, signals and polled values.

#include <climits>
#include <cstddef>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/runtime/Signal.h"
#include "engine/task/FramePool.h"
#include "engine/rx/Observable.h"

namespace Zelt::Engine {

namespace RxDetail {

// A source that ticks in a frame phase; the tick holds the source, disposing disconnects it.
template <class T>
class TickSource : public IDisposable {
public:
    explicit TickSource(ObserverPtr<T> downstream) : m_downstream(std::move(downstream)) {}

    void Dispose() override {
        m_done = true;
        m_tick.Dispose();
    }
    virtual void Tick() = 0;

    // idle: frames the source has no work in between frames (none: every frame is busy).
    template <class S>
    static DisposablePtr Connect(const std::shared_ptr<S>& source, FramePhase phase,
                                 AfterWaitsSignal::Probe idle = {}) {
        source->m_tick = FrameScheduler::Instance().ConnectAfterWaits(phase, TickCall<S>{source}, std::move(idle));
        return RxDetail::MakeShared<WeakDisposer<S>>(source);
    }

protected:
    bool Done() const { return m_done; }
    void Emit(const T& value) {
        if (!m_done) m_downstream->OnNext(value);
    }
    void Finish() {
        if (m_done) return;
        Dispose();
        m_downstream->OnCompleted();
    }

private:
    // The tick's callable stays inside the scheduler's slot, so starting a timer (every decision
    // starts one) allocates nothing.
    template <class S>
    struct TickCall {
        std::shared_ptr<S> source;
        void operator()() const { source->Tick(); }
    };

    ObserverPtr<T> m_downstream;
    Connection m_tick;
    bool m_done = false;
};

class EveryFrameSource final : public TickSource<int> {
public:
    using TickSource::TickSource;
    void Tick() override;
};

class TimerSource final : public TickSource<Unit> {
public:
    TimerSource(ObserverPtr<Unit> downstream, float seconds, TimeKind kind)
        : TickSource(std::move(downstream)), m_due(seconds, kind) {}
    void Tick() override;

private:
    FrameDeadline m_due;
};

class IntervalSource final : public TickSource<int> {
public:
    IntervalSource(ObserverPtr<int> downstream, float seconds, TimeKind kind)
        : TickSource(std::move(downstream)),
          m_seconds(seconds),
          m_kind(kind),
          m_lastFrame(Time::FrameCount()),
          m_start(Now(kind)) {}
    void Tick() override;

private:
    float m_seconds;
    TimeKind m_kind;
    int m_lastFrame;
    double m_start;
    int m_count = 0;
};

template <class T, class F>
class ValueWatch final : public TickSource<T>, public std::enable_shared_from_this<ValueWatch<T, F>> {
public:
    ValueWatch(ObserverPtr<T> downstream, F getter, CancellationToken ownerToken)
        : TickSource<T>(std::move(downstream)),
          m_getter(std::move(getter)),
          m_ownerToken(std::move(ownerToken)) {}

    // Sends the value at subscription; then polls while the owner lives.
    DisposablePtr Start() {
        m_last.emplace(m_getter());
        this->Emit(*m_last);
        if (this->Done()) return nullptr;
        std::weak_ptr<ValueWatch> weak = this->shared_from_this();
        m_ownerEnd = m_ownerToken.Register([weak] {
            if (auto watch = weak.lock()) watch->Finish();
        });
        // It only reacts to a changed value, and only running code changes what the getter reads, so
        // a frame in which nothing else runs is idle for it.
        return TickSource<T>::Connect(this->shared_from_this(), FramePhase::Update, [] { return INT_MAX; });
    }

    void Tick() override {
        if (this->Done()) return;
        T value = m_getter();
        if (*m_last == value) return;
        m_last = value;
        this->Emit(value);
    }

private:
    F m_getter;
    CancellationToken m_ownerToken;
    CancellationRegistration m_ownerEnd;
    std::optional<T> m_last;
};

template <class... Args>
struct SignalValue {
    using Type = std::tuple<std::decay_t<Args>...>;
    static Type Make(Args... args) { return Type(args...); }
};
template <>
struct SignalValue<> {
    using Type = Unit;
    static Type Make() { return {}; }
};
template <class A>
struct SignalValue<A> {
    using Type = std::decay_t<A>;
    static Type Make(A arg) { return Type(arg); }
};

}  // namespace RxDetail

namespace Rx {

// The frame count at each run of phase, from the next run on.
Observable<int> EveryFrame(FramePhase phase = FramePhase::Update);
// The same, for a subscriber that has work only in some frames: between frames `idle` tells how many
// coming frames it has none (INT_MAX while only other running code can give it some), so fast-forward
// may let them pass; a plain EveryFrame keeps every frame busy.
Observable<int> EveryFrame(FramePhase phase, FrameScheduler::IdleProbe idle);

// One Unit, then the end, at the first Update of a later frame once `seconds` have passed.
Observable<Unit> Timer(float seconds, TimeKind kind = TimeKind::Scaled);

// 0, 1, 2… at the first Update of a later frame once each further `seconds` have passed; at most
// one value a frame.
Observable<int> Interval(float seconds, TimeKind kind = TimeKind::Scaled);

// Each call of the signal: Unit for Signal<>, the argument for one, a tuple for more. The signal must
// outlive subscribing; disposing after it is gone is safe.
template <class... Args>
Observable<typename RxDetail::SignalValue<Args...>::Type> FromSignal(Signal<Args...>& signal) {
    using Value = typename RxDetail::SignalValue<Args...>::Type;
    Signal<Args...>* target = &signal;
    return Observable<Value>([target](const ObserverPtr<Value>& downstream) -> DisposablePtr {
        return RxDetail::MakeShared<RxDetail::ConnectionDisposable>(target->Connect([downstream](Args... args) {
            downstream->OnNext(RxDetail::SignalValue<Args...>::Make(std::forward<Args>(args)...));
        }));
    });
}

// getter's value at subscription, then each value unequal to the last, polled in Update; completes
// when ownerToken is canceled (never for CancellationToken::None()). The getter reads only state that
// running code changes, never the clock: the poll keeps no frame busy, so fast-forward skips the
// frames in which nothing else runs.
template <class F>
Observable<std::decay_t<std::invoke_result_t<F&>>> ObserveEveryValueChanged(F getter, CancellationToken ownerToken) {
    using T = std::decay_t<std::invoke_result_t<F&>>;
    return Observable<T>([getter = std::move(getter),
                          token = std::move(ownerToken)](const ObserverPtr<T>& downstream) -> DisposablePtr {
        if (token.IsCancellationRequested()) {
            downstream->OnCompleted();
            return nullptr;
        }
        return RxDetail::MakeShared<RxDetail::ValueWatch<T, F>>(downstream, getter, token)->Start();
    });
}

// The same, completing when the owner ends (at once if it has).
template <class F>
Observable<std::decay_t<std::invoke_result_t<F&>>> ObserveEveryValueChanged(F getter, Lifetime& owner) {
    return ObserveEveryValueChanged(std::move(getter), owner.DestroyToken());
}

}  // namespace Rx
}  // namespace Zelt::Engine
