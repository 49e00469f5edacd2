/*
 * Pins down how the enemy group of a battle fills its four slots, tells living enemies from fallen
 * ones, keeps its kill list and runs tasks over its members. The fixture installs empty master
 * tables, builds a battle context and works on that context's own group, which Put fills with
 * hand-made enemies. Tests then set health or slots directly, without a hit, and read the group
 * back. The task tests step the app frame by frame, at 60 frames to the second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/tokens/EnemyGroup.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::Testing {
namespace {

using TokenOperator::Enemy;
using TokenOperator::EnemyGroup;
using TokenOperator::EnemyPtr;

class EnemyGroupTest : public BattleTest {
protected:
    EnemyGroupTest() {
        Mst::MstMemoryManager::Instance().SetDatabase(
            std::make_shared<const Mst::MemoryDatabase>(Mst::Testing::EmptyTableSlots()));
        MakeContext();
    }
    ~EnemyGroupTest() override { LeaveBattle(); }

    EnemyGroup& Group() { return context->FieldEnemies(); }

    // The record ID follows the slot, so two enemies put into slot 2 are both "e2" yet stay
    // different objects. A second Put into a filled slot replaces the occupant, and the returned
    // pointer keeps the old one alive for the test.
    EnemyPtr Put(int slot, int hp = 10) {
        auto enemy = std::make_shared<Enemy>(10, hp, 0, context.get(), slot, MakeEnemyRecord("e" + std::to_string(slot)),
                                             0, true, nullptr);
        Group().Set(slot, enemy);
        return enemy;
    }

    static std::vector<int> Slots(const std::vector<EnemyPtr>& enemies) {
        std::vector<int> slots;
        for (const auto& e : enemies) slots.push_back(e->SpawnIndex());
        return slots;
    }
    std::vector<int> AliveSlots() {
        std::vector<int> slots;
        for (const auto& e : Group().AliveEnemies()) slots.push_back(e->SpawnIndex());
        return slots;
    }
};

TEST_F(EnemyGroupTest, AFreshGroupHasFourEmptySlotsAndNobodyAlive) {
    EXPECT_EQ(Group().Count(), 4);
    EXPECT_EQ(Group().AliveEnemyCount(), 0);
    EXPECT_TRUE(AliveSlots().empty());
    // With nobody alive the range is (0, 0), the same answer as when just slot 0 is alive, so a
    // caller has to check the alive count to tell the two apart.
    EXPECT_EQ(Group().GetAliveEnemyMinMaxSpawnIndex(), std::make_pair(0, 0));
    EnemyPtr picked;
    EXPECT_FALSE(Group().TryGetRandomAliveEnemy(picked));
    EXPECT_EQ(picked, nullptr);
    EXPECT_EQ(Group().TotalKillCount(), 0);
    EXPECT_FALSE(Group().AnyKillEnemy);
    // Starts at 7 so that the -1 below proves a failed lookup writes the index instead of leaving
    // it untouched.
    int index = 7;
    EXPECT_FALSE(Group().FindIndex("nobody", index));
    EXPECT_EQ(index, -1);
}

TEST_F(EnemyGroupTest, ADefeatedEnemyThatStaysInItsSlotIsNotAlive) {
    auto one = Put(1);
    auto three = Put(3);
    // Dropping health to zero makes the enemy dead without clearing its slot, and listing it as a
    // kill does not clear the slot either.
    three->Health().ForceSetHealth(0, &TokenOperator::EmptyToken::Instance());
    Group().AddKillEnemy(three);

    EXPECT_EQ(AliveSlots(), std::vector<int>{1});
    EXPECT_EQ(Group().AliveEnemyCount(), 1);
    EXPECT_EQ(Group().GetAliveEnemyMinMaxSpawnIndex(), std::make_pair(1, 1));
    // Empty slots 0 and 2 are left out, while the fallen enemy in slot 3 still counts here and can
    // still be found by its Guid.
    EXPECT_EQ(Group().AllEnemies(), (std::vector<EnemyPtr>{one, three}));
    int index = -1;
    EXPECT_TRUE(Group().FindIndex(three->Guid(), index));
    EXPECT_EQ(index, 3);
}

TEST_F(EnemyGroupTest, TheAliveRangeIsReadAsItIsWalked) {
    auto zero = Put(0);
    auto two = Put(2);
    std::vector<int> walked;
    for (const auto& e : Group().AliveEnemies()) {
        walked.push_back(e->SpawnIndex());
        // Slot 2 falls while the loop stands on slot 0. A range that collected its members up
        // front would still deliver {0, 2}.
        if (e == zero) two->Health().ForceSetHealth(0, &TokenOperator::EmptyToken::Instance());
    }
    EXPECT_EQ(walked, std::vector<int>{0});
    EXPECT_EQ(Group().GetAliveEnemyMinMaxSpawnIndex(), std::make_pair(0, 0));
    Put(3);
    // The living slots are 0 and 3, and the range spans the gap: it gives the outermost slots, not
    // a run of living ones.
    EXPECT_EQ(Group().GetAliveEnemyMinMaxSpawnIndex(), std::make_pair(0, 3));
}

TEST_F(EnemyGroupTest, TheKillCountIsAtLeastOneOnceAnyKillIsRecorded) {
    struct Case {
        int killed;
        bool forced;
        int total;
    } cases[] = {{0, false, 0}, {0, true, 1}, {1, false, 1}, {1, true, 1}, {3, false, 3}, {3, true, 3}};
    // The total is the length of the kill list, raised to one when a kill was forced: no kills
    // plus a forced one give 1, three plus a forced one stay 3.
    for (const auto& c : cases) {
        EnemyGroup group(4);
        // Put fills the context's group, while the local group receives nothing but kills. Its
        // total therefore does not depend on what its slots hold.
        for (int i = 0; i < c.killed; ++i) group.AddKillEnemy(Put(i));
        if (c.forced) group.ForceKillEnemy();
        EXPECT_EQ(group.TotalKillCount(), c.total) << c.killed << " killed, forced " << c.forced;
        EXPECT_EQ(group.AnyKillEnemy, c.killed > 0 || c.forced);
    }
}

// The win may list a dead enemy before its own defeat step does: it is listed, and reported, once.
TEST_F(EnemyGroupTest, ADeadEnemyIsListedOnceWhoeverListsItFirst) {
    auto alive = Put(0);
    auto dead = Put(2);
    dead->Health().ForceSetHealth(0, &TokenOperator::EmptyToken::Instance());
    int added = 0;
    auto sub = Group().KillEnemies().ObserveAdd().Subscribe([&](const auto&) { ++added; });
    // The sweep passes over the living enemy in slot 0 and lists the dead one. The two calls after
    // it find that enemy already listed, so the add notice stays at one.
    Group().AddDeadEnemiesToKills();
    EXPECT_TRUE(Group().AnyKillEnemy);
    Group().AddKillEnemy(dead);
    Group().AddDeadEnemiesToKills();
    ASSERT_EQ(Group().KillEnemies().Count(), 1);
    EXPECT_EQ(Group().KillEnemies()[0], dead);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(Group().TotalKillCount(), 1);
}

TEST_F(EnemyGroupTest, AForcedKillSetsOnlyTheFlag) {
    int added = 0;
    auto sub = Group().KillEnemies().ObserveAdd().Subscribe([&](const auto&) { ++added; });
    Group().ForceKillEnemy();
    EXPECT_TRUE(Group().AnyKillEnemy);
    EXPECT_EQ(Group().KillEnemies().Count(), 0);
    EXPECT_EQ(added, 0);
    // The list is empty, so this 1 comes from the flag alone.
    EXPECT_EQ(Group().TotalKillCount(), 1);
}

TEST_F(EnemyGroupTest, RemovingAnEnemyWhoseSlotWasTakenOverChangesNothing) {
    auto first = Put(2);
    auto second = Put(2);
    int replaced = 0;
    auto sub = Group().ObserveReplace().Subscribe([&](const auto&) { ++replaced; });
    // Both enemies name slot 2, but the slot now holds the second. Removal compares the occupant
    // with the given enemy, so a late removal of the first cannot throw out its successor, and no
    // replace notice is sent.
    Group().Remove(*first);
    EXPECT_EQ(Group()[2], second);
    EXPECT_EQ(replaced, 0);
    Group().Remove(*second);
    EXPECT_EQ(Group()[2], nullptr);
    EXPECT_EQ(replaced, 1);
    // Valid slots are 0 to 3, so 4 is the first one refused.
    EXPECT_THROW(Group().Set(4, first), Engine::ArgumentOutOfRangeError);
}

TEST_F(EnemyGroupTest, TheAllEnemiesTaskStartsEveryOneInSlotOrderAndEndsWithTheLongest) {
    auto a = Put(0);
    auto b = Put(1);
    auto c = Put(3);
    std::vector<std::pair<int, int>> started;  // (slot, frame)
    // Slot 0 takes 1 s, slot 1 takes 2 s, slot 3 takes 3 s.
    auto work = [&](Enemy& enemy, const std::vector<float>* seconds, int tag) -> Engine::Task<> {
        // Slot and tag share one number: slot 1 with tag 7 gives 1 * 10 + 7 = 17.
        started.emplace_back(enemy.SpawnIndex() * 10 + tag, Engine::Time::FrameCount());
        auto wait = Engine::Delay((*seconds)[static_cast<std::size_t>(enemy.SpawnIndex())]);
        co_await wait;
    };
    const std::vector<float> seconds{1.0f, 2.0f, 0.0f, 3.0f};
    const int start = Engine::Time::FrameCount();
    // The arguments after the work are passed on to each call behind the enemy. The work captures
    // by reference and reads the seconds through a pointer, so both locals must live until the
    // task is done.
    auto all = Group().AllAliveEnemyTask(work, &seconds, 7);
    // All three have started by the time the call returns, in the same frame and in slot order;
    // empty slot 2 is skipped.
    EXPECT_EQ(started, (std::vector<std::pair<int, int>>{{7, start}, {17, start}, {37, start}}));
    int frames = 0;
    while (!all.IsDone() && frames < 400) {
        app.StepFrames(1);
        ++frames;
    }
    // The waits overlap, so the longest one decides: 3 s * 60 = 180 frames. One after the other
    // they would take 6 s, or 360. The limit of 400 ends the loop if the task hangs.
    EXPECT_EQ(frames, 180);
}

TEST_F(EnemyGroupTest, TheAllEnemiesTaskSkipsAnEnemyFellDuringAnEarlierStartAndFailsWithAnyTask) {
    auto a = Put(0);
    auto b = Put(1);
    auto c = Put(2);
    std::vector<int> called;
    auto work = [&](Enemy& enemy) -> Engine::Task<> {
        called.push_back(enemy.SpawnIndex());
        // The first work runs up to its wait before the next enemy is looked at, so slot 1 is
        // already dead when its turn comes.
        if (enemy.SpawnIndex() == 0) b->Health().ForceSetHealth(0, &TokenOperator::EmptyToken::Instance());
        auto wait = Engine::Delay(0.5f);
        co_await wait;
        if (enemy.SpawnIndex() == 2) throw Engine::InvalidOperationError("the third one fails");
    };
    auto all = Group().AllAliveEnemyTask(work);
    EXPECT_EQ(called, (std::vector<int>{0, 2}));
    // The waits take 0.5 s, or 30 frames, so 40 frames carry the third work past its throw. The
    // failure is kept in the combined task and comes out again from Result.
    app.StepFrames(40);
    ASSERT_TRUE(all.IsDone());
    EXPECT_EQ(all.Status(), Engine::TaskStatus::Faulted);
    EXPECT_THROW(all.Result(), Engine::InvalidOperationError);
}

TEST_F(EnemyGroupTest, TheAllEnemiesTaskWithNobodyAliveCallsNothing) {
    int calls = 0;
    auto work = [&](Enemy&) -> Engine::Task<> {
        ++calls;
        co_return;
    };
    auto all = Group().AllAliveEnemyTask(work);
    EXPECT_TRUE(all.IsDone());
    EXPECT_EQ(calls, 0);
}

TEST_F(EnemyGroupTest, TheRandomTaskSkipsWhenTheFilterRejectsEveryone) {
    Put(0);
    Put(2);
    int calls = 0;
    auto work = [&](Enemy&) -> Engine::Task<> {
        ++calls;
        co_return;
    };
    auto none = Group().RandomAliveEnemyTask(work, [](const Enemy&) { return false; });
    EXPECT_TRUE(none.IsDone());
    EXPECT_EQ(calls, 0);
    // The filter leaves slot 2 as the sole candidate, so the random pick is certain. The 2 behind
    // the filter is passed on to the work as its expected slot.
    auto onlyTwo = Group().RandomAliveEnemyTask(
        [&](Enemy& enemy, int expected) -> Engine::Task<> {
            EXPECT_EQ(enemy.SpawnIndex(), expected);
            ++calls;
            co_return;
        },
        [](const Enemy& e) { return e.SpawnIndex() == 2; }, 2);
    EXPECT_TRUE(onlyTwo.IsDone());
    EXPECT_EQ(calls, 1);
}

TEST_F(EnemyGroupTest, RandomPicksComeFromTheBattlesGenerator) {
    Put(0);
    Put(1);
    Put(3);
    auto draw = [&](Engine::IGameRandom& generator) {
        // A fresh group with its own generator, holding the same three enemies, so two runs can
        // differ in nothing but the generator.
        EnemyGroup group(4, &generator);
        for (int slot : {0, 1, 3}) group.Set(slot, Group()[slot]);
        std::vector<int> picks;
        for (int i = 0; i < 40; ++i) {
            EnemyPtr enemy;
            EXPECT_TRUE(group.TryGetRandomAliveEnemy(enemy));
            picks.push_back(enemy->SpawnIndex());
        }
        return picks;
    };
    Engine::XorShiftRandom first(5);
    Engine::XorShiftRandom second(5);
    const auto picks = draw(first);
    EXPECT_EQ(picks, draw(second));
    // The seed is fixed, so whether 40 draws reach all three slots does not vary from run to run.
    for (int slot : {0, 1, 3}) EXPECT_NE(std::find(picks.begin(), picks.end(), slot), picks.end()) << slot;
    EXPECT_EQ(std::find(picks.begin(), picks.end(), 2), picks.end());
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
