#pragma once
// Completion handles and their process-wide pool. A step rents a handler, publishes it with its data,
// waits on it, and a view completes it. A handler goes back to the pool only once its waiter has
// resumed (or has given up), so a completed handler is never handed to a second step while the first
// one has yet to see the completion.

#include <cstddef>
#include <memory>
#include <vector>

#include "battle/tokens/ITaskHandler.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::Helper {

class TaskHandlerPool;

class TaskHandler final : public ITaskHandler {
public:
    // A handler of its own (not pooled), for an action that reuses one handler for every entry.
    TaskHandler() = default;
    TaskHandler(const TaskHandler&) = delete;
    TaskHandler& operator=(const TaskHandler&) = delete;

    bool IsCompleted() const override { return m_isCompleted; }
    void DoComplete() override;
    void ResetTaskCondtition() { m_isCompleted = false; }

    // Polls the flag at every Update; resumes at the first poll that finds it set, or ends with the
    // cancellation of ct. The handler must not be used by the waiter after the wait.
    Engine::FrameWait Wait(Engine::CancellationToken ct = {});
    // The wait, skipped when it would end at once: true when the flag is set and a wait on ct would not
    // suspend (neither ct nor the running frame's owner has ended, no scheduler reset is under way).
    // The handler is then done with, as after such a wait; false leaves everything as it was.
    //     if (!handler.TryFinish(ct)) co_await handler.Wait(ct);
    bool TryFinish(const Engine::CancellationToken& ct);

    // Rented and not yet back in the pool.
    bool IsBusy() const { return m_busy; }

private:
    friend class TaskHandlerPool;
    enum class Waiter { None, Waiting, Gone };

    bool Poll();
    void OnWaiterCanceled();
    void TryReturn();

    TaskHandlerPool* m_pool = nullptr;
    std::size_t m_slot = 0;
    bool m_isCompleted = false;
    bool m_busy = false;
    Waiter m_waiter = Waiter::None;
    Engine::CancellationRegistration m_cancelRegistration;
    Engine::CancellationRegistration m_ownerRegistration;
};

class TaskHandlerPool {
public:
    // Idle handlers kept for reuse; more are freed, so the pool holds at most the peak of busy handlers
    // plus this many.
    static constexpr std::size_t k_maxIdleHandlers = 32;

    static TaskHandlerPool& Instance() { return s_instance; }
    // A handler whose flag is clear and that no step waits on.
    static TaskHandler& Rent() { return s_instance.RentHandler(); }

    // An idle handler is taken inline; a new one is made out of line.
    TaskHandler& RentHandler() {
        if (m_idle.empty()) return RentNewHandler();
        TaskHandler* handler = m_idle.back();
        m_idle.pop_back();
        handler->m_busy = true;
        handler->m_isCompleted = false;
        handler->m_waiter = TaskHandler::Waiter::None;
        return *handler;
    }
    std::size_t Count() const { return m_taskHandlers.size(); }
    std::size_t BusyCount() const { return m_taskHandlers.size() - m_idle.size(); }
    std::size_t IdleCount() const { return m_idle.size(); }

private:
    friend class TaskHandler;
    TaskHandler& RentNewHandler();
    void Return(TaskHandler& handler);

    // Constant-initialized, so reaching it needs no guard.
    static TaskHandlerPool s_instance;

    // Every live handler, in creation order; busy ones are owned here until they come back.
    std::vector<std::unique_ptr<TaskHandler>> m_taskHandlers;
    std::vector<TaskHandler*> m_idle;
};

}  // namespace Zelt::App::Battle::Helper
