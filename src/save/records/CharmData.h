#pragma once
// One charm of the run (master ID, drawn sub-abilities, equipped) and one special card of the deck.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/ReactivePropertyJson.h"
#include "engine/rx/Subject.h"
#include "save/records/SaveMaster.h"
#include "save/records/SharedRecordJson.h"

namespace Zelt::App::Save::Parameter {

class CharmData {
public:
    CharmData() = default;
    CharmData(std::string charmID, bool subAbility);
    CharmData(std::string charmID, std::shared_ptr<std::vector<std::string>> subAbilityList);
    CharmData(const CharmData&) = delete;
    CharmData& operator=(const CharmData&) = delete;

    const std::string& CharmID() const { return m_charmID; }
    const std::vector<std::string>& SubCharmAbilityIDList() const { return *m_subCharmAbilityIDList; }
    bool Equipped() const { return m_equipped; }
    void SetEquipped(bool value) { m_equipped = value; }

    // A fresh draw: one ability per lottery group that has a pack usable by the run's style.
    void SubCharmAbilitiesRedraw();
    // Uses the other charm's sub-ability list itself (shared, not copied).
    void CopySubAbility(const CharmData& otherCharm) { m_subCharmAbilityIDList = otherCharm.m_subCharmAbilityIDList; }

    std::vector<MstCharmAbilityRow> FindMainCharmAbilities() const;
    std::vector<MstCharmAbilityRow> FindSubCharmAbilities() const;
    std::vector<MstCharmAbilityRow> FindAllCharmAbilities() const;
    bool AnySubAbility() const { return !m_subCharmAbilityIDList->empty(); }
    bool HasIgnoreCharmLostAbility() const;
    // The first main ability's text; an error text (logged) when the charm has none.
    std::string GetCharmAbilityText() const;
    std::vector<std::string> GetCommentaryGlossaryIDs() const;

    Engine::Observable<CharmData*> OnUseAbility() const { return m_onUseAbilitySubject->AsObservable(); }
    // Publishes the use, then shows this charm last in the run's charm bar.
    void UseAbility();
    Engine::ReadOnlyReactiveProperty<int> AbilityExecuteTriggerCountRP() const {
        return *m_abilityExecuteTriggerCountRP;
    }
    // One more step; at maxCount or more the counter returns to 0 one scaled second later.
    void UpdateAbilityExecuteTriggerCount(int maxCount);
    void ResetAbilityExecuteTriggerCount() { m_abilityExecuteTriggerCountRP->SetValue(0); }

    ZELT_JSON_FIELDS(CharmData, ZELT_NO_BASE, m_charmID, m_subCharmAbilityIDList, m_equipped)
private:
    std::string m_charmID;
    std::shared_ptr<std::vector<std::string>> m_subCharmAbilityIDList = std::make_shared<std::vector<std::string>>();
    bool m_equipped = false;
    std::shared_ptr<Engine::Subject<CharmData*>> m_onUseAbilitySubject =
        std::make_shared<Engine::Subject<CharmData*>>();
    // Shared with the delayed reset, which may outlive the record.
    std::shared_ptr<Engine::ReactiveProperty<int>> m_abilityExecuteTriggerCountRP =
        std::make_shared<Engine::ReactiveProperty<int>>(0);
};

class SpecialCardData {
public:
    SpecialCardData() = default;
    explicit SpecialCardData(std::string specialCardID) : m_specialCardID(std::move(specialCardID)) {}
    SpecialCardData(const SpecialCardData&) = delete;
    SpecialCardData& operator=(const SpecialCardData&) = delete;
    ~SpecialCardData() { m_disposer->Dispose(); }

    const std::string& SpecialCardID() const { return m_specialCardID; }
    void SetSpecialCardID(std::string id) { m_specialCardID = std::move(id); }
    Engine::ReactiveProperty<int>& TurnsLeft() { return m_turnsLeft; }
    bool IsActive() const { return m_turnsLeft.Value() > 0; }
    Engine::CompositeDisposable& Disposer() { return *m_disposer; }
    void Dispose() { m_disposer->Dispose(); }

    // The master row, looked up on first use and again while it is missing.
    const std::optional<MstSpecialCardRow>& MstSpecialCard() const;
    std::vector<std::string> GetAbilityIDs() const;
    std::string GetName() const;
    std::string GetBackgroundName() const;
    std::string GetSummonText() const;
    std::string GetPassiveText() const;
    // The names of the buffs its abilities apply; distinct.
    std::vector<std::string> GetCommentaryGlossaryIDs() const;
    // The groups that list this card as a member, in ascending group ID; looked up once.
    const std::vector<MstSpecialCardGroupRow>& SpecialCardGroups() const;
    // The summon text and the passive text, each with a line break; empty without master row.
    std::string GetSummonEffectText() const;
    // Both texts with their line breaks, then each group's combination text over the names of the
    // group's other members.
    std::string GetAllText() const;

    ZELT_JSON_FIELDS(SpecialCardData, ZELT_NO_BASE, m_specialCardID)
private:
    std::string m_specialCardID;
    std::unique_ptr<Engine::CompositeDisposable> m_disposer = std::make_unique<Engine::CompositeDisposable>();
    Engine::ReactiveProperty<int> m_turnsLeft{0};
    mutable std::optional<MstSpecialCardRow> m_cachedMaster;
    mutable std::optional<std::vector<MstSpecialCardGroupRow>> m_cachedGroups;
};

}  // namespace Zelt::App::Save::Parameter
