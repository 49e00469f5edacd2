#include "engine/task/TaskState.h"

#include <typeinfo>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"

namespace Zelt::Engine::detail {
namespace {

bool ClassifyByRethrow(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// A continuation holding a callback; the state owns it and frees it after it ran.
class CallbackContinuation final : public TaskContinuation {
public:
    explicit CallbackContinuation(std::function<void()> callback) : m_callback(std::move(callback)) {}
    ~CallbackContinuation() = default;

private:
    void OnTaskEnded() override { m_callback(); }
    std::function<void()> m_callback;
};

}  // namespace

bool IsCancellation(const std::exception_ptr& error) {
    if (!error) return false;
    // A handful of exception types reach tasks; a type is looked up by its type_info.
    const std::type_info* type = error.__cxa_exception_type();
    if (!type) return ClassifyByRethrow(error);
    struct Known {
        const std::type_info* type;
        bool cancellation;
    };
    static std::vector<Known> known;
    for (const auto& entry : known) {
        if (entry.type == type || *entry.type == *type) return entry.cancellation;
    }
    const bool cancellation = ClassifyByRethrow(error);
    known.push_back({type, cancellation});
    return cancellation;
}

constinit thread_local TaskState<void>* t_completedState = nullptr;

StateRef<TaskState<void>> MakeCompletedState() {
    // The thread's reference: it goes when the thread ends, after which t_completedState is cleared.
    struct Holder {
        StateRef<TaskState<void>> state;
        ~Holder() { t_completedState = nullptr; }
    };
    static thread_local const Holder holder = [] {
        auto made = StateStorage<TaskState<void>>::Make();
        made->TrySetResult();
        return Holder{std::move(made)};
    }();
    t_completedState = holder.state.Get();
    return holder.state;
}

void TaskContinuation::Detach() noexcept { m_state->Unlink(*this); }

void TaskStateBase::DropRemains() noexcept {
    // Continuations still linked belong to frames that are gone, or to the state itself.
    while (auto* node = m_continuations.Front()) {
        Unlink(*node);
        if (node->m_ownedByState) delete static_cast<CallbackContinuation*>(node);
    }
    // Nobody can observe this failure any more.
    try {
        if (m_status == TaskStatus::Faulted && !m_reported) Log::Exception(m_error);
    } catch (...) {
    }
}

void TaskStateBase::Unlink(TaskContinuation& node) {
    m_continuations.Remove(node);
    node.m_state = nullptr;
}

void TaskStateBase::ThrowCannotAdd() const {
    if (IsDone()) throw InvalidOperationError("The task has already ended.");
    throw InvalidOperationError("The continuation is already waiting.");
}

void TaskStateBase::RemoveContinuation(TaskContinuation& continuation) {
    if (continuation.m_state == this) Unlink(continuation);
}

void TaskStateBase::AddContinuation(std::function<void()> callback) {
    if (IsDone()) throw InvalidOperationError("The task has already ended.");
    auto* node = new CallbackContinuation(std::move(callback));
    node->m_ownedByState = true;
    Link(*node);
}

bool TaskStateBase::Complete(std::exception_ptr error) {
    if (IsDone()) return false;
    if (!error) {
        SucceedPending();
        return true;
    }
    m_error = std::move(error);
    m_status = IsCancellation(m_error) ? TaskStatus::Canceled : TaskStatus::Faulted;
    if (m_status == TaskStatus::Faulted && m_forgotten) ReportFailure();
    if (!m_continuations.Empty()) RunContinuations();
    return true;
}

std::coroutine_handle<> TaskContinuation::OnTaskEndedByTransfer() noexcept {
    try {
        OnTaskEnded();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
    return std::noop_coroutine();
}

void TaskStateBase::RunContinuations() {
    // A continuation may drop the last handle.
    StateRef<TaskStateBase> self(this);
    while (auto* node = m_continuations.Front()) {
        Unlink(*node);
        const bool owned = node->m_ownedByState;
        try {
            node->OnTaskEnded();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
        if (owned) delete static_cast<CallbackContinuation*>(node);
    }
}

void TaskStateBase::Abandon(const std::string& reason) {
    if (IsDone()) return;
    // Worth a warning only when a frame or combinator was waiting for it.
    if (!m_continuations.Empty()) Log::Warning(reason);
    Complete(std::make_exception_ptr(TaskAbandonedError(reason)));
}

void TaskStateBase::Forget() {
    // The flag matters only while the task runs; an ended state (maybe a shared one) is left as it is.
    if (!IsDone()) {
        m_forgotten = true;
    } else if (m_status == TaskStatus::Faulted) {
        ReportFailure();
    }
}

void TaskStateBase::ReportFailure() {
    if (m_reported) return;
    m_reported = true;
    Log::Exception(m_error);
}

std::exception_ptr TaskStateBase::TakeError() {
    if (m_error) m_reported = true;
    return m_error;
}

void TaskStateBase::ThrowFailure() {
    if (!IsDone()) throw InvalidOperationError("The task has not ended yet.");
    m_reported = true;
    std::rethrow_exception(m_error);
}

CancellationToken TaskStateBase::EndToken() {
    if (!m_end) {
        m_end = std::make_unique<CancellationTokenSource>();
        if (IsDone()) {
            m_end->Cancel();
        } else {
            AddContinuation([this] { m_end->Cancel(); });
        }
    }
    return m_end->Token();
}

}  // namespace Zelt::Engine::detail
