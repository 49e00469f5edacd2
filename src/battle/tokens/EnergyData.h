#pragma once
// The player's energy and the coins one combatant carries.

#include "engine/rx/ReactiveProperty.h"

namespace Zelt::App::Battle {

class IEnergyData {
public:
    virtual ~IEnergyData() = default;
    virtual int DefaultCount() const = 0;
    virtual Engine::ReadOnlyReactiveProperty<int> CurrentCountRP() const = 0;
};

// Both values stay within 0..k_max; clamping is silent.
class EnergyData final : public IEnergyData {
public:
    static constexpr int k_max = 999;

    EnergyData() = default;

    int DefaultCount() const override { return m_defaultCount; }
    Engine::ReadOnlyReactiveProperty<int> CurrentCountRP() const override { return m_countRP; }
    int CurrentCount() const { return m_countRP.Value(); }

    // Adds to the default (it does not replace it).
    void Initialize(int defaultCount) { TakeDefaultEnergy(defaultCount); }
    void TakeDefaultEnergy(int count) { m_defaultCount = Clamp(static_cast<long long>(m_defaultCount) + count); }
    void TakeEnergy(int count) { m_countRP.SetValue(Clamp(static_cast<long long>(m_countRP.Value()) + count)); }
    void SetEnergy(int count) { m_countRP.SetValue(Clamp(count)); }

private:
    static int Clamp(long long value) {
        return static_cast<int>(value < 0 ? 0 : (value > k_max ? k_max : value));
    }

    Engine::ReactiveProperty<int> m_countRP{0};
    int m_defaultCount = 0;
};

class Money final {
public:
    explicit Money(int defaultCount = 0) : m_totalCoin(defaultCount) {}

    Engine::ReadOnlyReactiveProperty<int> TotalCoinRP() const { return m_totalCoin; }
    int TotalCoin() const { return m_totalCoin.Value(); }
    void Set(int coin) { m_totalCoin.SetValue(coin < 0 ? 0 : coin); }
    // Adds a signed amount (never below 0) and returns how much actually moved.
    int Take(int coin);

private:
    Engine::ReactiveProperty<int> m_totalCoin;
};

}  // namespace Zelt::App::Battle
