#pragma once
// Story episodes: the scenario, its character and the moment it becomes due.

#include <cstdint>
#include <memory>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"
#include "master/records/Glossary.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_ENUM_Story_TimingType \
    (Invalid, -1)(Opening)(DungeonStart)(MissionLevelBefore)(MissionLevelAfter)(StoryAfterEnding)

class Story {
public:
    ZELT_MST_NESTED_ENUM(TimingType, ZELT_MST_ENUM_Story_TimingType);

#define ZELT_MST_FIELDS_Story(F) \
    F(MstString, ID)             \
    F(MstString, Address)        \
    F(bool, IsDLC)               \
    F(MstString, Character)      \
    F(TimingType, Timing)        \
    F(MstString, TimingValue)    \
    F(std::int32_t, Order)       \
    F(MstString, Thumbnail)

    ZELT_MST_RECORD(Story, ZELT_MST_FIELDS_Story)

    // The title: glossary Name of ID in the current language; empty when there is no entry.
    MstString Name() const;
    bool TryFindGlossary(std::shared_ptr<const Glossary>& glossary) const;
};

ZELT_ENUM_NAMES(Story::TimingType, ZELT_MST_ENUM_Story_TimingType);
ZELT_MST_ENUM_TYPE_NAME(Story::TimingType, "Story.TimingType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class StoryTable final : public MasterTable<StoryTable, Class::Story> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(Unique, Character, Timing, TimingValue)
};

}  // namespace Zelt::App::Mst::Tables
