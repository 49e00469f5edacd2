#pragma once
// The attack value of a card or an enemy.

#include <cstddef>

#include "engine/rx/ReactiveProperty.h"
#include "engine/task/FramePool.h"

namespace Zelt::App::Battle {

class IToken;

// An attack value: base × the owner's magnification + its addition, in single precision, rounded
// half to even and never below 0.
class AttackPower {
public:
    AttackPower(IToken* token, int basePower);
    // Made and dropped with each card of a battle: the block comes from the frame pool.
    static void* operator new(std::size_t size) { return Engine::detail::FramePool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { Engine::detail::FramePool::Free(block, size); }
    int BaseAttackPower() const { return m_basePower; }
    Engine::ReadOnlyReactiveProperty<int> PowerValueRP() const { return m_powerValueRP; }
    int Value() const { return m_powerValueRP.Value(); }
    void Add(int value);
    void Recalculate();

private:
    Engine::ReactiveProperty<int> m_powerValueRP{0};
    IToken* m_token;
    int m_basePower;
};

}  // namespace Zelt::App::Battle
