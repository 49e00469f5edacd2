#pragma once
// The turn sequence: 61 slots of orders, slot 0 running next. Each pass runs slot 0's orders, checks
// for a result (not on the first pass), runs the finishing order (the whole player turn), checks
// again and moves every slot one step towards slot 0. It knows nothing of turns.

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "battle/tokens/BattleEnums.h"
#include "battle/flow/IAction.h"
#include "battle/tokens/IActionOrder.h"
#include "engine/task/FramePool.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;
class IManageable;
class IToken;

class GameSequenceAction final : public IAction<BattleActionContext> {
public:
    using IActionOrder = TokenActionOrder::IActionOrder;
    using OrderPtr = std::shared_ptr<IActionOrder>;
    // The slots refill every turn: their buffers come from the pool, so a new battle reuses them.
    using OrderList = Engine::PooledVector<OrderPtr>;

    explicit GameSequenceAction(BattleActionContext& context);

    // The loop; started once, without waiting, and ended by a result or a missing finishing order.
    Engine::Task<> ExecuteAsync();

    // Appends the order to the slot of its execute index; an index outside 0..60 adds nothing.
    template <class T>
    void RegisterActionOrder(std::shared_ptr<T> actionOrder) {
        RegisterOrder(std::move(actionOrder));
    }
    template <class T>
    void RegisterUpdateFinishActionOrder(std::shared_ptr<T> actionOrder) {
        m_updateFinishActionOrder = std::move(actionOrder);
    }

    // Whether slots 1..60 hold an order of the combatant (slot 0 is not searched).
    template <class T = IActionOrder>
    bool HasFirstTokenAction(const IManageable& token) const {
        return FirstSlotOf(token, 1, k_lastSlot, +1) >= 0;
    }
    // The combatant's first order in its earliest slot of 1..60; the result is that order when it is a T,
    // else nothing. False when no slot holds one.
    template <class T>
    bool FindFirstActionOrder(const IManageable& token, std::shared_ptr<T>& result) const {
        return Find(token, 1, k_lastSlot, +1, result);
    }
    // The same in the combatant's latest slot of 0..60.
    template <class T>
    bool FindLastActionOrder(const IManageable& token, std::shared_ptr<T>& result) const {
        return Find(token, k_lastSlot, 0, -1, result);
    }
    // In each slot of 1..60, removes the combatant's first order.
    void RemoveActionOrders(const IToken& target);
    // Empties every slot, slot 0 included; the finishing order stays.
    void ClearActionOrders();

    static Engine::Task<> ExecuteActionAsync(IActionOrder& order);

    const OrderList& Slot(int index) const {
        if (index < 0 || index > k_lastSlot) throw std::out_of_range("GameSequenceAction::Slot");
        return At(index);
    }
    const OrderPtr& UpdateFinishActionOrder() const { return m_updateFinishActionOrder; }

private:
    static constexpr int k_lastSlot = BattleParameter::k_maxTimelineLength - 1;
    // Player turns in a row after which no enemy has got an order: the enemies cannot act, the battle
    // ends as won.
    static constexpr int k_maxIdleTurns = 3;

    void RegisterOrder(OrderPtr actionOrder);
    // The first slot from..to (step +1 upwards, -1 downwards) that holds an order of the combatant, or -1.
    int FirstSlotOf(const IManageable& token, int from, int to, int step) const;
    const OrderPtr* FirstOrderOf(const std::string& guid, int slot) const;
    template <class T>
    bool Find(const IManageable& token, int from, int to, int step, std::shared_ptr<T>& result) const {
        result.reset();
        const int slot = FirstSlotOf(token, from, to, step);
        if (slot < 0) return false;
        result = std::dynamic_pointer_cast<T>(*FirstOrderOf(token.Guid(), slot));
        return true;
    }

    // True when living enemies stand on the field but no order waits in any slot.
    bool IsIdleWithEnemies() const;
    Engine::Task<> EndIdleTurn();
    // Forces the win and starts the result action through the result check.
    void EndAsWon();
    // True when a result was found; the result action is then started without waiting.
    bool BattleResultCheck();
    void OnShiftOrderActions();
    // The list of timeline slot index (0..60); the lists form a ring whose slot 0 moves on each shift.
    OrderList& At(int index) { return m_actionOrders[RingIndex(index)]; }
    const OrderList& At(int index) const { return m_actionOrders[RingIndex(index)]; }
    std::size_t RingIndex(int index) const {
        const std::size_t ring = m_head + static_cast<std::size_t>(index);
        return ring >= m_actionOrders.size() ? ring - m_actionOrders.size() : ring;
    }

    BattleActionContext* m_context;
    std::array<OrderList, BattleParameter::k_maxTimelineLength> m_actionOrders;
    // Where slot 0 lies in m_actionOrders.
    std::size_t m_head = 0;
    // Bit i is set when slot i may hold an order (it is never clear for a slot that holds one), so a
    // search visits only those slots.
    std::uint64_t m_occupied = 0;
    static_assert(BattleParameter::k_maxTimelineLength <= 64);
    OrderPtr m_updateFinishActionOrder;
};

}  // namespace Zelt::App::Battle
