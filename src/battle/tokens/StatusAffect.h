#pragma once
// The status container of one combatant: at most one effect per buff type, the passes that let the
// stored effects react, act and decay, and the attack and protection modifiers.
//
// The table keeps a stable order that every pass uses as its tie-break: a new type takes the slot
// most recently vacated by a removal, else it goes after every entry.

#include <array>
#include <cstddef>
#include <memory>
#include <tuple>
#include <vector>

#include "battle/tokens/StatusAffectBase.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/ReactiveDictionary.h"
#include "engine/task/FramePool.h"

namespace Zelt::App::Battle {

class BattleCardData;

class StatusAffect final : public IStatusAffect {
public:
    using StatusAffectBase = StatusAffects::StatusAffectBase;
    using Result = StatusAffectBase::Result;
    using AffectEvent = std::tuple<StatusAffectBase*, Result>;
    using BuffType = StatusAffects::BuffType;

    StatusAffect();
    ~StatusAffect() override;
    // One per combatant of a battle: the block comes from the frame pool.
    static void* operator new(std::size_t size) { return Engine::detail::FramePool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { Engine::detail::FramePool::Free(block, size); }
    StatusAffect(const StatusAffect&) = delete;
    StatusAffect& operator=(const StatusAffect&) = delete;

    void AddStatusAffect(std::shared_ptr<StatusAffectBase> affect, bool forceAdd = false);
    void ExecuteAffect(StatusAffects::StatusAffectCondition condition, StatusAffects::IAffectableValue& value) override;
    bool TryExecuteAffect(BuffType type, StatusAffects::IAffectableValue& value) override;
    void ExecuteDecrement(StatusAffects::AffectDecrementTimingType timing);
    bool TryGetAffect(BuffType type, StatusAffectBase*& affect) const;
    template <class T>
    bool TryGetAffect(BuffType type, T*& affect) const {
        StatusAffectBase* found = nullptr;
        affect = TryGetAffect(type, found) ? dynamic_cast<T*>(found) : nullptr;
        return affect != nullptr;
    }
    bool HasAffect(BuffType type) const override { return SlotOf(type) >= 0; }
    std::vector<StatusAffectBase*> GetAffects(StatusAffects::BuffAffectType kind) const;
    // In table order.
    std::vector<StatusAffectBase*> GetAllAffects() const;
    void Remove(StatusAffectBase& affect);
    void Remove(BuffType type);
    void RemoveAffects(StatusAffects::BuffAffectType kind);
    void CleanUpRemovedAffects();

    Engine::ReactiveProperty<float>& PowerMagRP() override { return m_powerMagRP; }
    Engine::ReactiveProperty<float>& PowerAddRP() override { return m_powerAddRP; }
    Engine::ReactiveProperty<int>& ProtectionAddRP() override { return m_protectionAddRP; }
    void ChangePowerMag(float value) override;
    Engine::ReadOnlyReactiveProperty<float> ReadOnlyPowerMagRP() const { return m_powerMagRP; }
    Engine::ReadOnlyReactiveProperty<float> ReadOnlyPowerAddRP() const { return m_powerAddRP; }
    Engine::ReadOnlyReactiveProperty<int> ReadOnlyProtectionAddRP() const { return m_protectionAddRP; }
    Engine::Observable<float> OnPowerChangedAsObservable() const;
    // What a subscription to OnPowerChangedAsObservable does (each property sends its value at once,
    // then its changes), as two subscriptions added to `links`, without a merge stage between.
    template <class F>
    void SubscribePowerChanged(Engine::CompositeDisposable& links, const F& onChange) const {
        links.Add(m_powerMagRP.Subscribe(onChange));
        links.Add(m_powerAddRP.Subscribe(onChange));
    }

    int CalcAffectAttackValue(int damage, const BattleCardData* card) const;
    int CalcAffectDamageValue(int damage) const;

    const Engine::ReactiveDictionary<int, int>& TotalBuffCountsRD() const { return m_totalBuffCountsRD; }
    void ReleaseTotalBuffCounts();

    Engine::Observable<AffectEvent> OnAddSelfAsObservable() const { return m_onAddSelf.AsObservable(); }
    Engine::Observable<AffectEvent> OnAddAffectedAsObservable() const { return m_onAddStatusAffected.AsObservable(); }
    Engine::Observable<AffectEvent> OnAffectAsObservable() const { return m_onAffect.AsObservable(); }
    Engine::Observable<StatusAffectBase*> OnRemoveAffectObjectAsObservable() const {
        return m_onRemoveStatusAffected.AsObservable();
    }
    Engine::Observable<BuffType> OnRemoveStatusAffectedAsObservable() const override {
        return m_onRemoveType.AsObservable();
    }
    Engine::Observable<bool> OnRemoveBuffDebuff() const { return m_onRemoveBuffDebuff.AsObservable(); }
    bool IsLock() const override { return m_isLock; }
    void SetLock(bool isLock) override { m_isLock = isLock; }

private:
    struct Slot {
        int key = -1;
        std::shared_ptr<StatusAffectBase> affect;
    };
    static constexpr std::size_t k_typeCount = 37;  // InValid (-1) .. Guts (35)

    int SlotOf(BuffType type) const;
    void Store(int key, std::shared_ptr<StatusAffectBase> affect);
    void Erase(int key);
    // A scratch list per nesting depth, so nested passes keep their own snapshots without allocating
    // once the lists have grown.
    using AffectList = Engine::PooledVector<StatusAffectBase*>;
    AffectList& BeginSnapshot();
    void EndSnapshot();
    void SortByPriority(AffectList& list) const;
    void CollectRemoved();
    void AddToTotal(StatusAffectBase& affect);
    void ResetTotal(BuffType type);

    // Pooled, as are the lists below: a later battle's tokens reuse the buffers of the one before.
    Engine::PooledVector<Slot> m_slots;
    Engine::PooledVector<int> m_freeList;  // vacated slots, the latest last
    std::array<int, k_typeCount> m_slotOfType{};
    AffectList m_removeAffects;
    // Erased affects live until no pass is running, since an outer snapshot may still point at them.
    Engine::PooledVector<std::shared_ptr<StatusAffectBase>> m_erased;
    Engine::PooledVector<AffectList> m_snapshots;
    int m_depth = 0;

    Engine::ReactiveProperty<float> m_powerMagRP{1.0f};
    Engine::ReactiveProperty<float> m_powerAddRP{0.0f};
    Engine::ReactiveProperty<int> m_protectionAddRP{0};
    Engine::Subject<AffectEvent> m_onAddSelf;
    Engine::Subject<AffectEvent> m_onAddStatusAffected;
    Engine::Subject<StatusAffectBase*> m_onRemoveStatusAffected;
    Engine::Subject<BuffType> m_onRemoveType;
    Engine::Subject<AffectEvent> m_onAffect;
    Engine::Subject<bool> m_onRemoveBuffDebuff;
    Engine::ReactiveDictionary<int, int> m_totalBuffCountsRD;
    bool m_isLock = false;
};

}  // namespace Zelt::App::Battle
