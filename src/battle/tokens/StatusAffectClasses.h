/*
 * Turns buff records into live effects: CreateStatusAffect builds an object from a package, and
 * from then on it is driven through overridable hooks. OnAddSelf and OnNewAddSelf deal with its
 * own arrival, OnOverrideAffect merges a second effect of the same kind into the stored one,
 * OnAddAffect is handed another newcomer, and OnAffect changes a value when the trigger named by
 * AffectCondition fires. OnDecrement is the countdown step, at the time AffectDecrementTimingType
 * gives. Much of the state is the single number EffectValueInt; the container and the battle
 * context are borrowed, so they must outlive the effects that use them.
 */
#pragma once
// Every buff, debuff and ability effect class, and the table that builds one for a buff record.

#include <memory>
#include <string>
#include <vector>

#include "battle/tokens/StatusAffectBase.h"
#include "engine/rx/Disposables.h"
#include "engine/runtime/Random.h"

namespace Zelt::App::Battle {
class BattleActionContext;
class BattleCardData;
}  // namespace Zelt::App::Battle

namespace Zelt::App::Battle::StatusAffects {

// A generic effect of its own class with the common turn decay.
template <class T>
class CountedAffect : public StatusAffectBaseOf<T> {
public:
    using StatusAffectBaseOf<T>::StatusAffectBaseOf;

protected:
    // The this-> is needed: the base depends on T, so an unqualified DecrementCount would not be
    // looked up there.
    void OnDecrement() override { this->DecrementCount(); }
};

// ---- buffs ----
class BuffAttackUp final : public AttackBuffDebuffBase {
public:
    static constexpr float k_powerUpMagnification = 1.5f;
    using AttackBuffDebuffBase::AttackBuffDebuffBase;
    // An offset from the default, not a factor. If k_defaultMagnification is 1.0, this gives 1.5 -
    // 1.0 = +0.5 and DebuffAttackDown gives 0.75 - 1.0 = -0.25; added together they make +0.25.
    float GetChangePowerMagnification() const override { return k_powerUpMagnification - k_defaultMagnification; }
};

// Works on arrivals instead of damage or turns: Invalid names none of the four battle triggers, so
// the effect lies in OnAddSelf and OnAddAffect. A second one is merged through AddEffectValue, so
// the stored object stays and takes on the newcomer's value.
class BuffAntibody final : public CountedAffect<BuffAntibody> {
public:
    using CountedAffect::CountedAffect;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }
    OptResult OnAddSelf(StatusAffect& container) override;
    OptResult OnAddAffect(StatusAffectBase& newcomer) override;

protected:
    void OnOverrideAffect(BuffAntibody& newcomer) override { AddEffectValue(newcomer.EffectValueInt.Value()); }
};

// Derives from StatusAffectBaseOf directly, so it does not get CountedAffect's countdown; what a
// decrement does to it is the base's rule.
class BuffRegene final : public StatusAffectBaseOf<BuffRegene> {
public:
    static constexpr float k_healRate = 0.05f;
    explicit BuffRegene(const Package& package);
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::TurnStart; }
    OptResult OnAffect(IAffectableValue& value) override;
    int HealValue() const { return m_healValue; }

protected:
    void OnOverrideAffect(BuffRegene& newcomer) override { AddEffectValue(newcomer.EffectValueInt.Value()); }

private:
    int m_healValue;
};

// Shares the Damaged trigger with other classes here, so the priority matters: it asks for First,
// while BuffEndurance asks for AfterDefault. It has no merge rule of its own and takes the base's
// when another arrives.
class BuffInvincible final : public CountedAffect<BuffInvincible> {
public:
    using CountedAffect::CountedAffect;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Damaged; }
    StatusAffectPriority AffectPriority() const override { return StatusAffectPriority::First; }
    OptResult OnAffect(IAffectableValue& value) override;
};

class BuffProtection final : public StatusAffectBaseOf<BuffProtection> {
public:
    explicit BuffProtection(const Package& package);
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Damaged; }
    OptResult OnAddSelf(StatusAffect& container) override;
    OptResult OnAffect(IAffectableValue& value) override;

protected:
    void OnOverrideAffect(BuffProtection& newcomer) override;
    void OnDecrement() override;
};

class BuffHoundDogFang final : public StatusAffectBaseOf<BuffHoundDogFang> {
public:
    static constexpr const char* k_brochID = "broch";
    BuffHoundDogFang(const Package& package, BattleActionContext* context);
    ~BuffHoundDogFang() override;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }
    int CalcDamage(int damage, const BattleCardData* checkCard) const;
    int TurnCount() const { return m_turnCount; }
    void ForceRemove() override;

protected:
    // The first one stored watches the end of every card use for the extra hits.
    OptResult OnNewAddSelf() override;
    // Turns add up instead of being replaced: 2 left plus a newcomer's 3 gives 5. Nothing but the
    // count is taken over; the newcomer's group ID and subscription slot stay with the newcomer.
    void OnOverrideAffect(BuffHoundDogFang& newcomer) override { m_turnCount += newcomer.m_turnCount; }
    void OnDecrement() override;

private:
    static bool IsBroch(const BattleCardData* card);

    BattleActionContext* m_context;
    std::string m_targetReactionGroupID;
    int m_turnCount;
    // Shared ownership lets code that holds the pointer still reach the slot after this effect is
    // gone. Each effect makes its own slot, so building a newcomer does not disturb the watch of
    // the stored one.
    std::shared_ptr<Engine::SerialDisposable> m_damageEventDisposable = std::make_shared<Engine::SerialDisposable>();
};

// The reference reaches the container's writable modifiers and cannot be rebound, so an effect
// belongs to one container for life. Here and in BuffDexterity the merge takes the base type as
// its parameter, so a newcomer's own members are out of reach there without a cast.
class BuffStrength final : public MultiLifestyleBuffDebuffBase {
public:
    BuffStrength(const Package& package, IStatusAffect& statusAffect)
        : MultiLifestyleBuffDebuffBase(package), m_statusAffect(statusAffect) {}
    OptResult OnNewAddSelf() override;
    void ForceRemove() override;

protected:
    void OnOverrideAffect(MultiLifestyleBuffDebuffBase& newcomer) override;
    void DownEffectValue(int value) override;

private:
    IStatusAffect& m_statusAffect;
};

class BuffDexterity final : public MultiLifestyleBuffDebuffBase {
public:
    BuffDexterity(const Package& package, IStatusAffect& statusAffect)
        : MultiLifestyleBuffDebuffBase(package), m_statusAffect(statusAffect) {}
    OptResult OnNewAddSelf() override;
    void ForceRemove() override;

protected:
    void OnOverrideAffect(MultiLifestyleBuffDebuffBase& newcomer) override;
    void DownEffectValue(int value) override;

private:
    IStatusAffect& m_statusAffect;
};

class BuffReflection final : public CountedAffect<BuffReflection> {
public:
    BuffReflection(const Package& package, BattleActionContext* context)
        : CountedAffect(package), m_context(context) {}
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Damaged; }
    OptResult OnAffect(IAffectableValue& value) override;

protected:
    void OnOverrideAffect(BuffReflection& newcomer) override { AddEffectValue(newcomer.EffectValueInt.Value()); }

private:
    BattleActionContext* m_context;
};

class BuffFlight final : public StatusAffectBaseOf<BuffFlight> {
public:
    static constexpr int k_damageCutCount = 2;
    static constexpr float k_damageCutRate = 0.5f;
    // The package's value does not count: the constructor overwrites it, so a record with 5 still
    // starts at 2.
    explicit BuffFlight(const Package& package) : StatusAffectBaseOf(package) { EffectValueInt.SetValue(k_damageCutCount); }
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Damaged; }
    OptResult OnAffect(IAffectableValue& value) override;
    // Static, so the damage can be worked out without a stored effect. At a rate of 0.5 an odd hit
    // has no whole half (7 gives 3.5), so the int result depends on how the body rounds.
    static int CalcDamage(int damage);

protected:
    // Sets instead of adding: a second one arriving with 1 left gives 2, not 3.
    void OnOverrideAffect(BuffFlight&) override { EffectValueInt.SetValue(k_damageCutCount); }
    // Does not count down: a value that has dropped to 1 is back at 2 after this step, so passing
    // turns restore the cuts rather than use them up.
    void OnDecrement() override { EffectValueInt.SetValue(k_damageCutCount); }
};

class BuffEndurance final : public CountedAffect<BuffEndurance> {
public:
    using CountedAffect::CountedAffect;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Damaged; }
    StatusAffectPriority AffectPriority() const override { return StatusAffectPriority::AfterDefault; }
    OptResult OnAffect(IAffectableValue& value) override;

protected:
    void OnOverrideAffect(BuffEndurance& newcomer) override { AddEffectValue(newcomer.EffectValueInt.Value()); }
};

// Its hook is OnAddAffect, so it is given the newcomer itself; no damage or turn trigger is
// involved.
class BuffCounterplot final : public CountedAffect<BuffCounterplot> {
public:
    using CountedAffect::CountedAffect;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }
    OptResult OnAddAffect(StatusAffectBase& newcomer) override;

protected:
    void OnOverrideAffect(BuffCounterplot& newcomer) override { AddEffectValue(newcomer.EffectValueInt.Value()); }
};

class BuffAlignment final : public CountedAffect<BuffAlignment> {
public:
    using CountedAffect::CountedAffect;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }
    OptResult OnAddAffect(StatusAffectBase& newcomer) override;

protected:
    void OnOverrideAffect(BuffAlignment& newcomer) override { AddEffectValue(newcomer.EffectValueInt.Value()); }
};

// Adds no behaviour to its base: being stored is what counts, and other code can ask for it by
// type with HasAffect. It keeps the base's decrement timing, unlike DebuffProvocation and the
// markers defined with it.
class BuffShielding final : public AttachOnlyBuffDebuffBase {
public:
    using AttachOnlyBuffDebuffBase::AttachOnlyBuffDebuffBase;
};

class BuffAttackDownImmunity final : public ImmunityStatusAffectBase {
public:
    static constexpr BuffType k_immunityType = BuffType::AttackDown;
    // The constant is what sets one immunity apart from another: it tells the base which type to
    // act against. A further immunity class also needs its case in CreateStatusAffect, which gives
    // null for a type without a class.
    explicit BuffAttackDownImmunity(const Package& package) : ImmunityStatusAffectBase(package, k_immunityType) {}
};

class BuffSofteningImmunity final : public ImmunityStatusAffectBase {
public:
    static constexpr BuffType k_immunityType = BuffType::Softening;
    explicit BuffSofteningImmunity(const Package& package) : ImmunityStatusAffectBase(package, k_immunityType) {}
};

// ---- ability effects ----
class BuffDebuffGuard final : public StatusAffectBaseOf<BuffDebuffGuard> {
public:
    // One guard object can hold entries for several buff types. The fields have no default values,
    // so fill in all four; calling an empty Action throws std::bad_function_call, so test it
    // first.
    struct ResistanceParameter {
        BuffType Type;
        int LifeCount;
        std::function<void()> Action;
        bool IsInfinityLife;
    };
    using StatusAffectBaseOf::StatusAffectBaseOf;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }
    StatusAffectPriority AffectPriority() const override { return StatusAffectPriority::BeforeDefault; }
    OptResult OnNewAddSelf() override;
    OptResult OnAddAffect(StatusAffectBase& newcomer) override;
    // There is no parameter for IsInfinityLife, so the flag has to be worked out from what is
    // passed in.
    void AddResistance(BuffType type, int life, const AdditionalPackagePtr& package);
    // Refers to the live list: a later AddResistance may move the entries, so do not keep pointers
    // or iterators into it.
    const std::vector<ResistanceParameter>& Resistances() const { return m_resistanceParameterList; }

protected:
    void OnOverrideAffect(BuffDebuffGuard& newcomer) override;
    void OnDecrement() override;

private:
    std::vector<ResistanceParameter> m_resistanceParameterList;
};

// Shares its counting base with DebuffSkip; the difference is the hook. This one acts on damage
// values in OnAffect, DebuffSkip on newcomers in OnAddAffect.
class DamageSkip final : public SkipCountAbilityBase {
public:
    using SkipCountAbilityBase::SkipCountAbilityBase;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Damaged; }
    StatusAffectPriority AffectPriority() const override { return StatusAffectPriority::BeforeDefault; }
    OptResult OnAffect(IAffectableValue& value) override;

protected:
    const char* ClassName() const override { return "DamageSkip"; }
};

class DebuffSkip final : public SkipCountAbilityBase {
public:
    using SkipCountAbilityBase::SkipCountAbilityBase;
    OptResult OnAddAffect(StatusAffectBase& newcomer) override;

protected:
    const char* ClassName() const override { return "DebuffSkip"; }
};

class Guts final : public StatusAffectBaseOf<Guts> {
public:
    struct Charge {
        StatusAffectAdditionalPackage::CharmPtr Charm;
        int Percent;
        std::function<void()> Action;
    };
    using StatusAffectBaseOf::StatusAffectBaseOf;
    // Invalid keeps OnAffect out of the runs by trigger, so it has to be run by type, as
    // TryExecuteAffect does.
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }
    OptResult OnNewAddSelf() override;
    OptResult OnAffect(IAffectableValue& value) override;
    void AddCharmData(int percent, const AdditionalPackagePtr& package);
    void SetNextGutsValue();

protected:
    // Passes the newcomer's value on as a percentage with its own package instead of summing: 30
    // and then 20 arrive as two entries to add, not as 50.
    void OnOverrideAffect(Guts& newcomer) override { AddCharmData(newcomer.EffectValueInt.Value(), newcomer.AdditionalPackage); }

private:
    std::vector<Charge> m_charmDataList;
};

// ---- debuffs ----
class DebuffAttackDown final : public AttackBuffDebuffBase {
public:
    static constexpr float k_powerDownMagnification = 0.75f;
    using AttackBuffDebuffBase::AttackBuffDebuffBase;
    // The method has the same name as the enum and hides it inside the class, so the return type
    // must be written with StatusAffects:: in front. The body can use the short name, since a name
    // before :: is looked up among types and namespaces only.
    StatusAffects::AffectDecrementTimingType AffectDecrementTimingType() const override {
        return AffectDecrementTimingType::SelfTurnEnd;
    }
    float GetChangePowerMagnification() const override { return k_powerDownMagnification - k_defaultMagnification; }
};

// Damage over time dealt to the token given as value, past the target's damage effects.
template <class T>
class DamageOverTime : public StatusAffectBaseOf<T> {
public:
    DamageOverTime(const StatusAffectBase::Package& package, BattleActionContext* context)
        : StatusAffectBaseOf<T>(package), m_context(context) {}

protected:
    // A template member without a body in this header: its definition must be visible, or
    // explicitly instantiated, where the OnAffect bodies of the derived classes call it, or the
    // link fails.
    void DealDamage(IAffectableValue& value, int amount);
    BattleActionContext* m_context;
};

// Damage falls at turn start and the countdown at SelfTurnEnd, so the turn's damage is dealt
// before that turn's decrement lowers the value.
class DebuffPoison final : public DamageOverTime<DebuffPoison> {
public:
    using DamageOverTime::DamageOverTime;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::TurnStart; }
    StatusAffects::AffectDecrementTimingType AffectDecrementTimingType() const override {
        return AffectDecrementTimingType::SelfTurnEnd;
    }
    OptResult OnAffect(IAffectableValue& value) override;

protected:
    // No this-> is needed here, as the base is the concrete DamageOverTime<DebuffPoison> and not
    // one that depends on a parameter.
    void OnDecrement() override { DecrementCount(); }
};

class DebuffCurse final : public DamageOverTime<DebuffCurse> {
public:
    // A constant of the class, so it does not vary with the record's value.
    static constexpr int k_damage = 2;
    using DamageOverTime::DamageOverTime;
    // Although OnAffect is overridden, no named trigger selects it; the caller has to run this
    // effect by its type.
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }
    StatusAffects::AffectDecrementTimingType AffectDecrementTimingType() const override {
        return AffectDecrementTimingType::SelfTurnEnd;
    }
    OptResult OnAffect(IAffectableValue& value) override;

protected:
    void OnDecrement() override { DecrementCount(); }
};

// Unlike poison and curse it overrides neither OnDecrement nor the timing, so both follow the
// base, and repeated doses are merged through AddEffectValue.
class DebuffToxicCalamity final : public DamageOverTime<DebuffToxicCalamity> {
public:
    using DamageOverTime::DamageOverTime;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::TurnStart; }
    OptResult OnAffect(IAffectableValue& value) override;

protected:
    void OnOverrideAffect(DebuffToxicCalamity& newcomer) override { AddEffectValue(newcomer.EffectValueInt.Value()); }
};

// Has no OnAffect, so the draw step must call ShiftDrawnCardCost itself. For a card of cost 2 and
// a roll of 3 the shift is +1; if the cost has since become 5, removal leaves 4, so other changes
// to the cost survive.
class DebuffConfusion final : public AttachOnlyBuffDebuffBase {
public:
    using AttachOnlyBuffDebuffBase::AttachOnlyBuffDebuffBase;
    // For the draw step: the drawn card's cost becomes a uniform 0..3, and the same shift is taken
    // back when this object is flagged removed. The watch ends with the given disposables.
    void ShiftDrawnCardCost(const std::shared_ptr<BattleCardData>& card, Engine::IGameRandom& random,
                            Engine::CompositeDisposable& disposables);
    StatusAffects::AffectDecrementTimingType AffectDecrementTimingType() const override {
        return AffectDecrementTimingType::SelfTurnEnd;
    }
};

class DebuffSoftening final : public CountedAffect<DebuffSoftening> {
public:
    static constexpr float k_damageRate = 1.5f;
    using CountedAffect::CountedAffect;
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Damaged; }
    // OtherTurnEnd, where poison and curse use SelfTurnEnd: the effect is still in force for
    // damage taken during the other side's turn and counts down when that turn ends.
    StatusAffects::AffectDecrementTimingType AffectDecrementTimingType() const override {
        return AffectDecrementTimingType::OtherTurnEnd;
    }
    OptResult OnAffect(IAffectableValue& value) override;
    // A hit of 10 at the rate of 1.5 is 15, but 5 comes to 7.5, so the body's rounding decides the
    // int result. Static, so it can be called without a stored effect.
    static int CalcDamage(int damage);

protected:
    void OnOverrideAffect(DebuffSoftening& newcomer) override { AddEffectValue(newcomer.EffectValueInt.Value()); }
};

// Defines a marker class that differs from its base in the decrement timing alone. Each line but
// the last must end in a backslash, and a // comment inside would swallow the lines joined after
// it.
#define ZELT_SELF_TURN_MARKER(Name_)                                                   \
    class Name_ final : public AttachOnlyBuffDebuffBase {                              \
    public:                                                                            \
        using AttachOnlyBuffDebuffBase::AttachOnlyBuffDebuffBase;                      \
        StatusAffects::AffectDecrementTimingType AffectDecrementTimingType() const override { \
            return AffectDecrementTimingType::SelfTurnEnd;                             \
        }                                                                              \
    };
ZELT_SELF_TURN_MARKER(DebuffProvocation)
ZELT_SELF_TURN_MARKER(DebuffRestraint)
ZELT_SELF_TURN_MARKER(DebuffSealing)
#undef ZELT_SELF_TURN_MARKER

class DebuffMoneyFluctuation final : public StatusAffectBaseOf<DebuffMoneyFluctuation> {
public:
    // The record holds a positive amount for a loss, and the sign is turned here, once: 30 becomes
    // -30. OnAddSelf therefore already sees the negative value and must not negate it again.
    explicit DebuffMoneyFluctuation(const Package& package) : StatusAffectBaseOf(package) {
        EffectValueInt.SetValue(-EffectValueInt.Value());
    }
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }
    OptResult OnAddSelf(StatusAffect& container) override;
};

// Declares OnAddSelf but no OnAffect, so its own work happens on arrival, not on a later trigger.
class DebuffSpecialDamage final : public StatusAffectBaseOf<DebuffSpecialDamage> {
public:
    DebuffSpecialDamage(const Package& package, BattleActionContext* context)
        : StatusAffectBaseOf(package), m_context(context) {}
    StatusAffectCondition AffectCondition() const override { return StatusAffectCondition::Invalid; }
    OptResult OnAddSelf(StatusAffect& container) override;

private:
    BattleActionContext* m_context;
};

// The effect object for the package's buff record, or null for a type without a class. A type
// outside InValid .. Guts raises an out-of-range error.
std::shared_ptr<StatusAffectBase> CreateStatusAffect(const StatusAffectBase::Package& package,
                                                     IStatusAffect& holderStatus, BattleActionContext* context);

}  // namespace Zelt::App::Battle::StatusAffects
