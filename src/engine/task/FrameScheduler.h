#pragma once
// Frame waits: coroutine frames parked until a phase of some frame.

#include <array>
#include <cstdint>
#include <exception>
#include <map>

#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

enum class FramePhase { Update, LateUpdate, PostLateUpdate, EndOfFrame };
inline constexpr int kFramePhaseCount = 4;

enum class TimeKind { Scaled, Unscaled };

namespace detail {

// A parked wait; it lives in its coroutine frame and unregisters itself when destroyed.
class IFrameWait {
public:
    // Tested at each run of the wait's phase; may throw, which resumes the frame with the exception.
    virtual bool IsDue() = 0;
    // Already off the scheduler when called.
    virtual void Resume(std::exception_ptr error) = 0;
    // The scheduler forgets the wait: the frame can never resume and is destroyed.
    virtual void Abandon() = 0;

protected:
    ~IFrameWait() = default;
};

class WaitAwaiter;

}  // namespace detail

class FrameScheduler {
public:
    static FrameScheduler& Instance();

    FrameScheduler() = default;
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    // Called by the frame loop, in frame order, once per frame and phase, after Time::BeginFrame:
    // resumes the waits of this phase that are due (registration order), then invokes AfterWaits(phase).
    // Waits registered while it runs wait for the next run.
    void RunPhase(FramePhase phase);
    Signal<>& AfterWaits(FramePhase phase);
    bool IsRunning(FramePhase phase) const;

    // Test teardown: forgets every pending wait. Their frames are destroyed without resuming, and so
    // are the frames awaiting those (their tasks stay Pending).
    void Reset();

private:
    friend class detail::WaitAwaiter;
    std::uint64_t Register(FramePhase phase, detail::IFrameWait* wait);
    void Unregister(FramePhase phase, std::uint64_t id);

    struct PhaseState {
        std::map<std::uint64_t, detail::IFrameWait*> waits;
        Signal<> afterWaits;
        bool running = false;
    };
    static std::size_t IndexOf(FramePhase phase);

    std::array<PhaseState, kFramePhaseCount> m_phases;
    std::uint64_t m_nextId = 1;
};

}  // namespace Zelt::Engine
