/*
 * Turns stream operators that need time to pass into objects placed between a source and its
 * downstream observer. Subscribing builds a fresh one, so subscribers share no window, queue or
 * pending value. In the first three operators a stage passes, drops or holds what arrives in
 * OnNext, and its per-frame Tick later reopens the window or sends what was held. RepeatState has
 * no such stage: it numbers its subscriptions to the source and ignores signals from a round that
 * is over. Signals may re-enter from inside an emission, so state is updated before anything is
 * sent.
 */
#pragma once
// The operators of Observable<T> driven by frames: ThrottleFirst, Debounce, DelayFrame, RepeatAtFrameEnd.
// They tick in Update (RepeatAtFrameEnd at EndOfFrame) from FrameScheduler::AfterWaits, connected at
// subscription so that they tick in subscription order. Included by Observable.h.

#include <deque>
#include <optional>
#include <string>

#include "engine/runtime/Time.h"

namespace Zelt::Engine {
namespace RxDetail {

inline double Now(TimeKind kind) { return kind == TimeKind::Scaled ? Time::Time() : Time::UnscaledTime(); }

// A point in frame time: due at the first tick of a later frame once `seconds` have passed.
class FrameDeadline {
public:
    FrameDeadline(float seconds, TimeKind kind)
        : m_seconds(seconds), m_kind(kind), m_frame(Time::FrameCount()), m_start(Now(kind)) {}
    bool IsDue() const {
        // The frame test keeps a deadline of 0 seconds from being due in the frame that made it:
        // created in frame 10, it is due in frame 11 at the earliest. The start was read from the
        // same clock as the time compared here.
        return Time::FrameCount() > m_frame && Now(m_kind) - m_start >= static_cast<double>(m_seconds);
    }

private:
    float m_seconds;
    TimeKind m_kind;
    int m_frame;
    double m_start;
};

inline void CheckSeconds(float seconds, const char* operation) {
    // Written as a negated >= so that NaN is rejected as well, since every comparison with NaN is
    // false.
    if (!(seconds >= 0.0f)) {
        throw ArgumentOutOfRangeError(std::string(operation) + ": the seconds must not be negative.");
    }
}

// A stage that also ticks in a frame phase. The tick holds the stage; disposing disconnects both ways.
template <class TIn, class TOut = TIn>
class TickingStage : public Stage<TIn, TOut>, public IDisposable {
public:
    using Stage<TIn, TOut>::Stage;

    void Dispose() override {
        if (m_disposed) return;
        // Set before the disconnects, so a nested Dispose returns at once and Stopped() already
        // holds while the upstream is torn down.
        m_disposed = true;
        m_tick.Dispose();
        if (auto upstream = std::exchange(m_upstream, nullptr)) upstream->Dispose();
    }

    virtual void Tick() = 0;

    // Subscribes `stage` to `source` and connects its tick; returns what disposes both.
    template <class S>
    static DisposablePtr Run(const Observable<TIn>& source, const std::shared_ptr<S>& stage,
                             FramePhase phase) {
        // The tick is connected before the source is subscribed, because the source may emit or
        // even complete inside SubscribeObserver, and Finish() must then have a connection to
        // drop. The lambda owns the stage and the stage owns the connection; disposing m_tick is
        // what breaks that cycle.
        stage->m_tick = FrameScheduler::Instance().AfterWaits(phase).Connect([stage] { stage->Tick(); });
        auto upstream = source.SubscribeObserver(stage);
        // The stage may have ended or been disposed during the subscribe call, before m_upstream
        // was set. Its own Dispose could not reach the upstream then, so it is released here
        // instead of stored.
        if (stage->m_disposed || stage->Done()) {
            stage->m_tick.Dispose();
            if (upstream) upstream->Dispose();
        } else {
            stage->m_upstream = std::move(upstream);
        }
        return RxDetail::MakeShared<WeakDisposer<S>>(stage);
    }

protected:
    bool Stopped() const { return m_disposed || this->Done(); }
    // Ends the downstream and stops ticking.
    void Finish() {
        // Disconnected before the downstream hears of the end, so its reaction runs with the tick
        // already off.
        m_tick.Dispose();
        this->EmitCompleted();
    }
    void Fail(std::exception_ptr error) {
        m_tick.Dispose();
        this->EmitError(std::move(error));
    }

private:
    Connection m_tick;
    DisposablePtr m_upstream;
    bool m_disposed = false;
};

template <class T>
class ThrottleFirstStage final : public TickingStage<T> {
public:
    ThrottleFirstStage(ObserverPtr<T> downstream, float seconds, TimeKind kind)
        : TickingStage<T>(std::move(downstream)), m_seconds(seconds), m_kind(kind) {}

    void OnNext(const T& value) override {
        // A set m_closedUntil means the window is closed, even if its time has run out: only Tick
        // reopens it. With 0.5 seconds, a value at 1.0 passes, one at 1.3 is dropped, and values
        // pass again after the first tick at 1.5 or later.
        if (this->Stopped() || m_closedUntil) return;
        // Closed before emitting, so a value the downstream pushes back in response is dropped
        // too.
        m_closedUntil.emplace(m_seconds, m_kind);
        this->Emit(value);
    }
    void OnError(std::exception_ptr error) override { this->Fail(std::move(error)); }
    void OnCompleted() override { this->Finish(); }
    void Tick() override {
        if (m_closedUntil && m_closedUntil->IsDue()) m_closedUntil.reset();
    }

private:
    float m_seconds;
    TimeKind m_kind;
    std::optional<FrameDeadline> m_closedUntil;
};

template <class T>
class DebounceStage final : public TickingStage<T> {
public:
    DebounceStage(ObserverPtr<T> downstream, float seconds, TimeKind kind)
        : TickingStage<T>(std::move(downstream)), m_seconds(seconds), m_kind(kind) {}

    void OnNext(const T& value) override {
        if (this->Stopped()) return;
        m_pending = value;
        // Each value replaces the pending one and restarts the wait. With 0.25 seconds, values at
        // 1.0 and 1.125 give only the second, at the first tick at 1.375 or later.
        m_due.emplace(m_seconds, m_kind);
    }
    void OnError(std::exception_ptr error) override {
        // An error overtakes the waiting value, which is discarded, unlike on completion.
        m_pending.reset();
        this->Fail(std::move(error));
    }
    // The value still waiting goes out before the end.
    void OnCompleted() override {
        if (this->Stopped()) return;
        SendPending();
        this->Finish();
    }
    void Tick() override {
        // m_due is set together with m_pending, so it can be dereferenced whenever a value is
        // pending.
        if (m_pending && m_due->IsDue()) SendPending();
    }

private:
    void SendPending() {
        if (!m_pending) return;
        T value = std::move(*m_pending);
        // Emptied before emitting: a value arriving from inside Emit becomes the new pending one
        // and must not be wiped afterwards.
        m_pending.reset();
        this->Emit(value);
    }

    float m_seconds;
    TimeKind m_kind;
    std::optional<T> m_pending;
    std::optional<FrameDeadline> m_due;
};

template <class T>
class DelayFrameStage final : public TickingStage<T> {
    struct Item {
        int frame;
        std::optional<T> value;  // none: the completion
    };

public:
    DelayFrameStage(ObserverPtr<T> downstream, int frames)
        : TickingStage<T>(std::move(downstream)), m_frames(frames) {}

    void OnNext(const T& value) override {
        if (this->Stopped() || m_completing) return;
        // The delay is the same for every item, so due frames never decrease along the queue and
        // Tick needs to look only at the front. With a delay of 2, a value from frame 10 is due in
        // frame 12.
        m_items.push_back(Item{Time::FrameCount() + m_frames, value});
    }
    void OnError(std::exception_ptr error) override {
        // Errors are not delayed: queued values are dropped and the error goes out at once.
        m_items.clear();
        this->Fail(std::move(error));
    }
    void OnCompleted() override {
        if (this->Stopped() || m_completing) return;
        m_completing = true;
        // The completion queues behind the values, so those still waiting go out first;
        // m_completing refuses anything that comes after it.
        m_items.push_back(Item{Time::FrameCount() + m_frames, std::nullopt});
    }
    void Tick() override {
        const int frame = Time::FrameCount();
        // Stopped() is checked on each pass because an observer may dispose the subscription while
        // receiving an item. A value pushed back during the loop is due in a later frame, as
        // DelayFrame builds this stage only for 1 or more frames, so the loop ends.
        while (!m_items.empty() && m_items.front().frame <= frame && !this->Stopped()) {
            Item item = std::move(m_items.front());
            // Removed before emitting, since the downstream may cause a push or a clear of the
            // queue.
            m_items.pop_front();
            if (item.value)
                this->Emit(*item.value);
            else
                this->Finish();
        }
    }

private:
    int m_frames;
    std::deque<Item> m_items;
    bool m_completing = false;
};

// Subscribes the source again at EndOfFrame of each frame it completed in, until the owner ends.
template <class T>
class RepeatState final : public IDisposable, public std::enable_shared_from_this<RepeatState<T>> {
    class Inner final : public IObserver<T> {
    public:
        Inner(std::shared_ptr<RepeatState> state, int round) : m_state(std::move(state)), m_round(round) {}
        void OnNext(const T& value) override {
            if (m_state->IsCurrent(m_round)) m_state->m_downstream->OnNext(value);
        }
        void OnError(std::exception_ptr error) override {
            if (m_state->IsCurrent(m_round)) m_state->End(std::move(error));
        }
        void OnCompleted() override {
            if (m_state->IsCurrent(m_round)) m_state->SourceCompleted();
        }

    private:
        std::shared_ptr<RepeatState> m_state;
        int m_round;
    };

public:
    RepeatState(Observable<T> source, ObserverPtr<T> downstream, CancellationToken ownerToken)
        : m_source(std::move(source)),
          m_downstream(std::move(downstream)),
          m_ownerToken(std::move(ownerToken)) {}

    void Start() {
        // An owner already gone completes the downstream without ever subscribing the source.
        if (m_ownerToken.IsCancellationRequested()) {
            End(nullptr);
            return;
        }
        // Held weakly, so the registration, which the state itself stores, does not keep the state
        // alive.
        std::weak_ptr<RepeatState> weak = this->shared_from_this();
        m_ownerEnd = m_ownerToken.Register([weak] {
            if (auto state = weak.lock()) state->End(nullptr);
        });
        SubscribeSource();
    }

    void Dispose() override {
        // Disposing is silent: the downstream gets no completion, unlike with End().
        m_stopped = true;
        Release();
    }

private:
    // True while the given round may still signal. After round 1 completes, m_waiting silences it;
    // once round 2 starts, the number does.
    bool IsCurrent(int round) const { return !m_stopped && !m_waiting && round == m_round; }

    void SubscribeSource() {
        const int round = ++m_round;
        auto upstream = m_source.SubscribeObserver(RxDetail::MakeShared<Inner>(this->shared_from_this(), round));
        // The source may complete, or the state may stop, inside SubscribeObserver. The round is
        // then no longer current, and its upstream is disposed rather than stored.
        if (IsCurrent(round))
            m_current = std::move(upstream);
        else if (upstream)
            upstream->Dispose();
    }

    void SourceCompleted() {
        if (auto current = std::exchange(m_current, nullptr)) current->Dispose();
        m_waiting = true;
        auto self = this->shared_from_this();
        m_frameEnd = FrameScheduler::Instance().AfterWaits(FramePhase::EndOfFrame).Connect([self] {
            // Disconnected first so the callback runs once per completion. Done after
            // SubscribeSource(), it would drop the connection made by a source that completes at
            // once. m_waiting is likewise cleared beforehand, or the new round's first values
            // would be ignored.
            self->m_frameEnd.Dispose();
            self->m_waiting = false;
            if (!self->m_stopped) self->SubscribeSource();
        });
    }

    // Completes (null) or fails the downstream.
    void End(std::exception_ptr error) {
        if (m_stopped) return;
        m_stopped = true;
        Release();
        if (error)
            m_downstream->OnError(std::move(error));
        else
            m_downstream->OnCompleted();
    }

    void Release() {
        m_frameEnd.Dispose();
        if (auto current = std::exchange(m_current, nullptr)) current->Dispose();
    }

    Observable<T> m_source;
    ObserverPtr<T> m_downstream;
    CancellationToken m_ownerToken;
    CancellationRegistration m_ownerEnd;
    DisposablePtr m_current;
    Connection m_frameEnd;
    int m_round = 0;
    bool m_waiting = false;
    bool m_stopped = false;
};

}  // namespace RxDetail

template <class T>
Observable<T> Observable<T>::ThrottleFirst(float seconds, TimeKind kind) const {
    // Checked when the operator is applied, so a bad argument throws there and not at a later
    // subscription.
    RxDetail::CheckSeconds(seconds, "ThrottleFirst");
    return Observable([source = *this, seconds, kind](const ObserverPtr<T>& downstream) {
        auto stage = RxDetail::MakeShared<RxDetail::ThrottleFirstStage<T>>(downstream, seconds, kind);
        return RxDetail::TickingStage<T>::Run(source, stage, FramePhase::Update);
    });
}

template <class T>
Observable<T> Observable<T>::Debounce(float seconds, TimeKind kind) const {
    RxDetail::CheckSeconds(seconds, "Debounce");
    return Observable([source = *this, seconds, kind](const ObserverPtr<T>& downstream) {
        auto stage = RxDetail::MakeShared<RxDetail::DebounceStage<T>>(downstream, seconds, kind);
        return RxDetail::TickingStage<T>::Run(source, stage, FramePhase::Update);
    });
}

template <class T>
Observable<T> Observable<T>::DelayFrame(int frames) const {
    if (frames < 0) throw ArgumentOutOfRangeError("DelayFrame: the frame count must not be negative.");
    // No delay needs no stage: the source itself is returned, and its values arrive without
    // waiting for a tick.
    if (frames == 0) return *this;
    return Observable([source = *this, frames](const ObserverPtr<T>& downstream) {
        auto stage = RxDetail::MakeShared<RxDetail::DelayFrameStage<T>>(downstream, frames);
        return RxDetail::TickingStage<T>::Run(source, stage, FramePhase::Update);
    });
}

template <class T>
Observable<T> Observable<T>::RepeatAtFrameEnd(Lifetime& owner) const {
    // The token is taken when the operator is applied, and the lambda keeps no reference to the
    // owner.
    return Observable([source = *this, token = owner.DestroyToken()](const ObserverPtr<T>& downstream) {
        auto state = RxDetail::MakeShared<RxDetail::RepeatState<T>>(source, downstream, token);
        state->Start();
        return RxDetail::MakeShared<RxDetail::WeakDisposer<RxDetail::RepeatState<T>>>(state);
    });
}

}  // namespace Zelt::Engine
