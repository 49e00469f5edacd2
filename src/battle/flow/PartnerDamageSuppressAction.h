#pragma once
// Rules of the form "a hit of at most N damage becomes M", which charms and formed units put on the
// partner; the damage pipeline asks about every hit before it reaches the health.

#include <string>
#include <vector>

#include "battle/flow/IAction.h"
#include "engine/rx/Subject.h"

namespace Zelt::App::Battle {

class BattleActionContext;
namespace TokenOperator {
class Token;
}

class DamageSuppressData {
public:
    enum class ComparisonOperator { Invalid = 0, LessThanOrEqual = 1 };

    DamageSuppressData(int damageBorder, int damageAfterSuppression, ComparisonOperator comparisonOperator);

    const std::string& ID() const { return m_id; }
    int DamageBorder() const { return m_damageBorder; }
    int DamageAfterSuppression() const { return m_damageAfterSuppression; }
    ComparisonOperator Operator() const { return m_operator; }

private:
    std::string m_id;
    int m_damageBorder;
    int m_damageAfterSuppression;
    ComparisonOperator m_operator;
};

class DamageSuppressDataContainer {
public:
    // A rule with the same ID replaces the stored one in its place.
    void AddSuppressDamage(const DamageSuppressData& suppressData);
    void RemoveSuppressDamage(const std::string& id);
    // The rule of the operator with the largest border (the first added on ties); none for Invalid.
    bool TryFindSuppressDataPowerfulMost(DamageSuppressData::ComparisonOperator comparisonOperator,
                                         const DamageSuppressData*& result) const;
    std::size_t Count() const { return m_idToDamageSupressData.size(); }

private:
    // In the order added.
    std::vector<DamageSuppressData> m_idToDamageSupressData;
};

class PartnerDamageSuppressAction final : public IAction<BattleActionContext> {
public:
    DamageSuppressDataContainer& DamageSuppressContainer() { return m_damageSuppressContainer; }
    Engine::Observable<std::string> OnSuppressAsObservable() const { return m_onSuppress.AsObservable(); }
    // Changes damage (in and out) when the token is the partner and the strongest rule covers the hit.
    bool TrySuppressDamage(const TokenOperator::Token& damagedToken, int& damage);

private:
    DamageSuppressDataContainer m_damageSuppressContainer;
    Engine::Subject<std::string> m_onSuppress;
};

}  // namespace Zelt::App::Battle
