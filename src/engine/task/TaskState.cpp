#include "engine/task/TaskState.h"

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"

namespace Zelt::Engine::detail {

bool IsCancellation(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

TaskStateBase::~TaskStateBase() {
    // Nobody can observe this failure any more.
    try {
        if (m_status == TaskStatus::Faulted && !m_reported) Log::Exception(m_error);
    } catch (...) {
    }
}

std::uint64_t TaskStateBase::AddContinuation(TaskContinuation continuation) {
    if (IsDone()) throw InvalidOperationError("The task has already ended.");
    return m_continuations.Add(std::move(continuation));
}

bool TaskStateBase::Complete(std::exception_ptr error) {
    if (IsDone()) return false;
    m_error = std::move(error);
    m_status = !m_error                  ? TaskStatus::Succeeded
               : IsCancellation(m_error) ? TaskStatus::Canceled
                                         : TaskStatus::Faulted;
    if (m_status == TaskStatus::Faulted && m_forgotten) ReportFailure();
    // A continuation may drop the last handle.
    auto self = shared_from_this();
    while (auto continuation = m_continuations.PopFront()) {
        try {
            (*continuation)(false);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    return true;
}

void TaskStateBase::Abandon() {
    if (IsDone() || m_abandoned) return;
    m_abandoned = true;
    auto self = shared_from_this();
    while (auto continuation = m_continuations.PopFront()) {
        try {
            (*continuation)(true);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

void TaskStateBase::Forget() {
    m_forgotten = true;
    if (m_status == TaskStatus::Faulted) ReportFailure();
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

void TaskStateBase::ThrowIfNotSucceeded() {
    if (!IsDone()) throw InvalidOperationError("The task has not ended yet.");
    if (m_error) {
        m_reported = true;
        std::rethrow_exception(m_error);
    }
}

CancellationToken TaskStateBase::EndToken() {
    if (!m_end) {
        m_end = std::make_unique<CancellationTokenSource>();
        if (IsDone()) {
            m_end->Cancel();
        } else {
            m_continuations.Add([this](bool abandoned) {
                if (!abandoned) m_end->Cancel();
            });
        }
    }
    return m_end->Token();
}

}  // namespace Zelt::Engine::detail
