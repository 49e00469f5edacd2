#pragma once
// The record classes declared so far. A new table is added by writing its header (fields and keys)
// and listing it in RunTables.h or BattleTables.h; the catalogue, the database accessors and the
// tools pick it up.

#include "master/records/BattleTables.h"
#include "master/records/RunTables.h"

#define ZELT_MST_DECLARED_TABLES(X) \
    ZELT_MST_RUN_TABLES(X)          \
    ZELT_MST_BATTLE_TABLES(X)
