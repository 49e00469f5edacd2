#pragma once
// The books' models without views: which entries the card, charm and character books and the story
// gallery list, in which order and in which state, from the master tables and the save. They read and
// never write.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "master/records/Card.h"
#include "master/records/CardBookTab.h"
#include "master/records/CharaBook.h"
#include "master/records/Charm.h"
#include "master/records/Story.h"

namespace Zelt::App::Book {

struct BookCardData {
    enum class State : std::int32_t { Locked = 0, Unacquired = 1, Acquired = 2 };
    std::string CardID;
    State CardState = State::Locked;
};

class CardBookModel {
public:
    enum class SortType : std::int32_t { RarityDesc = 0, RarityAsc = 1, CostDesc = 2, CostAsc = 3 };

    // The current tab's entries, stored and with the first selected; none for a tab of an unusable
    // type (logged), which keeps the list and the selection as they were.
    std::optional<std::vector<BookCardData>> GetCardData();
    BookCardData CreateCardData(const Mst::Class::Card& card) const;
    // Every special card in table order; built once, while the screen starts.
    void SetupSpCardData();

    bool IsActiveTab(int index) const;
    std::vector<bool> GetTabActiveList() const;
    int TabCount() const;
    // Steps over inactive tabs; false at either end, changing nothing.
    bool ChangeTab(bool isRight, int count = 1);
    // A click: no skipping; false for the current, an inactive or an absent tab.
    bool ChangeTab(int index);
    void ChangeSort();
    SortType GetSortType() const { return m_sortType; }
    int SortTypeIndex() const { return static_cast<int>(m_sortType); }

    void SetSelectCard(const std::string& cardID);
    std::optional<BookCardData> GetNextCard();
    std::optional<BookCardData> GetPrevCard();
    bool IsFirstCard() const;
    bool IsLastCard() const;
    int GetCardCost(const std::string& cardID) const;

    bool IsSpecialCard() const;
    std::shared_ptr<const Mst::Class::CardBookTab> CurrentTab() const;
    const std::vector<BookCardData>& CardList() const { return m_cardList; }
    const std::optional<BookCardData>& SelectCardData() const { return m_selectCardData; }

    bool IsOpenDetail = false;
    bool IsUpgradeView = false;
    int CurrentTabIndex = 0;

private:
    int SelectedPosition() const;

    SortType m_sortType = SortType::RarityDesc;
    std::vector<BookCardData> m_cardList;
    std::vector<BookCardData> m_spCardList;
    std::optional<BookCardData> m_selectCardData;
};

struct BookCharmData {
    enum class State : std::int32_t { Locked = 0, Unacquired = 1, Acquired = 2 };
    std::string CharmID;
    State CharmState = State::Locked;
};

class CharmBookModel {
public:
    // Every charm by rarity, lowest first; equal rarities in table (ID) order.
    std::vector<BookCharmData> GetCharmData();
    BookCharmData CreateCharmData(const Mst::Class::Charm& charm) const;
    const std::vector<BookCharmData>& CharmList() const { return m_charmList; }

private:
    std::vector<BookCharmData> m_charmList;
};

struct BookCharaData {
    std::string BookCharaID;
    bool IsUnlocked = false;
    std::string VoiceTag;
};

class CharaBookModel {
public:
    // Every character book row by Order; equal orders keep the table's order.
    std::vector<BookCharaData> GetCharaData();
    BookCharaData CreateCharaData(const Mst::Class::CharaBook& row) const;

private:
    std::vector<BookCharaData> m_charaList;
};

struct StoryGalleryData {
    enum class State : std::int32_t { Invalid = -1, Hidden = 0, Default = 1 };
    std::shared_ptr<const Mst::Class::Story> MstStory;
    State CurrentState = State::Invalid;
};

class StoryGalleryModel {
public:
    static constexpr const char* k_endingCharacterID = "tirwen";

    StoryGalleryModel(std::string firstFocusStoryID, float firstScrollPos)
        : m_firstFocusStoryID(std::move(firstFocusStoryID)), m_firstScrollPos(firstScrollPos) {}

    // The finished stories by Order, without trials and without the after-ending episodes of every
    // character but the one whose ending the gallery replays.
    std::vector<StoryGalleryData> GetStoryGalleryDatas();
    StoryGalleryData CreateStoryGalleryData(std::shared_ptr<const Mst::Class::Story> story) const;
    static bool IgnoreEnding(const StoryGalleryData& entry);

    const std::string& FirstFocusStoryID() const { return m_firstFocusStoryID; }
    float FirstScrollPos() const { return m_firstScrollPos; }

private:
    std::string m_firstFocusStoryID;
    float m_firstScrollPos = 0.0f;
    std::vector<StoryGalleryData> m_archiveData;
};

}  // namespace Zelt::App::Book
