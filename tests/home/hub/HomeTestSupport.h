/*
 * Gives home tests a fixture that builds master rows in code and installs them in the global
 * database and save singletons. SetUp writes the fixed tables straight into the slots, but keeps
 * abilities, style levels, cards, divinations, rewards and the lottery as plain lists. A test
 * edits those lists, calls Publish to turn them into tables and start fresh user data, and then
 * makes a model and reads the outcome through the save accessors. TearDown clears the globals
 * again, so the next test must publish its own world.
 */
#pragma once
// A small master database for the home hub: two styles with their decks, costumes, a map with a
// mission lottery, divinations, special cards and the style levels that sell next-run bonuses; saves
// go to memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "engine/testkit/TestApp.h"
#include "home/hub/model/HomeModel.h"
#include "master/records/Card.h"
#include "master/records/CardLevel.h"
#include "master/records/Character.h"
#include "master/records/Charm.h"
#include "master/records/Costume.h"
#include "master/records/Deck.h"
#include "master/records/DifficultyInfo.h"
#include "master/records/Divination.h"
#include "master/records/Map.h"
#include "master/records/Mission.h"
#include "master/records/MissionLevel.h"
#include "master/records/MissionLottery.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"
#include "master/records/Reward.h"
#include "master/records/SpecialCard.h"
#include "master/records/Style.h"
#include "master/records/StyleAbility.h"
#include "master/records/StyleLevel.h"
#include "save/store/UserData.h"

namespace Zelt::App::Home::Testing {

using namespace Mst::Class;
using Ability = StyleAbility::AbilityType;

// The name picks the slot and TTable the record type, so the two must agree, and the name must be
// one that TableSlot knows, as its result is dereferenced at once. The rows come by value: a
// caller that passes a named list keeps it.
template <class TTable>
void PutRows(Mst::MemoryDatabase::Slots& slots, const char* name, std::vector<typename TTable::Record::Fields> rows) {
    slots[*Mst::TableSlot(name)] = Mst::Testing::MakeTable<TTable>(std::move(rows));
}

// Fields not set here keep their value-initialised state. An empty style makes a card that belongs
// to neither style, as with n1 and costume_card.
inline Card::Fields HomeCard(std::string id, Card::CardCategory category, std::string style) {
    Card::Fields f{};
    f.ID = id;
    f.Category = category;
    f.StyleID = style;
    f.UnlockCondition = Card::CardUnlockCondition::Invalid;
    return f;
}

// The fixture's world: styles "s0001" (deck a1, a2, a3; HP 70, money 99) and "s0002" (deck b1, b2;
// HP 62, money 120); character "hero" with costumes "c1" (default) and "c2" (card and charm); map
// "map1" with two order-0 missions; three special cards; style levels lv_<type> over one ability each.
class HomeWorldTest : public testing::Test {
protected:
    void SetUp() override {
        // Added before Fill, so that anything logged while the rows are built is captured too.
        Engine::Log::AddSink(&sink);
        // This leaves the global database alone: nothing can be looked up in it until the test
        // calls Publish.
        Fill();
    }
    void TearDown() override {
        // The log holds a pointer to a member of this fixture, so it must be dropped before the
        // fixture is destroyed.
        Engine::Log::RemoveSink(&sink);
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
        Save::UserData::ResetInstance();
    }

    // One style level and its ability per call; levels are named by the caller.
    void AddLevel(const std::string& levelID, const std::string& style, Ability type, std::string value,
                  std::string value2 = "") {
        StyleAbility::Fields a{};
        // The ability's ID derives from the level's: level "lv_x" gets ability "ab_lv_x". Distinct
        // level IDs therefore keep the ability IDs distinct as well.
        a.ID = "ab_" + levelID;
        a.Type = type;
        a.TypeValue = value;
        a.TypeValue2 = value2;
        abilities.push_back(a);
        StyleLevel::Fields l{};
        l.ID = levelID;
        l.StyleID = style;
        l.AbilityID = a.ID;
        // Both rows only join the lists here; they reach the database with the next Publish.
        levels.push_back(l);
    }

    // Publishes the tables and starts fresh user data over an empty store.
    void Publish() {
        auto byID = [](auto& rows) {
            // Tests may add rows in any order. The comparison is by text, so "lv_10" comes before
            // "lv_2", and rows with equal IDs keep the order they were added in. The fixture's own
            // lists are sorted in place, so an index into cards taken before Publish may name
            // another row after it: costume_card moves ahead of n1.
            std::stable_sort(rows.begin(), rows.end(), [](const auto& l, const auto& r) { return l.ID.Str() < r.ID.Str(); });
        };
        byID(abilities);
        byID(levels);
        byID(cards);
        PutRows<Mst::Tables::StyleAbilityTable>(slots, "StyleAbility", abilities);
        PutRows<Mst::Tables::StyleLevelTable>(slots, "StyleLevel", levels);
        PutRows<Mst::Tables::CardTable>(slots, "Card", cards);
        // Divinations, rewards and the lottery are not sorted above; their rows go in as the test
        // listed them.
        PutRows<Mst::Tables::DivinationTable>(slots, "Divination", divinations);
        PutRows<Mst::Tables::RewardTable>(slots, "Reward", rewards);
        PutRows<Mst::Tables::MissionLotteryTable>(slots, "MissionLottery", lottery);
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(slots));
        // Store and user data are both replaced, so a second Publish also drops the progress set
        // up so far. Set player, map or deck values after the last Publish, and fetch the
        // references again instead of holding them across it.
        Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
        Save::UserData::ResetInstance();
        Save::UserData::Instance().Initialize();
    }

    HomeModel MakeModel(int seed) {
        // The fixture owns the streams and the model is handed a reference to them. A second call
        // destroys the earlier streams, so be done with the earlier model first. Models made in
        // one test share the same result object, which the test can inspect.
        streams = std::make_unique<Engine::RandomStreams>(seed);
        return HomeModel({}, result, *streams);
    }

public:
    // These look the singleton up on each call, so they follow a Publish, and they dereference the
    // slot's data directly, so call them after one. Being public, they can also be used by helpers
    // outside the fixture.
    Save::Parameter::PlayerParameter& Player() { return *Save::UserData::Instance().Player().Data(); }
    Save::Parameter::MapParameter& MapSlot() { return *Save::UserData::Instance().Map().Data(); }
    Save::Parameter::DeckParameter& DeckSlot() { return *Save::UserData::Instance().Deck().Data(); }
    Save::Parameter::BattleParameter& BattleSlot() { return *Save::UserData::Instance().Battle().Data(); }

    // Keeps the deck's order and its duplicates, so a comparison with a list checks both: a deck
    // with a1 twice gives a1 twice.
    std::vector<std::string> DeckIDs() {
        std::vector<std::string> ids;
        auto& list = DeckSlot().CardDataList();
        for (int i = 0; i < list.Count(); ++i) ids.push_back(list[i]->CardID());
        return ids;
    }

protected:
    std::vector<std::string> CharmIDs() {
        std::vector<std::string> ids;
        // Charms that are held but not equipped are skipped, so an empty answer does not mean an
        // empty charm list.
        for (const auto& charm : MapSlot().CharmList())
            if (charm->Equipped()) ids.push_back(charm->CharmID());
        return ids;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    Engine::Test::TestApp app;
    Mst::MemoryDatabase::Slots slots = Mst::Testing::EmptyTableSlots();
    std::vector<StyleAbility::Fields> abilities;
    std::vector<StyleLevel::Fields> levels;
    std::vector<Card::Fields> cards;
    std::vector<Divination::Fields> divinations;
    std::vector<Reward::Fields> rewards;
    std::vector<MissionLottery::Fields> lottery;
    std::shared_ptr<HomeLifetimeScopeResult> result = std::make_shared<HomeLifetimeScopeResult>();
    std::unique_ptr<Engine::RandomStreams> streams;
    Engine::CaptureSink sink;

private:
    // Tables put into the slots here are finished; a test that needs other rows in one must call
    // PutRows itself before Publish. Cards and the lottery are only listed, and abilities, style
    // levels, divinations and rewards start empty.
    void Fill() {
        Style::Fields s1{};
        s1.ID = "s0001";
        s1.MaxHP = 70;
        s1.Money = 99;
        s1.Energy = 3;
        s1.DeckID = "deck1";
        // A copy, so a field added to s1 above carries over to s2 unless it is overwritten below.
        Style::Fields s2 = s1;
        s2.ID = "s0002";
        s2.MaxHP = 62;
        s2.Money = 120;
        s2.Energy = 4;
        s2.DeckID = "deck2";
        PutRows<Mst::Tables::StyleTable>(slots, "Style", {s1, s2});

        std::vector<Deck::Fields> deck;
        // Row IDs give the order, not the file order.
        for (auto [id, deckID, card] : std::vector<std::array<const char*, 3>>{
                 {"d01", "deck1", "a1"}, {"d02", "deck1", "a2"}, {"d03", "deck1", "a3"}, {"d04", "deck2", "b1"}, {"d05", "deck2", "b2"}}) {
            Deck::Fields f{};
            f.ID = id;
            f.DeckID = deckID;
            f.CardID = card;
            deck.push_back(f);
        }
        PutRows<Mst::Tables::DeckTable>(slots, "Deck", deck);

        using C = Card::CardCategory;
        // The starting decks leave out a4, a5, n1, costume_card and both rare cards, so a test can
        // tell a gained card from a starting one. The rare cards are rare in name only: a test
        // that needs more sets it on the row before Publish.
        cards = {HomeCard("a1", C::Attack, "s0001"), HomeCard("a2", C::Attack, "s0001"), HomeCard("a3", C::Spell, "s0001"),
                 HomeCard("a4", C::Attack, "s0001"), HomeCard("a5", C::Attack, "s0001"), HomeCard("b1", C::Attack, "s0002"),
                 HomeCard("b2", C::Spell, "s0002"), HomeCard("n1", C::Attack, ""), HomeCard("costume_card", C::Spell, ""),
                 HomeCard("rare1", C::Attack, "s0001"), HomeCard("rare2", C::Attack, "s0002")};

        // a3 has one level only: an upgrade leaves it there.
        std::vector<CardLevel::Fields> cardLevels;
        for (auto [card, level] : std::vector<std::pair<const char*, int>>{{"a1", 1}, {"a1", 2}, {"a2", 1}, {"a2", 2}, {"a3", 1}}) {
            CardLevel::Fields f{};
            // The ID joins card and level, so a1 at level 2 is "a1_2". Only the cards of deck1 get
            // level rows.
            f.ID = std::string(card) + "_" + std::to_string(level);
            f.CardID = card;
            f.Level = level;
            cardLevels.push_back(f);
        }
        PutRows<Mst::Tables::CardLevelTable>(slots, "CardLevel", cardLevels);

        Character::Fields hero{};
        hero.ID = "hero";
        hero.Order = 1;
        hero.UnlockType = Character::CharacterUnlockType::Default;
        PutRows<Mst::Tables::CharacterTable>(slots, "Character", {hero});

        Mst::Class::Costume::Fields c1{};
        c1.ID = "c1";
        c1.UnlockType = Mst::Class::Costume::CostumeUnlockType::Default;
        c1.CharacterID = "hero";
        Mst::Class::Costume::Fields c2 = c1;
        c2.ID = "c2";
        c2.UnlockType = Mst::Class::Costume::CostumeUnlockType::Request;
        // Rows refer to each other by ID text alone: this must match a card listed above, and the
        // charm ID one of the charms below.
        c2.AddCardID = "costume_card";
        c2.CharmID = "charm_costume";
        PutRows<Mst::Tables::CostumeTable>(slots, "Costume", {c1, c2});

        std::vector<Charm::Fields> charms;
        for (const char* id : {"charm_costume", "charm_easy"}) {
            Charm::Fields f{};
            f.ID = id;
            charms.push_back(f);
        }
        PutRows<Mst::Tables::CharmTable>(slots, "Charm", charms);
        // Normal names no charm and Easy names one, which covers a difficulty with and without a
        // charm.
        DifficultyInfo::Fields normal{};
        normal.Difficulty = DifficultyType::Normal;
        DifficultyInfo::Fields easy{};
        easy.Difficulty = DifficultyType::Easy;
        easy.CharmID = "charm_easy";
        PutRows<Mst::Tables::DifficultyInfoTable>(slots, "DifficultyInfo", {normal, easy});

        std::vector<SpecialCard::Fields> specials;
        for (const char* id : {"sp1", "sp2", "sp3"}) {
            SpecialCard::Fields f{};
            f.ID = id;
            specials.push_back(f);
        }
        PutRows<Mst::Tables::SpecialCardTable>(slots, "SpecialCard", specials);

        Map::Fields map{};
        map.MapID = "map1";
        map.Order = 0;
        PutRows<Mst::Tables::MapTable>(slots, "Map", {map});
        MissionLottery::Fields m1{};
        m1.MapID = "map1";
        m1.Order = 0;
        m1.MissionID = "mis1";
        m1.Weight = 1;
        MissionLottery::Fields m2 = m1;
        m2.MissionID = "mis2";
        // Same map and weight as the other two, but order 1, so a draw for order 0 has to leave
        // mis3 out.
        MissionLottery::Fields later = m1;
        later.Order = 1;
        later.MissionID = "mis3";
        lottery = {m1, m2, later};
        std::vector<Mission::Fields> missions;
        for (const char* id : {"mis1", "mis2", "mis3"}) {
            Mission::Fields f{};
            f.MissionID = id;
            // No divination belongs to this group until a test adds rows to divinations.
            f.DivinationGroupID = "div1";
            missions.push_back(f);
        }
        PutRows<Mst::Tables::MissionTable>(slots, "Mission", missions);
        // Two levels each, so that a saved run stands on a node of its mission.
        std::vector<MissionLevel::Fields> levels;
        for (const char* id : {"mis1", "mis2", "mis3"})
            for (int index = 0; index < 2; ++index) {
                MissionLevel::Fields f{};
                f.ID = std::string(id) + "_" + std::to_string(index);
                f.MissionID = id;
                f.Index = index;
                // Index counts from 0 and Level from 1: "mis1_0" has index 0 and level 1, "mis1_1"
                // index 1 and level 2.
                f.Level = index + 1;
                // This is the local list, which hides the fixture's member of the same name, so
                // mission levels never mix with the style levels.
                levels.push_back(f);
            }
        PutRows<Mst::Tables::MissionLevelTable>(slots, "MissionLevel", levels);
    }
};

}  // namespace Zelt::App::Home::Testing
