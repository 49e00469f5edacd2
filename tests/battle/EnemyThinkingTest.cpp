/*
 * Checks how an enemy's next actions are picked from pattern rows and queued as orders. A test
 * fills the fixture's tables, installs them, adds enemies and then asks the thinking object to
 * register an action or merely look at one. Results are read back from the slots of the sequence,
 * the enemy's latest orders, its execute count and the event stream, which have to agree. Tables
 * are filled before Install and enemies are added after it; keep that order in new tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyActionTestSupport.h"

namespace Zelt::App::Battle::Testing {
namespace {

using TokenActionOrder::EnemyActionOrder;
using TokenActionOrder::EnemyActionOrderPtr;

// Supplies three actions of different types that pattern rows can name. A test may assign a new
// list before Install, as the buff test does.
class EnemyThinkingTest : public EnemyActionTest {
protected:
    EnemyThinkingTest() {
        actions = {Action("hit", ActionType::Attack), Action("guard", ActionType::None),
                   Action("rest", ActionType::Charge)};
    }
    // Returns bare pointers so that a slot can be compared by object identity with the orders an
    // enemy or an event holds. They own nothing and are good only while some holder keeps the
    // orders alive.
    std::vector<const TokenActionOrder::IActionOrder*> SlotOrders(int slot) const {
        std::vector<const TokenActionOrder::IActionOrder*> orders;
        for (const auto& order : sequence->Slot(slot)) orders.push_back(order.get());
        return orders;
    }
};

TEST_F(EnemyThinkingTest, APatternOfThreeActionsGoesToSlotOneInOrderWithOneAnnouncement) {
    patterns = {Row("p_1", "pat", "hit,guard,rest", 1, Always())};
    Install();
    auto enemy = AddEnemy(0, "pat", 4);
    std::vector<std::vector<EnemyActionOrderPtr>> events;
    auto watch = thinking->OnNextEventAsObservable().Subscribe([&](const auto& orders) { events.push_back(orders); });

    ASSERT_TRUE(thinking->RegisterEnemyAction(enemy, false));
    ASSERT_EQ(events.size(), 1u);
    const auto& orders = events[0];
    ASSERT_EQ(orders.size(), 3u);
    const std::vector<std::string> types = {"Zelt.App.Battle.TokenActionOrder.EnemyAttackActionOrder",
                                            "Zelt.App.Battle.TokenActionOrder.EnemyNoneActionOrder",
                                            "Zelt.App.Battle.TokenActionOrder.EnemyChargeActionOrder"};
    for (std::size_t i = 0; i < orders.size(); ++i) {
        EXPECT_EQ(orders[i]->ToString(), types[i]);
        // The first order of a pattern is the plain one and its followers are marked multi-action:
        // false, true, true for the three actions here.
        EXPECT_EQ(orders[i]->IsMultiAction(), i > 0);
        EXPECT_EQ(orders[i]->ExecuteIndex(), 1);
        EXPECT_EQ(orders[i]->EnemyActionPattern()->ID().Str(), "p_1");
    }
    EXPECT_EQ(SlotOrders(1), (std::vector<const TokenActionOrder::IActionOrder*>{orders[0].get(), orders[1].get(),
                                                                                   orders[2].get()}));
    EXPECT_EQ(enemy->LatestNextActionOrders, orders);
    // Three orders from one pattern raise the count by one, not by three.
    EXPECT_EQ(enemy->ExecuteActionCount(), 1);
    EXPECT_TRUE(sink.Contains("<color=red>エネミー行動：実行アクション数加算 0 -> 1</color>"));
}

TEST_F(EnemyThinkingTest, OrdersNamingABuffGetTheSameRecordAndPreviewWhetherOrNotItsLookUpIsLogged) {
    auto buffAction = [](std::string id, ActionType type, std::string buffID) {
        auto f = Action(std::move(id), type);
        f.BuffID = std::move(buffID);
        return f;
    };
    actions = {buffAction("boost", ActionType::BuffDebuff, "atk_up"), buffAction("void", ActionType::BuffDebuff, "nope"),
               buffAction("take", ActionType::Steal, "atk_up")};
    buffs = {BuffRow("atk_up", BuffType::AttackUp, "3")};
    patterns = {Row("p_1", "pat", "boost,void,take", 1, Always())};
    Install();
    const auto countLines = [this](const std::string& text) {
        int n = 0;
        for (const auto& line : sink.Lines()) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    };
    // The minimum log level is shared beyond this test. The destructor puts it back on every way
    // out, including the early return of a failed ASSERT.
    struct LevelRestore {
        Engine::LogLevel level = Engine::Log::MinLevel();
        ~LevelRestore() { Engine::Log::SetMinLevel(level); }
    } restore;
    struct Case {
        Engine::LogLevel level;
        int enemies;
        int foundLines;  // two orders of each enemy name the found buff
    };
    // The thinking keeps what it found across the cases: the last one finds the record kept while lines
    // were off, and each order must still write its line.
    int slot = 0;
    // Two enemies with two orders each on atk_up give 4 lines; at Error the found lines are
    // dropped, giving 0; one enemy at Info gives 2 again.
    for (const Case c : {Case{Engine::LogLevel::Info, 2, 4}, Case{Engine::LogLevel::Error, 1, 0},
                         Case{Engine::LogLevel::Info, 1, 2}}) {
        Engine::Log::SetMinLevel(c.level);
        sink.Clear();
        for (int i = 0; i < c.enemies; ++i) {
            auto enemy = AddEnemy(slot++, "pat");
            ASSERT_TRUE(thinking->RegisterEnemyAction(enemy, false));
            const auto& orders = enemy->LatestNextActionOrders;
            ASSERT_EQ(orders.size(), 3u);
            const auto* boost = dynamic_cast<const TokenActionOrder::EnemyBuffActionOrder*>(orders[0].get());
            const auto* missing = dynamic_cast<const TokenActionOrder::EnemyBuffActionOrder*>(orders[1].get());
            ASSERT_TRUE(boost && missing);
            ASSERT_TRUE(boost->MstBuff());
            EXPECT_EQ(boost->MstBuff()->ID().Str(), "atk_up");
            EXPECT_FALSE(missing->MstBuff());
            EXPECT_EQ(boost->ReadOnlyPreviewValueRP().Value(), 3);
            EXPECT_EQ(missing->ReadOnlyPreviewValueRP().Value(), 0);
            // The steal order is read through the base type, and its preview also comes from the
            // value 3 of atk_up.
            EXPECT_EQ(orders[2]->ReadOnlyPreviewValueRP().Value(), 3);
        }
        EXPECT_EQ(countLines("取得成功：バフ[atk_up]"), c.foundLines);
        // One order per enemy names nope, so 2, 1 and 1 lines are expected. The middle case shows
        // that a miss is logged even at Error level.
        EXPECT_EQ(countLines("取得失敗：バフ[nope]"), c.enemies) << "each order still reports the miss";
    }
}

TEST_F(EnemyThinkingTest, EnemiesOfOneTurnStartShareSlotOneInTheirOrder) {
    patterns = {Row("p_1", "pat", "hit", 1, Always())};
    Install();
    // The enemy in place 2 registers ahead of the one in place 0, so the slot order is seen to
    // follow registration, not position.
    auto first = AddEnemy(2, "pat");
    auto second = AddEnemy(0, "pat");
    ASSERT_TRUE(thinking->RegisterEnemyAction(first, false));
    ASSERT_TRUE(thinking->RegisterEnemyAction(second, false));
    ASSERT_EQ(sequence->Slot(1).size(), 2u);
    EXPECT_EQ(&sequence->Slot(1)[0]->Token(), first.get());
    EXPECT_EQ(&sequence->Slot(1)[1]->Token(), second.get());
}

TEST_F(EnemyThinkingTest, AnEnemyWithAnOrderStillWaitingIsSkippedAndKeepsItsCount) {
    patterns = {Row("p_1", "pat", "hit", 1, Always())};
    Install();
    auto enemy = AddEnemy(0, "pat");
    // Placed by hand in slot 2, so that slot 1 stays empty and can show that the refused
    // registration added nothing.
    auto waiting = std::make_shared<EnemyActionOrder>(
        EnemyActionOrder::Package{context.get(), 2, false, enemy.get(), Mst::MstMemoryManager::EnemyAction()->FindByID(
                                                                            Mst::MstString::Borrow("guard")),
                                  nullptr});
    sequence->RegisterActionOrder(waiting);
    std::vector<int> announced;
    auto watch = thinking->OnNextEventAsObservable().Subscribe([&](const auto& orders) {
        announced.push_back(static_cast<int>(orders.size()));
    });
    EXPECT_FALSE(thinking->RegisterEnemyAction(enemy, false));
    EXPECT_EQ(enemy->ExecuteActionCount(), 0);
    EXPECT_TRUE(sequence->Slot(1).empty());
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(enemy->LatestNextActionOrders.empty());
}

// Both rows match at count 0, and p_first is taken. Its registration raises the count to 1, so the
// Equal 0 condition fails from then on and p_later is left.
TEST_F(EnemyThinkingTest, TheCountIsZeroDuringTheFirstChoiceOnly) {
    patterns = {Row("p_first", "pat", "rest", 1, {Var::ActionCount, Op::Equal, "0"}),
                Row("p_later", "pat", "hit", 2, Always())};
    Install();
    auto enemy = AddEnemy(0, "pat");
    ASSERT_TRUE(thinking->RegisterEnemyAction(enemy, false));
    EXPECT_EQ(enemy->LatestNextActionOrders.front()->EnemyActionPattern()->ID().Str(), "p_first");
    // Without this the first order would still be waiting and the second registration would be
    // refused.
    sequence->ClearActionOrders();
    ASSERT_TRUE(thinking->RegisterEnemyAction(enemy, false));
    EXPECT_EQ(enemy->LatestNextActionOrders.front()->EnemyActionPattern()->ID().Str(), "p_later");
    EXPECT_EQ(enemy->ExecuteActionCount(), 2);
}

// Battle start: an enemy whose chosen pattern is conditioned on the initiative in its first formula
// acts in slot 0, before the first player turn; a condition in the second formula does not count.
TEST_F(EnemyThinkingTest, AnInitiativePatternAtBattleStartPlacesItsOrderInSlotZero) {
    patterns = {
        Row("a_1", "first", "hit", 1, {Var::IsInitiativeEffective, Op::Equal, "1"}),
        Row("a_2", "first", "guard", 2, Always()),
        Row("b_1", "second", "hit", 1, Always(), {Var::IsInitiativeEffective, Op::Equal, "1"}),
    };
    // Passing false leaves the battle start open, so the initiative condition can hold until
    // EndBattleStart is called below.
    Install(false);
    struct Case {
        const char* pattern;
        bool immediate;
        int slot;
    };
    int spawnSlot = 0;
    for (const auto& c : {Case{"first", true, 0}, Case{"second", false, 1}}) {
        auto enemy = AddEnemy(spawnSlot++, c.pattern);
        std::vector<EnemyActionOrderPtr> orders;
        // Reports whether the chosen pattern names the variable in its first formula, and fills
        // orders when it does. The result is then passed on as the immediate flag, which moves the
        // new order from slot 1 to slot 0.
        const bool immediate =
            thinking->HasFormulaVariable(enemy, Var::IsInitiativeEffective, orders);
        EXPECT_EQ(immediate, c.immediate) << c.pattern;
        EXPECT_EQ(orders.empty(), !c.immediate) << c.pattern;
        EXPECT_EQ(enemy->ExecuteActionCount(), 0) << "only looked at";
        ASSERT_TRUE(thinking->RegisterEnemyAction(enemy, immediate));
        EXPECT_EQ(enemy->LatestNextActionOrders.front()->ExecuteIndex(), c.slot) << c.pattern;
        EXPECT_EQ(sequence->Slot(c.slot).back()->Token().Guid(), enemy->Guid()) << c.pattern;
    }
    // Once the start is over, the same enemy kind thinks into slot 1.
    EndBattleStart();
    auto later = AddEnemy(2, "first");
    std::vector<EnemyActionOrderPtr> orders;
    // The condition of a_1 no longer holds after the start, so the choice falls to a_2, whose
    // condition does not name the initiative.
    EXPECT_FALSE(thinking->HasFormulaVariable(later, Var::IsInitiativeEffective, orders));
    ASSERT_TRUE(thinking->RegisterEnemyAction(later, false));
    EXPECT_EQ(later->LatestNextActionOrders.front()->EnemyActionPattern()->ID().Str(), "a_2");
    EXPECT_EQ(later->LatestNextActionOrders.front()->ExecuteIndex(), 1);
}

// The index is the enemy's last slot plus one, or plus none when immediate. A registration is refused
// while an order waits in slots 1..60, so only a look (always immediate) shows a later last slot.
TEST_F(EnemyThinkingTest, NewOrdersGoOneSlotAfterTheEnemysLastOrder) {
    patterns = {Row("p_1", "pat", "hit", 1, Always())};
    Install();
    auto enemy = AddEnemy(0, "pat");
    auto guard = Mst::MstMemoryManager::EnemyAction()->FindByID(Mst::MstString::Borrow("guard"));
    struct Case {
        int lastSlot;  // -1: no order
        bool register_;
        int expected;
    };
    // With no order the last slot counts as 0. Registering then gives 0 + 1 = 1, and so does an
    // order in slot 0; a look adds nothing, giving 0, 0 and 3.
    for (const auto& c : {Case{-1, true, 1}, Case{0, true, 1}, Case{-1, false, 0}, Case{0, false, 0},
                          Case{3, false, 3}}) {
        // The enemy is reused, so both the queue and its own list are emptied before a case.
        // Otherwise an order left in slot 1 would make the next registration fail.
        sequence->ClearActionOrders();
        enemy->LatestNextActionOrders.clear();
        if (c.lastSlot >= 0) {
            sequence->RegisterActionOrder(std::make_shared<EnemyActionOrder>(
                EnemyActionOrder::Package{context.get(), c.lastSlot, false, enemy.get(), guard, nullptr}));
        }
        int index = -1;
        if (c.register_) {
            ASSERT_TRUE(thinking->RegisterEnemyAction(enemy, false));
            index = enemy->LatestNextActionOrders.front()->ExecuteIndex();
        } else {
            std::vector<EnemyActionOrderPtr> orders;
            // ActionCount has to be found in the pattern's Always() condition. Were it not, orders
            // could be empty and front() undefined, which is why a failure stops the test here.
            ASSERT_TRUE(thinking->HasFormulaVariable(enemy, Var::ActionCount, orders));
            index = orders.front()->ExecuteIndex();
        }
        EXPECT_EQ(index, c.expected) << c.lastSlot << (c.register_ ? " registered" : " looked at");
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
