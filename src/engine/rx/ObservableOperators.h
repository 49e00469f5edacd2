/*
 * Builds derived streams by putting a stage object between a source and a downstream observer. An
 * operator checks its arguments when it is called and returns an Observable that holds a copy of
 * the source; the stage is made only when someone subscribes, so counters, last values and seen
 * sets belong to one subscription. Values then run from the source into the stage's OnNext, which
 * drops, changes or groups them and passes them on through Emit. Share is the exception: its state
 * is made once, in the call, and its subscribers meet there on a single upstream subscription.
 * Stages update their state before they emit, because a downstream observer may feed the source
 * again from inside the call.
 */
#pragma once
// The operators of Observable<T> that need no frame: filtering, mapping, merging, grouping, sharing.
// Included by Observable.h.

#include <optional>
#include <unordered_set>

#include "engine/rx/ObserverList.h"

namespace Zelt::Engine {
namespace RxDetail {

template <class T>
class WhereStage final : public Stage<T> {
public:
    WhereStage(ObserverPtr<T> downstream, std::function<bool(const T&)> predicate)
        : Stage<T>(std::move(downstream)), m_predicate(std::move(predicate)) {}
    void OnNext(const T& value) override {
        // Done is tested first, so the predicate is not called for values that arrive after the
        // stream has ended.
        if (!this->Done() && m_predicate(value)) this->Emit(value);
    }

private:
    std::function<bool(const T&)> m_predicate;
};

template <class T, class R, class F>
class SelectStage final : public Stage<T, R> {
public:
    SelectStage(ObserverPtr<R> downstream, F selector)
        : Stage<T, R>(std::move(downstream)), m_selector(selector) {}
    void OnNext(const T& value) override {
        if (!this->Done()) this->Emit(m_selector(value));
    }

private:
    // A copy per subscription: state that a mutable functor keeps by value is not shared between
    // subscribers.
    F m_selector;
};

template <class T>
class FirstStage final : public Stage<T> {
public:
    using Stage<T>::Stage;
    // Sends one value and ends the stream at once, without waiting for the source to complete.
    void OnNext(const T& value) override {
        // Taken before sending: the value's observer may feed the source again.
        if (this->Done() || std::exchange(m_taken, true)) return;
        this->Emit(value);
        this->EmitCompleted();
    }
    void OnCompleted() override {
        // The source may complete from inside the Emit of the first value. Without this test such
        // a stream would be reported as having no elements.
        if (m_taken) {
            this->EmitCompleted();
            return;
        }
        // A source that ends before any value is an error here, not an empty stream; FirstAsync
        // passes it on as the task's exception.
        this->EmitError(
            std::make_exception_ptr(InvalidOperationError("First: the sequence contains no elements.")));
    }

private:
    bool m_taken = false;
};

template <class T>
class TakeStage final : public Stage<T> {
public:
    TakeStage(ObserverPtr<T> downstream, int count) : Stage<T>(std::move(downstream)), m_remaining(count) {}
    void OnNext(const T& value) override {
        // The second test drops values that arrive while the last allowed one is still being sent,
        // when the count is already 0 but the stream has not yet been completed.
        if (this->Done() || m_remaining <= 0) return;
        --m_remaining;
        this->Emit(value);
        // Completes together with the last value instead of on the next one: Take(2) over 5, 6, 7
        // sends 5, then 6 and the end, and 7 is never needed.
        if (m_remaining == 0) this->EmitCompleted();
    }

private:
    int m_remaining;
};

template <class T>
class SkipStage final : public Stage<T> {
public:
    SkipStage(ObserverPtr<T> downstream, int count) : Stage<T>(std::move(downstream)), m_remaining(count) {}
    // Counts down without emitting, then lets everything through: Skip(2) over 1, 2, 3 sends 3.
    // With a count of 0 the first value already passes.
    void OnNext(const T& value) override {
        if (m_remaining > 0) {
            --m_remaining;
            return;
        }
        this->Emit(value);
    }

private:
    int m_remaining;
};

template <class T>
class SkipWhileStage final : public Stage<T> {
public:
    SkipWhileStage(ObserverPtr<T> downstream, std::function<bool(const T&)> predicate)
        : Stage<T>(std::move(downstream)), m_predicate(std::move(predicate)) {}
    void OnNext(const T& value) override {
        // Once the predicate has failed it is not asked again, so later values pass even if they
        // would match. Skipping while below 3, the input 1, 2, 5, 1 gives 5, 1.
        if (m_skipping) {
            if (m_predicate(value)) return;
            m_skipping = false;
        }
        this->Emit(value);
    }

private:
    std::function<bool(const T&)> m_predicate;
    bool m_skipping = true;
};

template <class T>
class DistinctUntilChangedStage final : public Stage<T> {
public:
    using Stage<T>::Stage;
    // Compares only with the last value sent, so a value may return later: 1, 1, 2, 1 gives 1, 2,
    // 1. The first value always differs, as m_last is still empty.
    void OnNext(const T& value) override {
        if (this->Done() || (m_last && *m_last == value)) return;
        // Stored before sending, so a value fed back by the observer is compared with this one and
        // not with its predecessor.
        m_last = value;
        this->Emit(value);
    }

private:
    std::optional<T> m_last;
};

// The standard leaves std::hash<T> without a default constructor when T has no usable hash, which
// makes this a compile-time test for it.
template <class T>
inline constexpr bool kIsHashable = std::is_default_constructible_v<std::hash<T>>;

// Seen values in a hash set where T has a hash, else in a list compared with ==.
template <class T>
class DistinctStage final : public Stage<T> {
public:
    using Stage<T>::Stage;
    // Unlike DistinctUntilChanged it remembers all values it has sent: 1, 1, 2, 1 gives 1, 2. The
    // memory grows with the number of different values until the stage is released.
    void OnNext(const T& value) override {
        if (this->Done() || !Insert(value)) return;
        this->Emit(value);
    }

private:
    bool Insert(const T& value) {
        if constexpr (kIsHashable<T>) {
            return m_seen.insert(value).second;
        } else {
            // A linear search, so without a hash the cost of a value rises with the number of
            // different values seen before it.
            for (const auto& seen : m_seen) {
                if (seen == value) return false;
            }
            m_seen.push_back(value);
            return true;
        }
    }

    std::conditional_t<kIsHashable<T>, std::unordered_set<T>, std::vector<T>> m_seen;
};

template <class T>
class PairwiseStage final : public Stage<T, Pair<T>> {
public:
    using Stage<T, Pair<T>>::Stage;
    void OnNext(const T& value) override {
        if (this->Done()) return;
        // Swaps in the new value before sending, so a nested value pairs with this one. The first
        // value only fills m_previous; 1, 2, 3 gives the pairs (1, 2) and (2, 3).
        std::optional<T> previous = std::exchange(m_previous, value);
        if (previous) this->Emit(Pair<T>{std::move(*previous), value});
    }

private:
    std::optional<T> m_previous;
};

template <class T>
class BufferStage final : public Stage<T, std::vector<T>> {
public:
    BufferStage(ObserverPtr<std::vector<T>> downstream, int count)
        : Stage<T, std::vector<T>>(std::move(downstream)), m_count(static_cast<std::size_t>(count)) {}
    void OnNext(const T& value) override {
        if (this->Done()) return;
        m_group.push_back(value);
        // TakeGroup empties m_group before Emit runs, so values that arrive during the call start
        // the next group.
        if (m_group.size() >= m_count) this->Emit(TakeGroup());
    }
    void OnCompleted() override {
        if (this->Done()) return;
        // The rest goes out as a shorter group: Buffer(3) over 1 to 5 sends [1, 2, 3], then [4, 5]
        // at completion. An empty rest is not sent.
        if (!m_group.empty()) this->Emit(TakeGroup());
        this->EmitCompleted();
    }

private:
    std::vector<T> TakeGroup() {
        auto group = std::move(m_group);
        // A moved-from vector has an unspecified content, so it is cleared before it is filled
        // again.
        m_group.clear();
        return group;
    }

    std::size_t m_count;
    std::vector<T> m_group;
};

// Shared by the inner observers of one Merge subscription.
template <class T>
class MergeState final : public Stage<T> {
public:
    MergeState(ObserverPtr<T> downstream, std::size_t sources)
        : Stage<T>(std::move(downstream)), m_left(sources) {}
    void OnNext(const T& value) override { this->Emit(value); }
    void OnCompleted() override {
        // Only the last source to complete ends the merged stream: with three sources the count
        // goes 3, 2, 1, 0. The test for 0 keeps the unsigned count from wrapping.
        if (m_left > 0 && --m_left == 0) this->EmitCompleted();
    }
    using Stage<T>::Done;

private:
    std::size_t m_left;
};

// Holds the disposables of several upstream subscriptions.
class DisposableGroup final : public IDisposable {
public:
    void Add(DisposablePtr disposable) {
        // Null is accepted, because a source that ends while it is being subscribed may return no
        // disposable, as Take(0) does.
        if (disposable) m_items.push_back(std::move(disposable));
    }
    void Dispose() override {
        // The list is taken out first, so a Dispose that comes back here, or a second one later,
        // finds nothing left to dispose.
        auto items = std::move(m_items);
        m_items.clear();
        for (auto& item : items) item->Dispose();
    }

private:
    std::vector<DisposablePtr> m_items;
};

// Completes its downstream when a token is cancelled.
template <class T>
class TakeUntilStage final : public Stage<T>, public std::enable_shared_from_this<TakeUntilStage<T>> {
public:
    using Stage<T>::Stage;
    void OnNext(const T& value) override { this->Emit(value); }
    // Needs a stage already owned by a shared_ptr, so it cannot run in the constructor. The
    // callback holds the stage weakly: a token that lives long does not keep a finished stream
    // alive.
    void Watch(const CancellationToken& token) {
        std::weak_ptr<TakeUntilStage> weak = this->shared_from_this();
        m_registration.emplace(token.Register([weak] {
            if (auto stage = weak.lock()) stage->EmitCompleted();
        }));
    }

private:
    // Empty until Watch is called, as the stage is subscribed to its source first.
    std::optional<CancellationRegistration> m_registration;
};

// The one upstream subscription of a Share() and its subscribers.
template <class T>
class ShareState final : public std::enable_shared_from_this<ShareState<T>> {
    // Its address is the identity of one upstream subscription: comparing it with m_connection
    // tells a current signal from one of an earlier connection. The upstream stays null until the
    // source's subscribe call has returned.
    struct Connection {
        DisposablePtr upstream;
    };

    // Listens to the source on behalf of one connection. It holds the state strongly, so the share
    // lives on while the source keeps this observer.
    class Inner final : public IObserver<T> {
    public:
        Inner(std::shared_ptr<ShareState> state, std::shared_ptr<Connection> connection)
            : m_state(std::move(state)), m_connection(std::move(connection)) {}
        // The subscribers' list is held while it emits: a subscriber may end the share.
        void OnNext(const T& value) override {
            // Values still coming from a connection that has ended are dropped, even if a newer
            // connection is already running.
            if (m_state->m_connection != m_connection) return;
            const auto observers = m_state->m_observers;
            observers->OnNext(value);
        }
        void OnError(std::exception_ptr error) override {
            // Disconnects before telling the subscribers, so one that subscribes again in its
            // handler opens a new connection instead of joining the ended one.
            if (!m_state->Disconnect(m_connection)) return;
            const auto observers = m_state->m_observers;
            observers->OnError(error);
        }
        void OnCompleted() override {
            if (!m_state->Disconnect(m_connection)) return;
            const auto observers = m_state->m_observers;
            observers->OnCompleted();
        }

    private:
        std::shared_ptr<ShareState> m_state;
        std::shared_ptr<Connection> m_connection;
    };

    // A subscriber's way out: it removes that subscriber, and the last one to leave also ends the
    // upstream subscription.
    class Leave final : public IDisposable {
    public:
        Leave(std::weak_ptr<ShareState> state, DisposablePtr remover)
            : m_state(std::move(state)), m_remover(std::move(remover)) {}
        void Dispose() override {
            // Emptying m_remover first makes a repeated Dispose do nothing, so it cannot
            // disconnect subscribers who came later.
            auto remover = std::exchange(m_remover, nullptr);
            if (!remover) return;
            remover->Dispose();
            if (auto state = m_state.lock(); state && state->m_observers->Empty())
                state->Disconnect(state->m_connection);
        }

    private:
        std::weak_ptr<ShareState> m_state;
        DisposablePtr m_remover;
    };

public:
    explicit ShareState(Observable<T> source)
        : m_source(std::move(source)), m_observers(RxDetail::MakeShared<ObserverList<T>>()) {}

    // Only a subscriber that finds no connection subscribes to the source; the others just join
    // the list. After the source has ended or the last subscriber has left, the next one connects
    // afresh.
    DisposablePtr Subscribe(const ObserverPtr<T>& observer) {
        // Added before connecting, so it also gets the values the source sends while it is being
        // subscribed.
        auto leave = RxDetail::MakeShared<Leave>(this->weak_from_this(), m_observers->Add(observer));
        if (!m_connection) {
            auto connection = RxDetail::MakeShared<Connection>();
            // Set before the source is subscribed: Inner drops values of any connection that is
            // not current, and a nested Subscribe must see that one is already being made.
            m_connection = connection;
            try {
                auto upstream =
                    m_source.SubscribeObserver(RxDetail::MakeShared<Inner>(this->shared_from_this(), connection));
                // The source may have ended, or every subscriber left, while it was being subscribed.
                if (m_connection == connection)
                    connection->upstream = std::move(upstream);
                else if (upstream)
                    upstream->Dispose();
            } catch (...) {
                // Takes the failed subscriber out again. If the list is then empty this also
                // clears m_connection, so a later subscriber can try once more.
                leave->Dispose();
                throw;
            }
        }
        return leave;
    }

private:
    // Ends `connection` if it is the current one; false if it was not.
    bool Disconnect(std::shared_ptr<Connection> connection) {
        // The argument is taken by value because Leave passes m_connection itself; through a
        // reference the reset below would empty it too.
        if (!connection || m_connection != connection) return false;
        m_connection.reset();
        // Detached before Dispose, and after m_connection is reset, so a call that comes back
        // during it finds no current connection and returns false.
        if (auto upstream = std::exchange(connection->upstream, nullptr)) upstream->Dispose();
        return true;
    }

    Observable<T> m_source;
    std::shared_ptr<ObserverList<T>> m_observers;
    std::shared_ptr<Connection> m_connection;
};

}  // namespace RxDetail

template <class T>
Observable<T> Observable<T>::Where(std::function<bool(const T&)> predicate) const {
    if (!predicate) throw ArgumentError("Where: the predicate is empty.");
    return Observable([source = *this, predicate = std::move(predicate)](const ObserverPtr<T>& downstream) {
        return source.SubscribeObserver(RxDetail::MakeShared<RxDetail::WhereStage<T>>(downstream, predicate));
    });
}

template <class T>
template <class F>
Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> Observable<T>::Select(F selector) const {
    using R = std::decay_t<std::invoke_result_t<F&, const T&>>;
    // R is decayed, so a selector that returns a reference still yields a stream of values.
    return Observable<R>([source = *this, selector = std::move(selector)](const ObserverPtr<R>& downstream) {
        return source.SubscribeObserver(
            RxDetail::MakeShared<RxDetail::SelectStage<T, R, F>>(downstream, selector));
    });
}

template <class T>
Observable<Unit> Observable<T>::AsUnit() const {
    return Select([](const T&) { return Unit{}; });
}

template <class T>
Observable<T> Observable<T>::Merge(std::vector<Observable> sources) {
    for (const auto& source : sources) {
        if (source.IsEmpty()) throw ArgumentError("Merge: a source is an empty observable.");
    }
    return Observable([sources = std::move(sources)](const ObserverPtr<T>& downstream) -> DisposablePtr {
        if (sources.empty()) {
            downstream->OnCompleted();
            return nullptr;
        }
        // The full number of sources is set up front. A source that completes during its own
        // subscribing therefore cannot end the stream while others are still to be subscribed.
        auto state = RxDetail::MakeShared<RxDetail::MergeState<T>>(downstream, sources.size());
        auto group = RxDetail::MakeShared<RxDetail::DisposableGroup>();
        for (const auto& source : sources) {
            // A source may already have ended the stream while being subscribed; the remaining
            // ones are then left alone.
            if (state->Done()) break;
            group->Add(source.SubscribeObserver(state));
        }
        return group;
    });
}

template <class T>
Observable<T> Observable<T>::Merge(const Observable& other) const {
    return Merge(std::vector<Observable>{*this, other});
}

template <class T>
Observable<T> Observable<T>::First() const {
    return Observable([source = *this](const ObserverPtr<T>& downstream) {
        return source.SubscribeObserver(RxDetail::MakeShared<RxDetail::FirstStage<T>>(downstream));
    });
}

template <class T>
Observable<T> Observable<T>::Take(int count) const {
    if (count < 0) throw ArgumentOutOfRangeError("Take: the count must not be negative.");
    return Observable([source = *this, count](const ObserverPtr<T>& downstream) -> DisposablePtr {
        // Handled without touching the source, since TakeStage completes only after sending a
        // value and would never do so for 0.
        if (count == 0) {
            downstream->OnCompleted();
            return nullptr;
        }
        return source.SubscribeObserver(RxDetail::MakeShared<RxDetail::TakeStage<T>>(downstream, count));
    });
}

template <class T>
Observable<T> Observable<T>::Skip(int count) const {
    if (count < 0) throw ArgumentOutOfRangeError("Skip: the count must not be negative.");
    return Observable([source = *this, count](const ObserverPtr<T>& downstream) {
        return source.SubscribeObserver(RxDetail::MakeShared<RxDetail::SkipStage<T>>(downstream, count));
    });
}

template <class T>
Observable<T> Observable<T>::SkipWhile(std::function<bool(const T&)> predicate) const {
    if (!predicate) throw ArgumentError("SkipWhile: the predicate is empty.");
    return Observable([source = *this, predicate = std::move(predicate)](const ObserverPtr<T>& downstream) {
        return source.SubscribeObserver(RxDetail::MakeShared<RxDetail::SkipWhileStage<T>>(downstream, predicate));
    });
}

template <class T>
Observable<T> Observable<T>::TakeUntil(const CancellationToken& token) const {
    return Observable([source = *this, token](const ObserverPtr<T>& downstream) -> DisposablePtr {
        // A token cancelled beforehand gives an empty stream that completes at once, and the
        // source is not subscribed.
        if (token.IsCancellationRequested()) {
            downstream->OnCompleted();
            return nullptr;
        }
        auto stage = RxDetail::MakeShared<RxDetail::TakeUntilStage<T>>(downstream);
        auto upstream = source.SubscribeObserver(stage);
        // Watched only now, so that a cancellation cannot end the stream while it is being subscribed.
        stage->Watch(token);
        return upstream;
    });
}

template <class T>
Observable<T> Observable<T>::TakeUntil(Lifetime& owner) const {
    // The token is fetched now, not on subscribing, so the observable keeps no reference to the
    // owner.
    return TakeUntil(owner.DestroyToken());
}

template <class T>
Observable<T> Observable<T>::DistinctUntilChanged() const {
    return Observable([source = *this](const ObserverPtr<T>& downstream) {
        return source.SubscribeObserver(RxDetail::MakeShared<RxDetail::DistinctUntilChangedStage<T>>(downstream));
    });
}

template <class T>
Observable<T> Observable<T>::Distinct() const {
    return Observable([source = *this](const ObserverPtr<T>& downstream) {
        return source.SubscribeObserver(RxDetail::MakeShared<RxDetail::DistinctStage<T>>(downstream));
    });
}

template <class T>
Observable<Pair<T>> Observable<T>::Pairwise() const {
    return Observable<Pair<T>>([source = *this](const ObserverPtr<Pair<T>>& downstream) {
        return source.SubscribeObserver(RxDetail::MakeShared<RxDetail::PairwiseStage<T>>(downstream));
    });
}

template <class T>
Observable<std::vector<T>> Observable<T>::Buffer(int count) const {
    // Zero would act like groups of one, and a negative count would turn into a huge size_t in
    // BufferStage.
    if (count <= 0) throw ArgumentOutOfRangeError("Buffer: the count must be positive.");
    return Observable<std::vector<T>>([source = *this, count](const ObserverPtr<std::vector<T>>& downstream) {
        return source.SubscribeObserver(RxDetail::MakeShared<RxDetail::BufferStage<T>>(downstream, count));
    });
}

template <class T>
Observable<T> Observable<T>::Share() const {
    // Made in the call and captured by pointer, so copies of the returned observable share one
    // upstream. Calling Share() again makes a separate one.
    auto state = RxDetail::MakeShared<RxDetail::ShareState<T>>(*this);
    return Observable([state](const ObserverPtr<T>& downstream) { return state->Subscribe(downstream); });
}

}  // namespace Zelt::Engine
