#include "engine/task/FrameScheduler.h"

#include <algorithm>
#include <string>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::Engine {
namespace {

// Marks how far a run has got; waits before it were seen, waits after it not yet.
class Cursor final : public detail::IFrameWait {
public:
    bool IsDue() override { return false; }
    void Resume(std::exception_ptr) override {}
};

}  // namespace

FrameScheduler& FrameScheduler::Create() {
    static FrameScheduler instance;
    s_instance = &instance;
    return instance;
}

void FrameScheduler::ThrowUnknownPhase() { throw ArgumentOutOfRangeError("Unknown frame phase."); }

void FrameScheduler::ThrowNestedRun() { throw InvalidOperationError("A frame phase is already running."); }

void FrameScheduler::Unregister(detail::IFrameWait& wait) {
    auto* list = wait.m_list;
    if (!list) return;
    list->Remove(wait);
    wait.m_list = nullptr;
}

AfterWaitsSignal::AfterWaitsSignal() : m_state(std::make_shared<State>()) {}

Connection AfterWaitsSignal::Connect(Callback fn, Probe probe) {
    const auto id = m_state->Add(std::move(fn), std::move(probe));
    return Connection(std::weak_ptr<void>(m_state), &AfterWaitsSignal::Disconnect, id);
}

void AfterWaitsSignal::Disconnect(void* target, std::uint64_t id) {
    auto& state = *static_cast<State*>(target);
    if (state.Kill(id)) state.Compact();
}

void AfterWaitsSignal::Invoke() {
    // The scheduler's signals live as long as the process, so the state needs no extra reference here.
    auto& state = *m_state;
    // As State::Invoking, but the compaction is called only when a listener came or went meanwhile:
    // this runs in every frame of a battle, and almost never has anything to compact.
    struct Invoking {
        State& state;
        explicit Invoking(State& s) : state(s) { ++state.invoking; }
        ~Invoking() {
            if (--state.invoking == 0 && (state.dead != 0 || !state.pending.empty())) [[unlikely]]
                state.Compact();
        }
        Invoking(const Invoking&) = delete;
        Invoking& operator=(const Invoking&) = delete;
    } invoking(state);
    const std::size_t count = state.slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto& slot = state.slots[i];
        if (slot.alive) slot.fn();
    }
}

int AfterWaitsSignal::IdleFrames(int idle) const {
    // One pass: a listener without a probe makes the answer 0 wherever it stands, and probes only read.
    const auto& state = *m_state;
    const auto least = [&idle](const std::vector<Slot>& list) {
        for (const auto& slot : list) {
            if (!slot.alive) continue;
            if (!slot.probe) return false;
            int frames = 0;
            try {
                frames = slot.probe();
            } catch (...) {
                frames = 0;
            }
            if (frames < idle) idle = frames < 0 ? 0 : frames;
            if (idle == 0) return false;
        }
        return true;
    };
    if (!least(state.slots)) return 0;
    if (!state.pending.empty() && !least(state.pending)) return 0;
    return idle;
}

int FrameScheduler::IdleFrames(int maxFrames, float unscaledDelta) {
    int idle = maxFrames;
    for (auto& state : m_phases) {
        if (state.running) return 0;
        // Most phases have nobody listening after them.
        if (state.afterWaits.HasListeners()) {
            idle = state.afterWaits.IdleFrames(idle);
            if (idle == 0) return 0;
        }
        for (auto* wait = state.waits.Front(); wait; wait = detail::WaitList::Next(*wait)) {
            int frames = 0;
            try {
                frames = wait->IdleFrames(idle, unscaledDelta);
            } catch (...) {
                frames = 0;  // it throws in its next run, so that run is not idle
            }
            // A wait due in the next frame settles it: the phases after need no look.
            if (frames <= 0) return 0;
            if (frames < idle) idle = frames;
        }
    }
    return idle;
}

namespace {

// A predicate that throws makes its wait due: the wait resumes with the error.
[[gnu::always_inline]] inline bool TestDue(detail::IFrameWait& wait, std::exception_ptr& error) {
    try {
        return wait.IsDue();
    } catch (...) {
        error = std::current_exception();
        return true;
    }
}

}  // namespace

void FrameScheduler::Run(PhaseState& state) {
    auto& list = state.waits;
    if (auto* only = list.Front(); !only || only == list.Back()) {
        // At most one wait is parked (often none: listeners run after the waits). Nothing can come before
        // it while it is tested, so the run needs no cursor: it is still the front if it is still parked.
        state.running = true;
        struct RunFlag {
            bool& flag;
            ~RunFlag() { flag = false; }
        } running{state.running};
        const auto end = m_nextStamp;
        if (only) {
            std::exception_ptr error;
            const bool due = TestDue(*only, error);
            // Compared before it is read: a predicate may have resumed the wait and ended its frame.
            if (due && list.Front() == only && only->m_stamp < end) {
                Unregister(*only);
                only->Resume(std::move(error));
            }
        }
        if (state.afterWaits.HasListeners()) state.afterWaits.Invoke();
        return;
    }
    state.running = true;
    Cursor cursor;
    cursor.m_isCursor = true;
    struct RunGuard {
        bool& flag;
        detail::IFrameWait& cursor;
        ~RunGuard() {
            Unregister(cursor);
            flag = false;
        }
    } guard{state.running, cursor};

    // Waits registered from here on belong to the next run.
    const auto end = m_nextStamp;
    cursor.m_list = &list;
    list.PushFront(cursor);
    while (cursor.m_list) {
        auto* wait = detail::WaitList::Next(cursor);
        if (!wait || wait->m_stamp >= end) break;
        // The cursor moves past the wait first: the wait may be gone once it is tested or resumed.
        list.SwapWithNext(cursor);
        std::exception_ptr error;
        const bool due = TestDue(*wait, error);
        if (!due) continue;
        // A predicate may have resumed or removed its own wait; then it is no longer next to the cursor.
        if (detail::WaitList::Prev(cursor) != wait) continue;
        Unregister(*wait);
        wait->Resume(std::move(error));
    }
    Unregister(cursor);
    // No listener: Invoke would only copy the signal's state.
    if (state.afterWaits.HasListeners()) state.afterWaits.Invoke();
}

AfterWaitsSignal& FrameScheduler::AfterWaits(FramePhase phase) { return m_phases[IndexOf(phase)].afterWaits; }

Connection FrameScheduler::ConnectAfterWaits(FramePhase phase, AfterWaitsSignal::Callback fn,
                                             AfterWaitsSignal::Probe idle) {
    return m_phases[IndexOf(phase)].afterWaits.Connect(std::move(fn), std::move(idle));
}

bool FrameScheduler::IsRunning(FramePhase phase) const { return m_phases[IndexOf(phase)].running; }

std::size_t FrameScheduler::ParkedCount() const {
    std::size_t count = 0;
    for (const auto& state : m_phases)
        for (auto* wait = state.waits.Front(); wait; wait = detail::WaitList::Next(*wait))
            if (!wait->m_isCursor) ++count;
    return count;
}

void FrameScheduler::Reset() {
    if (m_resetting) return;
    m_resetting = true;
    struct ResetFlag {
        bool& flag;
        ~ResetFlag() { flag = false; }
    } resetting{m_resetting};
    std::exception_ptr error;
    int abandoned = 0;
    for (auto& state : m_phases) {
        while (auto* wait = state.waits.Front()) {
            Unregister(*wait);
            if (wait->m_isCursor) continue;
            if (!error) {
                error = std::make_exception_ptr(
                    TaskAbandonedError("The frame scheduler was reset while the frame waited."));
            }
            ++abandoned;
            wait->Resume(error);
        }
    }
    if (abandoned > 0) {
        Log::Warning("FrameScheduler::Reset abandoned " + std::to_string(abandoned) + " waiting frame" +
                     (abandoned == 1 ? "." : "s."));
    }
}

void FrameScheduler::Register(FramePhase phase, detail::IFrameWait& wait) {
    auto& list = m_phases[IndexOf(phase)].waits;
    wait.m_stamp = m_nextStamp++;
    wait.m_list = &list;
    list.PushBack(wait);
}

}  // namespace Zelt::Engine
