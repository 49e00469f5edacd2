#pragma once
// A task ended by hand. Copies share one task. Setting it resumes the awaiters inline, in the order
// they began to wait. When the last copy goes away unset, nothing could end the task any more: it ends
// Canceled with TaskAbandonedError, so its awaiters resume and unwind (logged once as a warning when
// something was waiting for it).

#include <exception>
#include <memory>
#include <type_traits>

#include "engine/runtime/Errors.h"
#include "engine/task/Task.h"

namespace Zelt::Engine {

template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : m_producer(std::make_shared<Producer>()) {}

    Zelt::Engine::Task<T> Task() const { return detail::TaskAccess::Make(m_producer->state); }

    template <class U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(std::type_identity_t<U> value) {
        return m_producer->state->TrySetResult(std::move(value));
    }
    bool TrySetResult() requires std::is_void_v<T> { return m_producer->state->TrySetResult(); }
    // An OperationCanceledError cancels the task rather than faulting it.
    bool TrySetException(std::exception_ptr error) {
        if (!error) throw ArgumentError("TrySetException needs an exception.");
        return m_producer->state->Complete(std::move(error));
    }
    bool TrySetCanceled(CancellationToken token = {}) {
        if (m_producer->state->IsDone()) return false;
        return m_producer->state->Complete(std::make_exception_ptr(OperationCanceledError(std::move(token))));
    }

private:
    struct Producer {
        detail::StateRef<detail::TaskState<T>> state = detail::StateStorage<detail::TaskState<T>>::Make();
        Producer() = default;
        Producer(const Producer&) = delete;
        Producer& operator=(const Producer&) = delete;
        ~Producer() {
            state->Abandon("A TaskCompletionSource was dropped before its task was set.");
        }
    };

    std::shared_ptr<Producer> m_producer;
};

}  // namespace Zelt::Engine
