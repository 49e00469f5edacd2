#pragma once
// Starting decks: one row per card, grouped by deck ID.

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_Deck(F) \
    F(MstString, ID)            \
    F(MstString, DeckID)        \
    F(MstString, CardID)

class Deck {
    ZELT_MST_RECORD(Deck, ZELT_MST_FIELDS_Deck)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class DeckTable final : public MasterTable<DeckTable, Class::Deck> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, DeckID)
};

}  // namespace Zelt::App::Mst::Tables
