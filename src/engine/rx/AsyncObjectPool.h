#pragma once
// AsyncObjectPool<T>: reuses instances whose creation is asynchronous.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::Engine {

template <class T>
class AsyncObjectPool {
public:
    using Factory = std::function<Task<std::shared_ptr<T>>(CancellationToken)>;
    using ReleaseHook = std::function<void(const std::shared_ptr<T>&)>;

    // factory creates an instance when the pool is empty; release runs for each instance Clear() drops.
    explicit AsyncObjectPool(Factory factory, ReleaseHook release = {})
        : m_factory(std::move(factory)), m_release(std::move(release)) {
        if (!m_factory) throw ArgumentError("AsyncObjectPool: the factory is empty.");
    }
    AsyncObjectPool(const AsyncObjectPool&) = delete;
    AsyncObjectPool& operator=(const AsyncObjectPool&) = delete;

    // The instance returned last, else a new one from the factory (which gets the token).
    Task<std::shared_ptr<T>> RentAsync(CancellationToken token = CancellationToken::None()) {
        if (token.IsCancellationRequested()) {
            return Task<std::shared_ptr<T>>::FromException(
                std::make_exception_ptr(OperationCanceledError(token)));
        }
        if (!m_pooled.empty()) {
            auto instance = std::move(m_pooled.back());
            m_pooled.pop_back();
            return Task<std::shared_ptr<T>>::FromResult(std::move(instance));
        }
        return m_factory(token);
    }

    // Keeps the instance for the next rent. ArgumentError for null; InvalidOperationError if it is
    // already in the pool.
    void Return(std::shared_ptr<T> instance) {
        if (!instance) throw ArgumentError("AsyncObjectPool::Return: the instance is null.");
        if (std::find(m_pooled.begin(), m_pooled.end(), instance) != m_pooled.end()) {
            throw InvalidOperationError("AsyncObjectPool::Return: the instance is already in the pool.");
        }
        m_pooled.push_back(std::move(instance));
    }

    // Drops every pooled instance, oldest first, running the release hook for each.
    void Clear() {
        auto pooled = std::exchange(m_pooled, {});
        if (!m_release) return;
        for (const auto& instance : pooled) m_release(instance);
    }

    int Count() const { return static_cast<int>(m_pooled.size()); }

private:
    Factory m_factory;
    ReleaseHook m_release;
    std::vector<std::shared_ptr<T>> m_pooled;
};

}  // namespace Zelt::Engine
