/*
 * Joins several tasks into one through a shared context that holds the inputs, the combined result
 * and, for WhenAll, a count of inputs still to succeed. The public overloads reject empty handles
 * and pass on to a helper, which fills the context and then watches the inputs; their callbacks
 * complete the result. The context lives on in the continuations after the helper returns. Because
 * an input that has already ended runs its callback at once, the context must be fully set up
 * before the first input is watched.
 */
#pragma once
// Combinators. Neither cancels the tasks it watches; those run on, and a failure one of them
// meets after the combined task has ended is theirs (logged if nobody else observes it).
//   WhenAll: the results in argument order (a tuple, a vector, or nothing for Task<>); ends as soon
//            as one input fails or is cancelled, with that failure.
//   WhenAny: the index of the first input to end; its failure or cancellation propagates.

#include <cstddef>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/task/Task.h"

namespace Zelt::Engine {

namespace detail {

// Owns the combined task's state; if every watched input has dropped it while the combined task is
// still pending, the combined task is abandoned too.
template <class R>
struct CombinedTask {
    StateRef<TaskState<R>> result = StateStorage<TaskState<R>>::Make();
    CombinedTask() = default;
    CombinedTask(const CombinedTask&) = delete;
    CombinedTask& operator=(const CombinedTask&) = delete;
    // Runs once the last reference to the context is gone, after the derived Context's own
    // members, its inputs among them, have been destroyed. It is reached after a normal end as
    // well.
    ~CombinedTask() {
        result->Abandon("A combined task lost its inputs before it ended.");
    }
};

// Calls onEnd(input) when input ends: at once if it already has.
template <class Context, class OnEnd>
void WatchInput(const std::shared_ptr<Context>& context, TaskStateBase& input, OnEnd onEnd) {
    if (input.IsDone()) {
        onEnd(*context);
        return;
    }
    input.AddContinuation([context, onEnd] { onEnd(*context); });
}

// Fails the combined task with the input's failure if it has one; true when the input succeeded.
template <class R>
bool PassOnFailure(TaskState<R>& result, TaskStateBase& input) {
    if (input.Status() == TaskStatus::Succeeded) return true;
    // The error is taken out of the input, so callers first test that the result is still pending:
    // once it has ended, a later failure stays with its own task.
    result.Complete(input.TakeError());
    return false;
}

template <class... T>
Task<std::tuple<T...>> WhenAllValues(std::tuple<Task<T>...> tasks) {
    struct Context : CombinedTask<std::tuple<T...>> {
        std::tuple<Task<T>...> inputs;
        // Optionals spare T a default constructor and let the slots fill in whatever order the
        // inputs end.
        std::tuple<std::optional<T>...> values;
        std::size_t remaining = sizeof...(T);
    };
    auto context = std::make_shared<Context>();
    context->inputs = std::move(tasks);
    // A separate reference, so that moving it into the returned task leaves the context's own in
    // place for the callbacks.
    auto result = context->result;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (WatchInput(context, *TaskAccess::State(std::get<I>(context->inputs)),
                    [](Context& c) {
                        auto& input = *TaskAccess::State(std::get<I>(c.inputs));
                        if (c.result->IsDone() || !PassOnFailure(*c.result, input)) return;
                        std::get<I>(c.values).emplace(input.TakeResult());
                        // Only successes count down, so 0 means that every slot is filled. If the
                        // second of two inputs ends first, slot 1 is filled and remaining drops to
                        // 1; the first then brings it to 0, and the tuple still comes out in
                        // argument order.
                        if (--c.remaining != 0) return;
                        c.result->TrySetResult(std::apply(
                            [](auto&... v) { return std::tuple<T...>(std::move(*v)...); }, c.values));
                    }),
         ...);
    }
    (std::index_sequence_for<T...>{});
    return TaskAccess::Make(std::move(result));
}

template <class T>
Task<std::vector<T>> WhenAllVector(std::vector<Task<T>> tasks) {
    struct Context : CombinedTask<std::vector<T>> {
        std::vector<Task<T>> inputs;
        std::vector<std::optional<T>> values;
        std::size_t remaining = 0;
    };
    auto context = std::make_shared<Context>();
    context->remaining = tasks.size();
    context->values.resize(tasks.size());
    context->inputs = std::move(tasks);
    auto result = context->result;
    // With no inputs there is no callback to complete the result, so it ends here with an empty
    // vector.
    if (context->remaining == 0) result->TrySetResult({});
    for (std::size_t i = 0; i < context->inputs.size(); ++i) {
        WatchInput(context, *TaskAccess::State(context->inputs[i]), [i](Context& c) {
            auto& input = *TaskAccess::State(c.inputs[i]);
            if (c.result->IsDone() || !PassOnFailure(*c.result, input)) return;
            c.values[i].emplace(input.TakeResult());
            if (--c.remaining != 0) return;
            std::vector<T> values;
            values.reserve(c.values.size());
            for (auto& v : c.values) values.push_back(std::move(*v));
            c.result->TrySetResult(std::move(values));
        });
    }
    return TaskAccess::Make(std::move(result));
}

inline Task<> WhenAllStates(std::vector<StateRef<TaskStateBase>> inputs) {
    struct Context : CombinedTask<void> {
        std::vector<StateRef<TaskStateBase>> inputs;
        std::size_t remaining = 0;
    };
    auto context = std::make_shared<Context>();
    context->remaining = inputs.size();
    context->inputs = std::move(inputs);
    auto result = context->result;
    if (context->remaining == 0) result->TrySetResult();
    for (std::size_t i = 0; i < context->inputs.size(); ++i) {
        WatchInput(context, *context->inputs[i], [i](Context& c) {
            if (c.result->IsDone() || !PassOnFailure(*c.result, *c.inputs[i])) return;
            if (--c.remaining == 0) c.result->TrySetResult();
        });
    }
    return TaskAccess::Make(std::move(result));
}

inline Task<int> WhenAnyStates(std::vector<StateRef<TaskStateBase>> inputs) {
    if (inputs.empty()) throw ArgumentError("WhenAny needs at least one task.");
    struct Context : CombinedTask<int> {
        std::vector<StateRef<TaskStateBase>> inputs;
    };
    auto context = std::make_shared<Context>();
    context->inputs = std::move(inputs);
    auto result = context->result;
    // Among inputs that have already ended, the earliest position wins: with input 0 pending and 1
    // and 2 done, 1 decides the result and the loop stops before watching 2.
    for (std::size_t i = 0; i < context->inputs.size() && !result->IsDone(); ++i) {
        WatchInput(context, *context->inputs[i], [i](Context& c) {
            if (c.result->IsDone() || !PassOnFailure(*c.result, *c.inputs[i])) return;
            // Only the index is handed on; the winner's value is not taken and stays in its own
            // state.
            c.result->TrySetResult(static_cast<int>(i));
        });
    }
    return TaskAccess::Make(std::move(result));
}

template <class T>
StateRef<TaskStateBase> StateOf(const Task<T>& task) {
    const auto& state = TaskAccess::State(task);
    if (!state) throw ArgumentError("A combinator was given an empty task handle.");
    return state;
}

}  // namespace detail

template <class... T>
auto WhenAll(Task<T>... tasks) {
    // WhenAll(Task<int>, Task<>) counts 1 of 2 and is refused. With no arguments 0 == 0 holds, so
    // the call takes the void branch and ends at once.
    constexpr std::size_t kVoids = (std::size_t{0} + ... + (std::is_void_v<T> ? 1 : 0));
    static_assert(kVoids == 0 || kVoids == sizeof...(T),
                  "WhenAll takes either only Task<> or only tasks with results.");
    if constexpr (kVoids == sizeof...(T)) {
        return detail::WhenAllStates({detail::StateOf(tasks)...});
    } else {
        (detail::StateOf(tasks), ...);
        // The fold above is there for its check alone: WhenAllValues dereferences each state, so
        // an empty handle must throw before that.
        return detail::WhenAllValues<T...>(std::tuple<Task<T>...>(std::move(tasks)...));
    }
}

template <class T>
auto WhenAll(std::vector<Task<T>> tasks) {
    std::vector<detail::StateRef<detail::TaskStateBase>> states;
    states.reserve(tasks.size());
    for (const auto& task : tasks) states.push_back(detail::StateOf(task));
    if constexpr (std::is_void_v<T>) {
        return detail::WhenAllStates(std::move(states));
    } else {
        // Here states served only to check the handles; the tasks are passed whole because the
        // helper takes typed results from them.
        return detail::WhenAllVector(std::move(tasks));
    }
}

template <class... T>
Task<int> WhenAny(Task<T>... tasks) {
    static_assert(sizeof...(T) > 0, "WhenAny needs at least one task.");
    return detail::WhenAnyStates({detail::StateOf(tasks)...});
}

// An empty vector throws at run time, in WhenAnyStates, whereas the overload above refuses an
// empty argument list at compile time.
template <class T>
Task<int> WhenAny(std::vector<Task<T>> tasks) {
    std::vector<detail::StateRef<detail::TaskStateBase>> states;
    states.reserve(tasks.size());
    for (const auto& task : tasks) states.push_back(detail::StateOf(task));
    return detail::WhenAnyStates(std::move(states));
}

}  // namespace Zelt::Engine
