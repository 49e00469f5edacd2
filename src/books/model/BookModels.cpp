/*
 * Builds the entry lists of the card, charm and character books and the story gallery by joining
 * master table rows with what the save says about the player, locks and finished stories. The
 * three list builders besides the card book filter or sort the rows, turn each into a small data
 * struct and keep the result. The card book holds more state: the tab index, sort type and upgrade
 * flag shape what GetCardData stores, and the selection methods then move within that stored list.
 * SetupSpCardData has to run before the special card tab is read, since that tab copies its list.
 */
#include "books/model/BookModels.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "master/records/CardLevel.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/SpecialCard.h"
#include "save/store/UserData.h"

namespace Zelt::App::Book {

using Mst::MstMemoryManager;
using Mst::MstString;
using TabType = Mst::Class::CardBookTab::TabType;

namespace {

// Compares by view, so an ID from a master row is looked up without building a string. The search
// is linear.
bool Contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// These three return borrowed pointers into the save's data. Callers check them for null and fall
// back to a state of their own, so the books can be listed without that data.
Save::Parameter::PlayerParameter* Player() { return Save::UserData::Instance().Player().Data().get(); }
Save::Parameter::LockParameter* Lock() { return Save::UserData::Instance().Lock().Data().get(); }
Save::Parameter::StoryParameter* Stories() { return Save::UserData::Instance().Story().Data().get(); }

// A table that is absent reads as an empty one, so callers loop without a check. Single rows can
// still be null and are tested or erased by the callers.
template <class Table>
auto RowsOf(const std::shared_ptr<const Table>& table) {
    using Ptr = typename std::decay_t<decltype(table->Records())>::value_type;
    return table ? table->Records() : std::vector<Ptr>();
}

}  // namespace

// ---- the card book ----------------------------------------------------------------------------

std::shared_ptr<const Mst::Class::CardBookTab> CardBookModel::CurrentTab() const {
    const auto tabs = RowsOf(MstMemoryManager::CardBookTab());
    // The index is a public field that can hold anything, so it is checked against the table each
    // time.
    if (CurrentTabIndex < 0 || CurrentTabIndex >= static_cast<int>(tabs.size())) return nullptr;
    return tabs[static_cast<std::size_t>(CurrentTabIndex)];
}

int CardBookModel::TabCount() const { return static_cast<int>(RowsOf(MstMemoryManager::CardBookTab()).size()); }

bool CardBookModel::IsSpecialCard() const {
    const auto tab = CurrentTab();
    return tab && tab->Type() == TabType::SpecialCard;
}

BookCardData CardBookModel::CreateCardData(const Mst::Class::Card& card) const {
    BookCardData data{card.ID().Str(), BookCardData::State::Unacquired};
    // Without an unlock condition, ownership decides: the card is acquired only if its ID is in
    // the player's list, and unacquired without player data. The lock data is not consulted here.
    if (card.UnlockCondition() == Mst::Class::Card::CardUnlockCondition::Invalid) {
        auto* player = Player();
        if (player && Contains(player->AcquiredCardList(), card.ID().View())) data.CardState = BookCardData::State::Acquired;
        return data;
    }
    // A card that needs unlocking counts as acquired once unlocked, owned or not.
    auto* lock = Lock();
    data.CardState = lock && lock->IsCardLockStatus(card.ID().Str()) ? BookCardData::State::Locked : BookCardData::State::Acquired;
    return data;
}

void CardBookModel::SetupSpCardData() {
    m_spCardList.clear();
    auto* player = Player();
    for (const auto& row : RowsOf(MstMemoryManager::SpecialCard())) {
        if (!row) continue;
        BookCardData data{row->ID().Str(), BookCardData::State::Unacquired};
        // Special cards of the unlock type 0 come with the game; the others once they were acquired.
        if (row->UnlockType() != Mst::Class::SpecialCard::SpecialCardUnlockType::Invalid ||
            (player && Contains(player->AcquiredSpecialCardList(), row->ID().View())))
            data.CardState = BookCardData::State::Acquired;
        m_spCardList.push_back(std::move(data));
    }
}

int CardBookModel::GetCardCost(const std::string& cardID) const {
    const auto levels = MstMemoryManager::CardLevel();
    if (!levels) return 0;
    // The upgraded view reads level 2 of the card, the plain view level 1. A missing table or row
    // costs 0, which also places such a card among the cheapest when sorting by cost.
    const auto row = levels->FindByCardIDAndLevel({MstString::Borrow(cardID), std::int32_t{IsUpgradeView ? 2 : 1}});
    return row ? row->Cost() : 0;
}

std::optional<std::vector<BookCardData>> CardBookModel::GetCardData() {
    const auto tab = CurrentTab();
    // An index outside the table gives no tab and takes this same exit, before the stored list or
    // selection is touched.
    if (!tab || (tab->Type() != TabType::Style && tab->Type() != TabType::Other && tab->Type() != TabType::SpecialCard)) {
        Engine::Log::Info("カード図鑑のタブの種類が定義されていません");
        return std::nullopt;
    }
    std::vector<BookCardData> entries;
    if (tab->Type() == TabType::SpecialCard) {
        // Special cards keep the order of SetupSpCardData; the sort type has no effect on them.
        entries = m_spCardList;
    } else {
        std::vector<std::shared_ptr<const Mst::Class::Card>> cards;
        for (const auto& card : RowsOf(MstMemoryManager::Card())) {
            if (!card) continue;
            // A style tab takes the cards of its own style; the Other tab takes those with no
            // style at all.
            const bool match = tab->Type() == TabType::Style ? card->StyleID().View() == tab->TypeValue().View() : card->StyleID().IsEmpty();
            if (match) cards.push_back(card);
        }
        struct Keyed {
            int key;
            std::shared_ptr<const Mst::Class::Card> card;
        };
        // Keys are computed once per card, so the sort does not repeat the cost lookup at each
        // comparison. Cost keys follow IsUpgradeView, so the list must be fetched again after that
        // flag changes.
        std::vector<Keyed> keyed;
        const bool byCost = m_sortType == SortType::CostDesc || m_sortType == SortType::CostAsc;
        for (const auto& card : cards) keyed.push_back({byCost ? GetCardCost(card->ID().Str()) : card->Rarity(), card});
        const bool descending = m_sortType == SortType::RarityDesc || m_sortType == SortType::CostDesc;
        // Stability keeps cards of equal key in table order in both directions; descending is not
        // the ascending list reversed.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [descending](const Keyed& l, const Keyed& r) { return descending ? l.key > r.key : l.key < r.key; });
        for (const auto& k : keyed) entries.push_back(CreateCardData(*k.card));
    }
    m_cardList = std::move(entries);
    // The selection is a copy of the first entry, and none for an empty list, so a refetch drops
    // the earlier choice.
    m_selectCardData = m_cardList.empty() ? std::nullopt : std::optional<BookCardData>(m_cardList.front());
    return m_cardList;
}

bool CardBookModel::IsActiveTab(int index) const {
    const auto tabs = RowsOf(MstMemoryManager::CardBookTab());
    if (index < 0 || index >= static_cast<int>(tabs.size()) || !tabs[static_cast<std::size_t>(index)]) return false;
    const auto& tab = *tabs[static_cast<std::size_t>(index)];
    // Only style tabs can be inactive: they need the player to have that style, so without player
    // data they are all off.
    if (tab.Type() != TabType::Style) return true;
    auto* player = Player();
    return player && player->IsContainsStyle(tab.TypeValue().Str());
}

std::vector<bool> CardBookModel::GetTabActiveList() const {
    std::vector<bool> list;
    for (int i = 0; i < TabCount(); ++i) list.push_back(IsActiveTab(i));
    return list;
}

bool CardBookModel::ChangeTab(bool isRight, int count) {
    // A loop in place of the recursion over count: the same skipping, without a frame per tab.
    for (;; ++count) {
        // From tab 2 going right with tab 3 inactive, count 1 tries 3 and count 2 tries 4.
        // CurrentTabIndex is written only on success, so the offset is always taken from the
        // starting tab.
        const int index = CurrentTabIndex + (isRight ? count : -count);
        if (index < 0 || index > TabCount() - 1) return false;
        if (!IsActiveTab(index)) continue;
        CurrentTabIndex = index;
        return true;
    }
}

bool CardBookModel::ChangeTab(int index) {
    if (index < 0 || index > TabCount() - 1 || index == CurrentTabIndex || !IsActiveTab(index)) return false;
    CurrentTabIndex = index;
    return true;
}

// Cycles through the four types, 3 wrapping to 0. The stored list is not re-sorted; that takes
// another GetCardData call.
void CardBookModel::ChangeSort() { m_sortType = static_cast<SortType>((static_cast<int>(m_sortType) + 1) % 4); }

int CardBookModel::SelectedPosition() const {
    // Looks the selection up by ID, and gives -1 when nothing is selected or the ID is not in the
    // list.
    if (!m_selectCardData) return -1;
    for (std::size_t i = 0; i < m_cardList.size(); ++i)
        if (m_cardList[i].CardID == m_selectCardData->CardID) return static_cast<int>(i);
    return -1;
}

void CardBookModel::SetSelectCard(const std::string& cardID) {
    // An unknown ID leaves the selection as it was.
    for (const auto& entry : m_cardList)
        if (entry.CardID == cardID) {
            m_selectCardData = entry;
            return;
        }
}

std::optional<BookCardData> CardBookModel::GetNextCard() {
    const int i = SelectedPosition();
    // The check for -1 comes first, as -1 + 1 would otherwise pick entry 0. At the end the
    // selection stays put.
    if (i < 0 || i + 1 >= static_cast<int>(m_cardList.size())) return std::nullopt;
    m_selectCardData = m_cardList[static_cast<std::size_t>(i + 1)];
    return m_selectCardData;
}

std::optional<BookCardData> CardBookModel::GetPrevCard() {
    const int i = SelectedPosition();
    if (i <= 0) return std::nullopt;
    m_selectCardData = m_cardList[static_cast<std::size_t>(i - 1)];
    return m_selectCardData;
}

bool CardBookModel::IsFirstCard() const { return SelectedPosition() == 0; }
bool CardBookModel::IsLastCard() const {
    const int i = SelectedPosition();
    return i >= 0 && i + 1 == static_cast<int>(m_cardList.size());
}

// ---- the charm book ---------------------------------------------------------------------------

BookCharmData CharmBookModel::CreateCharmData(const Mst::Class::Charm& charm) const {
    using Condition = Mst::Class::Charm::CharmUnlockCondition;
    BookCharmData data{charm.ID().Str(), BookCharmData::State::Acquired};
    // DLC charms count as acquired without asking the save.
    if (charm.UnlockCondition() == Condition::DLC) return data;
    if (charm.UnlockCondition() == Condition::Invalid) {
        auto* player = Player();
        if (!player || !Contains(player->AcquiredCharmList(), charm.ID().View())) data.CharmState = BookCharmData::State::Unacquired;
        return data;
    }
    auto* lock = Lock();
    // A charm under any other condition is never unacquired: it is locked or, also when there is
    // no lock data, acquired.
    if (lock && lock->IsCharmLockStatus(charm.ID().Str())) data.CharmState = BookCharmData::State::Locked;
    return data;
}

std::vector<BookCharmData> CharmBookModel::GetCharmData() {
    auto rows = RowsOf(MstMemoryManager::Charm());
    // Null rows have to go before the sort, whose comparison dereferences both sides.
    std::erase(rows, nullptr);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& l, const auto& r) { return l->Rarity() < r->Rarity(); });
    m_charmList.clear();
    for (const auto& row : rows) m_charmList.push_back(CreateCharmData(*row));
    return m_charmList;
}

// ---- the character book -----------------------------------------------------------------------

BookCharaData CharaBookModel::CreateCharaData(const Mst::Class::CharaBook& row) const {
    using Condition = Mst::Class::CharaBook::ConditionType;
    // A condition other than these two leaves the character locked, as does missing save data.
    bool unlocked = false;
    const std::string value = row.ConditionValue().Str();
    if (row.Condition() == Condition::EnemyDefeat) {
        auto* player = Player();
        unlocked = player && Contains(player->EncounteredEnemyList(), value);
    } else if (row.Condition() == Condition::StoryEnd) {
        auto* stories = Stories();
        unlocked = stories && stories->IsFinishedStory(value);
    }
    return BookCharaData{row.ID().Str(), unlocked, row.VoiceTag().Str()};
}

std::vector<BookCharaData> CharaBookModel::GetCharaData() {
    auto rows = RowsOf(MstMemoryManager::CharaBook());
    std::erase(rows, nullptr);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& l, const auto& r) { return l->Order() < r->Order(); });
    m_charaList.clear();
    for (const auto& row : rows) m_charaList.push_back(CreateCharaData(*row));
    return m_charaList;
}

// ---- the story gallery ------------------------------------------------------------------------

StoryGalleryData StoryGalleryModel::CreateStoryGalleryData(std::shared_ptr<const Mst::Class::Story> story) const {
    auto* stories = Stories();
    // Worked out before the return statement, which moves the story pointer away.
    const bool finished = story && stories && stories->IsFinishedStory(story->ID().Str());
    return StoryGalleryData{std::move(story), finished ? StoryGalleryData::State::Default : StoryGalleryData::State::Hidden};
}

bool StoryGalleryModel::IgnoreEnding(const StoryGalleryData& entry) {
    if (!entry.MstStory) return false;
    // True means the entry is kept: any story that is not after the ending, or one that belongs to
    // k_endingCharacterID. The caller drops entries on false.
    return entry.MstStory->Timing() != Mst::Class::Story::TimingType::StoryAfterEnding ||
           entry.MstStory->Character().View() == k_endingCharacterID;
}

std::vector<StoryGalleryData> StoryGalleryModel::GetStoryGalleryDatas() {
    auto rows = RowsOf(MstMemoryManager::Story());
    std::erase(rows, nullptr);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& l, const auto& r) { return l->Order() < r->Order(); });
    m_archiveData.clear();
    for (const auto& row : rows) {
        StoryGalleryData entry = CreateStoryGalleryData(row);
        if (!IgnoreEnding(entry)) continue;
        // Trials are recognised by the text "Trial" anywhere in the ID, case-sensitively, so an ID
        // containing it for another reason is left out too.
        if (row->ID().View().find("Trial") != std::string_view::npos) continue;
        if (entry.CurrentState != StoryGalleryData::State::Default) continue;
        m_archiveData.push_back(std::move(entry));
    }
    return m_archiveData;
}

}  // namespace Zelt::App::Book
