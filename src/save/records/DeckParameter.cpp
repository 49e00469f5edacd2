/*
 * Holds the deck in two forms: plain vectors for storage and reactive collections for use during
 * the run. OnBeforeWrite copies the collections into the vectors; OnAfterRead repairs the vectors,
 * relinks the draw order to the deck's own cards, moves everything into new collections and only
 * then subscribes to them. From there, added cards are noted in the player's record, and changes
 * in the special cards or their turns recompute the group lists. Special cards hold some of these
 * subscriptions themselves, so a shared flag tells their callbacks whether the deck still exists.
 */
#include "save/records/DeckParameter.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/runtime/Guid.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "save/records/LoadRepair.h"
#include "save/store/UserData.h"

namespace Zelt::App::Save::Parameter {

using Engine::ReactiveCollection;

namespace {

bool Holds(const ReactiveCollection<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Removes the IDs that no longer qualify (current order), then adds the new ones (table order).
void UpdateGroupIDs(ReactiveCollection<std::string>& ids, const std::vector<std::string>& qualifying) {
    // The index advances only when an ID stays, because RemoveAt moves the next one into its
    // place. With ids a, b, c and qualifying c, d, both a and b are removed at index 0, c stays
    // and d is added. Editing in place means observers hear only of real changes.
    for (int i = 0; i < ids.Count();) {
        if (std::find(qualifying.begin(), qualifying.end(), ids[i]) == qualifying.end())
            ids.RemoveAt(i);
        else
            ++i;
    }
    for (const auto& id : qualifying)
        if (!Holds(ids, id)) ids.Add(id);
}

}  // namespace

// The accessors dereference these pointers unchecked, so each collection exists from the start.
// OnAfterRead replaces the three card collections but keeps the two group lists, so a reference to
// a card collection must not be held across a load.
DeckParameter::DeckParameter()
    : m_compositeDisposable(std::make_unique<Engine::CompositeDisposable>()),
      m_cardDataRc(std::make_unique<ReactiveCollection<CardPtr>>()),
      m_shuffledCardDataListRc(std::make_unique<ReactiveCollection<CardPtr>>()),
      m_specialCardRc(std::make_unique<ReactiveCollection<SpecialCardPtr>>()),
      m_activeSpecialCardGroupIDs(std::make_unique<ReactiveCollection<std::string>>()),
      m_availableSpecialCardGroupIDs(std::make_unique<ReactiveCollection<std::string>>()) {}

// The flag is cleared first, so a callback still held by a special card does nothing from here on.
// Disposing the deck's own subscriptions does not end those, as they belong to the card's
// disposer.
DeckParameter::~DeckParameter() {
    *m_alive = false;
    m_compositeDisposable->Dispose();
}

int DeckParameter::DeckCapacity() { return SaveMaster::Get().SettingInt("MaxDeckCard", 999); }

bool DeckParameter::HasSpecialCard(const std::string& specialCardID) const {
    for (const auto& card : *m_specialCardRc)
        if (card && card->SpecialCardID() == specialCardID) return true;
    return false;
}

void DeckParameter::CardDataListShuffle() {
    // The shuffle of the extensions (a fresh key from the shuffles stream for each card in list
    // order, then a stable sort by key) over positions, so the cards are copied once.
    const auto& cards = *m_cardDataRc;
    auto& random = Engine::Random::Stream(Engine::RandomStream::Shuffles);
    // Each key is paired with its card's position. Cards x, y, z with keys 5, 2, 9 sort to
    // positions 1, 0, 2, which gives y, x, z; equal keys would keep the deck's order.
    std::vector<std::pair<Engine::Guid, int>> keyed;
    keyed.reserve(static_cast<std::size_t>(cards.Count()));
    for (int i = 0; i < cards.Count(); ++i) keyed.emplace_back(Engine::Guid::NewGuid(random), i);
    // A GUID's order is its bytes' order, which memcmp gives without a loop.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::memcmp(a.first.Bytes().data(), b.first.Bytes().data(), a.first.Bytes().size()) < 0;
    });
    std::vector<CardPtr> shuffled;
    shuffled.reserve(keyed.size());
    // Only the pointers are copied, so the draw order and the deck share the same card objects,
    // and a change to a card shows in both.
    for (const auto& [key, index] : keyed) shuffled.push_back(cards[index]);
    // The old collection is destroyed here; a reference taken earlier from ShuffledCardDataList is
    // no longer valid.
    m_shuffledCardDataListRc = std::make_unique<ReactiveCollection<CardPtr>>(std::move(shuffled));
}

// The vectors are empty after a load, so they must be filled from the collections before the
// fields are written.
void DeckParameter::OnBeforeWrite() {
    m_cardDataList.assign(m_cardDataRc->begin(), m_cardDataRc->end());
    m_shuffledCardDataList.assign(m_shuffledCardDataListRc->begin(), m_shuffledCardDataListRc->end());
    m_specialCardList.assign(m_specialCardRc->begin(), m_specialCardRc->end());
}

// Edited or damaged storage: cards and special cards the master does not know are dropped, levels
// come back within their range, and no list holds more than a deck may.
void DeckParameter::RepairOnLoad() {
    const LoadRepair::MasterIDs ids;
    // Null entries go first because the checks below dereference each card.
    std::erase(m_cardDataList, nullptr);
    std::erase(m_shuffledCardDataList, nullptr);
    std::erase(m_specialCardList, nullptr);
    std::set<std::string> dropped;  // GUIDs of the deck's dropped cards: their draw-order entries go too
    std::erase_if(m_cardDataList, [&](const CardPtr& card) {
        if (LoadRepair::RepairCard(k_saveKey, "m_cardDataList", *card, ids)) return false;
        dropped.insert(card->Guid());
        return true;
    });
    // A negative setting is raised to 0 before the cast; as an unsigned size, -1 would become a
    // huge number and limit nothing.
    const auto capacity = static_cast<std::size_t>(std::max(DeckCapacity(), 0));
    if (m_cardDataList.size() > capacity) {
        LoadRepair::LogExcess(k_saveKey, "m_cardDataList", m_cardDataList.size(), capacity);
        // The GUIDs are noted before the resize releases the cards. With capacity 2 and cards a,
        // b, c, card c is cut and its draw-order entry is removed below as well.
        for (auto it = m_cardDataList.begin() + static_cast<std::ptrdiff_t>(capacity); it != m_cardDataList.end(); ++it)
            dropped.insert((*it)->Guid());
        m_cardDataList.resize(capacity);
    }
    // An entry of the deck's own cards is replaced by that card when relinked; only the others are
    // checked here.
    std::set<std::string> kept;
    // Built after the cut, so it names just the cards that stay in the deck.
    for (const auto& card : m_cardDataList) kept.insert(card->Guid());
    std::erase_if(m_shuffledCardDataList, [&](const CardPtr& card) {
        // The order of the tests matters: an entry of a dropped card is removed even if its own
        // data would pass the check. An entry whose GUID is in neither set is repaired or dropped
        // on its own merits.
        if (dropped.count(card->Guid())) return true;
        if (kept.count(card->Guid())) return false;
        return !LoadRepair::RepairCard(k_saveKey, "m_shuffledCardDataList", *card, ids);
    });
    if (m_shuffledCardDataList.size() > capacity) {
        LoadRepair::LogExcess(k_saveKey, "m_shuffledCardDataList", m_shuffledCardDataList.size(), capacity);
        m_shuffledCardDataList.resize(capacity);
    }
    std::erase_if(m_specialCardList, [&](const SpecialCardPtr& card) {
        if (ids.SpecialCard(card->SpecialCardID())) return false;
        LoadRepair::LogUnknown(k_saveKey, "m_specialCardList", "special card", card->SpecialCardID());
        return true;
    });
    // The cut keeps the first three in stored order.
    if (m_specialCardList.size() > k_specialCardMax) {
        LoadRepair::LogExcess(k_saveKey, "m_specialCardList", m_specialCardList.size(), k_specialCardMax);
        m_specialCardList.resize(k_specialCardMax);
    }
}

// The order of steps matters: the repair may drop cards, so relinking comes after it, and the
// collections are replaced before anything subscribes, since a subscription to the old ones would
// be lost with them.
void DeckParameter::OnAfterRead() {
    RepairOnLoad();
    // The shuffled order holds the deck's own objects again.
    for (auto& entry : m_shuffledCardDataList) {
        if (!entry) continue;
        // Matching is by GUID, not card ID, because a deck can hold several copies of one card.
        auto found = std::find_if(m_cardDataList.begin(), m_cardDataList.end(),
                                  [&](const CardPtr& card) { return card && card->Guid() == entry->Guid(); });
        // An entry without a partner in the deck is logged but stays in the draw order as its own
        // object.
        if (found != m_cardDataList.end())
            entry = *found;
        else
            Engine::Log::Error("ID:" + entry->CardID() + ",GUID:" + entry->Guid() + "のカードが見つかりませんでした。");
    }
    m_cardDataRc = std::make_unique<ReactiveCollection<CardPtr>>(std::move(m_cardDataList));
    m_shuffledCardDataListRc = std::make_unique<ReactiveCollection<CardPtr>>(std::move(m_shuffledCardDataList));
    m_specialCardRc = std::make_unique<ReactiveCollection<SpecialCardPtr>>(std::move(m_specialCardList));
    // A moved-from vector has unspecified contents, so each is cleared to a known empty state.
    m_cardDataList.clear();
    m_shuffledCardDataList.clear();
    m_specialCardList.clear();

    // A change in number can affect both lists, since each requires the members to be present.
    // Turn changes affect only the active list and are handled in WatchSpecialCard.
    m_specialCardRc->ObserveCountChanged()
        .Subscribe([this](int) {
            RecomputeActiveGroups();
            RecomputeAvailableGroups();
        })
        .AddTo(*m_compositeDisposable);
    m_specialCardRc->ObserveAdd()
        .Subscribe([this](const Engine::CollectionAddEvent<SpecialCardPtr>& e) { WatchSpecialCard(e.value); })
        .AddTo(*m_compositeDisposable);
    // ObserveAdd reports later additions only, so the cards already loaded are passed through the
    // same method by hand.
    for (const auto& card : *m_specialCardRc) WatchSpecialCard(card);

    m_cardDataRc->ObserveAdd()
        .Subscribe([this](const Engine::CollectionAddEvent<CardPtr>& e) { RecordAcquiredCard(e.value); })
        .AddTo(*m_compositeDisposable);
    for (const auto& card : *m_cardDataRc) RecordAcquiredCard(card);
}

// The subscription is stored in the card's disposer and ends with the card, not the deck. Hence
// the callback holds a weak flag and checks it before using this.
void DeckParameter::WatchSpecialCard(const SpecialCardPtr& card) {
    if (!card) return;
    std::weak_ptr<bool> alive = m_alive;
    card->TurnsLeft()
        .AsObservable()
        .Select([](int turns) { return turns > 0; })
        .DistinctUntilChanged()
        .Subscribe([this, alive](bool) {
            auto flag = alive.lock();
            if (flag && *flag) RecomputeActiveGroups();
        })
        .AddTo(card->Disposer());
    // The player's record is saved only if the add call returns true.
    auto player = UserData::Instance().Player().Data();
    if (player && player->AddAcquiredSpecialCard(card->SpecialCardID())) UserData::Instance().Player().SaveLater();
}

void DeckParameter::RecordAcquiredCard(const CardPtr& card) {
    if (!card) return;
    auto player = UserData::Instance().Player().Data();
    // A new run's deck or a reward adds several cards at once: the player's record is encoded once,
    // when the store flushes, not once for each.
    if (player && player->AddAcquiredCard(card->CardID())) UserData::Instance().Player().SaveLater();
}

// Rebuilds the result from the current state rather than from the event that led here. Members may
// be in any order, but each needs a card with turns left; a group without members qualifies, since
// all_of is true for an empty range.
void DeckParameter::RecomputeActiveGroups() {
    std::vector<std::string> qualifying;
    for (const auto& group : SaveMaster::Get().SpecialCardGroups()) {
        bool all = std::all_of(group.targetIDs.begin(), group.targetIDs.end(), [&](const std::string& id) {
            return std::any_of(m_specialCardRc->begin(), m_specialCardRc->end(), [&](const SpecialCardPtr& card) {
                return card && card->SpecialCardID() == id && card->IsActive();
            });
        });
        if (all) qualifying.push_back(group.id);
    }
    UpdateGroupIDs(*m_activeSpecialCardGroupIDs, qualifying);
}

// Owning the members is enough here, whatever their turns. With group A, B, where A has 2 turns
// left and B has 0, the group is available but not active.
void DeckParameter::RecomputeAvailableGroups() {
    std::vector<std::string> qualifying;
    for (const auto& group : SaveMaster::Get().SpecialCardGroups()) {
        bool all = std::all_of(group.targetIDs.begin(), group.targetIDs.end(),
                               [&](const std::string& id) { return HasSpecialCard(id); });
        if (all) qualifying.push_back(group.id);
    }
    UpdateGroupIDs(*m_availableSpecialCardGroupIDs, qualifying);
}

}  // namespace Zelt::App::Save::Parameter
