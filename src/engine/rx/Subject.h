#pragma once
// Subject<T> and BehaviorSubject<T>: streams fed by hand.

#include <exception>
#include <memory>
#include <utility>

#include "engine/rx/Observable.h"
#include "engine/rx/ObserverList.h"

namespace Zelt::Engine {

namespace RxDetail {

// Observers plus the end a subject has reached, in one block; a late subscriber learns the end at once.
// The block is also the subject's stream source, so AsObservable() allocates nothing.
template <class T>
struct SubjectCore : ObserverList<T>, SourceBase<T> {
    DisposablePtr Subscribe(const ObserverPtr<T>& observer) const override {
        return const_cast<SubjectCore*>(this)->Add(observer);
    }
    void SubscribeSink(SubscriptionCore& core, const ObserverPtr<T>& observer) const override {
        const_cast<SubjectCore*>(this)->AddSink(core, observer);
    }

    bool completed = false;
    std::exception_ptr error;

    bool Ended() const { return completed || error; }

    // Ends `observer` at once if the subject has ended; else adds it.
    DisposablePtr Add(const ObserverPtr<T>& observer) {
        if (error) {
            observer->OnError(error);
            return nullptr;
        }
        if (completed) {
            observer->OnCompleted();
            return nullptr;
        }
        return ObserverList<T>::Add(observer);
    }
    // Add for a subscription's own sink: the sink keeps the entry's link, so no remover is made.
    void AddSink(SubscriptionCore& core, const ObserverPtr<T>& observer) {
        if (error) {
            observer->OnError(error);
            return;
        }
        if (completed) {
            observer->OnCompleted();
            return;
        }
        this->AddSinkEntry(observer, core.Link());
    }
    void OnNext(const T& value) {
        if (!Ended()) ObserverList<T>::OnNext(value);
    }
    void OnError(std::exception_ptr e) {
        if (Ended()) return;
        error = e;
        ObserverList<T>::OnError(e);
    }
    void OnCompleted() {
        if (Ended()) return;
        completed = true;
        ObserverList<T>::OnCompleted();
    }
};

// Adds `observer` and sends it `value`; if that throws, the observer is removed again.
template <class T>
DisposablePtr AddWithReplay(SubjectCore<T>& core, const ObserverPtr<T>& observer, const T& value) {
    auto remover = core.Add(observer);
    if (!remover) return nullptr;
    try {
        observer->OnNext(value);
    } catch (...) {
        remover->Dispose();
        throw;
    }
    return remover;
}

}  // namespace RxDetail

// Values go to the observers present when they are sent, in subscription order. After OnCompleted or
// OnError nothing more is sent, and a new subscriber receives that end at once. Moving a subject moves
// its observers; a moved-from subject may only be assigned or destroyed. Its state is made when first
// observed or ended, so a subject nobody watches costs no allocation and its values go nowhere.
template <class T>
class Subject {
    using Core = RxDetail::SubjectCore<T>;

public:
    Subject() = default;
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    Subject(Subject&&) noexcept = default;
    Subject& operator=(Subject&&) noexcept = default;

    void OnNext(const T& value) {
        if (!m_core || m_core->Empty()) return;
        // Held while it emits: an observer may destroy or reassign this subject.
        const auto core = m_core;
        core->OnNext(value);
    }
    void OnError(std::exception_ptr error) {
        const auto core = State();
        core->OnError(std::move(error));
    }
    void OnCompleted() {
        const auto core = State();
        core->OnCompleted();
    }

    bool HasObservers() const { return m_core && !m_core->Empty(); }

    Observable<T> AsObservable() const {
        return Observable<T>(std::shared_ptr<const RxDetail::SourceBase<T>>(State()));
    }
    operator Observable<T>() const { return AsObservable(); }

    // AsObservable().Subscribe(...) without the stream handle: the sink joins the observers directly.
    [[nodiscard]] Subscription Subscribe(typename Observable<T>::OnNextFn onNext,
                                         typename Observable<T>::OnErrorFn onError = {},
                                         typename Observable<T>::OnCompletedFn onCompleted = {}) const {
        auto sink = RxDetail::MakeShared<RxDetail::TerminalSink<T>>(std::move(onNext), std::move(onError),
                                                                std::move(onCompleted));
        State()->AddSink(*sink, sink);
        return Subscription(std::move(sink));
    }

private:
    const std::shared_ptr<Core>& State() const {
        if (!m_core) m_core = RxDetail::MakeShared<Core>();
        return m_core;
    }

    mutable std::shared_ptr<Core> m_core;
};

// A subject with a current value, sent to each new subscriber first.
template <class T>
class BehaviorSubject {
    struct State : RxDetail::SubjectCore<T> {
        explicit State(T initial) : value(std::move(initial)) {}
        DisposablePtr Subscribe(const ObserverPtr<T>& observer) const override {
            auto& self = const_cast<State&>(*this);
            T current = self.value;
            return RxDetail::AddWithReplay<T>(self, observer, current);
        }
        // In place, as a plain subject's sink, then the replay; an ended subject ends it at once.
        void SubscribeSink(RxDetail::SubscriptionCore& core, const ObserverPtr<T>& observer) const override {
            auto& self = const_cast<State&>(*this);
            if (self.Ended()) {
                self.AddSink(core, observer);
                return;
            }
            self.AddSinkWithReplay(core, observer, self.value);
        }
        T value;
    };

public:
    explicit BehaviorSubject(T initial) : m_state(RxDetail::MakeShared<State>(std::move(initial))) {}
    BehaviorSubject(const BehaviorSubject&) = delete;
    BehaviorSubject& operator=(const BehaviorSubject&) = delete;
    BehaviorSubject(BehaviorSubject&&) noexcept = default;
    BehaviorSubject& operator=(BehaviorSubject&&) noexcept = default;

    const T& Value() const { return m_state->value; }

    void OnNext(const T& value) {
        if (m_state->Ended()) return;
        m_state->value = value;
        if (m_state->Empty()) return;
        const auto state = m_state;  // held while it emits, as a subject's core is
        state->OnNext(value);
    }
    void OnError(std::exception_ptr error) {
        const auto state = m_state;
        state->OnError(std::move(error));
    }
    void OnCompleted() {
        const auto state = m_state;
        state->OnCompleted();
    }

    bool HasObservers() const { return !m_state->Empty(); }

    Observable<T> AsObservable() const {
        return Observable<T>(std::shared_ptr<const RxDetail::SourceBase<T>>(m_state));
    }
    operator Observable<T>() const { return AsObservable(); }

    [[nodiscard]] Subscription Subscribe(typename Observable<T>::OnNextFn onNext,
                                         typename Observable<T>::OnErrorFn onError = {},
                                         typename Observable<T>::OnCompletedFn onCompleted = {}) const {
        return RxDetail::SubscribeCallbacks<T>(*m_state, std::move(onNext), std::move(onError), std::move(onCompleted));
    }

private:
    std::shared_ptr<State> m_state;
};

}  // namespace Zelt::Engine
