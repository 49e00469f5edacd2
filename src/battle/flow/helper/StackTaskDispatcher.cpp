/*
 * Runs queued coroutine tasks one after another, letting each entry's conditions decide whether it
 * runs this time and whether it stays queued. AddTask stores a container and hands back a copy;
 * both point at the same condition vector, so chaining Skip or Repeat on the copy configures the
 * stored entry. DispatchTask reports true when an entry is finished, and DispatchAllAsync then
 * erases it from the live list. The counters live inside the condition lambdas and advance when a
 * dispatch evaluates them.
 */
#include "battle/flow/helper/StackTaskDispatcher.h"

#include <algorithm>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "battle/flow/helper/TaskHandler.h"

namespace Zelt::App::Battle::Helper {

void TaskContainer::SetSlot(Timing timing, Condition condition) {
    if (m_conditions->empty()) m_conditions->resize(static_cast<std::size_t>(Timing::Max));
    (*m_conditions)[static_cast<std::size_t>(timing)] = std::move(condition);
}

// Indexes without a size check, so the vector must already hold its slots; DispatchTask ensures
// this by handling the empty case first. A slot never filled yields null.
const TaskContainer::Condition* TaskContainer::Slot(Timing timing) const {
    const auto& slot = (*m_conditions)[static_cast<std::size_t>(timing)];
    return slot ? &slot : nullptr;
}

TaskContainer TaskContainer::Skip(int count) {
    SetSlot(Timing::Skip, [count]() mutable { return count-- > 0; });
    return *this;
}

// Evaluated after a run, so the count is of extra runs: Repeat(2) keeps the entry after runs one
// and two and ends it after the third.
TaskContainer TaskContainer::Repeat(int count) {
    SetSlot(Timing::Repeat, [count]() mutable { return count-- > 0; });
    return *this;
}

TaskContainer TaskContainer::RepeatInfinity() {
    SetSlot(Timing::RepeatInfinity, [] { return true; });
    return *this;
}

// With interval 2 and isFirstDispatch false, the calls give skip, skip, run, then the counter is
// back at 2. The cycle only recurs if Repeat or RepeatInfinity keeps the entry after its run.
TaskContainer TaskContainer::SkipInterval(int interval, bool isFirstDispatch) {
    SetSlot(Timing::SkipInterval, [interval, max = interval, isFirstDispatch]() mutable {
        int remembered = interval--;
        if (isFirstDispatch) {
            isFirstDispatch = false;
            return true;
        }
        if (remembered <= 0) {
            interval = max;
            return false;
        }
        return true;
    });
    return *this;
}

Engine::Task<bool> TaskContainer::DispatchTask() const {
    // Held for the run: the dispatcher may drop its copy meanwhile.
    auto task = m_dispatchTask;
    auto conditions = m_conditions;
    if (conditions->empty()) {
        co_await (*task)();
        co_return true;
    }
    // While Skip is still counting, the interval is not evaluated and so does not advance. A
    // skipped entry returns false and stays queued.
    if (const auto* skip = Slot(Timing::Skip); skip && (*skip)()) co_return false;
    if (const auto* interval = Slot(Timing::SkipInterval); interval && (*interval)()) co_return false;
    co_await (*task)();
    // Checked before Repeat, so an endless entry never uses up a repeat count.
    if (const auto* infinity = Slot(Timing::RepeatInfinity); infinity && (*infinity)()) co_return false;
    if (const auto* repeat = Slot(Timing::Repeat); repeat && (*repeat)()) co_return false;
    co_return true;
}

TaskContainer StackTaskDispatcher::AddTask(TaskFactory task) {
    m_taskContainers.emplace_back(std::make_shared<TaskFactory>(std::move(task)));
    return m_taskContainers.back();
}

Engine::Task<> StackTaskDispatcher::DispatchAsync(TaskDispatchOption dispatchOption) {
    // Most hook lists are empty at most of their points: those dispatches make no frame.
    if (m_taskContainers.empty()) return Engine::Task<>::Completed();
    return DispatchAllAsync(dispatchOption);
}

Engine::Task<> StackTaskDispatcher::DispatchAllAsync(TaskDispatchOption dispatchOption) {
    ZELT_LOG_WARNING("タスク開始");
    switch (dispatchOption) {
        case TaskDispatchOption::InOrder: {
            // Containers added while this runs wait for the next dispatch.
            std::vector<TaskContainer> snapshot = m_taskContainers;
            for (const TaskContainer& container : snapshot) {
                if (!co_await container.DispatchTask()) continue;
                // The task may have changed the live list while it ran, so the entry is looked up
                // again by its shared pointers. A nested dispatch may already have removed it,
                // hence the end check.
                auto it = std::find_if(m_taskContainers.begin(), m_taskContainers.end(),
                                       [&](const TaskContainer& c) { return c.SameAs(container); });
                if (it != m_taskContainers.end()) m_taskContainers.erase(it);
            }
            break;
        }
        case TaskDispatchOption::WhenAll:
            // Declared for completeness; every dispatch of the battle runs in order.
            break;
        default:
            // Reached only with a non-empty list, since DispatchAsync returns earlier for an empty
            // one.
            throw Engine::ArgumentOutOfRangeError("dispatchOption");
    }
    ZELT_LOG_WARNING("タスク終了");
}

}  // namespace Zelt::App::Battle::Helper
