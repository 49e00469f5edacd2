#pragma once
// The bridges of Observable<T> to tasks: FirstAsync and SubscribeSequential. Included by Observable.h.

#include <deque>

#include "engine/runtime/Log.h"
#include "engine/task/TaskCompletionSource.h"

namespace Zelt::Engine {
namespace RxDetail {

// Runs an async handler per value, one at a time. Disposing drops the queue; the stream's end lets
// it drain.
template <class T>
class SequentialSink final : public SubscriptionCore,
                             public IObserver<T>,
                             public std::enable_shared_from_this<SequentialSink<T>> {
public:
    explicit SequentialSink(std::function<Task<>(const T&)> handler) : m_handler(std::move(handler)) {}

    void OnNext(const T& value) override {
        if (IsDisposed()) return;
        m_queue.push_back(value);
        if (m_running) return;
        // The runner adopts the bound owner, so its waits end with it.
        CallScope scope(*this);
        Run(this->shared_from_this()).Forget();
    }

    void OnError(std::exception_ptr error) override {
        if (IsDisposed()) return;
        m_sourceEnded = true;
        Dispose();
        std::rethrow_exception(error);
    }

    void OnCompleted() override {
        if (IsDisposed()) return;
        m_sourceEnded = true;
        Dispose();
    }

private:
    void OnDisposed() override {
        if (!m_sourceEnded) m_queue.clear();
    }
    void ReleaseCallbacks() override {
        if (!m_running && m_queue.empty()) m_handler = nullptr;
    }

    static Task<> Run(std::shared_ptr<SequentialSink> self) {
        struct Running {
            SequentialSink& sink;
            explicit Running(SequentialSink& s) : sink(s) { sink.m_running = true; }
            ~Running() {
                sink.m_running = false;
                if (sink.IsDisposed()) sink.ReleaseCallbacks();
            }
        } running(*self);
        // The frame's owner: the subscription's owner when it was bound, whoever was ambient otherwise.
        auto* owner = Lifetime::Ambient();
        const CancellationToken ownerEnd = owner ? owner->DestroyToken() : CancellationToken::None();
        while (!self->m_queue.empty()) {
            T value = std::move(self->m_queue.front());
            self->m_queue.pop_front();
            try {
                co_await self->m_handler(value);
            } catch (const OperationCanceledError&) {
                // The owner's end stops the queue; a handler that cancels itself only ends its own turn.
                if (ownerEnd.IsCancellationRequested()) co_return;
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
    }

    std::function<Task<>(const T&)> m_handler;
    std::deque<T> m_queue;
    bool m_running = false;
    bool m_sourceEnded = false;
};

}  // namespace RxDetail

template <class T>
Task<T> Observable<T>::FirstAsync(CancellationToken token) const {
    if (token.IsCancellationRequested()) {
        return Task<T>::FromException(std::make_exception_ptr(OperationCanceledError(token)));
    }
    struct State {
        TaskCompletionSource<T> completion;
        CancellationRegistration canceled;
    };
    auto state = RxDetail::MakeShared<State>();
    auto task = state->completion.Task();
    auto sink = RxDetail::MakeShared<RxDetail::TerminalSink<T>>(
        [state](const T& value) {
            state->canceled.Dispose();
            state->completion.TrySetResult(value);
        },
        [state](std::exception_ptr error) {
            state->canceled.Dispose();
            state->completion.TrySetException(std::move(error));
        },
        nullptr);
    sink->SetUpstream(First().SubscribeObserver(sink));
    // From here on the source keeps the sink; the cancellation unsubscribes before the awaiter resumes.
    if (!task.IsDone() && token.CanBeCanceled()) {
        std::weak_ptr<RxDetail::TerminalSink<T>> weak = sink;
        state->canceled = token.Register([weak, completion = state->completion, token]() mutable {
            if (auto subscription = weak.lock()) subscription->Dispose();
            completion.TrySetCanceled(token);
        });
    }
    return task;
}

template <class T>
Subscription Observable<T>::SubscribeSequential(std::function<Task<>(const T&)> handler) const {
    if (!handler) throw ArgumentError("SubscribeSequential: the handler is empty.");
    auto sink = RxDetail::MakeShared<RxDetail::SequentialSink<T>>(std::move(handler));
    sink->SetUpstream(SubscribeObserver(sink));
    return Subscription(std::move(sink));
}

}  // namespace Zelt::Engine
