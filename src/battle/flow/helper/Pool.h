#pragma once
// Process-wide object pools keyed by each object's own type. An object goes back to its owner pool
// when it is disposed; the concrete pools rent from here and create a new object when nothing waits.

#include <deque>
#include <memory>
#include <typeindex>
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
        auto& queue = m_instances[std::type_index(typeid(*instance))];
        queue.push_back(std::move(instance));
    }

    template <class TInstance>
    bool TryRentInstance(std::unique_ptr<TInstance>& instance) {
        instance.reset();
        auto found = m_instances.find(std::type_index(typeid(TInstance)));
        if (found == m_instances.end() || found->second.empty()) return false;
        instance.reset(static_cast<TInstance*>(found->second.front().release()));
        found->second.pop_front();
        return true;
    }

    template <class TInstance>
    int RentCount() const {
        auto found = m_instances.find(std::type_index(typeid(TInstance)));
        return found == m_instances.end() ? 0 : static_cast<int>(found->second.size());
    }

private:
    std::unordered_map<std::type_index, std::deque<std::unique_ptr<IPoolable<T>>>> m_instances;
};

}  // namespace Zelt::App::Battle::Helper
