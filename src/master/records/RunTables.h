/*
 * Gathers the table headers and one macro that applies X to each table name; a name added to the
 * list needs its header included here.
 */
#pragma once
// The run and presentation tables declared so far.

#include "master/records/Glossary.h"
#include "master/records/Map.h"
#include "master/records/Rest.h"
#include "master/records/Setting.h"
#include "master/records/Tutorial.h"
#include "master/records/TutorialPage.h"

#define ZELT_MST_RUN_TABLES(X) \
    X(Glossary)                \
    X(Map)                     \
    X(Rest)                    \
    X(Setting)                 \
    X(Tutorial)                \
    X(TutorialPage)
