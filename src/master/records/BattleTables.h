#pragma once
// The battle tables declared so far.

#include "master/records/DifficultyInfo.h"

#define ZELT_MST_BATTLE_TABLES(X) \
    X(DifficultyInfo)
