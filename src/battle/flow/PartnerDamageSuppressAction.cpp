/*
 * Stores damage rules and applies at most one of them to a hit on the partner. The action asks its
 * container for one candidate, compares the hit with its border, overwrites the caller's damage
 * and then publishes the rule's ID. Using a rule doesn't spend it: it stays until it is removed by
 * ID.
 */
#include "battle/flow/PartnerDamageSuppressAction.h"

#include <algorithm>

#include "battle/tokens/Token.h"
#include "engine/runtime/Guid.h"
#include "engine/runtime/Log.h"
#include "engine/text/Format.h"

namespace Zelt::App::Battle {

namespace {
const char* OperatorName(DamageSuppressData::ComparisonOperator op) {
    switch (op) {
        case DamageSuppressData::ComparisonOperator::Invalid: return "Invalid";
        case DamageSuppressData::ComparisonOperator::LessThanOrEqual: return "LessThanOrEqual";
    }
    return "";
}
}  // namespace

// Each rule built here gets a fresh ID, while a copy keeps it, so the caller can remove a stored
// rule by the ID of its own object. The values are clamped: a border of 0 becomes 1, a result of
// -5 becomes 0.
DamageSuppressData::DamageSuppressData(int damageBorder, int damageAfterSuppression,
                                       ComparisonOperator comparisonOperator)
    : m_id(Engine::Guid::NewGuid().ToString()),
      m_damageBorder(std::max(1, damageBorder)),
      m_damageAfterSuppression(std::max(0, damageAfterSuppression)),
      m_operator(comparisonOperator) {}

void DamageSuppressDataContainer::AddSuppressDamage(const DamageSuppressData& data) {
    std::string op = OperatorName(data.Operator());
    // A value outside the enum has no name, so its number is logged.
    if (op.empty()) op = std::to_string(static_cast<int>(data.Operator()));
    ZELT_LOG_INFO("ダメージ軽減データ追加：ID=" + data.ID() + "," +
                      Engine::Format("対象のダメージ={0},", data.DamageBorder()) +
                      Engine::Format("軽減後のダメージ={0},", data.DamageAfterSuppression()) +
                      Engine::Format("演算子={0}", op));
    for (auto& stored : m_idToDamageSupressData) {
        if (stored.ID() == data.ID()) {
            stored = data;
            return;
        }
    }
    m_idToDamageSupressData.push_back(data);
}

void DamageSuppressDataContainer::RemoveSuppressDamage(const std::string& id) {
    auto it = std::find_if(m_idToDamageSupressData.begin(), m_idToDamageSupressData.end(),
                           [&](const DamageSuppressData& d) { return d.ID() == id; });
    if (it == m_idToDamageSupressData.end()) return;
    // Logged before the erase, since id may refer to the string inside the stored rule.
    ZELT_LOG_INFO(Engine::Format("ダメージ軽減データ削除：ID={0}", id));
    m_idToDamageSupressData.erase(it);
}

bool DamageSuppressDataContainer::TryFindSuppressDataPowerfulMost(
    DamageSuppressData::ComparisonOperator comparisonOperator, const DamageSuppressData*& result) const {
    // Cleared first, so a false return leaves a null result. A found pointer leads into the vector
    // and holds only until rules are added or removed.
    result = nullptr;
    if (comparisonOperator != DamageSuppressData::ComparisonOperator::LessThanOrEqual) return false;
    for (const auto& data : m_idToDamageSupressData) {
        if (data.Operator() != comparisonOperator) continue;
        if (!result || data.DamageBorder() > result->DamageBorder()) result = &data;
    }
    return result != nullptr;
}

bool PartnerDamageSuppressAction::TrySuppressDamage(const TokenOperator::Token& damagedToken, int& damage) {
    if (!damagedToken.IsPartner() || damage <= 0) return false;
    const DamageSuppressData* rule = nullptr;
    if (!m_damageSuppressContainer.TryFindSuppressDataPowerfulMost(
            DamageSuppressData::ComparisonOperator::LessThanOrEqual, rule)) {
        return false;
    }
    // The largest border decides alone, as a hit above it is above the smaller ones too. With
    // rules 5 to 0 and 10 to 3, a hit of 4 becomes 3, not 0, and a hit of 12 stays 12.
    if (damage > rule->DamageBorder()) return false;
    ZELT_LOG_INFO(Engine::Format("ダメージを軽減{0}→{1}", damage, rule->DamageAfterSuppression()));
    damage = rule->DamageAfterSuppression();
    // Copied because a subscriber may remove the rule, which would leave the pointer dangling.
    std::string id = rule->ID();
    m_onSuppress.OnNext(id);
    return true;
}

}  // namespace Zelt::App::Battle
