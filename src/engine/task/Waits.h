#pragma once
// Frame waits for tasks: co_await Yield(), NextFrame(), DelayFrame(n), Delay(s), WaitUntil(pred)...
// Each also observes an optional token and, in an owned frame, the owner's destroy token; a wait on
// a cancelled token throws OperationCanceledError at once.

#include <cstdint>
#include <exception>

#include "engine/task/CancellationToken.h"
#include "engine/task/FrameScheduler.h"
#include "engine/task/TaskFrame.h"
#include "engine/task/WaitPredicate.h"

namespace Zelt::Engine {

// What a wait function returns; only a Task's co_await can use it.
struct [[nodiscard]] FrameWait {
    enum class Kind { Yield, NextFrame, DelayFrame, Delay, WaitUntil, WaitWhile };
    Kind kind = Kind::Yield;
    FramePhase phase = FramePhase::Update;
    int frames = 0;
    float seconds = 0.0f;
    TimeKind time = TimeKind::Scaled;
    detail::WaitPredicate predicate;  // any callable returning bool; small ones stay inline
    CancellationToken token;
    bool quietOnToken = false;  // see EndQuietlyOnCancel
};

// The next run of phase: this frame's if it is still ahead, else the next frame's.
FrameWait Yield(FramePhase phase = FramePhase::Update, CancellationToken ct = {});
FrameWait Yield(CancellationToken ct);
// phase in a later frame.
FrameWait NextFrame(FramePhase phase = FramePhase::Update, CancellationToken ct = {});
FrameWait NextFrame(CancellationToken ct);
// phase in frame FrameCount() + frames; 0 continues at once.
FrameWait DelayFrame(int frames, FramePhase phase = FramePhase::Update, CancellationToken ct = {});
FrameWait DelayFrame(int frames, CancellationToken ct);
// The first run of phase in a later frame once the elapsed time reaches seconds.
FrameWait Delay(float seconds, TimeKind time = TimeKind::Scaled, FramePhase phase = FramePhase::Update,
                CancellationToken ct = {});
FrameWait Delay(float seconds, CancellationToken ct);
FrameWait Delay(float seconds, TimeKind time, CancellationToken ct);
// Tested at once, then at each run of phase.
FrameWait WaitUntil(detail::WaitPredicate predicate, FramePhase phase = FramePhase::Update,
                    CancellationToken ct = {});
FrameWait WaitUntil(detail::WaitPredicate predicate, CancellationToken ct);
FrameWait WaitWhile(detail::WaitPredicate predicate, FramePhase phase = FramePhase::Update,
                    CancellationToken ct = {});
FrameWait WaitWhile(detail::WaitPredicate predicate, CancellationToken ct);
// The wait ends without an error when its own token is cancelled (the caller reads the token); the
// owner's destroy token still throws. For a wait whose cancellation is the usual way out, so that
// it builds and throws no exception.
FrameWait EndQuietlyOnCancel(FrameWait wait);

namespace detail {

// Awaits a wait that outlives it: the temporary of `co_await Delay(...)` lasts until the end of the
// full expression, across the suspension, so it is read in place rather than moved in.
class WaitAwaiter : public IFrameWait {
public:
    WaitAwaiter(FrameWait& wait, TaskFrame& frame);
    WaitAwaiter(const WaitAwaiter&) = delete;
    WaitAwaiter& operator=(const WaitAwaiter&) = delete;
    ~WaitAwaiter();

    bool await_ready();
    void await_suspend(std::coroutine_handle<>);
    void await_resume();

    bool IsDue() override;
    int IdleFrames(int maxFrames, float unscaledDelta) override;
    void Resume(std::exception_ptr error) override;

private:
    bool Satisfied();
    void OnCanceled(const CancellationToken& token);
    static void OnTokenCanceled(void* self);
    static void OnOwnerCanceled(void* self);

    FrameWait& m_wait;
    TaskFrame& m_frame;
    CancellationHook m_tokenHook;
    CancellationHook m_ownerHook;
    const CancellationToken* m_canceledBy = nullptr;
    std::exception_ptr m_error;
    int m_startFrame = 0;
    double m_startTime = 0.0;
    // A Delay's answer to IdleFrames, kept while the clocks step as they did when it was found
    // (Time::StepEpoch), so that a long delay is not summed out again before every frame.
    struct DelayForecast {
        std::uint64_t epoch = 0;
        bool valid = false;
        float unscaledDelta = 0.0f;
        float scale = 0.0f;
        int fromFrame = 0;
        // The first frame in which IsDue holds, or -1: not before horizon.
        std::int64_t dueFrame = -1;
        std::int64_t horizon = 0;
    };
    DelayForecast m_forecast;
};

struct WaitCopy {
    FrameWait copy;
};

// Awaits a named wait: a copy of its own, so that each await starts from the wait as it was made
// (a predicate with state of its own included).
class CopiedWaitAwaiter final : private WaitCopy, public WaitAwaiter {
public:
    CopiedWaitAwaiter(const FrameWait& wait, TaskFrame& frame) : WaitCopy{wait}, WaitAwaiter(copy, frame) {}
};

}  // namespace detail
}  // namespace Zelt::Engine
