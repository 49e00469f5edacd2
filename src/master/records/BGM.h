#pragma once
// Music tracks offered by the background-music setting, with their recommended places.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_BGM(F) \
    F(MstString, ID)           \
    F(MstString, BgmID)        \
    F(MstString, SampleBgmID)  \
    F(std::int32_t, Order)     \
    F(bool, IsRecommendTitle)  \
    F(bool, IsRecommendHome)   \
    F(bool, IsRecommendBattle) \
    F(bool, IsRecommendBossBattle)

class BGM {
    ZELT_MST_RECORD(BGM, ZELT_MST_FIELDS_BGM)
public:
    // Glossary texts of ID in the current language; empty when there is no entry.
    MstString Name() const;
    MstString Text() const;
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class BGMTable final : public MasterTable<BGMTable, Class::BGM> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
