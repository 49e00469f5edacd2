#pragma once
// The state behind Task handles: status, result, failure and the awaiters in waiting order. A
// coroutine's state sits in the same pooled block as its frame and outlives the frame until the last
// handle goes; a state of its own (completion sources, combinators, ready tasks) is a pooled block too.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/task/CancellationToken.h"
#include "engine/task/FramePool.h"
#include "engine/task/IntrusiveList.h"

namespace Zelt::Engine {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

namespace detail {

class TaskStateBase;

// Runs once when the task ends. Linked into the task's list in place, so an awaiter that waits for a
// task allocates nothing; it unlinks itself when destroyed first.
class TaskContinuation : public ListNode<TaskContinuation> {
public:
    TaskContinuation() = default;
    TaskContinuation(const TaskContinuation&) = delete;
    TaskContinuation& operator=(const TaskContinuation&) = delete;

    bool IsLinked() const { return m_state != nullptr; }

protected:
    // Inline: an awaiter that was resumed is unlinked already, so it only tests.
    ~TaskContinuation() {
        if (m_state) [[unlikely]]
            Detach();
    }
    // Already unlinked when called; may destroy the continuation.
    virtual void OnTaskEnded() = 0;
    // Instead of OnTaskEnded, for the lone continuation of a coroutine's task that ended in a resumed
    // frame: the frame to resume by symmetric transfer. By default it runs OnTaskEnded and names none.
    virtual std::coroutine_handle<> OnTaskEndedByTransfer() noexcept;

private:
    friend class TaskStateBase;
    void Detach() noexcept;
    TaskStateBase* m_state = nullptr;
    bool m_ownedByState = false;
};

// A failure is reported exactly once: to whoever observes it (an awaiter, Result(), a combinator
// that propagates it), else to the log: at once for a forgotten task, otherwise when the last
// reference to the state goes away. Cancellations are never logged.
// Counted in place (one thread): handles, awaiters, combinators and a live frame each hold a reference.
class TaskStateBase {
public:
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;

    TaskStatus Status() const { return m_status; }
    bool IsDone() const { return m_status != TaskStatus::Pending; }

    // Only while pending; continuations run in the order they were added. Inline: every await that
    // parks on a task links one.
    void AddContinuation(TaskContinuation& continuation) {
        if (IsDone() || continuation.m_state) [[unlikely]]
            ThrowCannotAdd();
        Link(continuation);
    }
    void RemoveContinuation(TaskContinuation& continuation);
    // The same with a callback the state keeps (combinators, end tokens).
    void AddContinuation(std::function<void()> callback);

    // Ends the task: no error is success (the value must be set), OperationCanceledError is
    // cancellation, anything else a fault. False if it had already ended.
    bool Complete(std::exception_ptr error);
    // Complete(nullptr) without an error to carry: the value must be set.
    bool CompleteSucceeded() {
        if (IsDone()) return false;
        SucceedPending();
        return true;
    }
    // The same for a state known to be pending (a coroutine's own end).
    void SucceedPending() {
        m_status = TaskStatus::Succeeded;
        // Most tasks end with nobody waiting.
        if (!m_continuations.Empty()) RunContinuations();
    }
    // SucceedPending from the final suspension of a resumed frame: a lone continuation is not run inside
    // this call but hands back its frame, which the ending frame transfers to (no list walk, no nesting).
    std::coroutine_handle<> SucceedPendingByTransfer() noexcept {
        m_status = TaskStatus::Succeeded;
        auto* node = m_continuations.Front();
        if (!node) return std::noop_coroutine();
        if (node != m_continuations.Back() || node->m_ownedByState) [[unlikely]] {
            RunContinuations();
            return std::noop_coroutine();
        }
        Unlink(*node);
        return node->OnTaskEndedByTransfer();
    }
    // The task can never end otherwise: ends it with TaskAbandonedError(reason), so its awaiters
    // resume; logs reason as a warning when something was waiting for it.
    void Abandon(const std::string& reason);

    void Forget();
    // The failure, now observed; null on success.
    std::exception_ptr TakeError();
    // Throws InvalidOperationError while pending, rethrows a failure (observing it).
    void ThrowIfNotSucceeded() {
        if (m_status != TaskStatus::Succeeded) [[unlikely]]
            ThrowFailure();
    }
    // Cancelled when the task ends.
    CancellationToken EndToken();

    void Retain() noexcept { ++m_refs; }
    void Release() noexcept {
        if (--m_refs == 0) m_destroy(this);
    }

    // How the last Release ends the state, and the size of the pooled block it starts (StateStorage).
    using DestroyFn = void (*)(TaskStateBase*) noexcept;
    void InitStorage(DestroyFn destroy, std::size_t blockSize) noexcept {
        m_destroy = destroy;
        m_blockSize = static_cast<std::uint32_t>(blockSize);
    }
    std::size_t BlockSize() const noexcept { return m_blockSize; }

protected:
    TaskStateBase() = default;
    ~TaskStateBase() {
        if (!m_continuations.Empty() || (m_status == TaskStatus::Faulted && !m_reported)) [[unlikely]]
            DropRemains();
    }

private:
    friend class TaskContinuation;
    [[noreturn]] void ThrowFailure();
    // Unlinks the continuations still linked and logs a failure nobody can observe any more.
    void DropRemains() noexcept;
    void ReportFailure();
    [[gnu::noinline]] void RunContinuations();
    [[noreturn]] void ThrowCannotAdd() const;
    void Link(TaskContinuation& node) {
        node.m_state = this;
        m_continuations.PushBack(node);
    }
    void Unlink(TaskContinuation& node);

    DestroyFn m_destroy = nullptr;
    std::uint32_t m_refs = 0;
    std::uint32_t m_blockSize = 0;
    TaskStatus m_status = TaskStatus::Pending;
    std::exception_ptr m_error;
    IntrusiveList<TaskContinuation> m_continuations;
    std::unique_ptr<CancellationTokenSource> m_end;
    bool m_forgotten = false;
    bool m_reported = false;  // observed or logged
};

// An owning reference to a state.
template <class S>
class StateRef {
public:
    StateRef() = default;
    explicit StateRef(S* state) noexcept : m_state(state) {
        if (m_state) m_state->Retain();
    }
    StateRef(const StateRef& other) noexcept : StateRef(other.m_state) {}
    StateRef(StateRef&& other) noexcept : m_state(std::exchange(other.m_state, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, S*> StateRef(const StateRef<U>& other) noexcept : StateRef(other.Get()) {}
    template <class U>
    requires std::is_convertible_v<U*, S*> StateRef(StateRef<U>&& other) noexcept : m_state(other.Detach()) {}
    StateRef& operator=(StateRef other) noexcept {
        std::swap(m_state, other.m_state);
        return *this;
    }
    ~StateRef() {
        if (m_state) m_state->Release();
    }

    S* Get() const noexcept { return m_state; }
    S* operator->() const noexcept { return m_state; }
    S& operator*() const noexcept { return *m_state; }
    explicit operator bool() const noexcept { return m_state != nullptr; }
    // Gives up the reference without releasing it.
    S* Detach() noexcept { return std::exchange(m_state, nullptr); }

private:
    S* m_state = nullptr;
};

template <class T>
class TaskState final : public TaskStateBase {
public:
    void SetValue(T value) { m_value.emplace(std::move(value)); }
    bool TrySetResult(T value) {
        if (IsDone()) return false;
        SetValue(std::move(value));
        return CompleteSucceeded();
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
    bool TrySetResult() { return CompleteSucceeded(); }
    void TakeResult() { ThrowIfNotSucceeded(); }
};

// Where states live: a block of their own, or the front of a coroutine frame's block.
template <class S>
struct StateStorage {
    static StateRef<S> Make() {
        auto* state = new (FramePool::Allocate(sizeof(S))) S();
        state->InitStorage(&Destroy, sizeof(S));
        return StateRef<S>(state);
    }
    // blockSize bytes at block, the state first; the frame holds one reference until it is freed.
    static S* PlaceInBlock(void* block, std::size_t blockSize) {
        auto* state = new (block) S();
        state->InitStorage(&Destroy, blockSize);
        state->Retain();
        return state;
    }
    static void Destroy(TaskStateBase* base) noexcept {
        auto* state = static_cast<S*>(base);
        const std::size_t size = state->BlockSize();
        state->~S();
        FramePool::Free(state, size);
    }
};

// The succeeded Task<> state every Task<>::Completed() of this thread shares (counted without atomics,
// so one per thread). Nothing a handle can do changes an ended state observably: Forget and Result only
// read it, EndToken is made once and already cancelled, continuations are refused, and the thread's
// own reference goes when the thread ends, after which the last handle frees it.
// Inline while the thread has it; the first call of a thread makes it.
extern constinit thread_local TaskState<void>* t_completedState;
StateRef<TaskState<void>> MakeCompletedState();
inline StateRef<TaskState<void>> CompletedState() {
    if (auto* state = t_completedState) [[likely]]
        return StateRef<TaskState<void>>(state);
    return MakeCompletedState();
}

// Whether error is an OperationCanceledError (TaskAbandonedError included). Each exception type is
// classified once; later errors of a known type are not rethrown.
bool IsCancellation(const std::exception_ptr& error);

}  // namespace detail
}  // namespace Zelt::Engine
