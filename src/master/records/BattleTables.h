/*
 * Gathers the headers of the battle records and names their tables in one macro list. Code that
 * needs the same thing for each battle table expands that list with its own X instead of repeating
 * the names.
 */
#pragma once
// The battle tables declared so far.

#include "master/records/Battle.h"
#include "master/records/Buff.h"
#include "master/records/Card.h"
#include "master/records/CardAbility.h"
#include "master/records/CardLevel.h"
#include "master/records/Character.h"
#include "master/records/Charm.h"
#include "master/records/CharmAbility.h"
#include "master/records/CharmAbilityPack.h"
#include "master/records/CharmAbilityTypeReaction.h"
#include "master/records/CharmInitialize.h"
#include "master/records/Deck.h"
#include "master/records/DifficultyInfo.h"
#include "master/records/Effect.h"
#include "master/records/Enemy.h"
#include "master/records/EnemyAction.h"
#include "master/records/EnemyActionPattern.h"
#include "master/records/EnemyGroup.h"
#include "master/records/EnemySpawn.h"
#include "master/records/Reaction.h"
#include "master/records/SpecialCard.h"
#include "master/records/SpecialCardGroup.h"
#include "master/records/Style.h"
#include "master/records/StyleAbility.h"
#include "master/records/StyleLevel.h"

// X receives each name as a bare token, so it can be turned into a string or pasted into a class
// name, as Battle into BattleTable. Nothing separates the entries, so X has to supply its own
// commas or semicolons. The names keep the order of ZELT_MST_ALL_TABLES; a name outside that list
// has no slot, and TableCatalog::Add would throw for it.
#define ZELT_MST_BATTLE_TABLES(X)  \
    X(Battle)                      \
    X(Buff)                        \
    X(Card)                        \
    X(CardAbility)                 \
    X(CardLevel)                   \
    X(Character)                   \
    X(Charm)                       \
    X(CharmAbility)                \
    X(CharmAbilityPack)            \
    X(CharmAbilityTypeReaction)    \
    X(CharmInitialize)             \
    X(Deck)                        \
    X(DifficultyInfo)              \
    X(Effect)                      \
    X(Enemy)                       \
    X(EnemyAction)                 \
    X(EnemyActionPattern)          \
    X(EnemyGroup)                  \
    X(EnemySpawn)                  \
    X(Reaction)                    \
    X(SpecialCard)                 \
    X(SpecialCardGroup)            \
    X(Style)                       \
    X(StyleAbility)                \
    X(StyleLevel)
