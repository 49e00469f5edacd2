/*
 * Turns frame ticks into streams of frame counts, single timeouts and numbered intervals. The Rx
 * functions check their seconds when called but create the source on subscribing, so each
 * subscription runs on its own clock; Connect then ties the source's Tick to a frame phase until
 * it finishes or is disposed.
 */
#include "engine/rx/ObservableSources.h"

namespace Zelt::Engine {
namespace RxDetail {

void EveryFrameSource::Tick() { Emit(Time::FrameCount()); }

void TimerSource::Tick() {
    if (Done() || !m_due.IsDue()) return;
    Emit(Unit{});
    // Comes after Emit, as Finish marks the source done and nothing could be sent any more; if the
    // observer disposed it meanwhile, no completion follows.
    Finish();
}

void IntervalSource::Tick() {
    // m_lastFrame starts at the subscribing frame, so nothing is sent in that one.
    if (Done() || Time::FrameCount() <= m_lastFrame) return;
    // Due times are counted from the start, so rounding never drifts the period.
    const double due = m_start + static_cast<double>(m_seconds) * static_cast<double>(m_count + 1);
    // Starting at 10.0 with 0.5 seconds, value 2 is due at 11.5. After a long frame the overdue
    // values follow one per frame.
    if (Now(m_kind) < due) return;
    m_lastFrame = Time::FrameCount();
    Emit(m_count++);
}

}  // namespace RxDetail

namespace Rx {

Observable<int> EveryFrame(FramePhase phase) {
    return Observable<int>([phase](const ObserverPtr<int>& downstream) {
        auto source = RxDetail::MakeShared<RxDetail::EveryFrameSource>(downstream);
        return RxDetail::TickSource<int>::Connect(source, phase);
    });
}

Observable<int> EveryFrame(FramePhase phase, FrameScheduler::IdleProbe idle) {
    return Observable<int>([phase, idle = std::move(idle)](const ObserverPtr<int>& downstream) {
        auto source = RxDetail::MakeShared<RxDetail::EveryFrameSource>(downstream);
        return RxDetail::TickSource<int>::Connect(source, phase, idle);
    });
}

Observable<Unit> Timer(float seconds, TimeKind kind) {
    RxDetail::CheckSeconds(seconds, "Timer");
    return Observable<Unit>([seconds, kind](const ObserverPtr<Unit>& downstream) {
        auto source = RxDetail::MakeShared<RxDetail::TimerSource>(downstream, seconds, kind);
        return RxDetail::TickSource<Unit>::Connect(source, FramePhase::Update);
    });
}

Observable<int> Interval(float seconds, TimeKind kind) {
    RxDetail::CheckSeconds(seconds, "Interval");
    return Observable<int>([seconds, kind](const ObserverPtr<int>& downstream) {
        auto source = RxDetail::MakeShared<RxDetail::IntervalSource>(downstream, seconds, kind);
        return RxDetail::TickSource<int>::Connect(source, FramePhase::Update);
    });
}

}  // namespace Rx
}  // namespace Zelt::Engine
