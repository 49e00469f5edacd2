#pragma once
// The record classes declared so far. A new table is added by writing its header (fields and keys)
// and listing it here; the catalogue, the database accessors and the tools pick it up.

#include "master/records/DifficultyInfo.h"
#include "master/records/Glossary.h"
#include "master/records/Map.h"
#include "master/records/Rest.h"
#include "master/records/Setting.h"
#include "master/records/Tutorial.h"
#include "master/records/TutorialPage.h"

#define ZELT_MST_DECLARED_TABLES(X) \
    X(DifficultyInfo)               \
    X(Glossary)                     \
    X(Map)                          \
    X(Rest)                         \
    X(Setting)                      \
    X(Tutorial)                     \
    X(TutorialPage)
