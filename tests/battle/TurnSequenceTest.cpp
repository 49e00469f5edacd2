/*
 * Drives the battle's turn loop from start to end and checks which orders run, in what sequence,
 * and where the win check falls between them. The logging orders and the win condition write to
 * one shared log, so a single comparison shows how they interleave. A test registers its orders
 * first, then calls ExecuteAsync; when no order waits, the loop is already done on return and no
 * frame has to be stepped. The partner's order closes each pass it is reached in, and most loops
 * stop because it makes the condition hold. The rest covers look-up, removal and slot bounds.
 */
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "TurnFlowTestSupport.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/GameSequenceAction.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/EnemyActionOrder.h"
#include "engine/runtime/Errors.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::Testing {
namespace {

class TurnSequenceTest : public BattleTest {
protected:
    // The context has to exist before the result and sequence actions, which are built from it, so
    // they are assigned in the body after MakeContext.
    TurnSequenceTest() {
        MakeContext();
        condition = std::make_shared<BattleConditionAction>();
        result = std::make_shared<BattleResultAction>(*context);
        sequence = std::make_shared<GameSequenceAction>(*context);
        context->Register(condition);
        context->Register(result);
        context->Register(sequence);
        win = std::make_shared<ProbeCondition>("check", &log);
        condition->SetGameClearCondition({win});
        // With no game-over condition, the win probe is the one condition that can end a battle
        // here, and each check leaves exactly one "check:" entry in the log.
        condition->SetGameOverCondition({});
        results = result->OnBeforeResultAsObservable().Subscribe(
            [this](const std::shared_ptr<const BattleResultData>& data) {
                resultStatuses.push_back(data->BattleResultStatus);
            });
        // A view that ends the result's shot at once, so its handle goes back to the pool.
        shot = result->OnTimelineStartAsObservable().Subscribe([](ITaskHandler* h) { h->DoComplete(); });
    }

    std::shared_ptr<LoggedOrder> Order(IToken& token, int index, std::string name,
                                       std::function<Engine::Task<>()> body = {}) {
        return std::make_shared<LoggedOrder>(token, index, std::move(name), log, std::move(body));
    }
    // The partner's order: runs `turn(n)` on its n-th run (1-based).
    void Finish(std::function<void(int)> turn) {
        // The count goes up before `turn` is called, so inside turn(n) partnerRuns is already n.
        // An order that runs earlier in pass n still sees n - 1. `turn` is copied into the order,
        // but whatever it captures by reference must outlive the loop.
        sequence->RegisterUpdateFinishActionOrder(Order(*context->Partner(), 0, "partner", [this, turn] {
            turn(++partnerRuns);
            return Engine::Task<>::Completed();
        }));
    }
    // The cast is unchecked, so the list may hold only LoggedOrder objects or types derived from
    // it. The test with EnemyActionOrder compares pointers instead.
    static std::vector<std::string> Names(const GameSequenceAction::OrderList& list) {
        std::vector<std::string> names;
        for (const auto& order : list) names.push_back(static_cast<const LoggedOrder&>(*order).Name());
        return names;
    }

    std::shared_ptr<BattleConditionAction> condition;
    std::shared_ptr<BattleResultAction> result;
    std::shared_ptr<GameSequenceAction> sequence;
    std::shared_ptr<ProbeCondition> win;
    std::vector<std::string> log;
    std::vector<BattleResultStatus> resultStatuses;
    Engine::Subscription results;
    Engine::Subscription shot;
    int partnerRuns = 0;
    // Two combatants, so that a search or removal for one can be shown to pass over the other's
    // orders.
    TestEnemy enemy{"e1", nullptr, 10, 10};
    TestEnemy other{"e2", nullptr, 10, 10};
};

TEST_F(TurnSequenceTest, TheFirstPassRunsSlotZeroAndThePartnerWithNoResultCheckBetween) {
    win->holds = true;  // already won: only a check would stop the first player turn
    sequence->RegisterActionOrder(Order(enemy, 0, "initiative"));
    Finish([](int) {});
    auto loop = sequence->ExecuteAsync();
    ASSERT_TRUE(loop.IsDone());
    EXPECT_EQ(log, (std::vector<std::string>{"initiative", "partner", "check:yes"}));
    EXPECT_EQ(resultStatuses, (std::vector<BattleResultStatus>{BattleResultStatus::GameClear}));
}

// Pass one is partner, check. From pass two on there are two checks, one after the front slot and
// one after the partner: here "check:no" with nothing in the slot, then the partner's second run
// sets the win and "check:yes" ends the loop.
TEST_F(TurnSequenceTest, AnEmptyFirstSlotGoesStraightToThePlayerTurn) {
    Finish([this](int run) { win->holds = run == 2; });
    auto loop = sequence->ExecuteAsync();
    ASSERT_TRUE(loop.IsDone());
    EXPECT_EQ(log, (std::vector<std::string>{"partner", "check:no", "check:no", "partner", "check:yes"}));
}

TEST_F(TurnSequenceTest, OrdersAddedToSlotZeroRunThisPassOnlyWhileSlotZeroRuns) {
    std::vector<std::string> slotSixtyDuringPassTwo;
    sequence->RegisterActionOrder(Order(enemy, 0, "a", [this] {
        // Slot 0 is still being worked through at this point, so the new order joins the same pass
        // and runs before the partner.
        sequence->RegisterActionOrder(Order(enemy, 0, "a-added"));
        return Engine::Task<>::Completed();
    }));
    Finish([this, &slotSixtyDuringPassTwo](int run) {
        if (run == 1) {
            // By now slot 0 has been run for this pass, so this order waits for a full turn of the
            // timeline, while "next" at index 1 is at the front one pass later.
            sequence->RegisterActionOrder(Order(other, 0, "during-finish"));
            sequence->RegisterActionOrder(Order(enemy, 1, "next", [this, &slotSixtyDuringPassTwo] {
                // Read from inside pass two, after exactly one rotation; another rotation would
                // already have carried the list on to slot 59.
                slotSixtyDuringPassTwo = Names(sequence->Slot(60));
                return Engine::Task<>::Completed();
            }));
        }
        win->holds = run == 2;
    });
    auto loop = sequence->ExecuteAsync();
    ASSERT_TRUE(loop.IsDone());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a-added", "partner", "check:no", "next", "check:no",
                                             "partner", "check:yes"}));
    // The rotation moved slot 0's list, with the order added during the finishing order, to the end.
    EXPECT_EQ(slotSixtyDuringPassTwo, (std::vector<std::string>{"during-finish"}));
}

// The order added at index 1 in pass one runs at the front of pass two and sets the win. The check
// right after the slot sees it, so the partner's second run never comes and partnerRuns stays at
// 1.
TEST_F(TurnSequenceTest, AResultAfterSlotZeroEndsTheLoopBeforeThePartnersOrder) {
    Finish([this](int run) {
        if (run == 1) {
            sequence->RegisterActionOrder(Order(enemy, 1, "enemy", [this] {
                win->holds = true;
                return Engine::Task<>::Completed();
            }));
        }
    });
    auto loop = sequence->ExecuteAsync();
    ASSERT_TRUE(loop.IsDone());
    EXPECT_EQ(log, (std::vector<std::string>{"partner", "check:no", "enemy", "check:yes"}));
    EXPECT_EQ(partnerRuns, 1);
    EXPECT_EQ(resultStatuses, (std::vector<BattleResultStatus>{BattleResultStatus::GameClear}));
}

// Added at index 3 during pass one, the order needs three rotations and so runs in pass four.
// Passes two and three find an empty front slot and show only their two checks around the partner.
TEST_F(TurnSequenceTest, EachOrderFollowsItsSlotAndRunsWhenItReachesTheFront) {
    Finish([this](int run) {
        if (run == 1) sequence->RegisterActionOrder(Order(enemy, 3, "in-three"));
        win->holds = run == 4;
    });
    auto loop = sequence->ExecuteAsync();
    ASSERT_TRUE(loop.IsDone());
    EXPECT_EQ(log, (std::vector<std::string>{"partner", "check:no", "check:no", "partner", "check:no",
                                             "check:no", "partner", "check:no", "in-three", "check:no",
                                             "partner", "check:yes"}));
}

// The slots turn once per pass, over more passes than there are slots: an order added at index i
// runs i passes later, one the finishing order adds to slot 0 goes round the whole timeline.
TEST_F(TurnSequenceTest, OrdersRunWhenTheirSlotReachesTheFrontOverMorePassesThanThereAreSlots) {
    constexpr int kSlots = BattleParameter::k_maxTimelineLength;
    constexpr int kAdding = 80;
    std::vector<std::string> wrong;
    int ran = 0;
    Finish([&](int run) {
        if (run <= kAdding) {
            // The step of 7 shares no factor with the 61 slots, so the additions scatter over the
            // timeline. Run 1 uses index 7; run 61 gives 427 % 61 = 0, the one case among the 80
            // that lands in slot 0.
            const int index = (run * 7) % kSlots;
            // Run 1 at index 7 is due in pass 8. Slot 0 has already run when the partner adds to
            // it, so run 61 is due a whole round later, in pass 122.
            const int due = run + (index == 0 ? kSlots : index);
            const std::string name = "o" + std::to_string(run);
            // `due` and `name` are locals of this run and gone by the time the order executes, so
            // they are captured by value; the counters live in the test body and can be
            // referenced.
            sequence->RegisterActionOrder(Order(run % 2 ? enemy : other, index, name, [&, due, name] {
                ++ran;
                // The partner has not yet run in the pass that executes this order, so the current
                // pass is partnerRuns + 1.
                if (partnerRuns + 1 != due)
                    wrong.push_back(name + " ran before partner run " + std::to_string(partnerRuns + 1) +
                                    ", due " + std::to_string(due));
                return Engine::Task<>::Completed();
            }));
            const auto names = Names(sequence->Slot(index));
            if (names.empty() || names.back() != name)
                wrong.push_back(name + " not at the end of slot " + std::to_string(index));
        }
        // The latest possible due pass is 80 + 61 = 141, so stopping at 146 leaves room for each
        // added order to run.
        win->holds = run == kAdding + kSlots + 5;
    });
    auto loop = sequence->ExecuteAsync();
    ASSERT_TRUE(loop.IsDone());
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    // An order that never ran would add nothing to `wrong`; the count is what catches it.
    EXPECT_EQ(ran, kAdding);
}

// Without a partner's order the loop stops after the front slot, and the log shows that no win
// check was made. The start and end lines carry the order's type name, not the name "only" given
// to it here.
TEST_F(TurnSequenceTest, TheLoopEndsWithoutAFinishingOrderAndLogsEveryOrderItRuns) {
    sequence->RegisterActionOrder(Order(enemy, 0, "only"));
    auto loop = sequence->ExecuteAsync();
    ASSERT_TRUE(loop.IsDone());
    EXPECT_EQ(log, (std::vector<std::string>{"only"}));
    EXPECT_TRUE(app.Log().Contains("<color=yellow>実行 > Tests.LoggedOrder</color>"));
    EXPECT_TRUE(app.Log().Contains("<color=yellow>終了 > Tests.LoggedOrder</color>"));
}

TEST_F(TurnSequenceTest, AnOrdersFailureEndsTheLoopWithTheSequencesErrorAroundIt) {
    // The unreachable co_return turns the lambda into a coroutine, so the exception is stored in
    // the returned task instead of being thrown by the call itself.
    sequence->RegisterActionOrder(Order(enemy, 0, "broken", []() -> Engine::Task<> {
        throw std::runtime_error("order failed");
        co_return;
    }));
    Finish([](int) {});
    auto loop = sequence->ExecuteAsync();
    ASSERT_TRUE(loop.IsDone());
    EXPECT_EQ(loop.Status(), Engine::TaskStatus::Faulted);
    try {
        loop.Result();
        FAIL() << "the loop should have failed";
    } catch (const std::exception& outer) {
        EXPECT_STREQ(outer.what(), "ゲームシーケンス更新中にエラーが発生しました。");
        try {
            // This does nothing when no exception is nested inside, and then the FAIL below is
            // reached.
            std::rethrow_if_nested(outer);
            FAIL() << "no inner error";
        } catch (const std::runtime_error& inner) {
            EXPECT_STREQ(inner.what(), "order failed");
        }
    }
    EXPECT_EQ(partnerRuns, 0);
}

// Unlike a failure, a cancelled wait is not wrapped in the sequence's error: the loop ends as
// Canceled, not Faulted. It is done as soon as the scene is cancelled, with no further frame
// stepped, and the partner is not reached.
TEST_F(TurnSequenceTest, CancellationPassesThroughUnchanged) {
    Finish([](int) {});
    sequence->RegisterActionOrder(Order(enemy, 0, "waiting", [this]() -> Engine::Task<> {
        co_await Engine::Delay(5.0f, context->DestroyCancelToken);
    }));
    auto loop = sequence->ExecuteAsync();
    app.StepFrames(2);
    scene.Cancel();
    ASSERT_TRUE(loop.IsDone());
    EXPECT_EQ(loop.Status(), Engine::TaskStatus::Canceled);
    EXPECT_EQ(partnerRuns, 0);
}

// Each pass moves every order one slot forward: an enemy's order keeps its execute index in step with
// its slot, keeps its place among the slot's orders, and one added later lands by its index among them.
TEST_F(TurnSequenceTest, EnemyOrdersKeepTheirIndexInStepWithTheirSlotAsTheSequenceShifts) {
    using TokenActionOrder::EnemyActionOrder;
    Mst::Class::EnemyAction::Fields f{};
    f.ID = "wait";
    const auto action = std::make_shared<const Mst::Class::EnemyAction>(f);
    auto enemyOrder = [&](TestEnemy& who, int index) {
        return std::make_shared<EnemyActionOrder>(EnemyActionOrder::Package{context.get(), index, false, &who, action, nullptr});
    };
    const auto early = enemyOrder(enemy, 3);
    const auto beside = enemyOrder(other, 3);
    const auto late = enemyOrder(enemy, 6);
    sequence->RegisterActionOrder(early);
    sequence->RegisterActionOrder(beside);
    sequence->RegisterActionOrder(late);
    std::shared_ptr<EnemyActionOrder> added;
    std::vector<std::string> misplaced;
    std::vector<GameSequenceAction::OrderList> earlysSlot;
    Finish([&](int run) {
        for (int slot = 0; slot < BattleParameter::k_maxTimelineLength; ++slot)
            for (const auto& order : sequence->Slot(slot))
                if (order->ExecuteIndex() != slot)
                    misplaced.push_back("pass " + std::to_string(run) + ": index " +
                                        std::to_string(order->ExecuteIndex()) + " in slot " + std::to_string(slot));
        // Stores a copy of the list as it stands before this pass's shift; `early` is at index 3,
        // 2 and 1 in the three passes.
        earlysSlot.push_back(sequence->Slot(early->ExecuteIndex()));
        if (run == 2) {
            // In pass two `early` and `beside` have moved from 3 to 2, so an order made with index
            // 2 now has to join them, behind both.
            added = enemyOrder(other, 2);
            sequence->RegisterActionOrder(added);
        }
        win->holds = run == 3;
    });
    auto loop = sequence->ExecuteAsync();
    ASSERT_TRUE(loop.IsDone());
    EXPECT_TRUE(misplaced.empty()) << misplaced.front();
    // The loop ends at the third pass's check, before a third shift.
    ASSERT_EQ(earlysSlot.size(), 3u);
    // Two shifts took place: 3 - 2 = 1 for `early` and 6 - 2 = 4 for `late`.
    EXPECT_EQ(early->ExecuteIndex(), 1);
    EXPECT_EQ(late->ExecuteIndex(), 4);
    EXPECT_EQ(earlysSlot[0], (GameSequenceAction::OrderList{early, beside}));
    EXPECT_EQ(earlysSlot[1], (GameSequenceAction::OrderList{early, beside}));
    EXPECT_EQ(earlysSlot[2], (GameSequenceAction::OrderList{early, beside, added})) << "the later one behind";
    EXPECT_EQ(added->ExecuteIndex(), 1);
    EXPECT_EQ(sequence->Slot(4), (GameSequenceAction::OrderList{late}));
    std::shared_ptr<EnemyActionOrder> first;
    ASSERT_TRUE(sequence->FindFirstActionOrder(enemy, first));
    EXPECT_EQ(first, early);
    sequence->RemoveActionOrders(enemy);
    EXPECT_EQ(sequence->Slot(1), (GameSequenceAction::OrderList{beside, added}));
    EXPECT_TRUE(sequence->Slot(4).empty()) << "the enemy's later order goes from its shifted slot";
}

// ---- look-ups and removals ----

TEST_F(TurnSequenceTest, RemovalTakesTheFirstOrderOfTheCombatantFromEachSlotAfterTheFront) {
    sequence->RegisterActionOrder(Order(enemy, 0, "front"));
    sequence->RegisterActionOrder(Order(enemy, 2, "two"));
    sequence->RegisterActionOrder(Order(enemy, 3, "three-a"));
    sequence->RegisterActionOrder(Order(other, 3, "three-other"));
    sequence->RegisterActionOrder(Order(enemy, 3, "three-b"));
    // One call takes at most one order per slot: slot 3 loses "three-a" but keeps "three-b", and
    // slot 0 is left alone.
    sequence->RemoveActionOrders(enemy);
    EXPECT_EQ(Names(sequence->Slot(0)), (std::vector<std::string>{"front"}));
    EXPECT_TRUE(sequence->Slot(2).empty());
    EXPECT_EQ(Names(sequence->Slot(3)), (std::vector<std::string>{"three-other", "three-b"}));
    // A slot emptied by the removal is searched again once it holds an order.
    std::shared_ptr<LoggedOrder> found;
    sequence->RegisterActionOrder(Order(enemy, 2, "two-again"));
    ASSERT_TRUE(sequence->FindFirstActionOrder(enemy, found));
    EXPECT_EQ(found->Name(), "two-again");
    ASSERT_TRUE(sequence->FindLastActionOrder(enemy, found));
    EXPECT_EQ(found->Name(), "three-b") << "the slot that kept orders is still searched";

    sequence->ClearActionOrders();
    EXPECT_FALSE(sequence->HasFirstTokenAction(enemy));
    EXPECT_FALSE(sequence->FindLastActionOrder(enemy, found));
    sequence->RegisterActionOrder(Order(enemy, 5, "after-clear"));
    ASSERT_TRUE(sequence->FindLastActionOrder(enemy, found));
    EXPECT_EQ(found->Name(), "after-clear");

    sequence->ClearActionOrders();
    // The partner's order is held apart from the slots, so registering it leaves every slot empty.
    Finish([](int) {});
    for (int slot = 0; slot < BattleParameter::k_maxTimelineLength; ++slot)
        EXPECT_TRUE(sequence->Slot(slot).empty());
    EXPECT_NE(sequence->UpdateFinishActionOrder(), nullptr);
}

// One row of the look-up table. The first search skips slot 0 and the last search includes it,
// which is why the expectations for the two are separate. `name` also becomes the test's name.
struct LookupCase {
    const char* name;
    // (slot, marked) per order of the enemy, registered in this order.
    std::vector<std::pair<int, bool>> orders;
    bool hasFirst;
    bool firstFound;
    const char* firstPlain;  // the plain order FindFirst gives, or "" for nothing
    bool lastFound;
    const char* lastPlain;
    bool lastAsksMarked = false;  // ask FindLast for the marked kind only
};

class TurnSequenceLookup : public TurnSequenceTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(TurnSequenceLookup, FirstAndLastSearchTheirSlotsAndTakeTheCombatantsFirstOrderThere) {
    const LookupCase& c = GetParam();
    // Names count registrations, not slots: "o1" is the second order registered, wherever it sits.
    int n = 0;
    for (auto [slot, marked] : c.orders) {
        std::string name = "o" + std::to_string(n++);
        if (marked) {
            sequence->RegisterActionOrder(std::make_shared<MarkedOrder>(enemy, slot, name, log));
        } else {
            sequence->RegisterActionOrder(Order(enemy, slot, name));
        }
    }
    // Another combatant's order in an early slot, which both searches must pass over.
    sequence->RegisterActionOrder(Order(other, 1, "someone-else"));
    EXPECT_EQ(sequence->HasFirstTokenAction(enemy), c.hasFirst);

    std::shared_ptr<LoggedOrder> first;
    EXPECT_EQ(sequence->FindFirstActionOrder(enemy, first), c.firstFound);
    EXPECT_EQ(first ? first->Name() : std::string(), c.firstPlain);

    std::shared_ptr<LoggedOrder> last;
    // The last search settles on the first order in the latest slot before its kind matters. With
    // a marked order in slot 1 and a plain one in slot 4 it returns true but leaves the pointer
    // null, so a caller has to test the pointer too.
    if (c.lastAsksMarked) {
        std::shared_ptr<MarkedOrder> marked;
        EXPECT_EQ(sequence->FindLastActionOrder(enemy, marked), c.lastFound);
        last = marked;
    } else {
        EXPECT_EQ(sequence->FindLastActionOrder(enemy, last), c.lastFound);
    }
    EXPECT_EQ(last ? last->Name() : std::string(), c.lastPlain);
}

// In "EarliestAndLatest" the orders o0 to o3 sit in slots 5, 2, 2 and 9: the first search gives
// o1, ahead of o2 in the same slot, and the last gives o3.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurnSequenceLookup,
    ::testing::Values(
        LookupCase{"OnlyInSlotZero", {{0, false}}, false, false, "", true, "o0"},
        LookupCase{"EarliestAndLatest",
                   {{5, false}, {2, false}, {2, false}, {9, false}},
                   true,
                   true,
                   "o1",
                   true,
                   "o3"},
        LookupCase{"LatestSlotTakesItsFirstOrder", {{7, false}, {7, false}}, true, true, "o0", true, "o0"},
        LookupCase{"LatestIsNotOfTheAskedKind", {{1, true}, {4, false}}, true, true, "o0", true, "", true},
        LookupCase{"LatestIsOfTheAskedKind", {{1, false}, {4, true}}, true, true, "o0", true, "o1", true},
        LookupCase{"FrontAndBackSlots", {{60, false}, {0, false}, {60, false}}, true, true, "o0", true, "o0"},
        LookupCase{"None", {}, false, false, "", false, ""}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// Valid indexes are 0 to 60. The search at the end finds "last", so neither refused order was left
// in a slot ahead of it.
TEST_F(TurnSequenceTest, AnOrderOutsideTheSixtyOneSlotsIsRefusedAndNothingIsAdded) {
    EXPECT_THROW(sequence->RegisterActionOrder(Order(enemy, 61, "late")), Engine::ArgumentOutOfRangeError);
    EXPECT_THROW(sequence->RegisterActionOrder(Order(enemy, -1, "early")), Engine::ArgumentOutOfRangeError);
    sequence->RegisterActionOrder(Order(enemy, 60, "last"));
    EXPECT_EQ(Names(sequence->Slot(60)), (std::vector<std::string>{"last"}));
    std::shared_ptr<LoggedOrder> found;
    EXPECT_TRUE(sequence->FindFirstActionOrder(enemy, found));
    EXPECT_EQ(found->Name(), "last");
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
