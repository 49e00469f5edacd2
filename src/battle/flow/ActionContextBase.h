#pragma once
// The registry of a battle's actions: one action per concrete class, found by that exact class and
// walked in registration order.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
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
inline std::size_t ActionTypeIdOf(const std::type_info& type) { return ActionTypeIdOf(std::type_index(type)); }
// The number of the class registered at a position of a battle's registration: battles register the
// same classes in the same order, so the class seen there last time answers without a look-up.
inline std::size_t ActionTypeIdAt(std::size_t position, const std::type_info& type) {
    struct Seen {
        const std::type_info* type = nullptr;
        std::size_t id = 0;
    };
    static std::vector<Seen> byPosition;
    if (position < byPosition.size() && byPosition[position].type == &type) return byPosition[position].id;
    const std::size_t id = ActionTypeIdOf(type);
    if (position >= byPosition.size()) byPosition.resize(position + 1);
    byPosition[position] = Seen{&type, id};
    return id;
}
template <class T>
std::size_t ActionTypeId() {
    static const std::size_t id = ActionTypeIdOf(typeid(T));
    return id;
}
// Dense numbers for the interfaces GetActionAs looks up, apart from the action classes' numbers.
inline std::size_t NextActionInterfaceId() {
    static std::size_t next = 0;
    return next++;
}
template <class I>
std::size_t ActionInterfaceId() {
    static const std::size_t id = NextActionInterfaceId();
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
        const std::size_t id = ActionTypeIdAt(m_executeActions.size(), type);
        if (id < m_slots.size() && m_slots[id] != kNoSlot) {
            throw Engine::DuplicateKeyError("An item with the same key has already been added. Key: " +
                                            ZeltKit::Detail::DemangledDottedName(type));
        }
        // Grown in steps: a battle's set-up registers a hundred-odd classes, most of them new numbers.
        if (id >= m_slots.size()) m_slots.resize(std::max(id + 1, 2 * m_slots.size()), kNoSlot);
        m_slots[id] = static_cast<std::uint32_t>(m_executeActions.size());
        m_executeActions.push_back(std::move(actionInstance));
        m_classOf.push_back(static_cast<std::uint32_t>(id));
    }

    void RegisterRange(const std::vector<ActionPtr>& actionInstances) {
        m_executeActions.reserve(m_executeActions.size() + actionInstances.size());
        m_classOf.reserve(m_executeActions.size() + actionInstances.size());
        for (const auto& action : actionInstances) {
            LogRegister(action);
            Register(action);
        }
    }
    // The same, taking the list's references over.
    void RegisterRange(std::vector<ActionPtr>&& actionInstances) {
        m_executeActions.reserve(m_executeActions.size() + actionInstances.size());
        m_classOf.reserve(m_executeActions.size() + actionInstances.size());
        for (auto& action : actionInstances) {
            LogRegister(action);
            Register(std::move(action));
        }
        actionInstances.clear();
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
    // The registered action that implements the interface I: how a lower folder reaches an action of a
    // higher one without naming its class. One registered class (a final one) implements I. The answer
    // is kept until another action registers.
    template <class I>
    I* GetActionAs() const {
        const std::size_t slot = ActionInterfaceId<I>();
        if (slot < m_foundAs.size() && m_foundAs[slot].registered == m_executeActions.size()) {
            return static_cast<I*>(m_foundAs[slot].action);
        }
        I* found = FindActionAs<I>();
        if (slot < m_foundAs.size()) m_foundAs[slot] = FoundAs{found, m_executeActions.size()};
        return found;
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
    // In registration order. Most actions keep nothing per turn: the first walk after a registration
    // asks every action, and later walks ask only those whose ResetTurnData is their own.
    void ResetTurnDataAll() {
        if (m_turnDataWalked == m_executeActions.size()) {
            for (auto* action : m_turnDataActions) action->ResetTurnData();
            return;
        }
        m_turnDataActions.clear();
        for (std::size_t i = 0; i < m_executeActions.size(); ++i) {
            IAction<TContext>* action = m_executeActions[i].get();
            action->ResetTurnData();
            if (action->ResetsTurnData()) m_turnDataActions.push_back(action);
        }
        m_turnDataWalked = m_executeActions.size();
    }
    std::size_t ActionCount() const { return m_executeActions.size(); }

    const Engine::CancellationToken DestroyCancelToken;

private:
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;

    static void LogRegister(const ActionPtr& action) {
        if (action) {
            ZELT_LOG_INFO("<color=cyan>Register > " + ZeltKit::Detail::DemangledDottedName(typeid(*action)) +
                          "</color>");
        }
    }

    // The first registered action implementing I; GetActionAs keeps the answer for this context.
    // Whether a class implements I is a fact about the class, so each class is cast once a thread
    // and the classes known not to are passed over.
    template <class I>
    I* FindActionAs() const {
        static thread_local std::vector<std::int8_t> implements;  // by class number: -1 unknown
        for (std::size_t i = 0; i < m_executeActions.size(); ++i) {
            const std::size_t cls = m_classOf[i];
            if (cls < implements.size() && implements[cls] == 0) continue;
            I* as = dynamic_cast<I*>(m_executeActions[i].get());
            if (cls >= implements.size()) implements.resize(cls + 1, -1);
            implements[cls] = as ? 1 : 0;
            if (as) return as;
        }
        return nullptr;
    }

    std::vector<ActionPtr> m_executeActions;
    // Index into m_executeActions by action class number.
    std::vector<std::uint32_t> m_slots;
    // The class number of each of m_executeActions.
    std::vector<std::uint32_t> m_classOf;
    // GetActionAs's answers by interface number (the first few interfaces), each with the number of
    // actions registered when it was found.
    struct FoundAs {
        void* action = nullptr;
        std::size_t registered = SIZE_MAX;
    };
    mutable std::array<FoundAs, 8> m_foundAs{};
    // The actions ResetTurnDataAll calls, found when m_executeActions had m_turnDataWalked entries.
    std::vector<IAction<TContext>*> m_turnDataActions;
    std::size_t m_turnDataWalked = SIZE_MAX;
};

}  // namespace Zelt::App::Battle
