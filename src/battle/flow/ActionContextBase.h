#pragma once
// The registry of a battle's actions: one action per concrete class, found by that exact class and
// walked in registration order.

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
        std::type_index key(type);
        if (m_index.contains(key)) {
            throw Engine::DuplicateKeyError("An item with the same key has already been added. Key: " +
                                            ZeltKit::Detail::DemangledDottedName(type));
        }
        m_index.emplace(key, m_executeActions.size());
        m_executeActions.emplace_back(key, std::move(actionInstance));
    }

    void RegisterRange(const std::vector<ActionPtr>& actionInstances) {
        for (const auto& action : actionInstances) {
            if (action) {
                Engine::Log::Info("<color=cyan>Register > " + ZeltKit::Detail::DemangledDottedName(typeid(*action)) +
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
            auto found = m_index.find(std::type_index(typeid(T)));
            if (found == m_index.end()) return nullptr;
            return static_cast<T*>(m_executeActions[found->second].second.get());
        }
    }
    IAction<TContext>* GetAction(std::type_index key) const {
        auto found = m_index.find(key);
        return found == m_index.end() ? nullptr : m_executeActions[found->second].second.get();
    }
    template <class T>
    T* GetAction(std::type_index key) const {
        return dynamic_cast<T*>(GetAction(key));
    }

    void AfterSetupActions() {
        for (auto& [key, action] : m_executeActions) action->OnSetup(ContextInstance());
    }
    void ResetTurnDataAll() {
        for (auto& [key, action] : m_executeActions) action->ResetTurnData();
    }
    std::size_t ActionCount() const { return m_executeActions.size(); }

    const Engine::CancellationToken DestroyCancelToken;

private:
    std::vector<std::pair<std::type_index, ActionPtr>> m_executeActions;
    std::unordered_map<std::type_index, std::size_t> m_index;
};

}  // namespace Zelt::App::Battle
