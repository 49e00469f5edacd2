/*
 * Provides the fixture that the book model tests build on. The Add helpers only collect rows in
 * the fixture's vectors; Publish turns those into database tables and replaces the user data,
 * after which Player, Lock and Stories give access to the new save records. Rows added later have
 * no effect until Publish is called again, and anything written to the user data before that call
 * is lost.
 */
#pragma once
// A small master database for the books: card tabs, cards with their levels, special cards, charms,
// character book rows and stories; fresh user data over a memory store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "master/records/Card.h"
#include "master/records/CardBookTab.h"
#include "master/records/CardLevel.h"
#include "master/records/CharaBook.h"
#include "master/records/Charm.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"
#include "master/records/SpecialCard.h"
#include "master/records/Story.h"
#include "save/store/UserData.h"

namespace Zelt::App::Book::Testing {

using namespace Mst::Class;

class BookWorldTest : public Mst::Testing::PublishedDatabaseTest {
protected:
    void TearDown() override {
        // The user data is a single shared instance, so what a test wrote would otherwise outlive
        // it.
        Save::UserData::ResetInstance();
        PublishedDatabaseTest::TearDown();
    }

    // A negative cost2 means no level-2 row, while 0 adds a row that costs nothing. AddCard("c_a",
    // "s1", 2, 3, 1) adds the card and the level rows c_a_1 with cost 3 and c_a_2 with cost 1.
    void AddCard(const std::string& id, const std::string& style, int rarity, int cost1, int cost2 = -1,
                 Card::CardUnlockCondition unlock = Card::CardUnlockCondition::Invalid) {
        Card::Fields f{};
        f.ID = id;
        f.StyleID = style;
        f.Rarity = rarity;
        f.UnlockCondition = unlock;
        cards.push_back(f);
        CardLevel::Fields l{};
        l.ID = id + "_1";
        l.CardID = id;
        l.Level = 1;
        l.Cost = cost1;
        levels.push_back(l);
        if (cost2 >= 0) {
            // The first row was copied into the vector, so l can be reused; CardID carries over
            // unchanged.
            l.ID = id + "_2";
            l.Level = 2;
            l.Cost = cost2;
            levels.push_back(l);
        }
    }
    void AddTab(const std::string& id, CardBookTab::TabType type, const std::string& value = "") {
        CardBookTab::Fields f{};
        f.ID = id;
        f.Type = type;
        f.TypeValue = value;
        tabs.push_back(f);
    }
    void AddCharm(const std::string& id, int rarity, Charm::CharmUnlockCondition unlock = Charm::CharmUnlockCondition::Invalid) {
        Charm::Fields f{};
        f.ID = id;
        f.Rarity = rarity;
        f.UnlockCondition = unlock;
        charms.push_back(f);
    }
    // The default timing is not StoryAfterEnding, so a story added with just an ID and an order is
    // not subject to the check on whose ending it is.
    void AddStory(const std::string& id, int order, Story::TimingType timing = Story::TimingType::Opening,
                  const std::string& character = "") {
        Story::Fields f{};
        f.ID = id;
        f.Order = order;
        f.Timing = timing;
        f.Character = character;
        stories.push_back(f);
    }

    // Publishes the tables (rows kept in the order given, which stands for the table's ID order) and
    // starts fresh user data.
    void Publish() {
        auto slots = Mst::Testing::EmptyTableSlots();
        // Put takes the rows by value, so the vectors keep theirs and a test can change them and
        // publish again.
        Put<Mst::Tables::CardBookTabTable>(slots, "CardBookTab", tabs);
        Put<Mst::Tables::CardTable>(slots, "Card", cards);
        Put<Mst::Tables::CardLevelTable>(slots, "CardLevel", levels);
        Put<Mst::Tables::SpecialCardTable>(slots, "SpecialCard", specials);
        Put<Mst::Tables::CharmTable>(slots, "Charm", charms);
        Put<Mst::Tables::CharaBookTable>(slots, "CharaBook", charaBook);
        Put<Mst::Tables::StoryTable>(slots, "Story", stories);
        PublishedDatabaseTest::Publish(std::move(slots));
        // Installed before Initialize, so the new user data starts on an empty store.
        Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
        // References taken earlier from Player, Lock or Stories belong to the instance dropped
        // here; get them again after publishing.
        Save::UserData::ResetInstance();
        Save::UserData::Instance().Initialize();
    }

    Save::Parameter::PlayerParameter& Player() { return *Save::UserData::Instance().Player().Data(); }
    Save::Parameter::LockParameter& Lock() { return *Save::UserData::Instance().Lock().Data(); }
    Save::Parameter::StoryParameter& Stories() { return *Save::UserData::Instance().Story().Data(); }

    // Publish does not empty these, so a test that wants different rows must clear them first.
    std::vector<CardBookTab::Fields> tabs;
    std::vector<Card::Fields> cards;
    std::vector<CardLevel::Fields> levels;
    std::vector<SpecialCard::Fields> specials;
    std::vector<Charm::Fields> charms;
    std::vector<CharaBook::Fields> charaBook;
    std::vector<Story::Fields> stories;

private:
    template <class TTable>
    static void Put(Mst::MemoryDatabase::Slots& slots, const char* name, std::vector<typename TTable::Record::Fields> rows) {
        // The name must be one that TableSlot knows, since its result is dereferenced, and must
        // match TTable.
        slots[*Mst::TableSlot(name)] = Mst::Testing::MakeTable<TTable>(std::move(rows));
    }
};

}  // namespace Zelt::App::Book::Testing
