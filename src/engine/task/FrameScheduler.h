#pragma once
// Frame waits: coroutine frames parked until a phase of some frame.

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

class FrameScheduler;

enum class FramePhase { Update, LateUpdate, PostLateUpdate, EndOfFrame };
inline constexpr int kFramePhaseCount = 4;

enum class TimeKind { Scaled, Unscaled };

namespace detail {

// A parked wait; it lives in its coroutine frame and unregisters itself when destroyed. The
// scheduler links it into its phase's list in place, so parking and resuming allocate nothing.
class IFrameWait {
public:
    IFrameWait() = default;
    IFrameWait(const IFrameWait&) = delete;
    IFrameWait& operator=(const IFrameWait&) = delete;

    // Tested at each run of the wait's phase; may throw, which resumes the frame with the exception.
    virtual bool IsDue() = 0;
    // Between frames: how many coming frames the wait stays parked in if nothing else runs (0 when it
    // may resume in the next one, at most maxFrames). Frames last unscaledDelta at the current scale.
    virtual int IdleFrames(int maxFrames, float unscaledDelta) {
        (void)maxFrames;
        (void)unscaledDelta;
        return 0;
    }
    // Already off the scheduler when called. error is also TaskAbandonedError when the scheduler
    // forgets the wait (Reset).
    virtual void Resume(std::exception_ptr error) = 0;

    bool IsParked() const { return m_list != nullptr; }

protected:
    ~IFrameWait() = default;

private:
    friend class Zelt::Engine::FrameScheduler;
    struct WaitList* m_list = nullptr;
    IFrameWait* m_prev = nullptr;
    IFrameWait* m_next = nullptr;
    std::uint64_t m_stamp = 0;
    bool m_isCursor = false;
};

// The parked waits of one phase in registration order.
struct WaitList {
    IFrameWait* head = nullptr;
    IFrameWait* tail = nullptr;
};

class WaitAwaiter;

}  // namespace detail

class FrameScheduler {
public:
    static FrameScheduler& Instance() {
        if (s_instance) [[likely]]
            return *s_instance;
        return Create();
    }

    FrameScheduler() = default;
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    // Called by the frame loop, in frame order, once per frame and phase, after Time::BeginFrame:
    // resumes the waits of this phase that are due (registration order), then invokes AfterWaits(phase).
    // Waits registered while it runs wait for the next run.
    void RunPhase(FramePhase phase);
    Signal<>& AfterWaits(FramePhase phase);
    // An after-waits listener with an idle probe: between frames the probe tells how many coming frames
    // the listener has no work in (INT_MAX when only other running code can give it some). A listener
    // connected to AfterWaits(phase) directly has no probe and makes every frame busy.
    using IdleProbe = std::function<int()>;
    [[nodiscard]] Connection ConnectAfterWaits(FramePhase phase, std::function<void()> fn, IdleProbe idle);
    bool IsRunning(FramePhase phase) const;
    // Between frames: the coming frames in which no parked wait resumes (at most maxFrames). A
    // predicate wait counts as idle while its predicate does not hold, since only running code can
    // change what it reads; an after-waits listener is idle only by its probe (ConnectAfterWaits).
    int IdleFrames(int maxFrames, float unscaledDelta);

    // Test teardown: forgets every pending wait. Each frame resumes with TaskAbandonedError (its
    // handlers run, its task ends Canceled); waits begun meanwhile fail the same way at once. One
    // warning tells how many were abandoned.
    void Reset();
    bool IsResetting() const { return m_resetting; }

private:
    friend class detail::WaitAwaiter;
    void Register(FramePhase phase, detail::IFrameWait& wait);
    static void Unregister(detail::IFrameWait& wait);
    static void Link(detail::WaitList& list, detail::IFrameWait& wait);
    // The cursor, right before wait, swaps places with it.
    static void StepPast(detail::WaitList& list, detail::IFrameWait& cursor, detail::IFrameWait& wait);

    // A probed listener: its probe and its after-waits slot, which goes with its entry.
    struct ProbedListener {
        std::uint64_t id;
        IdleProbe probe;
        Connection listener;
    };
    using ProbeList = std::vector<ProbedListener>;
    static void RemoveProbed(void* list, std::uint64_t id);
    struct PhaseState {
        detail::WaitList waits;
        Signal<> afterWaits;
        // The probes of the listeners connected through ConnectAfterWaits; each is one of afterWaits'.
        std::shared_ptr<ProbeList> probes = std::make_shared<ProbeList>();
        bool running = false;
    };
    static std::size_t IndexOf(FramePhase phase);

    static FrameScheduler& Create();
    static inline constinit FrameScheduler* s_instance = nullptr;

    std::array<PhaseState, kFramePhaseCount> m_phases;
    std::uint64_t m_nextStamp = 1;
    std::uint64_t m_nextProbeId = 1;
    bool m_resetting = false;
};

}  // namespace Zelt::Engine
