#pragma once
// The run's deck: cards, the next battle's draw order, up to three special cards, and the special-card
// groups whose members are all present and active.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/ReactiveCollection.h"
#include "save/records/CardData.h"
#include "save/records/CharmData.h"
#include "save/store/ISaveData.h"

namespace Zelt::App::Save::Parameter {

class DeckParameter : public User::ISaveData {
public:
    static constexpr const char* k_saveKey = "DeckParameter";
    using CardPtr = std::shared_ptr<CardData>;
    using SpecialCardPtr = std::shared_ptr<SpecialCardData>;

    DeckParameter();
    ~DeckParameter() override;
    DeckParameter(const DeckParameter&) = delete;
    DeckParameter& operator=(const DeckParameter&) = delete;

    Engine::ReactiveCollection<CardPtr>& CardDataList() { return *m_cardDataRc; }
    Engine::ReactiveCollection<CardPtr>& ShuffledCardDataList() { return *m_shuffledCardDataListRc; }
    Engine::ReactiveCollection<SpecialCardPtr>& SpecialCardList() { return *m_specialCardRc; }
    const Engine::ReactiveCollection<std::string>& ActiveSpecialCardGroupIDs() const {
        return *m_activeSpecialCardGroupIDs;
    }
    const Engine::ReactiveCollection<std::string>& AvailableSpecialCardGroupIDs() const {
        return *m_availableSpecialCardGroupIDs;
    }

    static int DeckCapacity();
    bool IsCapacityCardMax() const { return m_cardDataRc->Count() >= DeckCapacity(); }
    static constexpr std::size_t k_specialCardMax = 3;
    bool IsCapacitySpecialCardMax() const { return m_specialCardRc->Count() >= static_cast<int>(k_specialCardMax); }
    bool HasSpecialCard(const std::string& specialCardID) const;
    // A new draw order of the deck's own cards; observers of the old order are not carried over.
    void CardDataListShuffle();

    Engine::CompositeDisposable& Disposer() { return *m_compositeDisposable; }
    void Dispose() { m_compositeDisposable->Dispose(); }

    ZELT_JSON_FIELDS(DeckParameter, ZELT_NO_BASE, m_cardDataList, m_shuffledCardDataList, m_specialCardList)
private:
    void OnBeforeWrite();
    void OnAfterRead();
    void RepairOnLoad();
    void WatchSpecialCard(const SpecialCardPtr& card);
    void RecordAcquiredCard(const CardPtr& card);
    void RecomputeActiveGroups();
    void RecomputeAvailableGroups();

    std::vector<CardPtr> m_cardDataList;
    std::vector<CardPtr> m_shuffledCardDataList;
    std::vector<SpecialCardPtr> m_specialCardList;

    std::unique_ptr<Engine::CompositeDisposable> m_compositeDisposable;
    std::unique_ptr<Engine::ReactiveCollection<CardPtr>> m_cardDataRc;
    std::unique_ptr<Engine::ReactiveCollection<CardPtr>> m_shuffledCardDataListRc;
    std::unique_ptr<Engine::ReactiveCollection<SpecialCardPtr>> m_specialCardRc;
    std::unique_ptr<Engine::ReactiveCollection<std::string>> m_activeSpecialCardGroupIDs;
    std::unique_ptr<Engine::ReactiveCollection<std::string>> m_availableSpecialCardGroupIDs;
    // Subscriptions held by special cards may outlive the deck; they check this first.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Zelt::App::Save::Parameter
