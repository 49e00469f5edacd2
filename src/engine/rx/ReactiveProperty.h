#pragma once
// ReactiveProperty<T>: a value that notifies its changes and sends its current value to each new subscriber.

#include <memory>
#include <utility>

#include "engine/rx/Observable.h"
#include "engine/rx/ObserverList.h"

namespace Zelt::Engine {

template <class T>
class ReadOnlyReactiveProperty;

namespace RxDetail {

// The value and its observers in one block, which is also the property's stream source.
template <class T>
struct PropertyState : ObserverList<T>, SourceBase<T> {
    explicit PropertyState(T initial) : value(std::move(initial)) {}
    T value;

    DisposablePtr Subscribe(const ObserverPtr<T>& observer) const override {
        auto& self = const_cast<PropertyState&>(*this);
        auto remover = self.Add(observer);
        try {
            T current = self.value;
            observer->OnNext(current);
        } catch (...) {
            remover->Dispose();
            throw;
        }
        return remover;
    }

    // A Subscribe() call's sink joins the list in place (no remover), then gets the value.
    void SubscribeSink(SubscriptionCore& core, const ObserverPtr<T>& observer) const override {
        auto& self = const_cast<PropertyState&>(*this);
        self.AddSinkWithReplay(core, observer, self.value);
    }

    Observable<T> AsObservable(const std::shared_ptr<PropertyState>& self) const {
        return Observable<T>(std::shared_ptr<const SourceBase<T>>(self));
    }
};

}  // namespace RxDetail

// A copy is a new property with the same value and no subscribers; assigning sets the value (and
// notifies as SetValue does), so subscribers stay with the object. Moving the property moves its
// subscribers along; a moved-from property may only be assigned or destroyed.
template <class T>
class ReactiveProperty {
    using State = RxDetail::PropertyState<T>;

public:
    ReactiveProperty() : ReactiveProperty(T{}) {}
    explicit ReactiveProperty(T initial) : m_state(RxDetail::MakeShared<State>(std::move(initial))) {}
    ReactiveProperty(const ReactiveProperty& other) : ReactiveProperty(other.Value()) {}
    ReactiveProperty(ReactiveProperty&& other) noexcept = default;
    ReactiveProperty& operator=(const ReactiveProperty& other) {
        if (this != &other) Assign(other.Value());
        return *this;
    }
    ReactiveProperty& operator=(ReactiveProperty&& other) {
        if (this != &other) Assign(std::move(other.S().value));
        return *this;
    }

    const T& Value() const { return S().value; }

    // Stores and notifies only when !(old == value).
    void SetValue(T value) {
        if (S().value == value) return;
        SetValueAndForceNotify(std::move(value));
    }
    // Stores and notifies even an equal value.
    void SetValueAndForceNotify(T value) {
        auto& state = S();
        state.value = std::move(value);
        if (state.Empty()) return;
        T current = state.value;  // observers may set the value again while this one is sent
        const auto held = m_state;  // an observer may destroy or reassign this property
        held->OnNext(current);
    }

    bool HasObservers() const { return !S().Empty(); }

    // Sends the current value at once, then every change.
    Observable<T> AsObservable() const { return S().AsObservable(m_state); }
    operator Observable<T>() const { return AsObservable(); }

    [[nodiscard]] Subscription Subscribe(typename Observable<T>::OnNextFn onNext,
                                         typename Observable<T>::OnErrorFn onError = {},
                                         typename Observable<T>::OnCompletedFn onCompleted = {}) const {
        return RxDetail::SubscribeCallbacks<T>(S(), std::move(onNext), std::move(onError), std::move(onCompleted));
    }

private:
    friend class ReadOnlyReactiveProperty<T>;

    State& S() const {
        if (!m_state) throw InvalidOperationError("ReactiveProperty: used after it was moved from.");
        return *m_state;
    }
    void Assign(T value) {
        if (!m_state)
            m_state = RxDetail::MakeShared<State>(std::move(value));
        else
            SetValue(std::move(value));
    }

    std::shared_ptr<State> m_state;
};

// A read-only view of a ReactiveProperty; copies are cheap and see the same property.
template <class T>
class ReadOnlyReactiveProperty {
public:
    ReadOnlyReactiveProperty(const ReactiveProperty<T>& property) : m_state(property.m_state) {
        if (!m_state) throw InvalidOperationError("ReadOnlyReactiveProperty: the property was moved from.");
    }

    const T& Value() const { return m_state->value; }
    bool HasObservers() const { return !m_state->Empty(); }

    Observable<T> AsObservable() const { return m_state->AsObservable(m_state); }
    operator Observable<T>() const { return AsObservable(); }

    [[nodiscard]] Subscription Subscribe(typename Observable<T>::OnNextFn onNext,
                                         typename Observable<T>::OnErrorFn onError = {},
                                         typename Observable<T>::OnCompletedFn onCompleted = {}) const {
        return RxDetail::SubscribeCallbacks<T>(*m_state, std::move(onNext), std::move(onError), std::move(onCompleted));
    }

private:
    std::shared_ptr<RxDetail::PropertyState<T>> m_state;
};

}  // namespace Zelt::Engine
