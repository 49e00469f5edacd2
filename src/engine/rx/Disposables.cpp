/*
 * Implements the one-shot action, the group and the replaceable slot. Each changes its own state
 * before it calls out to a disposable or action, so a call that comes back into the same object
 * finds it already updated. Group and slot also dispose themselves on destruction, and dispose
 * late arrivals instead of storing them.
 */
#include "engine/rx/Disposables.h"

#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/rx/Observer.h"
#include "engine/rx/Subscription.h"

namespace Zelt::Engine {
namespace {

class ActionDisposable final : public IDisposable {
public:
    explicit ActionDisposable(std::function<void()> fn) : m_fn(std::move(fn)) {}
    void Dispose() override {
        // Emptying m_fn before the call makes a repeated or nested Dispose() do nothing.
        if (auto fn = std::exchange(m_fn, nullptr)) fn();
    }

private:
    std::function<void()> m_fn;
};

}  // namespace

DisposablePtr Disposable::Create(std::function<void()> fn) {
    if (!fn) throw ArgumentError("Disposable::Create: the action is empty.");
    return RxDetail::MakeShared<ActionDisposable>(std::move(fn));
}

CompositeDisposable::~CompositeDisposable() { Dispose(); }

void CompositeDisposable::Add(DisposablePtr disposable) {
    if (!disposable) throw ArgumentError("CompositeDisposable::Add: the disposable is null.");
    if (m_disposed) {
        disposable->Dispose();
        return;
    }
    // A group rarely holds just one: room for a few at once saves the first regrowths.
    if (m_items.capacity() == 0) m_items.reserve(4);
    m_items.push_back(std::move(disposable));
}

void CompositeDisposable::Add(Subscription subscription) {
    // A subscription without a core is skipped here, while a null DisposablePtr throws.
    if (auto core = std::move(subscription).TakeCore()) Add(DisposablePtr(std::move(core)));
}

void CompositeDisposable::Dispose() {
    if (m_disposed) return;
    m_disposed = true;
    // A member may add to the group while it is disposed; Add() disposes those at once.
    auto items = std::move(m_items);
    // A moved-from vector is only promised to be valid, so it is emptied explicitly.
    m_items.clear();
    for (auto& item : items) item->Dispose();
}

SerialDisposable::~SerialDisposable() { Dispose(); }

void SerialDisposable::Set(DisposablePtr disposable) {
    if (m_disposed) {
        if (disposable) disposable->Dispose();
        return;
    }
    // The new item is in place before the old one is disposed, so a nested Set() replaces the new
    // one.
    auto previous = std::exchange(m_current, std::move(disposable));
    if (previous) previous->Dispose();
}

void SerialDisposable::Set(Subscription subscription) {
    // Without a core this sets null, which just empties the slot.
    Set(DisposablePtr(std::move(subscription).TakeCore()));
}

void SerialDisposable::Dispose() {
    if (m_disposed) return;
    m_disposed = true;
    if (auto current = std::exchange(m_current, nullptr)) current->Dispose();
}

}  // namespace Zelt::Engine
