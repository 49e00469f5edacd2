#pragma once
// Stand-in for the turn sequence: the 61 slots of orders and the queries the enemy thinking and the
// destroy step use. The loop itself is not here.

#include <array>
#include <memory>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IAction.h"
#include "battle/flow/IActionOrder.h"
#include "engine/runtime/Errors.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class GameSequenceAction final : public IAction<BattleActionContext> {
public:
    static constexpr int k_maxTimelineLength = 61;
    using OrderPtr = std::shared_ptr<TokenActionOrder::IActionOrder>;

    explicit GameSequenceAction(BattleActionContext& context) : m_context(&context) {
        for (auto& slot : m_actionOrders) slot.reserve(4);
    }

    template <class T>
    void RegisterActionOrder(std::shared_ptr<T> actionOrder) {
        const int index = actionOrder->ExecuteIndex();
        if (index < 0 || index >= k_maxTimelineLength) throw Engine::ArgumentOutOfRangeError("ExecuteIndex");
        m_actionOrders[static_cast<std::size_t>(index)].push_back(std::move(actionOrder));
    }

    template <class T = TokenActionOrder::IActionOrder>
    bool HasFirstTokenAction(const IManageable& token) const {
        for (int i = 1; i < k_maxTimelineLength; ++i) {
            for (const auto& order : Slot(i)) {
                if (order->Token().Guid() == token.Guid()) return true;
            }
        }
        return false;
    }

    template <class T>
    bool FindLastActionOrder(const IManageable& token, std::shared_ptr<T>& result) const {
        result = nullptr;
        for (int i = k_maxTimelineLength - 1; i >= 0; --i) {
            for (const auto& order : Slot(i)) {
                if (order->Token().Guid() != token.Guid()) continue;
                result = std::dynamic_pointer_cast<T>(order);
                return true;
            }
        }
        return false;
    }

    // In slots 1 to 60, the first order of the combatant.
    void RemoveActionOrders(const IToken& target) {
        ++removeCalls;
        for (int i = 1; i < k_maxTimelineLength; ++i) {
            auto& slot = m_actionOrders[static_cast<std::size_t>(i)];
            for (auto it = slot.begin(); it != slot.end(); ++it) {
                if ((*it)->Token().Guid() == target.Guid()) {
                    slot.erase(it);
                    break;
                }
            }
        }
    }

    // Every slot's orders; the finishing order stays.
    void ClearActionOrders() {
        ++clearCalls;
        for (auto& slot : m_actionOrders) slot.clear();
    }

    static Engine::Task<> ExecuteActionAsync(TokenActionOrder::IActionOrder& order) {
        Engine::Task<> run = order.ExecuteAsync();
        co_await std::move(run);
    }

    int removeCalls = 0;
    int clearCalls = 0;

    const std::vector<OrderPtr>& Slot(int index) const { return m_actionOrders.at(static_cast<std::size_t>(index)); }

private:
    BattleActionContext* m_context;
    std::array<std::vector<OrderPtr>, k_maxTimelineLength> m_actionOrders;
};

}  // namespace Zelt::App::Battle
