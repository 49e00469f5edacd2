#pragma once
// What the status effects act on, and the status container as the battle kernel reaches it. The
// container with its effect classes implements IStatusAffect; cards, health and tokens see only this.

#include <vector>

#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/ReactiveProperty.h"
#include "master/records/Buff.h"

namespace Zelt::App::Battle::StatusAffects {

using BuffType = Mst::Class::Buff::BuffType;

// A value the status effects may change; the effects of the listed buff types leave it alone.
class IAffectableValue {
public:
    virtual ~IAffectableValue() = default;
    // Null for none.
    virtual const std::vector<BuffType>* SkipBuffTypes() const = 0;
};

enum class StatusAffectCondition { Invalid = 0, Attackd = 1, Damaged = 2, Healed = 3, TurnStart = 4 };

}  // namespace Zelt::App::Battle::StatusAffects

namespace Zelt::App::Battle {

class IStatusAffect {
public:
    virtual ~IStatusAffect() = default;

    // The writable modifiers the attack effects change.
    virtual Engine::ReactiveProperty<float>& PowerMagRP() = 0;
    virtual Engine::ReactiveProperty<float>& PowerAddRP() = 0;
    virtual Engine::ReactiveProperty<int>& ProtectionAddRP() = 0;
    virtual void ChangePowerMag(float value) = 0;

    // Whether an effect of the type is stored.
    virtual bool HasAffect(StatusAffects::BuffType type) const = 0;
    // Runs the stored effect of the type on the value; false when none is stored.
    virtual bool TryExecuteAffect(StatusAffects::BuffType type, StatusAffects::IAffectableValue& value) = 0;
    // Runs every stored effect of the trigger on the value.
    virtual void ExecuteAffect(StatusAffects::StatusAffectCondition condition,
                               StatusAffects::IAffectableValue& value) = 0;
    // The buff type of each effect that leaves the container.
    virtual Engine::Observable<StatusAffects::BuffType> OnRemoveStatusAffectedAsObservable() const = 0;
    virtual bool IsLock() const = 0;
    virtual void SetLock(bool isLock) = 0;
};

// The container before the effect classes exist: it records which types are stored and keeps the
// modifiers, and its effects do nothing when run.
class BasicStatusAffect : public IStatusAffect {
public:
    Engine::ReactiveProperty<float>& PowerMagRP() override { return m_powerMagRP; }
    Engine::ReactiveProperty<float>& PowerAddRP() override { return m_powerAddRP; }
    Engine::ReactiveProperty<int>& ProtectionAddRP() override { return m_protectionAddRP; }
    void ChangePowerMag(float value) override { m_powerMagRP.SetValue(m_powerMagRP.Value() + value); }

    bool HasAffect(StatusAffects::BuffType type) const override;
    bool TryExecuteAffect(StatusAffects::BuffType type, StatusAffects::IAffectableValue& value) override;
    void ExecuteAffect(StatusAffects::StatusAffectCondition, StatusAffects::IAffectableValue&) override {}
    Engine::Observable<StatusAffects::BuffType> OnRemoveStatusAffectedAsObservable() const override {
        return m_onRemove.AsObservable();
    }
    bool IsLock() const override { return m_isLock; }
    void SetLock(bool isLock) override { m_isLock = isLock; }

    // Stores or drops a type; a drop is published.
    void Store(StatusAffects::BuffType type);
    void Remove(StatusAffects::BuffType type);

protected:
    // What a stored type does when run directly; nothing here.
    virtual void OnExecute(StatusAffects::BuffType, StatusAffects::IAffectableValue&) {}

private:
    Engine::ReactiveProperty<float> m_powerMagRP{1.0f};
    Engine::ReactiveProperty<float> m_powerAddRP{0.0f};
    Engine::ReactiveProperty<int> m_protectionAddRP{0};
    Engine::Subject<StatusAffects::BuffType> m_onRemove;
    std::vector<StatusAffects::BuffType> m_stored;
    bool m_isLock = false;
};

}  // namespace Zelt::App::Battle
