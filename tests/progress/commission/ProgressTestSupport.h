/*
 * Builds the surroundings for commission and achievement tests: row builders fill record fields,
 * PutRows turns them into tables, and Load publishes those and loads a save from JSON. A test
 * calls Load, then Board().Setup(), and only then raises notices; Find and Lines read the outcome
 * back. Board, hub, save and preference store are shared by the whole process, so the fixture
 * resets the first three around each test and gives the store a new backend before it. Restart
 * repeats the reset in mid-test but keeps the store's contents.
 */
#pragma once
// A small master database for the commission board and the achievement hub, saves in memory, and a
// fresh board and hub for each test.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "master/records/Card.h"
#include "master/records/Character.h"
#include "master/records/Charm.h"
#include "master/records/Commission.h"
#include "master/records/CommissionReward.h"
#include "master/records/Enemy.h"
#include "master/records/Glossary.h"
#include "master/records/Mission.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"
#include "master/records/SpecialCard.h"
#include "progress/achievement/AchievementManager.h"
#include "progress/commission/CommissionManager.h"
#include "progress/commission/ProgressEvents.h"
#include "save/store/UserData.h"

namespace Zelt::App::Progress::Testing {

using namespace Mst::Class;
using MstCommission = Mst::Class::Commission;
using Kind = MstCommission::RequestElement1Type;
using Type = MstCommission::RequestType;
using RewardType = CommissionReward::RewardType;

// Sorts the rows by key before making the table, so a test may list them in any order: "imp",
// "chal", "late" go in as "chal", "imp", "late". Rows with equal keys keep the order they were
// given in.
template <class TTable, class TFields, class TKey>
void PutRows(Mst::MemoryDatabase::Slots& slots, const char* name, std::vector<TFields> rows, TKey key) {
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& l, const auto& r) { return key(l) < key(r); });
    // The name must be one that TableSlot knows, because its result is dereferenced without a
    // check. A table already in the slot is replaced.
    slots[*Mst::TableSlot(name)] = Mst::Testing::MakeTable<TTable>(std::move(rows));
}

// The default Important type starts at Setup when release is empty; Normal ones compete for the
// five places instead. A non-empty release names the commission that must be cleared first.
inline MstCommission::Fields CommissionRow(std::string id, Kind kind, std::string element2, int goal,
                                        Type type = Type::Important, std::string release = "", int order = 0,
                                        std::string rewardID = "") {
    MstCommission::Fields f{};
    f.ID = id;
    f.Order = order;
    f.Type = type;
    f.RequestElement1 = kind;
    f.RequestElement2 = element2;
    f.RequestValue = goal;
    // Without an explicit group the ID decides it: "a" gets "rw_a", and reward rows must use
    // exactly that group to be paid for it.
    f.RewardID = rewardID.empty() ? "rw_" + id : rewardID;
    f.ReleaseID = release;
    f.IsVisibleProgressing = true;
    return f;
}

// id is the row's own key, while group may be shared: "ra1" and "ra2" both belong to "rw_a". The
// value is text even for points, so a test can also supply one that is not a number.
inline CommissionReward::Fields RewardRow(std::string id, std::string group, RewardType type, std::string value,
                                          int order = 0) {
    CommissionReward::Fields f{};
    f.ID = id;
    f.RewardID = group;
    f.Type = type;
    f.Value = value;
    f.Order = order;
    return f;
}

// Master rows the kinds look up: cards of two characters and rarities, enemies, special cards,
// charms, two missions of two areas, the player's character and the clear toast's line.
class ProgressTest : public Mst::Testing::PublishedDatabaseTest {
protected:
    // The empty backend comes first, so nothing stored by an earlier test can reach the save. The
    // resets are repeated here although TearDown does them, because another fixture in the same
    // process may have left instances behind.
    void SetUp() override {
        Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
        // A fixed seed makes the draw of normal commissions repeatable; a test that compares two
        // draws seeds with 11 again.
        Engine::Random::SeedAll(11);
        Commission::CommissionManager::ResetInstance();
        Achievement::AchievementManager::ResetInstance();
        Save::UserData::ResetInstance();
    }
    // Board and hub go before the save, and all three before the base class's tear-down, because
    // commissions work on the save's live records and on published rows.
    void TearDown() override {
        Commission::CommissionManager::ResetInstance();
        Achievement::AchievementManager::ResetInstance();
        Save::UserData::ResetInstance();
        PublishedDatabaseTest::TearDown();
    }

    // Starts from empty tables and returns a new set on each call, so one Load cannot affect the
    // next. The commission and reward tables are left for Load to fill.
    Mst::MemoryDatabase::Slots BaseSlots() const {
        auto slots = Mst::Testing::EmptyTableSlots();
        auto card = [](std::string id, std::string character, int rarity, Card::CardCategory category) {
            Card::Fields f{};
            f.ID = id;
            f.Character = character;
            f.Rarity = rarity;
            f.Category = category;
            f.UnlockCondition = Card::CardUnlockCondition::Invalid;
            return f;
        };
        // The two cards differ in character, rarity and category at once, so the same pair serves
        // as match and mismatch for each of those kinds.
        PutRows<Mst::Tables::CardTable>(slots, "Card",
                                        std::vector<Card::Fields>{card("c_hero", "hero", 1, Card::CardCategory::Attack),
                                                                  card("c_other", "other", 2, Card::CardCategory::Spell)},
                                        [](const auto& f) { return f.ID.Str(); });
        auto enemy = [](std::string id, Enemy::EnemyCategory category) {
            Enemy::Fields f{};
            f.ID = id;
            f.Category = category;
            return f;
        };
        // One enemy per category: a kind that asks for "Kani" must count e_crab and pass over
        // e_bird.
        PutRows<Mst::Tables::EnemyTable>(slots, "Enemy",
                                         std::vector<Enemy::Fields>{enemy("e_crab", Enemy::EnemyCategory::Kani),
                                                                    enemy("e_bird", Enemy::EnemyCategory::Tori)},
                                         [](const auto& f) { return f.ID.Str(); });
        auto special = [](std::string id, std::string character) {
            SpecialCard::Fields f{};
            f.ID = id;
            f.Character = character;
            return f;
        };
        PutRows<Mst::Tables::SpecialCardTable>(
            slots, "SpecialCard", std::vector<SpecialCard::Fields>{special("sp_hero", "hero"), special("sp_other", "other")},
            [](const auto& f) { return f.ID.Str(); });
        auto charm = [](std::string id, int rarity) {
            Charm::Fields f{};
            f.ID = id;
            f.Rarity = rarity;
            f.UnlockCondition = Charm::CharmUnlockCondition::Invalid;
            return f;
        };
        // Rarities 1, 2 and 3 put one charm below, one on and one above a threshold of 2.
        PutRows<Mst::Tables::CharmTable>(slots, "Charm",
                                         std::vector<Charm::Fields>{charm("ch_r1", 1), charm("ch_r2", 2), charm("ch_r3", 3)},
                                         [](const auto& f) { return f.ID.Str(); });
        auto mission = [](std::string id, std::string area) {
            Mission::Fields f{};
            f.MissionID = id;
            f.AreaNameID = area;
            return f;
        };
        // Mission and area IDs differ on purpose: code that compared a mission ID directly with an
        // area name would never match.
        PutRows<Mst::Tables::MissionTable>(slots, "Mission",
                                           std::vector<Mission::Fields>{mission("m_a", "area_a"), mission("m_b", "area_b")},
                                           [](const auto& f) { return f.MissionID.Str(); });
        Character::Fields hero{};
        // The same ID appears in the default run JSON and at the end of the notification row's
        // master ID, so changing it means changing all three.
        hero.ID = "hero";
        hero.Icon = "Icon/hero";
        PutRows<Mst::Tables::CharacterTable>(slots, "Character", std::vector<Character::Fields>{hero},
                                             [](const auto& f) { return f.ID.Str(); });
        // As in the content: a notice line is an entry's text, a points format its name.
        auto gloss = [](std::string id, std::string master, std::string name, std::string text = {}) {
            Glossary::Fields f{};
            f.ID = id;
            f.MasterID = master;
            f.Laungage = "ja";
            f.Name = name;
            f.Text = text;
            return f;
        };
        // The first entry carries its line in the text and leaves the name empty; the second has
        // its format in the name and no text. Swapping the two fields would leave the notice
        // without its wording.
        PutRows<Mst::Tables::GlossaryTable>(
            slots, "Glossary",
            std::vector<Glossary::Fields>{gloss("g1", "commission_notification_hero", "", "{name} 達成！ {rewards}"),
                                          gloss("g2", "ReputationPoint", "評判 {0}")},
            [](const auto& f) { return f.ID.Str(); });
        return slots;
    }

    // Publishes the rows, writes the given run slot (JSON of MapParameter fields) and loads the save.
    void Load(std::vector<MstCommission::Fields> commissions, std::vector<CommissionReward::Fields> rewards = {},
              const std::string& mapJson = R"({"m_playableCharacterID": "hero", "m_difficulty": 1})") {
        auto slots = BaseSlots();
        PutRows<Mst::Tables::CommissionTable>(slots, "Commission", std::move(commissions),
                                              [](const auto& f) { return f.ID.Str(); });
        PutRows<Mst::Tables::CommissionRewardTable>(slots, "CommissionReward", std::move(rewards),
                                                    [](const auto& f) { return f.ID.Str(); });
        Publish(std::move(slots));
        // Must precede Initialize, which builds the save from what the store holds at that moment.
        Engine::PreferenceStore::Instance().SetString("MapParameter", mapJson);
        // The board is not set up here, so a test can first attach a callback or expect Setup
        // itself to throw.
        Save::UserData::Instance().Initialize();
    }

    // As after a restart of the program: the store kept, the save and both hubs built anew.
    void Restart() {
        // Flushed before the save object is dropped, since changes held only in memory would
        // otherwise be lost. The published tables stay, but the caller has to run Board().Setup()
        // again, and pointers obtained from Find before this call are no longer valid.
        Save::UserData::Instance().FlushNow();
        Commission::CommissionManager::ResetInstance();
        Achievement::AchievementManager::ResetInstance();
        Save::UserData::ResetInstance();
        Save::UserData::Instance().Initialize();
    }

    // Fetches the instance on each call, so it follows a reset; a reference kept across Restart
    // would not.
    static Commission::CommissionManager& Board() { return Commission::CommissionManager::Instance(); }
    static Achievement::AchievementManager& Hub() { return Achievement::AchievementManager::Instance(); }
    // Returns null when no commission has the ID. The board keeps ownership, so the pointer lasts
    // only until the board is reset.
    static Commission::ICommission* Find(const std::string& id) {
        for (const auto& c : Board().Commissions())
            if (c->Master().ID().View() == id) return c.get();
        return nullptr;
    }
    // Keeps the order of the list, so a test can compare sequences as well as contents. Entries
    // must not be null.
    static std::vector<std::string> Ids(const std::vector<Commission::ICommission*>& list) {
        std::vector<std::string> ids;
        for (auto* c : list) ids.push_back(c->Master().ID().Str());
        return ids;
    }
    // Counts messages that contain the part, not occurrences: a message holding it twice adds one.
    int Lines(const std::string& part) const {
        return static_cast<int>(std::count_if(sink.Messages().begin(), sink.Messages().end(),
                                              [&](const auto& m) { return m.text.find(part) != std::string::npos; }));
    }
};

}  // namespace Zelt::App::Progress::Testing
