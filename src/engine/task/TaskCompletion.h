#pragma once
// TaskCompletion<T>: the one producer of a task ended by hand. It holds the task's pooled state and
// nothing else, so making one takes a single pool block and no heap. Move-only. Setting it resumes the
// awaiters inline, in the order they began to wait; only the first setting counts.
// Unlike a TaskCompletionSource, dropping it unset leaves the task pending (its awaiters stay parked
// until their owners end): a producer that may go while something waits ends the task first.

#include <exception>
#include <type_traits>
#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::Engine {

template <class T = void>
class TaskCompletion {
public:
    TaskCompletion() : m_state(detail::StateStorage<detail::TaskState<T>>::Make()) {}
    TaskCompletion(TaskCompletion&&) noexcept = default;
    TaskCompletion& operator=(TaskCompletion&&) noexcept = default;
    TaskCompletion(const TaskCompletion&) = delete;
    TaskCompletion& operator=(const TaskCompletion&) = delete;

    // Every call gives a handle of the same task. InvalidOperationError once moved from.
    Zelt::Engine::Task<T> Task() const { return detail::TaskAccess::Make(State()); }
    bool IsDone() const { return State()->IsDone(); }

    template <class U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(std::type_identity_t<U> value) {
        return State()->TrySetResult(std::move(value));
    }
    bool TrySetResult() requires std::is_void_v<T> { return State()->TrySetResult(); }
    // Ends the task Canceled with OperationCanceledError(token); builds no exception once it has ended.
    bool TrySetCanceled(const CancellationToken& token = {}) {
        const auto& state = State();
        if (state->IsDone()) return false;
        return state->Complete(std::make_exception_ptr(OperationCanceledError(token)));
    }
    // An OperationCanceledError cancels the task rather than faulting it.
    bool TrySetException(std::exception_ptr error) {
        if (!error) throw ArgumentError("TrySetException needs an exception.");
        return State()->Complete(std::move(error));
    }

private:
    const detail::StateRef<detail::TaskState<T>>& State() const {
        if (!m_state) throw InvalidOperationError("The task completion was moved from.");
        return m_state;
    }

    detail::StateRef<detail::TaskState<T>> m_state;
};

}  // namespace Zelt::Engine
