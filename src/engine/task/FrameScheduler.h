#pragma once
// Frame waits: coroutine frames parked until a phase of some frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/runtime/Signal.h"
#include "engine/task/InlineFunction.h"
#include "engine/task/IntrusiveList.h"

namespace Zelt::Engine {

class FrameScheduler;

enum class FramePhase { Update, LateUpdate, PostLateUpdate, EndOfFrame };
inline constexpr int kFramePhaseCount = 4;

enum class TimeKind { Scaled, Unscaled };

namespace detail {

// A parked wait; it lives in its coroutine frame and unregisters itself when destroyed. The
// scheduler links it into its phase's list in place, so parking and resuming allocate nothing.
class IFrameWait : public ListNode<IFrameWait> {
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
    std::uint64_t m_stamp = 0;
    bool m_isCursor = false;
};

// The parked waits of one phase in registration order.
struct WaitList : IntrusiveList<IFrameWait> {};

class WaitAwaiter;

}  // namespace detail

// What runs after a phase's waits: a signal whose callbacks are InlineFunctions, so connecting one
// (every timer and frame stream connects one) allocates nothing. Invoke goes over a snapshot:
// listeners disconnected meanwhile are skipped, ones connected meanwhile wait for the next run.
class AfterWaitsSignal {
public:
    using Callback = InlineFunction<void()>;
    using Probe = InlineFunction<int()>;

    AfterWaitsSignal();
    AfterWaitsSignal(const AfterWaitsSignal&) = delete;
    AfterWaitsSignal& operator=(const AfterWaitsSignal&) = delete;

    [[nodiscard]] Connection Connect(Callback fn) { return Connect(std::move(fn), nullptr); }
    // probe: how many coming frames the listener has no work in (see FrameScheduler::IdleFrames).
    [[nodiscard]] Connection Connect(Callback fn, Probe probe);
    std::size_t ListenerCount() const { return m_state->LiveCount(); }
    // ListenerCount() != 0 without the count: a slot is dead or pending only while Invoke runs, and
    // Invoke skips dead slots, so testing for any slot gives the same answer everywhere it is asked.
    bool HasListeners() const { return !m_state->slots.empty() || !m_state->pending.empty(); }
    void Invoke();

private:
    friend class FrameScheduler;
    struct Slot {
        std::uint64_t id;
        Callback fn;
        Probe probe;
        bool alive = true;
    };
    using State = SignalDetail::SlotStore<Slot>;
    static void Disconnect(void* state, std::uint64_t id);
    // Between frames: 0 if a live listener has no probe, else the least of the probes (at most idle).
    int IdleFrames(int idle) const;

    // Shared so that a connection outliving the scheduler finds it gone.
    std::shared_ptr<State> m_state;
};

class FrameScheduler {
public:
    static FrameScheduler& Instance() {
        if (s_instance) [[likely]]
            return *s_instance;
        return Create();
    }

    // Instance() gives this scheduler from now on (nullptr: the process's own again): a world of its own
    // (a run session's) binds its scheduler while it runs, so its waits park there and only its frames
    // resume them. Returns the scheduler bound before.
    static FrameScheduler* Bind(FrameScheduler* scheduler) { return std::exchange(s_instance, scheduler); }

    FrameScheduler() = default;
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    // Called by the frame loop, in frame order, once per frame and phase, after Time::BeginFrame:
    // resumes the waits of this phase that are due (registration order), then invokes AfterWaits(phase).
    // Waits registered while it runs wait for the next run.
    void RunPhase(FramePhase phase) {
        auto& state = m_phases[IndexOf(phase)];
        if (state.running) [[unlikely]]
            ThrowNestedRun();
        // Most phases have nothing parked and nobody listening after them.
        if (state.waits.Empty() && !state.afterWaits.HasListeners()) return;
        Run(state);
    }
    // Whether RunPhase(phase) would do more than return: callers pass idle phases by without a call.
    bool PhaseBusy(FramePhase phase) const {
        const auto& state = m_phases[IndexOf(phase)];
        return state.running || !state.waits.Empty() || state.afterWaits.HasListeners();
    }
    AfterWaitsSignal& AfterWaits(FramePhase phase);
    // An after-waits listener with an idle probe: between frames the probe tells how many coming frames
    // the listener has no work in (INT_MAX when only other running code can give it some). A listener
    // without one (an empty probe, or connected to AfterWaits(phase) directly) makes every frame busy.
    // IdleProbe is the copyable form for callers that connect the same probe many times.
    using IdleProbe = std::function<int()>;
    [[nodiscard]] Connection ConnectAfterWaits(FramePhase phase, AfterWaitsSignal::Callback fn,
                                               AfterWaitsSignal::Probe idle);
    bool IsRunning(FramePhase phase) const;
    // Between frames: the coming frames in which no parked wait resumes (at most maxFrames). A
    // predicate wait counts as idle while its predicate does not hold, since only running code can
    // change what it reads; an after-waits listener is idle only by its probe (ConnectAfterWaits).
    int IdleFrames(int maxFrames, float unscaledDelta);
    // The waits parked in every phase (it walks them: for tests and soak checks).
    std::size_t ParkedCount() const;

    // Test teardown: forgets every pending wait. Each frame resumes with TaskAbandonedError (its
    // handlers run, its task ends Canceled); waits begun meanwhile fail the same way at once. One
    // warning tells how many were abandoned.
    void Reset();
    bool IsResetting() const { return m_resetting; }

private:
    friend class detail::WaitAwaiter;
    void Register(FramePhase phase, detail::IFrameWait& wait);
    static void Unregister(detail::IFrameWait& wait);

    struct PhaseState {
        detail::WaitList waits;
        AfterWaitsSignal afterWaits;
        bool running = false;
    };
    static std::size_t IndexOf(FramePhase phase) {
        const auto index = static_cast<std::size_t>(phase);
        if (index >= kFramePhaseCount) [[unlikely]]
            ThrowUnknownPhase();
        return index;
    }
    [[noreturn]] static void ThrowUnknownPhase();
    [[noreturn]] static void ThrowNestedRun();
    void Run(PhaseState& state);

    static FrameScheduler& Create();
    static inline constinit FrameScheduler* s_instance = nullptr;

    std::array<PhaseState, kFramePhaseCount> m_phases;
    std::uint64_t m_nextStamp = 1;
    bool m_resetting = false;
};

}  // namespace Zelt::Engine
