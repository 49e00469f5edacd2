#pragma once
// The registry of a battle's actions: one action per concrete class, found by that exact class and
// walked in registration order.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "battle/flow/IAction.h"
#include "core/util/TypeName.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::App::Battle {

// Dense numbers for action classes, so that a lookup is an index. A class keeps its number for the
// process: it names a type, not anything of a battle.
inline std::size_t ActionTypeIdOf(std::type_index type) {
    // Hashing a type_index hashes the mangled name; a type_info's name pointer is fixed, so it is
    // hashed instead, and only a pointer seen for the first time pays for the name.
    static std::unordered_map<const void*, std::size_t> byName;
    const auto found = byName.find(type.name());
    if (found != byName.end()) return found->second;
    static std::unordered_map<std::type_index, std::size_t> ids;
    const std::size_t id = ids.try_emplace(type, ids.size()).first->second;
    byName.emplace(type.name(), id);
    return id;
}
template <class T>
std::size_t ActionTypeId() {
    static const std::size_t id = ActionTypeIdOf(typeid(T));
    return id;
}

template <class TContext>
class ActionContextBase {
public:
    using ActionPtr = std::shared_ptr<IAction<TContext>>;

    explicit ActionContextBase(Engine::CancellationToken destroyCancelToken)
        : DestroyCancelToken(std::move(destroyCancelToken)) {}
    virtual ~ActionContextBase() = default;
    ActionContextBase(const ActionContextBase&) = delete;
    ActionContextBase& operator=(const ActionContextBase&) = delete;

    virtual TContext& ContextInstance() = 0;

    // Keyed by the action's most-derived class; a second action of that class is refused.
    void Register(ActionPtr actionInstance) {
        if (!actionInstance) throw Engine::ArgumentError("actionInstance");
        const std::type_info& type = typeid(*actionInstance);
        const std::size_t id = ActionTypeIdOf(type);
        if (id < m_slots.size() && m_slots[id] != kNoSlot) {
            throw Engine::DuplicateKeyError("An item with the same key has already been added. Key: " +
                                            ZeltKit::Detail::DemangledDottedName(type));
        }
        if (id >= m_slots.size()) m_slots.resize(id + 1, kNoSlot);
        m_slots[id] = static_cast<std::uint32_t>(m_executeActions.size());
        m_executeActions.push_back(std::move(actionInstance));
    }

    void RegisterRange(const std::vector<ActionPtr>& actionInstances) {
        m_executeActions.reserve(m_executeActions.size() + actionInstances.size());
        for (const auto& action : actionInstances) {
            if (action) {
                ZELT_LOG_INFO("<color=cyan>Register > " + ZeltKit::Detail::DemangledDottedName(typeid(*action)) +
                              "</color>");
            }
            Register(action);
        }
    }

    // The action registered under exactly T (a base class or an interface finds nothing).
    template <class T>
    T* GetAction() const {
        // Only an action class can be the exact class of a registered action.
        if constexpr (!std::is_base_of_v<IAction<TContext>, T>) {
            return nullptr;
        } else {
            return static_cast<T*>(GetActionById(ActionTypeId<T>()));
        }
    }
    // The action whose exact class has the number id (ActionTypeId).
    IAction<TContext>* GetActionById(std::size_t id) const {
        if (id >= m_slots.size() || m_slots[id] == kNoSlot) return nullptr;
        return m_executeActions[m_slots[id]].get();
    }
    IAction<TContext>* GetAction(std::type_index key) const { return GetActionById(ActionTypeIdOf(key)); }
    template <class T>
    T* GetAction(std::type_index key) const {
        return dynamic_cast<T*>(GetAction(key));
    }

    void AfterSetupActions() {
        for (auto& action : m_executeActions) action->OnSetup(ContextInstance());
    }
    void ResetTurnDataAll() {
        for (auto& action : m_executeActions) action->ResetTurnData();
    }
    std::size_t ActionCount() const { return m_executeActions.size(); }

    const Engine::CancellationToken DestroyCancelToken;

private:
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;

    std::vector<ActionPtr> m_executeActions;
    // Index into m_executeActions by action class number.
    std::vector<std::uint32_t> m_slots;
};

}  // namespace Zelt::App::Battle
