#pragma once
// The shared state behind Task handles: status, result, failure and the awaiters in waiting order.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/task/CancellationToken.h"

namespace Zelt::Engine {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

namespace detail {

class TaskStateBase;

// Runs once when the task ends. Linked into the task's list in place, so an awaiter that waits for a
// task allocates nothing; it unlinks itself when destroyed first.
class TaskContinuation {
public:
    TaskContinuation() = default;
    TaskContinuation(const TaskContinuation&) = delete;
    TaskContinuation& operator=(const TaskContinuation&) = delete;

    bool IsLinked() const { return m_state != nullptr; }

protected:
    ~TaskContinuation();
    // Already unlinked when called; may destroy the continuation.
    virtual void OnTaskEnded() = 0;

private:
    friend class TaskStateBase;
    TaskStateBase* m_state = nullptr;
    TaskContinuation* m_prev = nullptr;
    TaskContinuation* m_next = nullptr;
    bool m_ownedByState = false;
};

// A failure is reported exactly once: to whoever observes it (an awaiter, Result(), a combinator
// that propagates it), else to the log: at once for a forgotten task, otherwise when the last
// reference to the state goes away. Cancellations are never logged.
class TaskStateBase : public std::enable_shared_from_this<TaskStateBase> {
public:
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;

    TaskStatus Status() const { return m_status; }
    bool IsDone() const { return m_status != TaskStatus::Pending; }

    // Only while pending; continuations run in the order they were added.
    void AddContinuation(TaskContinuation& continuation);
    void RemoveContinuation(TaskContinuation& continuation);
    // The same with a callback the state keeps (combinators, end tokens).
    void AddContinuation(std::function<void()> callback);

    // Ends the task: no error is success (the value must be set), OperationCanceledError is
    // cancellation, anything else a fault. False if it had already ended.
    bool Complete(std::exception_ptr error);
    // The task can never end otherwise: ends it with TaskAbandonedError(reason), so its awaiters
    // resume; logs reason as a warning when something was waiting for it.
    void Abandon(const std::string& reason);

    void Forget();
    // The failure, now observed; null on success.
    std::exception_ptr TakeError();
    // Throws InvalidOperationError while pending, rethrows a failure (observing it).
    void ThrowIfNotSucceeded();
    // Cancelled when the task ends.
    CancellationToken EndToken();

protected:
    TaskStateBase() = default;
    ~TaskStateBase();

private:
    friend class TaskContinuation;
    void ReportFailure();
    void Link(TaskContinuation& node);
    void Unlink(TaskContinuation& node);

    TaskStatus m_status = TaskStatus::Pending;
    std::exception_ptr m_error;
    TaskContinuation* m_head = nullptr;
    TaskContinuation* m_tail = nullptr;
    std::unique_ptr<CancellationTokenSource> m_end;
    bool m_forgotten = false;
    bool m_reported = false;  // observed or logged
};

template <class T>
class TaskState final : public TaskStateBase {
public:
    void SetValue(T value) { m_value.emplace(std::move(value)); }
    bool TrySetResult(T value) {
        if (IsDone()) return false;
        SetValue(std::move(value));
        return Complete(nullptr);
    }
    // A copyable result can be read by every awaiter; a move-only one is moved out by the first.
    T TakeResult() {
        ThrowIfNotSucceeded();
        if constexpr (std::is_copy_constructible_v<T>) {
            return *m_value;
        } else {
            return std::move(*m_value);
        }
    }

private:
    std::optional<T> m_value;
};

template <>
class TaskState<void> final : public TaskStateBase {
public:
    bool TrySetResult() { return Complete(nullptr); }
    void TakeResult() { ThrowIfNotSucceeded(); }
};

// Whether error is an OperationCanceledError (TaskAbandonedError included). Each exception type is
// classified once; later errors of a known type are not rethrown.
bool IsCancellation(const std::exception_ptr& error);

}  // namespace detail
}  // namespace Zelt::Engine
