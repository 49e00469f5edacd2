#include "engine/task/FrameScheduler.h"

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

FrameScheduler& FrameScheduler::Instance() {
    static FrameScheduler instance;
    return instance;
}

std::size_t FrameScheduler::IndexOf(FramePhase phase) {
    const auto index = static_cast<std::size_t>(phase);
    if (index >= kFramePhaseCount) throw ArgumentOutOfRangeError("Unknown frame phase.");
    return index;
}

void FrameScheduler::RunPhase(FramePhase phase) {
    auto& state = m_phases[IndexOf(phase)];
    if (state.running) throw InvalidOperationError("A frame phase is already running.");
    state.running = true;
    struct RunningFlag {
        bool& flag;
        ~RunningFlag() { flag = false; }
    } runningFlag{state.running};

    // Waits registered from here on belong to the next run.
    const auto end = m_nextId;
    std::uint64_t cursor = 0;
    while (true) {
        auto it = state.waits.lower_bound(cursor);
        if (it == state.waits.end() || it->first >= end) break;
        const auto id = it->first;
        cursor = id + 1;
        std::exception_ptr error;
        bool due = false;
        try {
            due = it->second->IsDue();
        } catch (...) {
            error = std::current_exception();
            due = true;
        }
        if (!due) continue;
        // A predicate may have resumed or removed its own wait.
        it = state.waits.find(id);
        if (it == state.waits.end()) continue;
        auto* wait = it->second;
        state.waits.erase(it);
        wait->Resume(error);
    }
    state.afterWaits.Invoke();
}

Signal<>& FrameScheduler::AfterWaits(FramePhase phase) { return m_phases[IndexOf(phase)].afterWaits; }

bool FrameScheduler::IsRunning(FramePhase phase) const { return m_phases[IndexOf(phase)].running; }

void FrameScheduler::Reset() {
    for (auto& state : m_phases) {
        while (!state.waits.empty()) {
            auto node = state.waits.extract(state.waits.begin());
            node.mapped()->Abandon();
        }
    }
}

std::uint64_t FrameScheduler::Register(FramePhase phase, detail::IFrameWait* wait) {
    const auto id = m_nextId++;
    m_phases[IndexOf(phase)].waits.emplace(id, wait);
    return id;
}

void FrameScheduler::Unregister(FramePhase phase, std::uint64_t id) {
    m_phases[IndexOf(phase)].waits.erase(id);
}

}  // namespace Zelt::Engine
