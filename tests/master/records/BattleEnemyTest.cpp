/*
 * Pins the battle rules that enemy, battle and action records work out themselves, using records
 * built straight from a Fields struct with no database loaded. Levels go in through
 * EnemyLevelProbe, and the health and attack getters are read back afterwards. Ranks and action
 * types are tried beyond both ends of their range, to show that unknown numbers fall into no
 * category. Comma lists are split into entries that the record keeps and hands out by reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst::Test {

using namespace Class;

// The test's stand-in for the battle spawn.
struct EnemyLevelProbe {
    // The level is set through a const reference, so whoever holds the same Enemy record sees the
    // new health and attack.
    static void SetLevel(const Enemy& enemy, std::int32_t level) { EnemyLevelAccess::SetLevel(enemy, level); }
};

namespace {

using Strings = std::vector<std::string>;

Enemy MakeEnemy(int baseHP, int lvUpHP, int baseAttack, int lvUpAttack) {
    Enemy::Fields f{};
    f.ID = "e";
    f.BaseHP = baseHP;
    f.LvUpHP = lvUpHP;
    f.BaseAttackPower = baseAttack;
    f.LvUpAttackPower = lvUpAttack;
    return Enemy(f);
}

TEST(BattleEnemies, LevelSetsHealthAndAttackOnTheSharedRecord) {
    Enemy enemy = MakeEnemy(40, 5, 6, 2);
    EXPECT_EQ(enemy.Level(), -1);
    EXPECT_EQ(enemy.HP(), 0);
    EXPECT_EQ(enemy.AttackPower(), 0);
    // Setting -1 again leaves health at 0, where the level formula would have given 40 + 5 * (-1 -
    // 1) = 30.
    EnemyLevelProbe::SetLevel(enemy, -1);
    EXPECT_EQ(enemy.HP(), 0);

    // Expected values are base + step * (level - 1): level 3 gives 40 + 5 * 2 = 50 and 6 + 2 * 2 =
    // 10. Level 3 comes twice because a new level replaces the old one and does not add to it.
    struct Case {
        int level, hp, attack;
    } cases[] = {{1, 40, 6}, {3, 50, 10}, {0, 35, 4}, {5, 60, 14}, {3, 50, 10}, {-2, 25, 0}};
    for (const auto& c : cases) {
        EnemyLevelProbe::SetLevel(enemy, c.level);
        EXPECT_EQ(enemy.Level(), c.level);
        EXPECT_EQ(enemy.HP(), c.hp) << c.level;
        EXPECT_EQ(enemy.AttackPower(), c.attack) << c.level;
    }
}

TEST(BattleEnemies, LevelArithmeticWrapsAroundLikeThirtyTwoBitIntegers) {
    Enemy enemy = MakeEnemy(2147483647, 1, -2147483647 - 1, -1);
    EnemyLevelProbe::SetLevel(enemy, 2);
    EXPECT_EQ(enemy.HP(), -2147483647 - 1);
    EXPECT_EQ(enemy.AttackPower(), 2147483647);
    Enemy big = MakeEnemy(0, 65536, 0, 3);
    // Level minus 1 wraps to 2147483647. Times 65536, the low 32 bits read -65536; times 3, they
    // read 2147483645.
    EnemyLevelProbe::SetLevel(big, -2147483647 - 1);
    EXPECT_EQ(big.HP(), -65536);
    EXPECT_EQ(big.AttackPower(), 2147483645);
}

TEST(BattleEnemies, RankAndBattleFlags) {
    Enemy::Fields f{};
    EXPECT_FALSE(Enemy(f).IsBossEnemy());
    f.Rank = Enemy::EnemyRank::Boss;
    EXPECT_TRUE(Enemy(f).IsBossEnemy());

    struct Case {
        int rank;
        bool normal, elite, boss;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
                 {3, false, false, true},  {4, false, false, false}, {-1, false, false, false}};
    for (const auto& c : cases) {
        Battle::Fields bf{};
        bf.Rank = c.rank;
        Battle battle(bf);
        EXPECT_EQ(battle.IsNormalBattle(), c.normal) << c.rank;
        EXPECT_EQ(battle.IsEliteBattle(), c.elite) << c.rank;
        EXPECT_EQ(battle.IsBossBattle(), c.boss) << c.rank;
    }
}

TEST(BattleEnemies, PlayerDamageActionsAreExactlyTheAttackingTypes) {
    for (int value = -2; value <= 16; ++value) {
        EnemyAction::Fields f{};
        f.Type = static_cast<EnemyAction::ActionType>(value);
        // The loop runs below 0 and past 14, so a check that is too wide fails here as well.
        bool expected = (value >= 2 && value <= 5) || value == 14;
        EXPECT_EQ(EnemyAction(f).IsPlayerDamageAction(), expected) << value;
    }
}

TEST(BattleEnemies, ActionListsKeepDuplicatesAndSpacesAndAreCached) {
    EnemyAction::Fields f{};
    f.AddCardID = "thorn,thorn";
    f.SummonEnemyID = "a,,b,";
    f.SummonPosition = "0, 2";
    EnemyAction action(f);
    // Empty entries are dropped, but repeats and blanks stay: "a,,b," gives two entries, while "0,
    // 2" keeps the blank in " 2".
    EXPECT_EQ(action.GetAddCardIDs(), (Strings{"thorn", "thorn"}));
    EXPECT_EQ(action.GetSummonEnemyIDs(), (Strings{"a", "b"}));
    EXPECT_EQ(action.GetSummonPositions(), (Strings{"0", " 2"}));
    EXPECT_EQ(&action.GetSummonEnemyIDs(), &action.GetSummonEnemyIDs());
    EXPECT_TRUE(EnemyAction(EnemyAction::Fields{}).GetSummonEnemyIDs().empty());

    EnemyActionPattern::Fields pf{};
    pf.ActionID = "hit, guard";
    EnemyActionPattern step(pf);
    EXPECT_EQ(step.GetActionIDs(), (Strings{"hit", " guard"}));
    EXPECT_EQ(&step.GetActionIDs(), &step.GetActionIDs());
    // A missing key reads as the member of value 0, not as Invalid.
    EXPECT_EQ(step.FormulaVariable2(), EnemyActionPattern::FormulaVariableType::ActionCount);
}

}  // namespace
}  // namespace Zelt::App::Mst::Test
