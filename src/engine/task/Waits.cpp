/*
 * Builds FrameWait values and drives them while a coroutine is suspended on one. The wait
 * functions check their arguments and fill in a wait; WaitAwaiter then tests it in await_ready,
 * parks it with the FrameScheduler in await_suspend, and reports the outcome in await_resume. A
 * parked wait leaves through Resume or a cancellation hook, and both detach the hooks before
 * resuming the frame. IsDue tells whether the wait can end now, IdleFrames how many coming frames
 * cannot end it; the two must agree, or a frame in which the wait is due could be counted as idle.
 */
#include "engine/task/Waits.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/TimeSteps.h"

namespace Zelt::Engine {
namespace {

FramePhase CheckedPhase(FramePhase phase) {
    const auto index = static_cast<int>(phase);
    if (index < 0 || index >= kFramePhaseCount) {
        throw ArgumentOutOfRangeError("Unknown frame phase " + std::to_string(index) + ".");
    }
    return phase;
}

// Inline: every wait passes through here, and its token is moved in place rather than through copies.
inline FrameWait MakeWait(FrameWait::Kind kind, FramePhase phase, CancellationToken& ct) {
    FrameWait wait;
    wait.kind = kind;
    // CheckedPhase may throw, so it runs before the token is moved out of the caller's ct.
    wait.phase = CheckedPhase(phase);
    wait.token = std::move(ct);
    return wait;
}

inline FrameWait MakePredicateWait(FrameWait::Kind kind, detail::WaitPredicate& predicate, FramePhase phase,
                                   CancellationToken& ct) {
    if (!predicate) throw ArgumentError("A wait predicate must not be empty.");
    auto wait = MakeWait(kind, phase, ct);
    wait.predicate = std::move(predicate);
    return wait;
}

double Now(TimeKind time) { return time == TimeKind::Unscaled ? Time::UnscaledTime() : Time::Time(); }

// A Delay's frame: the first k in 1..maxFrames after which the clock, now stepped by step each frame,
// has run seconds since start, and the frame is past startFrame; 0 if none.
int DelayDueStep(double now, double step, int maxFrames, double start, double seconds, int startFrame) {
    const std::int64_t frame = Time::FrameCount();
    // Frames up to the start frame cannot end the wait; their time still adds up.
    const std::int64_t first = std::max<std::int64_t>(1, static_cast<std::int64_t>(startFrame) - frame + 1);
    if (first > maxFrames) return 0;
    const int from = static_cast<int>(first);
    if (Time::StepsAreExact(now, step, maxFrames)) {
        // The clock after k frames is now + k * step exactly, and the test grows with k: the first frame
        // that passes is found from an estimate, then checked on both sides (the estimate is most often
        // the frame before it).
        const auto passes = [&](int k) { return (now + static_cast<double>(k) * step) - start >= seconds; };
        if (passes(from)) return from;
        // With now and start at 10.0, step 0.25 and seconds 1.0, the estimate is 4; passes(4)
        // holds and passes(3) does not, so 4 is returned.
        const double estimate = (start + seconds - now) / step;
        // The bounds are tested before the cast because a huge or infinite estimate does not fit
        // an int.
        int k = estimate <= from ? from : estimate >= maxFrames ? maxFrames : static_cast<int>(estimate);
        if (passes(k)) {
            while (k > from && passes(k - 1)) --k;
            return k;
        }
        do {
            if (k == maxFrames) return 0;
            ++k;
        } while (!passes(k));
        return k;
    }
    // Here an addition may round, so the clock is summed one frame at a time instead of being
    // multiplied out.
    int k = 1;
    for (; k < from; ++k) now += step;
    for (; k <= maxFrames; ++k) {
        now += step;
        if (now - start >= seconds) return k;
    }
    return 0;
}

}  // namespace

FrameWait Yield(FramePhase phase, CancellationToken ct) {
    return MakeWait(FrameWait::Kind::Yield, phase, ct);
}
FrameWait Yield(CancellationToken ct) { return Yield(FramePhase::Update, std::move(ct)); }

FrameWait NextFrame(FramePhase phase, CancellationToken ct) {
    return MakeWait(FrameWait::Kind::NextFrame, phase, ct);
}
FrameWait NextFrame(CancellationToken ct) { return NextFrame(FramePhase::Update, std::move(ct)); }

FrameWait DelayFrame(int frames, FramePhase phase, CancellationToken ct) {
    if (frames < 0) throw ArgumentOutOfRangeError("DelayFrame needs a frame count of zero or more.");
    auto wait = MakeWait(FrameWait::Kind::DelayFrame, phase, ct);
    wait.frames = frames;
    return wait;
}
FrameWait DelayFrame(int frames, CancellationToken ct) {
    return DelayFrame(frames, FramePhase::Update, std::move(ct));
}

FrameWait Delay(float seconds, TimeKind time, FramePhase phase, CancellationToken ct) {
    // Written as a negated test so that NaN is refused too; positive infinity passes and gives a
    // wait that no finite clock can end.
    if (!(seconds >= 0.0f)) throw ArgumentOutOfRangeError("Delay needs a duration of zero or more seconds.");
    // Now reads the scaled clock for anything but Unscaled, so an unknown kind would otherwise
    // pass unnoticed.
    if (time != TimeKind::Scaled && time != TimeKind::Unscaled)
        throw ArgumentOutOfRangeError("Unknown time kind.");
    auto wait = MakeWait(FrameWait::Kind::Delay, phase, ct);
    wait.seconds = seconds;
    wait.time = time;
    return wait;
}
FrameWait EndQuietlyOnCancel(FrameWait wait) {
    wait.quietOnToken = true;
    return wait;
}

FrameWait Delay(float seconds, CancellationToken ct) {
    return Delay(seconds, TimeKind::Scaled, FramePhase::Update, std::move(ct));
}
FrameWait Delay(float seconds, TimeKind time, CancellationToken ct) {
    return Delay(seconds, time, FramePhase::Update, std::move(ct));
}

FrameWait WaitUntil(detail::WaitPredicate predicate, FramePhase phase, CancellationToken ct) {
    return MakePredicateWait(FrameWait::Kind::WaitUntil, predicate, phase, ct);
}
FrameWait WaitUntil(detail::WaitPredicate predicate, CancellationToken ct) {
    return WaitUntil(std::move(predicate), FramePhase::Update, std::move(ct));
}
FrameWait WaitWhile(detail::WaitPredicate predicate, FramePhase phase, CancellationToken ct) {
    return MakePredicateWait(FrameWait::Kind::WaitWhile, predicate, phase, ct);
}
FrameWait WaitWhile(detail::WaitPredicate predicate, CancellationToken ct) {
    return WaitWhile(std::move(predicate), FramePhase::Update, std::move(ct));
}

namespace detail {

WaitAwaiter::WaitAwaiter(FrameWait& wait, TaskFrame& frame)
    : m_wait(wait),
      m_frame(frame),
      m_tokenHook(this, &WaitAwaiter::OnTokenCanceled),
      m_ownerHook(this, &WaitAwaiter::OnOwnerCanceled) {}

// A frame can be destroyed while its wait is parked, so the scheduler must let go of the awaiter
// here. Awaiters that never suspended were never registered and reach this call too.
WaitAwaiter::~WaitAwaiter() { FrameScheduler::Unregister(*this); }

bool WaitAwaiter::await_ready() {
    // The wait's own token comes first, so it is the one reported when both are cancelled.
    const CancellationToken* tokens[] = {&m_wait.token, &m_frame.OwnerToken()};
    for (const auto* token : tokens) {
        if (token->IsCancellationRequested()) {
            m_canceledBy = token;
            return true;
        }
    }
    if (FrameScheduler::Instance().IsResetting()) {
        m_error = std::make_exception_ptr(
            TaskAbandonedError("The frame scheduler was reset while the frame waited."));
        return true;
    }
    // Returning true skips the suspension. DelayFrame(0) goes straight on, whereas Delay(0) still
    // suspends, since IsDue asks it for a later frame.
    switch (m_wait.kind) {
        case FrameWait::Kind::DelayFrame:
            return m_wait.frames == 0;
        case FrameWait::Kind::WaitUntil:
        case FrameWait::Kind::WaitWhile:
            return Satisfied();
        default:
            return false;
    }
}

void WaitAwaiter::await_suspend(std::coroutine_handle<>) {
    m_frame.OnSuspend();
    // IsDue and IdleFrames measure from these two values, so they are set before the scheduler
    // gets the wait. OnCanceled unregisters the wait, so registration in turn comes before the
    // hooks listen.
    m_startFrame = Time::FrameCount();
    m_startTime = Now(m_wait.time);
    FrameScheduler::Instance().Register(m_wait.phase, *this);
    m_tokenHook.Listen(m_wait.token);
    m_ownerHook.Listen(m_frame.OwnerToken());
}

void WaitAwaiter::await_resume() {
    if (m_canceledBy) {
        // Only the wait's own token can end it quietly. The owner is asked again because it may
        // have been cancelled as well, and then the exception must still unwind the coroutine.
        if (m_wait.quietOnToken && m_canceledBy == &m_wait.token &&
            !m_frame.OwnerToken().IsCancellationRequested())
            return;
        throw OperationCanceledError(*m_canceledBy);
    }
    if (m_error) std::rethrow_exception(m_error);
}

bool WaitAwaiter::Satisfied() {
    // Read before the call: a predicate may end this very wait, and the wait goes with its frame.
    const bool until = m_wait.kind == FrameWait::Kind::WaitUntil;
    const bool value = m_wait.predicate();
    return until ? value : !value;
}

bool WaitAwaiter::IsDue() {
    const int frame = Time::FrameCount();
    switch (m_wait.kind) {
        case FrameWait::Kind::Yield:
            return true;
        case FrameWait::Kind::NextFrame:
            return frame > m_startFrame;
        case FrameWait::Kind::DelayFrame:
            // Summed in 64 bits, as the start frame plus the count can exceed an int.
            // DelayFrame(3) begun in frame 100 is due from frame 103 on.
            return static_cast<std::int64_t>(frame) >=
                   static_cast<std::int64_t>(m_startFrame) + m_wait.frames;
        case FrameWait::Kind::Delay:
            return frame > m_startFrame &&
                   Now(m_wait.time) - m_startTime >= static_cast<double>(m_wait.seconds);
        case FrameWait::Kind::WaitUntil:
        case FrameWait::Kind::WaitWhile:
            return Satisfied();
    }
    return true;
}

// Returns how many frames after the current one cannot end the wait, at most maxFrames, taking
// each to last unscaledDelta; 0 means the next frame has to be checked.
int WaitAwaiter::IdleFrames(int maxFrames, float unscaledDelta) {
    const int frame = Time::FrameCount();
    switch (m_wait.kind) {
        case FrameWait::Kind::Yield:
        case FrameWait::Kind::NextFrame:
            return 0;
        case FrameWait::Kind::DelayFrame: {
            const std::int64_t due = static_cast<std::int64_t>(m_startFrame) + m_wait.frames;
            // For a wait due in frame 103 and asked in frame 100, this is 103 - 101 = 2, for
            // frames 101 and 102.
            const std::int64_t idle = due - (static_cast<std::int64_t>(frame) + 1);
            return idle <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(idle, maxFrames));
        }
        case FrameWait::Kind::Delay: {
            const float scale = Time::TimeScale();
            auto& forecast = m_forecast;
            // Every frame since the forecast advanced the clocks by the step it assumed.
            const bool current = forecast.valid && forecast.epoch == Time::StepEpoch() &&
                                 frame >= forecast.fromFrame && forecast.unscaledDelta == unscaledDelta &&
                                 forecast.scale == scale &&
                                 (frame == forecast.fromFrame ||
                                  (Time::UnscaledDeltaTime() == unscaledDelta && Time::FrameScale() == scale));
            // In the forecast's own frame no step has been taken since it was made, so the last
            // delta and scale are compared only in later frames.
            if (current) {
                // A forecast of frame 104 answers 3 in frame 100 and 2 in frame 101.
                if (forecast.dueFrame >= 0) {
                    const std::int64_t idle = forecast.dueFrame - (static_cast<std::int64_t>(frame) + 1);
                    return idle <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(idle, maxFrames));
                }
                // No due frame was found up to horizon. A forecast made in frame 100 for 60 frames
                // has horizon 160, so a request in frame 110 for 50 frames is answered from it,
                // while one for 60 is worked out afresh.
                if (static_cast<std::int64_t>(frame) + maxFrames <= forecast.horizon) return maxFrames;
            }
            // The clock is summed exactly as Time::BeginFrame sums it, so the frame found is the one in
            // which IsDue would first hold.
            const float delta = m_wait.time == TimeKind::Unscaled ? unscaledDelta : unscaledDelta * scale;
            forecast = DelayForecast{Time::StepEpoch(), true, unscaledDelta, scale, frame, -1,
                                     static_cast<std::int64_t>(frame) + maxFrames};
            const int due = DelayDueStep(Now(m_wait.time), static_cast<double>(delta), maxFrames, m_startTime,
                                         static_cast<double>(m_wait.seconds), m_startFrame);
            if (due == 0) return maxFrames;
            forecast.dueFrame = static_cast<std::int64_t>(frame) + due;
            return due - 1;
        }
        case FrameWait::Kind::WaitUntil:
        case FrameWait::Kind::WaitWhile:
            // The predicate runs here as well as in IsDue, so one with state of its own sees both
            // calls. One unsatisfied answer stands for the whole span, as no due frame can be
            // computed.
            return Satisfied() ? 0 : maxFrames;
    }
    return 0;
}

void WaitAwaiter::Resume(std::exception_ptr error) {
    // Resuming may carry the coroutine past this await and destroy the awaiter, so the hooks go
    // first and no member is touched after m_frame.Resume().
    m_tokenHook.Unlisten();
    m_ownerHook.Unlisten();
    m_error = std::move(error);
    m_frame.Resume();
}

void WaitAwaiter::OnTokenCanceled(void* self) {
    auto& awaiter = *static_cast<WaitAwaiter*>(self);
    awaiter.OnCanceled(awaiter.m_wait.token);
}

void WaitAwaiter::OnOwnerCanceled(void* self) {
    auto& awaiter = *static_cast<WaitAwaiter*>(self);
    awaiter.OnCanceled(awaiter.m_frame.OwnerToken());
}

void WaitAwaiter::OnCanceled(const CancellationToken& token) {
    // Set before the frame resumes, as await_resume decides by it. Unregistering keeps the
    // scheduler from resuming the same wait again.
    m_canceledBy = &token;
    FrameScheduler::Unregister(*this);
    m_tokenHook.Unlisten();
    m_ownerHook.Unlisten();
    m_frame.Resume();
}

}  // namespace detail
}  // namespace Zelt::Engine
