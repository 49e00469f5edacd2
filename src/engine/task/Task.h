#pragma once
// Task<T>: the handle of an eager coroutine. The body runs synchronously up to its first real
// suspension; whatever ends a task resumes its awaiters inline, in the order they began to wait.
// Dropping a handle never cancels: the frame runs on and frees itself when it ends.
// A failure nobody observes (co_await, Result(), a combinator passing it on) is logged once: at once
// for a forgotten task, else when the last handle goes. Cancellations are never logged.
// Owner: the first parameter if it is a Lifetime (*this for a member function; a lambda's first
// parameter is its closure), else the ambient owner, else none.
// A coroutine makes one pooled allocation: its task state sits in front of its frame, and the block
// goes back to the pool when the frame has ended and the last handle is gone.

#include <coroutine>
#include <exception>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/task/AsyncLock.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Lifetime.h"
#include "engine/task/TaskFrame.h"
#include "engine/task/TaskState.h"
#include "engine/task/Waits.h"

namespace Zelt::Engine {

template <class T = void>
class Task;

namespace detail {

template <class T>
class TaskPromise;

// A Task<> reads only what every state has, so it can hold any task's state.
template <class T>
struct TaskStateFor {
    using Type = TaskState<T>;
};
template <>
struct TaskStateFor<void> {
    using Type = TaskStateBase;
};

struct TaskAccess {
    template <class T>
    static const StateRef<typename TaskStateFor<T>::Type>& State(const Task<T>& task) {
        return task.m_state;
    }
    template <class T>
    static Task<T> Make(StateRef<TaskState<T>> state) {
        return Task<T>(std::move(state));
    }
};

// The result, or the failure rethrown; a Task<> has only the latter.
template <class S>
decltype(auto) TakeResultOf(S& state) {
    if constexpr (std::is_same_v<S, TaskStateBase>) {
        state.ThrowIfNotSucceeded();
    } else {
        return state.TakeResult();
    }
}

template <class T>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<Task<T>> : std::true_type {};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
    static_assert(!std::is_reference_v<T>, "Task<T&> is not supported; return a pointer or a value.");

public:
    using promise_type = detail::TaskPromise<T>;
    using ValueType = T;

    // An empty handle: every query throws InvalidOperationError.
    Task() = default;

    TaskStatus Status() const { return State().Status(); }
    bool IsDone() const { return State().IsDone(); }
    // For tests and synchronous code: the result, or the failure rethrown;
    // InvalidOperationError while pending.
    T Result() const { return detail::TakeResultOf(State()); }
    // Detaches the task: a failure is logged once, a cancellation stays silent.
    void Forget() { State().Forget(); }
    // Cancelled when the task ends, however it ends.
    CancellationToken ToCancellationToken() const { return State().EndToken(); }
    // The same task without its result: it shares the state, so it ends, fails and is observed with it,
    // and makes no frame. An empty handle gives an empty one.
    Task<> WithoutResult() const requires(!std::is_void_v<T>) {
        return Task<>(detail::StateRef<detail::TaskStateBase>(m_state));
    }

    template <class U = T>
    requires(!std::is_void_v<U>) static Task FromResult(std::type_identity_t<U> value) {
        auto state = detail::StateStorage<detail::TaskState<T>>::Make();
        state->TrySetResult(std::move(value));
        return Task(std::move(state));
    }
    // Shares one state per thread: it allocates nothing.
    static Task Completed() requires std::is_void_v<T> { return Task(detail::CompletedState()); }
    // An OperationCanceledError gives a cancelled task, anything else a faulted one.
    static Task FromException(std::exception_ptr error) {
        if (!error) throw ArgumentError("Task::FromException needs an exception.");
        auto state = detail::StateStorage<detail::TaskState<T>>::Make();
        state->Complete(std::move(error));
        return Task(std::move(state));
    }

private:
    using StateType = typename detail::TaskStateFor<T>::Type;
    friend struct detail::TaskAccess;
    template <class>
    friend class Task;
    explicit Task(detail::StateRef<StateType> state) : m_state(std::move(state)) {}

    StateType& State() const {
        if (!m_state) throw InvalidOperationError("The task handle is empty.");
        return *m_state;
    }

    detail::StateRef<StateType> m_state;
};

namespace detail {

// co_await of a task inside a task: continues at once if it has ended, else parks until it ends or
// the awaiting frame's owner ends. The awaited task is never cancelled by this. Waiting allocates
// nothing: the awaiter is its own continuation and owner-token listener.
template <class U>
class TaskAwaiter final : public TaskContinuation {
public:
    TaskAwaiter(Task<U> task, TaskFrame& frame)
        : m_task(std::move(task)), m_frame(frame), m_ownerHook(this, &TaskAwaiter::OnOwnerEnded) {}
    TaskAwaiter(const TaskAwaiter&) = delete;
    TaskAwaiter& operator=(const TaskAwaiter&) = delete;
    ~TaskAwaiter() = default;  // the continuation and the hook unlink themselves

    bool await_ready() {
        if (!TaskAccess::State(m_task))
            throw InvalidOperationError("An empty task handle cannot be awaited.");
        if (State().IsDone()) return true;
        m_canceled = m_frame.OwnerToken().IsCancellationRequested();
        return m_canceled;
    }

    void await_suspend(std::coroutine_handle<>) {
        m_frame.OnSuspend();
        State().AddContinuation(static_cast<TaskContinuation&>(*this));
        m_ownerHook.Listen(m_frame.OwnerToken());
    }

    U await_resume() {
        if (m_canceled) throw OperationCanceledError(m_frame.OwnerToken());
        return TakeResultOf(State());
    }

private:
    void OnTaskEnded() override {
        m_ownerHook.Unlisten();
        m_frame.Resume();
    }
    std::coroutine_handle<> OnTaskEndedByTransfer() noexcept override {
        m_ownerHook.Unlisten();
        return m_frame.TransferTarget();
    }

    static void OnOwnerEnded(void* self) {
        auto& awaiter = *static_cast<TaskAwaiter*>(self);
        awaiter.m_canceled = true;
        awaiter.State().RemoveContinuation(awaiter);
        awaiter.m_frame.Resume();
    }

    auto& State() const { return *TaskAccess::State(m_task); }

    Task<U> m_task;
    TaskFrame& m_frame;
    CancellationHook m_ownerHook;
    bool m_canceled = false;
};

template <class>
inline constexpr bool kAlwaysFalse = false;

// The frame's block: the task state, then the frame the compiler lays out.
template <class T>
struct FrameBlock {
    static constexpr std::size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    static constexpr std::size_t kStateSize = (sizeof(TaskState<T>) + kAlign - 1) / kAlign * kAlign;

    static void* Allocate(std::size_t frameSize) {
        const std::size_t blockSize = kStateSize + frameSize;
        void* block = FramePool::Allocate(blockSize);
        StateStorage<TaskState<T>>::PlaceInBlock(block, blockSize);
        return static_cast<char*>(block) + kStateSize;
    }
    static TaskState<T>* StateOf(void* frame) noexcept {
        return std::launder(reinterpret_cast<TaskState<T>*>(static_cast<char*>(frame) - kStateSize));
    }
    // The frame is gone; the state (and the block) stays while handles hold it.
    static void Free(void* frame) noexcept { StateOf(frame)->Release(); }
};

// The state is not owned by the promise: the frame's block holds it until the frame is freed.
template <class T>
class TaskPromiseResult {
public:
    void return_value(T value) { m_state->SetValue(std::move(value)); }

protected:
    TaskState<T>* m_state = nullptr;
};

template <>
class TaskPromiseResult<void> {
public:
    void return_void() {}

protected:
    TaskState<void>* m_state = nullptr;
};

template <class T>
class TaskPromise final : public TaskFrame, public TaskPromiseResult<T> {
public:
    TaskPromise() : TaskFrame(AmbientAccess::current) { Init(); }
    // The coroutine's parameters (*this first for a member function) pick the owner.
    template <class First, class... Rest>
    explicit TaskPromise(First& first, Rest&...) : TaskFrame(OwnerOfFirstParameter(first)) {
        Init();
    }
    // Destroyed before it ended: nothing can end its task any more.
    ~TaskPromise() {
        if (this->m_state) this->m_state->Abandon("A task frame was destroyed before it ended.");
    }

    static void* operator new(std::size_t size) { return FrameBlock<T>::Allocate(size); }
    static void operator delete(void* frame, std::size_t) noexcept { FrameBlock<T>::Free(frame); }

    Task<T> get_return_object() { return TaskAccess::Make(StateRef<TaskState<T>>(this->m_state)); }

    auto initial_suspend() noexcept {
        struct StartAwaiter {
            TaskPromise& promise;
            bool await_ready() const noexcept { return true; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept { promise.OnStart(); }
        };
        return StartAwaiter{*this};
    }

    auto final_suspend() noexcept {
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<TaskPromise> handle) const noexcept {
                auto& promise = handle.promise();
                // A frame that ends in its start segment was called, not resumed: its awaiters run inside.
                const bool resumed = !promise.InStartSegment();
                promise.OnSuspend();
                StateRef<TaskState<T>> state(std::exchange(promise.m_state, nullptr));
                // The frame (parameters included) is gone before any awaiter resumes.
                if (!promise.m_error) [[likely]] {
                    handle.destroy();
                    if (state->IsDone()) return std::noop_coroutine();
                    if (resumed) return state->SucceedPendingByTransfer();
                    state->SucceedPending();
                    return std::noop_coroutine();
                }
                auto error = std::move(promise.m_error);
                handle.destroy();
                state->Complete(std::move(error));
                return std::noop_coroutine();
            }
            void await_resume() const noexcept {}
        };
        return FinalAwaiter{};
    }

    void unhandled_exception() noexcept { m_error = std::current_exception(); }

    template <class A>
    auto await_transform(A&& awaitable) {
        using Plain = std::remove_cvref_t<A>;
        if constexpr (IsTask<Plain>::value) {
            return TaskAwaiter<typename Plain::ValueType>(std::forward<A>(awaitable), *this);
        } else if constexpr (std::is_same_v<Plain, FrameWait>) {
            if constexpr (std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>)
                return CopiedWaitAwaiter(awaitable, *this);
            else
                return WaitAwaiter(awaitable, *this);
        } else if constexpr (std::is_same_v<Plain, LockAwaitable>) {
            return LockAwaiter(std::forward<A>(awaitable), *this);
        } else {
            static_assert(kAlwaysFalse<Plain>,
                          "A Task can only await tasks, frame waits and AsyncLock::LockAsync.");
        }
    }

private:
    void Init() {
        auto handle = std::coroutine_handle<TaskPromise>::from_promise(*this);
        m_handle = handle;
        this->m_state = FrameBlock<T>::StateOf(handle.address());
    }

    std::exception_ptr m_error;
};

}  // namespace detail
}  // namespace Zelt::Engine
