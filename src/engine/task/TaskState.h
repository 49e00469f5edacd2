#pragma once
// The shared state behind Task handles: status, result, failure and the awaiters in waiting order.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/task/CancellationToken.h"
#include "engine/task/OrderedCallbacks.h"

namespace Zelt::Engine {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

namespace detail {

// Runs when the task ends; abandoned = true when it never can (its frame or source is gone).
using TaskContinuation = std::function<void(bool abandoned)>;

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
    std::uint64_t AddContinuation(TaskContinuation continuation);
    void RemoveContinuation(std::uint64_t id) { m_continuations.Remove(id); }

    // Ends the task: no error is success (the value must be set), OperationCanceledError is
    // cancellation, anything else a fault. False if it had already ended.
    bool Complete(std::exception_ptr error);
    // The task can never end: awaiting frames are destroyed, combinators told.
    void Abandon();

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
    void ReportFailure();

    TaskStatus m_status = TaskStatus::Pending;
    std::exception_ptr m_error;
    OrderedCallbacks<TaskContinuation> m_continuations;
    std::unique_ptr<CancellationTokenSource> m_end;
    bool m_forgotten = false;
    bool m_reported = false;  // observed or logged
    bool m_abandoned = false;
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

bool IsCancellation(const std::exception_ptr& error);

}  // namespace detail
}  // namespace Zelt::Engine
