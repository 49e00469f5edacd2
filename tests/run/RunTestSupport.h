/*
 * Builds master rows in memory and gives them to the run's rules through the MstMemoryManager
 * singleton. A test makes rows with the builder functions, stores them table by table in the
 * fixture's slots with Put, then calls Publish, which builds a database from the slots and
 * installs it. TearDown takes that database out again, so the next test starts without these rows.
 */
#pragma once
// A small master database for the run's rules and a run of its own (records and streams).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "master/records/Battle.h"
#include "master/records/Card.h"
#include "master/records/Charm.h"
#include "master/records/CharmAbility.h"
#include "master/records/MissionLevel.h"
#include "master/records/MissionNode.h"
#include "master/records/MissionNodeLimit.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"
#include "master/records/Reward.h"
#include "master/records/Shop.h"
#include "master/records/ShopChara.h"
#include "master/records/ShopProduct.h"
#include "master/records/ShopRack.h"
#include "master/records/SpecialCard.h"
#include "master/records/Treasure.h"
#include "run/reward/RunContext.h"
#include "save/store/UserData.h"

namespace Zelt::App::Run::Testing {

using namespace Mst::Class;
using NodeType = MissionNode::NodeType;

// The slot's former table is replaced, not added to, so all rows of a table go in one call. The
// name must be a known table, since the looked-up slot is dereferenced unchecked. TFields is
// deduced from a std::vector but not from a bare braced list.
template <class TTable, class TFields>
void Put(Mst::MemoryDatabase::Slots& slots, const char* name, std::vector<TFields> rows) {
    // IDs compare as text, so "r10" comes before "r2"; rows with equal IDs keep the order in which
    // they were passed.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& l, const auto& r) { return l.ID.Str() < r.ID.Str(); });
    slots[*Mst::TableSlot(name)] = Mst::Testing::MakeTable<TTable>(std::move(rows));
}

// One number fills both Index and Level, so a test that needs them to differ must change the
// returned fields.
inline MissionLevel::Fields Level(std::string id, int index, std::string group, std::string mission = "m1") {
    MissionLevel::Fields f{};
    f.ID = id;
    f.MissionID = mission;
    f.Index = index;
    f.Level = index;
    f.GroupID = group;
    return f;
}

inline MissionNode::Fields Node(std::string id, std::string group, NodeType type, int weight = 1,
                                std::string stage = "") {
    MissionNode::Fields f{};
    f.ID = id;
    f.GroupID = group;
    f.Weight = weight;
    f.Type = type;
    f.StageID = stage;
    return f;
}

// The group goes into RewardID, which rows of one group share, while id stays the row's own key.
inline Reward::Fields RewardRow(std::string id, std::string group, Reward::RewardType type, std::string master,
                                int weight = 1, int count = 1) {
    Reward::Fields f{};
    f.ID = id;
    f.RewardID = group;
    f.Weight = weight;
    f.Type = type;
    f.MasterID = master;
    f.Count = count;
    return f;
}

inline Card::Fields CardRow(std::string id, std::string style = "", int price = 100) {
    Card::Fields f{};
    f.ID = id;
    f.StyleID = style;
    f.Price = price;
    // Set explicitly, because value-initialisation would leave whichever enumerator has the value
    // zero.
    f.UnlockCondition = Card::CardUnlockCondition::Invalid;
    return f;
}

inline Charm::Fields CharmRow(std::string id, std::string abilities = "", std::string style = "", int price = 100) {
    Charm::Fields f{};
    f.ID = id;
    f.AbilityID = abilities;
    f.StyleID = style;
    f.Price = price;
    f.UnlockCondition = Charm::CharmUnlockCondition::Invalid;
    return f;
}

inline CharmAbility::Fields AbilityRow(std::string id, CharmAbility::AbilityType type, std::string value,
                                       CharmAbility::AbilityTiming timing = CharmAbility::AbilityTiming::Passive,
                                       std::string targetValue = "") {
    CharmAbility::Fields f{};
    f.ID = id;
    f.Type = type;
    f.TypeValue = value;
    f.Timing = timing;
    f.TargetValue = targetValue;
    return f;
}

// A fresh run (style "s1", character "hero") over the slots a test fills, with the log captured.
class RunRulesTest : public testing::Test {
protected:
    void SetUp() override {
        Save::UserData::ResetInstance();
        // The log is given the address of a fixture member, so TearDown must remove it before the
        // fixture is destroyed.
        Engine::Log::AddSink(&sink);
        map.SetStyleID("s1");
        map.SetPlayableCharacterID("hero");
    }
    void TearDown() override {
        Engine::Log::RemoveSink(&sink);
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
        Save::UserData::ResetInstance();
    }
    // SetUp does not publish, so a test calls this itself once its slots are filled.
    void Publish() {
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(slots));
    }
    // The returned pointer is the same object that was offered to the map.
    std::shared_ptr<Save::Parameter::CharmData> Equip(const std::string& charmID,
                                                      std::vector<std::string> sub = {}) {
        auto charm = std::make_shared<Save::Parameter::CharmData>(
            charmID, std::make_shared<std::vector<std::string>>(std::move(sub)));
        map.TryAddCharm(charm);
        return charm;
    }
    // Level must match exactly and the text by substring; an empty part counts each message of
    // that level.
    int Count(Engine::LogLevel level, const std::string& part) const {
        return static_cast<int>(std::count_if(sink.Messages().begin(), sink.Messages().end(), [&](const auto& m) {
            return m.level == level && m.text.find(part) != std::string::npos;
        }));
    }

    Mst::MemoryDatabase::Slots slots = Mst::Testing::EmptyTableSlots();
    Save::Parameter::MapParameter map;
    Save::Parameter::DeckParameter deck;
    Engine::RandomStreams streams{42};
    // Members are constructed in declaration order, so map, deck and streams must stay above run.
    RunContext run{map, deck, streams};
    Engine::CaptureSink sink;
};

}  // namespace Zelt::App::Run::Testing
