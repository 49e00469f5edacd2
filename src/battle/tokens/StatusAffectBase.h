#pragma once
// The root of every buff, debuff and ability effect on a combatant: its hooks with their defaults,
// the merge of a newcomer into the stored object, the bonus package, and the shared intermediate
// bases (markers, attack modifiers, per-stack lives, immunities, skip charges).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/tokens/BattleEnums.h"
#include "battle/tokens/StatusAffects.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "master/records/Buff.h"

namespace Zelt::App::Save::Parameter {
class CharmData;
}
namespace Zelt::App::Battle {
class StatusAffect;
namespace TokenOperator {
class Token;
}
}  // namespace Zelt::App::Battle

namespace Zelt::App::Battle::StatusAffects {

using Buff = Mst::Class::Buff;
using BuffAffectType = Buff::BuffAffectType;

enum class StatusAffectPriority { First = 10, BeforeDefault = 1, Default = 0, AfterDefault = -1 };
enum class AffectDecrementTimingType { SelfTurnEnd = 0, OtherTurnEnd = 1 };

// Bonuses to effect values by buff type name, the granting charm and its use record.
class StatusAffectAdditionalPackage {
public:
    using CharmPtr = std::shared_ptr<Save::Parameter::CharmData>;

    StatusAffectAdditionalPackage() = default;
    // Takes the other's bonuses only; the charm and its action stay with the other package.
    StatusAffectAdditionalPackage(const StatusAffectAdditionalPackage& other);
    StatusAffectAdditionalPackage& operator=(const StatusAffectAdditionalPackage&) = delete;

    void AddEffectValue(BuffType type, int bonus);
    void AddEffectValue(const std::string& name, int bonus);
    bool TryGetEffectValue(BuffType type, int& bonus) const;
    const std::map<std::string, int>& GetBuffTypeToEffectValue() const { return m_buffTypeToEffectValue; }
    void SetAbilityEffectAffectAction(std::function<void()> action) { m_abilityEffectAffectAction = std::move(action); }
    const std::function<void()>& GetAbilityEffectAffectAction() const { return m_abilityEffectAffectAction; }
    void SetCharmData(CharmPtr charm) { m_charmData = std::move(charm); }
    bool TryGetCharmData(CharmPtr& charm) const;
    Engine::Observable<BuffType> OnAddEffectValue() const { return m_onAddEffectValueSubject.AsObservable(); }

private:
    CharmPtr m_charmData;
    std::function<void()> m_abilityEffectAffectAction;
    std::map<std::string, int> m_buffTypeToEffectValue;
    Engine::Subject<BuffType> m_onAddEffectValueSubject;
};

using AdditionalPackagePtr = std::shared_ptr<StatusAffectAdditionalPackage>;

class StatusAffectBase {
public:
    enum class ValueParseType { Invalid = 0, Int = 1, BuffType = 2 };

    struct Package {
        std::shared_ptr<const Mst::Class::Buff> Buff;
        TokenOperator::Token* AffectFrom = nullptr;
        TokenOperator::Token* AffectTo = nullptr;
        StatusAffectedOption Option = StatusAffectedOption::None;
        AdditionalPackagePtr AdditionalPackage;
        // Sent back or copied by another holder's effect; such a debuff is never passed on again,
        // or two holders would pass it back and forth without end.
        bool IsBounce = false;
    };

    // What a hook reports; CutValue belongs to protection and IsAffected to endurance.
    struct Result {
        bool IsRemoved = true;
        int CutValue = 0;
        bool IsAffected = false;
    };
    using OptResult = std::optional<Result>;

    explicit StatusAffectBase(const Package& package);
    virtual ~StatusAffectBase() = default;
    StatusAffectBase(const StatusAffectBase&) = delete;
    StatusAffectBase& operator=(const StatusAffectBase&) = delete;

    virtual StatusAffectCondition AffectCondition() const = 0;
    virtual StatusAffectPriority AffectPriority() const { return StatusAffectPriority::Default; }
    virtual StatusAffects::AffectDecrementTimingType AffectDecrementTimingType() const {
        return AffectDecrementTimingType::OtherTurnEnd;
    }
    virtual OptResult OnAddSelf(StatusAffect& container);
    virtual OptResult OnNewAddSelf();
    virtual OptResult OnAddAffect(StatusAffectBase& newcomer);
    virtual OptResult OnAffect(IAffectableValue& value);
    virtual void OnOverrideAffectLow(StatusAffectBase&) {}
    virtual void ForceRemove() { Remove(); }

    void Remove();
    void DelayRemove();
    void AddEffectValue(int value) { EffectValueInt.SetValue(EffectValueInt.Value() + value); }
    void OnDecrementAffect() { OnDecrement(); }
    Engine::Observable<Engine::Unit> OnRemoveAffectAsObservable() const { return m_onRemoveAffect.AsObservable(); }

    bool IsRemoved() const { return m_isRemoved; }
    void SetIsRemoved(bool value) { m_isRemoved = value; }
    bool IsDelayRemoved() const { return m_isDelayRemoved; }
    void SetIsDelayRemoved(bool value) {
        m_isDelayRemoved = value;
        if (value) m_isRemoved = true;
    }
    BuffType Type() const { return Reference->Type(); }
    BuffAffectType Kind() const { return Reference->AffectType(); }
    bool IsBounce() const { return m_isBounce; }

    Engine::ReadOnlyReactiveProperty<int> ReadOnlyEffectValueInt() const { return EffectValueInt; }
    Engine::ReadOnlyReactiveProperty<int> ReadOnlyEffectValue2Int() const { return EffectValue2Int; }
    Engine::ReadOnlyReactiveProperty<BuffType> ReadOnlyEffectValueBuffType() const { return EffectValueBuffType; }

    ValueParseType EffectValueParseType = ValueParseType::Invalid;
    ValueParseType EffectValue2ParseType = ValueParseType::Invalid;
    std::shared_ptr<const Buff> Reference;
    TokenOperator::Token* LatestAffectFromToken;
    AdditionalPackagePtr AdditionalPackage;
    TokenOperator::Token* AffectToToken;
    StatusAffectedOption Option;
    Engine::ReactiveProperty<int> EffectValueInt{0};
    Engine::ReactiveProperty<BuffType> EffectValueBuffType{BuffType::AttackUp};
    Engine::ReactiveProperty<int> EffectValue2Int{0};
    Engine::ReactiveProperty<BuffType> EffectValue2BuffType{BuffType::AttackUp};

protected:
    virtual void OnDecrement() {}
    // Count − 1, removed below 1: the common decay.
    void DecrementCount();

private:
    Engine::Subject<Engine::Unit> m_onRemoveAffect;
    bool m_isRemoved = false;
    bool m_isDelayRemoved = false;
    bool m_isBounce = false;
};

// Merges a newcomer of the same class into the stored object.
template <class T>
class StatusAffectBaseOf : public StatusAffectBase {
public:
    using StatusAffectBase::StatusAffectBase;
    void OnOverrideAffectLow(StatusAffectBase& newcomer) final {
        LatestAffectFromToken = newcomer.LatestAffectFromToken;
        if (auto* same = dynamic_cast<T*>(&newcomer)) OnOverrideAffect(*same);
    }

protected:
    virtual void OnOverrideAffect(T&) {}
};

// A marker read elsewhere: counts add up and decay by one per turn.
class AttachOnlyBuffDebuffBase : public StatusAffectBaseOf<AttachOnlyBuffDebuffBase> {
public:
    using StatusAffectBaseOf::StatusAffectBaseOf;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }

protected:
    void OnOverrideAffect(AttachOnlyBuffDebuffBase& newcomer) override { AddEffectValue(newcomer.EffectValueInt.Value()); }
    void OnDecrement() override { DecrementCount(); }
};

// Moves the holder's attack magnification while stored.
class AttackBuffDebuffBase : public StatusAffectBaseOf<AttackBuffDebuffBase> {
public:
    static constexpr float k_defaultMagnification = 1.0f;
    AttackBuffDebuffBase(const Package& package, IStatusAffect& statusAffect)
        : StatusAffectBaseOf(package), m_statusAffect(statusAffect) {}
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }
    OptResult OnNewAddSelf() override;
    void ForceRemove() override;
    virtual float GetChangePowerMagnification() const = 0;

protected:
    void OnOverrideAffect(AttackBuffDebuffBase& newcomer) override { AddEffectValue(newcomer.EffectValueInt.Value()); }
    void OnDecrement() override;

private:
    IStatusAffect& m_statusAffect;
};

// Stacks that each carry their own life in turns.
class MultiLifestyleBuffDebuffBase : public StatusAffectBaseOf<MultiLifestyleBuffDebuffBase> {
public:
    struct LifeParameter {
        int EffectValue;
        int LifeCount;
    };
    using StatusAffectBaseOf::StatusAffectBaseOf;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }
    // Lowers the value and the holder's bonus by value; marks the effect removed once it runs out.
    virtual void DownEffectValue(int value) = 0;

protected:
    void TryRegisterLifeActiveBuff(const StatusAffectBase& effect);
    void OnDecrement() override;
    void RemoveIfNeeds() {
        if (EffectValueInt.Value() < 1) Remove();
    }

    std::vector<LifeParameter> m_lifeParameterList;
};

// Keeps one buff type off the holder.
class ImmunityStatusAffectBase : public StatusAffectBaseOf<ImmunityStatusAffectBase> {
public:
    ImmunityStatusAffectBase(const Package& package, BuffType immunityType)
        : StatusAffectBaseOf(package), m_immunityType(immunityType) {}
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }
    OptResult OnAddSelf(StatusAffect& container) override;
    OptResult OnAddAffect(StatusAffectBase& newcomer) override;

protected:
    void OnOverrideAffect(ImmunityStatusAffectBase& newcomer) override { AddEffectValue(newcomer.EffectValueInt.Value()); }
    void OnDecrement() override { DecrementCount(); }

private:
    BuffType m_immunityType;
};

// Charges spent oldest record first; they never decay by turns.
class SkipCountAbilityBase : public StatusAffectBaseOf<SkipCountAbilityBase> {
public:
    struct SkipParameter {
        int SkipCount;
        std::function<void()> Action;
    };
    using StatusAffectBaseOf::StatusAffectBaseOf;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }
    OptResult OnNewAddSelf() override;
    int GetRemainingSkipCount() const;

protected:
    void OnOverrideAffect(SkipCountAbilityBase& newcomer) override;
    void AddSkipCount(const AdditionalPackagePtr& package, int count);
    void AfterAffectAction();
    virtual const char* ClassName() const = 0;

    std::vector<SkipParameter> m_skipPrameterList;
};

}  // namespace Zelt::App::Battle::StatusAffects
