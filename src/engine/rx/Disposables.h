#pragma once
// Disposable helpers: one-shot actions, ordered groups and a replaceable slot.

#include <functional>
#include <memory>
#include <vector>

#include "engine/task/Disposable.h"
#include "engine/task/FramePool.h"

namespace Zelt::Engine {

using DisposablePtr = std::shared_ptr<IDisposable>;

class Subscription;

namespace Disposable {
// Runs fn once, on the first Dispose().
DisposablePtr Create(std::function<void()> fn);
}  // namespace Disposable

// Disposes its members in the order they were added; one added after Dispose() is disposed at once.
// Destroying the group disposes it.
class CompositeDisposable final : public IDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() override;

    void Add(DisposablePtr disposable);
    void Add(Subscription subscription);
    void Dispose() override;
    bool IsDisposed() const { return m_disposed; }

private:
    PooledVector<DisposablePtr> m_items;
    bool m_disposed = false;
};

// Holds one disposable; setting another disposes the previous one. After Dispose(), whatever is set is
// disposed at once. Destroying the slot disposes it.
class SerialDisposable final : public IDisposable {
public:
    SerialDisposable() = default;
    SerialDisposable(const SerialDisposable&) = delete;
    SerialDisposable& operator=(const SerialDisposable&) = delete;
    ~SerialDisposable() override;

    void Set(DisposablePtr disposable);
    void Set(Subscription subscription);
    void Dispose() override;
    bool IsDisposed() const { return m_disposed; }

private:
    DisposablePtr m_current;
    bool m_disposed = false;
};

}  // namespace Zelt::Engine
