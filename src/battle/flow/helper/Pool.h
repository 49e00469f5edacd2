#pragma once
// Process-wide object pools keyed by each object's own type. An object goes back to its owner pool
// when it is disposed; the concrete pools rent from here and create a new object when nothing waits.

#include <deque>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace Zelt::App::Battle::Helper {

class PoolBase {
public:
    virtual ~PoolBase() = default;
};

// One instance of T per process, made on first use (the typed base; a template cannot share the
// plain base's name).
template <class T>
class PoolBaseOf : public PoolBase {
public:
    static T& Instance() {
        static T s_selfInstance;
        return s_selfInstance;
    }
};

template <class TOwnerPool>
class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void BindOwner(TOwnerPool& owner) = 0;
};

template <class T>
class Pool : public PoolBaseOf<T> {
public:
    // The pool keeps returned objects until they are rented again.
    void ReturnInstance(std::unique_ptr<IPoolable<T>> instance) {
        const std::type_info& type = typeid(*instance);
        Queue* queue = Cached(type);
        if (!queue) queue = Remember(type, m_instances[std::type_index(type)]);
        queue->push_back(std::move(instance));
    }

    template <class TInstance>
    bool TryRentInstance(std::unique_ptr<TInstance>& instance) {
        instance.reset();
        Queue* queue = Find(typeid(TInstance));
        if (!queue || queue->empty()) return false;
        instance.reset(static_cast<TInstance*>(queue->front().release()));
        queue->pop_front();
        return true;
    }

    template <class TInstance>
    int RentCount() const {
        auto found = m_instances.find(std::type_index(typeid(TInstance)));
        return found == m_instances.end() ? 0 : static_cast<int>(found->second.size());
    }

private:
    using Queue = std::deque<std::unique_ptr<IPoolable<T>>>;

    // Hashing a type_index hashes the mangled name at every rent and return; a type_info's name
    // pointer is fixed, so the queues are also found by it. Map nodes stay put, so the queue
    // pointers stay valid. Rents and returns mostly repeat one type, so the last one found is kept.
    Queue* Cached(const std::type_info& type) const {
        const void* name = type.name();
        if (name == m_lastName) return m_lastQueue;
        auto hit = m_byName.find(name);
        if (hit == m_byName.end()) return nullptr;
        m_lastName = name;
        m_lastQueue = hit->second;
        return m_lastQueue;
    }
    Queue* Remember(const std::type_info& type, Queue& queue) {
        m_byName.emplace(type.name(), &queue);
        m_lastName = type.name();
        m_lastQueue = &queue;
        return &queue;
    }
    Queue* Find(const std::type_info& type) {
        if (Queue* queue = Cached(type)) return queue;
        auto found = m_instances.find(std::type_index(type));
        return found == m_instances.end() ? nullptr : Remember(type, found->second);
    }

    std::unordered_map<std::type_index, Queue> m_instances;
    std::unordered_map<const void*, Queue*> m_byName;
    mutable const void* m_lastName = nullptr;
    mutable Queue* m_lastQueue = nullptr;
};

}  // namespace Zelt::App::Battle::Helper
