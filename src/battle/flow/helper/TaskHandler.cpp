#include "battle/flow/helper/TaskHandler.h"

#include <utility>

#include "engine/task/FrameScheduler.h"
#include "engine/task/Lifetime.h"

namespace Zelt::App::Battle::Helper {

void TaskHandler::DoComplete() {
    m_isCompleted = true;
    // A waiter that gave up will never poll again: the view's completion is the last use.
    if (m_waiter == Waiter::Gone) TryReturn();
}

Engine::FrameWait TaskHandler::Wait(Engine::CancellationToken ct) {
    m_waiter = Waiter::Waiting;
    m_cancelRegistration.Dispose();
    m_ownerRegistration.Dispose();
    // Inside a frame the ambient owner is the frame's owner: its end resumes the wait as well, whichever
    // token the wait was given.
    auto* owner = Engine::Lifetime::Ambient();
    const bool ended = ct.IsCancellationRequested() || (owner && !owner->IsAlive());
    // The capture is one pointer, so the predicate is stored without allocating.
    auto wait = Engine::WaitUntil([this] { return Poll(); }, Engine::FramePhase::Update, ct);
    if (ended) {
        // The wait ends at once without polling: its waiter is gone before it began.
        OnWaiterCanceled();  // may free this handler
        return wait;
    }
    m_cancelRegistration = ct.Register([this] { OnWaiterCanceled(); });
    if (owner) m_ownerRegistration = owner->DestroyToken().Register([this] { OnWaiterCanceled(); });
    return wait;
}

bool TaskHandler::TryFinish(const Engine::CancellationToken& ct) {
    if (!m_isCompleted || ct.IsCancellationRequested()) return false;
    // Inside a frame the ambient owner is the frame's owner, whose end would cancel the wait.
    if (const auto* owner = Engine::Lifetime::Ambient(); owner && !owner->IsAlive()) return false;
    if (Engine::FrameScheduler::Instance().IsResetting()) return false;
    // A handler no step waited on stays without a waiter: it holds no registration to drop.
    if (m_waiter != Waiter::None) m_waiter = Waiter::Gone;
    TryReturn();  // may free this handler
    return true;
}

bool TaskHandler::Poll() {
    if (m_waiter != Waiter::Waiting) return m_isCompleted;
    if (!m_isCompleted) return false;
    // The waiter resumes right after this poll; from now on the handler may serve another step.
    m_waiter = Waiter::Gone;
    TryReturn();  // may free this handler
    return true;
}

void TaskHandler::OnWaiterCanceled() {
    if (m_waiter != Waiter::Waiting) return;
    m_waiter = Waiter::Gone;
    // Not completed yet: a view may still hold it, so it comes back when the view completes it.
    if (m_isCompleted) TryReturn();
}

void TaskHandler::TryReturn() {
    if (m_pool && m_busy) m_pool->Return(*this);
}

constinit TaskHandlerPool TaskHandlerPool::s_instance;

TaskHandler& TaskHandlerPool::RentNewHandler() {
    auto created = std::make_unique<TaskHandler>();
    created->m_pool = this;
    created->m_slot = m_taskHandlers.size();
    TaskHandler* handler = created.get();
    m_taskHandlers.push_back(std::move(created));
    handler->m_busy = true;
    handler->m_isCompleted = false;
    handler->m_waiter = TaskHandler::Waiter::None;
    return *handler;
}

void TaskHandlerPool::Return(TaskHandler& handler) {
    handler.m_busy = false;
    // Only Wait registers, and a waited-on handler comes back with a waiter: one never waited on has
    // nothing to drop (most handlers, whose views complete them at once).
    if (std::exchange(handler.m_waiter, TaskHandler::Waiter::None) != TaskHandler::Waiter::None) {
        handler.m_cancelRegistration.Dispose();
        handler.m_ownerRegistration.Dispose();
    }
    if (m_idle.size() < k_maxIdleHandlers) {
        m_idle.push_back(&handler);
        return;
    }
    // Past the idle limit: free it, moving the last handler into its slot.
    std::size_t slot = handler.m_slot;
    std::size_t last = m_taskHandlers.size() - 1;
    if (slot != last) {
        std::swap(m_taskHandlers[slot], m_taskHandlers[last]);
        m_taskHandlers[slot]->m_slot = slot;
    }
    m_taskHandlers.pop_back();
}

}  // namespace Zelt::App::Battle::Helper
