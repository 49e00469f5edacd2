#pragma once
// One owned card: identity, level and per-ability usage counters; the rest comes from the master.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "engine/rx/Observable.h"
#include "engine/task/FramePool.h"
#include "save/records/GuidText.h"
#include "save/records/SharedRecordJson.h"

namespace Zelt::App::Save::Parameter {

class CardData {
public:
    static constexpr int k_baseLevel = 1;
    static constexpr int k_unplayableCost = -1;
    static constexpr const char* k_attackPowerTextReplaceWord = "{0}";
    static constexpr const char* k_enhancementPrefixTag = "<color=#4DFFA6>";
    static constexpr const char* k_enhancementPostfixTag = "</color>";

    class AbilityUsedData {
    public:
        AbilityUsedData() = default;
        AbilityUsedData(int type, int condition, int count) : m_type(type), m_condition(condition), m_count(count) {}
        int Count() const { return m_count; }
        void IncrementCount() { ++m_count; }
        bool EqualTypeAndCondition(int type, int condition) const {
            return m_type == type && m_condition == condition;
        }

        ZELT_JSON_FIELDS(AbilityUsedData, ZELT_NO_BASE, m_type, m_condition, m_count)
    private:
        int m_type = 0;       // CardAbility.CardAbilityType
        int m_condition = 0;  // CardAbility.CardAbilityCondition
        int m_count = 0;
    };

    CardData() = default;
    explicit CardData(std::string cardID, int level = k_baseLevel);

    const std::string& Guid() const { return m_guid.Text(); }
    void SetGuid(std::string guid) { m_guid.Set(std::move(guid)); }
    const std::string& CardID() const { return m_cardID; }
    void SetCardID(std::string id) { m_cardID = std::move(id); }
    int Level() const { return m_level; }
    // Clamped to 1..MaxLevel.
    void SetLevel(int level);
    // The highest level row of the card; 1 when it has none (not cached then).
    int MaxLevel() const;
    bool IsMaxLevel() const { return m_level >= MaxLevel(); }

    int GetCost() const;
    bool IsUnplayable() const { return GetCost() == k_unplayableCost; }
    std::vector<std::string> GetAbilityIDs(int level) const;
    std::vector<std::string> GetAbilityIDs() const { return GetAbilityIDs(m_level); }
    // The current level's IDs into out, reusing its strings.
    void GetAbilityIDs(std::vector<std::string>& out) const;
    std::vector<std::string> GetBaseLevelAbilityIDs() const { return GetAbilityIDs(k_baseLevel); }
    std::string GetName() const { return GetName(m_level); }
    std::string GetName(int level) const;
    // The level's text, else its single ability's text, else a visible error text (logged).
    std::string GetText() const;
    std::string GetBattleText() const { return GetBattleText(m_level); }
    std::string GetBattleText(int level) const;
    std::string GetBattleTextGlossaryID() const;
    std::string GetTargetReactionGroupID() const;
    // The first damage ability not aimed at the player, for attack cards; 0 otherwise.
    int GetPower(int level) const;
    int GetPower() const { return GetPower(m_level); }
    int GetBaseLevelPower() const { return GetPower(k_baseLevel); }
    // Glossary IDs, then buff names, then "CM=" keys of the cards it makes; distinct.
    std::vector<std::string> GetCommentaryGlossaryIDs() const;
    int GetCardCategory() const;
    int GetRarity() const;
    static std::string BuildPowerText(int baseLevelPower, int currentLevelPower);

    // Usage counters keyed by (ability type, ability condition); asking creates the entry.
    int GetAbilityUsedCount(int abilityType, int abilityCondition);
    void IncrementAbilityUsedCount(int abilityType, int abilityCondition);
    // The entry's count now and then each changed value, polled every Update; the stream keeps the
    // counters it watches (those of this card at the call) alive until it is disposed.
    Engine::Observable<int> AbilityUsedCountAsObservable(int abilityType, int abilityCondition);
    // Shares the other card's counters (the enhance preview).
    void SetAbilityUsedData(const CardData& otherCard) { m_abilityUsedDataList = otherCard.m_abilityUsedDataList; }
    const std::vector<AbilityUsedData>& AbilityUsedDataList() const { return *m_abilityUsedDataList; }

    ZELT_JSON_FIELDS(CardData, ZELT_NO_BASE, m_guid, m_cardID, m_level, m_abilityUsedDataList)
private:
    AbilityUsedData& GetOrCreteAbilityUsedData(int abilityType, int abilityCondition);
    std::string GetTextCommon(const std::string& abilityID, const std::string& glossaryID) const;

    GuidText m_guid;
    std::string m_cardID;
    int m_level = k_baseLevel;
    // Pooled: a battle makes its deck's records afresh.
    std::shared_ptr<std::vector<AbilityUsedData>> m_abilityUsedDataList =
        Engine::MakePooled<std::vector<AbilityUsedData>>();
    mutable std::optional<int> m_maxValue;
};

}  // namespace Zelt::App::Save::Parameter
