/*
 * Drives enemy spawning from the master record to the slot, the view's entry and the registration
 * of the first action. The fixture fills the enemy, pattern and action tables, registers the
 * spawn, thinking, turn start and sequence actions with the context, and notes each set of orders
 * the thinking announces. Entries are completed by headless views where a test asks for them;
 * without them a spawn stays waiting on its handle. StartRunning adds a battle start that is kept
 * open, which the tests on initiative and on spawning during the build depend on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/flow/EnemySpawnAction.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/EnemyThinkingAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/DataBuilders.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/GameSequenceAction.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/flow/EnemyActionOrder.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/view/HeadlessViewSet.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Battle::Testing {
namespace {

using EnemyRecord = Mst::Class::Enemy;
using Mst::Testing::MakeTable;
using TokenOperator::EnemyPtr;
using Pattern = Mst::Class::EnemyActionPattern;

// A builder that runs until it is let go.
class HeldBuilder final : public ContextBuilder::IDataBuilder {
public:
    Engine::Task<> Build(BattleActionContext&, Engine::CancellationToken ct) override {
        // The wait keeps asking this condition, which reads the builder through its own pointer,
        // so the builder must outlive the build. Cancelling the token ends the wait without a
        // release.
        auto held = [this] { return !released; };
        auto wait = Engine::WaitWhile(held, ct);
        co_await wait;
    }
    void Destroy() override {}
    bool released = false;
};

// One registration the thinking announced.
struct Registration {
    // Compared by address alone; it does not keep the enemy alive.
    const IToken* enemy;
    bool isImmediate;
};

class EnemySpawnTest : public BattleTest {
protected:
    EnemySpawnTest() {
        auto slots = Mst::Testing::EmptyTableSlots();
        // Hit points and attack each have a base and a gain per level. The pattern defaults to
        // "plain", so "lead" and "wisp" share all their figures and differ just in when they act.
        auto record = [](const char* id, int baseHp, int lvUpHp, int attack, int lvUpAttack,
                         const char* pattern = "plain") {
            EnemyRecord::Fields f{};
            f.ID = id;
            f.ActionPatternID = pattern;
            f.BaseHP = baseHp;
            f.LvUpHP = lvUpHp;
            f.BaseAttackPower = attack;
            f.LvUpAttackPower = lvUpAttack;
            return f;
        };
        slots[*Mst::TableSlot("Enemy")] = MakeTable<Mst::Tables::EnemyTable>({
            record("crab", 30, 5, 6, 2),
            record("lead", 8, 1, 1, 1, "first"),
            record("moth", 12, 0, 3, 0),
            record("wisp", 8, 1, 1, 1),
        });
        // "plain" waits like every enemy; "first" acts before the first player turn while the start runs.
        auto row = [](const char* id, const char* pattern, int priority, Pattern::FormulaVariableType variable,
                      Pattern::FormulaOperatorType op, const char* value) {
            Pattern::Fields f{};
            f.ID = id;
            f.PatternID = pattern;
            f.ActionID = "wait";
            f.Priority = priority;
            f.FormulaVariable = variable;
            f.FormulaOperator = op;
            f.FormulaValue = value;
            f.FormulaVariable2 = Pattern::FormulaVariableType::Invalid;
            f.FormulaOperator2 = Pattern::FormulaOperatorType::Invalid;
            return f;
        };
        using V = Pattern::FormulaVariableType;
        using O = Pattern::FormulaOperatorType;
        // For "first", the lower priority number carries the initiative condition, and the second
        // row is there for when that does not hold. An action count of at least 0 holds for a
        // count that starts at zero, so both patterns have a row that can be chosen.
        slots[*Mst::TableSlot("EnemyActionPattern")] = MakeTable<Mst::Tables::EnemyActionPatternTable>({
            row("first_1", "first", 1, V::IsInitiativeEffective, O::Equal, "1"),
            row("first_2", "first", 2, V::ActionCount, O::GreaterThanOrEqual, "0"),
            row("plain_1", "plain", 1, V::ActionCount, O::GreaterThanOrEqual, "0"),
        });
        // One action of type None serves all the patterns, so what sets enemies apart in these
        // tests is the pattern row chosen, not the action behind it.
        Mst::Class::EnemyAction::Fields wait{};
        wait.ID = "wait";
        wait.Type = Mst::Class::EnemyAction::ActionType::None;
        wait.Target = Mst::Class::EnemyAction::TargetType::Player;
        wait.AttackOption = Mst::Class::EnemyAction::AttackOptionType::Invalid;
        wait.CardEntryPoint = Mst::Class::EnemyAction::CardEntryPointType::Invalid;
        slots[*Mst::TableSlot("EnemyAction")] = MakeTable<Mst::Tables::EnemyActionTable>({wait});
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        MakeContext();
        // The 3 is the battle's level. It adds two steps of the gain per level to the base: "crab"
        // gets 30 + 2 * 5 = 40 hit points and 6 + 2 * 2 = 10 attack.
        spawn = std::make_shared<EnemySpawnAction>(*context, nullptr, 3);
        thinking = std::make_shared<EnemyThinkingAction>(*context);
        turnStart = std::make_shared<EnemyTurnStartAction>(*context);
        sequence = std::make_shared<GameSequenceAction>(*context);
        context->Register(spawn);
        context->Register(thinking);
        context->Register(turnStart);
        context->Register(sequence);
        // An empty list of orders is not counted as a registration. Otherwise the first order
        // stands for the whole set, and its execute index of 0 marks it as immediate.
        announced = thinking->OnNextEventAsObservable().Subscribe([this](const EnemyThinkingAction::Orders& orders) {
            if (orders.empty()) return;
            registrations.push_back({&orders.front()->Token(), orders.front()->ExecuteIndex() == 0});
        });
    }
    ~EnemySpawnTest() override {
        // The battle is left before the loads are completed, so their completion cannot carry the
        // start any further.
        LeaveBattle();
        // The start's timeline loads were never served; a late completion gives the handles back.
        for (auto* handler : loads) handler->DoComplete();
        // One more frame lets whatever waited on the handles run while the fixture's members still
        // exist.
        app.StepFrames(1);
    }

    // A battle start whose build is over while the start itself still runs (initiative counts):
    // it waits for its timeline loads, which no view serves. With a held builder, the build runs
    // until the builder is let go.
    BattleStartAction& StartRunning(std::shared_ptr<HeldBuilder> builder = nullptr) {
        timeline = std::make_shared<TimelineExecuteAction>();
        context->Register(timeline);
        // The subscription has to be in place before the start executes below, because loads
        // requested in the start's first stretch would otherwise be missed and their handles could
        // not be given back.
        loadWatch = timeline->OnLoadTimelineAsObservable().Subscribe(
            [this](const LoadTimelineEvent& e) { loads.push_back(std::get<1>(e)); });
        std::vector<std::shared_ptr<ContextBuilder::IDataBuilder>> builders;
        if (builder) builders.push_back(builder);
        start = std::make_shared<BattleStartAction>(*context, std::move(builders));
        context->Register(start);
        // The task is kept in the fixture, as the start goes on running after this method returns.
        startTask = std::make_unique<Engine::Task<>>(start->ExecuteAsync(false, {}));
        EXPECT_TRUE(start->IsReady());
        // Without a builder the build is already over when the first call returns, and the start
        // waits for its loads alone. With the held builder the build is still open.
        EXPECT_EQ(start->IsBuildReady(), builder != nullptr);
        return *start;
    }

    // Each entry is completed after the given delay in seconds. With 0 a spawn is done as soon as
    // the call returns, so tests can read its result without stepping frames.
    void WithViews(float delay) {
        views = std::make_unique<View::HeadlessViewSet>(View::HeadlessViewSet::Options{delay});
        views->Setup(*context);
    }

    // Gives 0 for a task that is already done and the limit for one that hangs, so a stuck task
    // fails the caller's comparison instead of looping forever.
    int FramesUntilDone(const Engine::Task<>& task, int limit = 600) {
        int frames = 0;
        while (!task.IsDone() && frames < limit) {
            app.StepFrames(1);
            ++frames;
        }
        return frames;
    }

    std::shared_ptr<EnemySpawnAction> spawn;
    std::shared_ptr<EnemyThinkingAction> thinking;
    std::shared_ptr<EnemyTurnStartAction> turnStart;
    std::shared_ptr<GameSequenceAction> sequence;
    std::shared_ptr<TimelineExecuteAction> timeline;
    std::shared_ptr<BattleStartAction> start;
    std::unique_ptr<Engine::Task<>> startTask;
    std::unique_ptr<View::HeadlessViewSet> views;
    // Filled in the order of the announcements, which the tests read as the order of registration.
    std::vector<Registration> registrations;
    std::vector<ITaskHandler*> loads;
    // The subscriptions are declared after the lists their callbacks write to. Members are
    // destroyed in reverse order, so the callbacks go before the lists do.
    Engine::Subscription announced;
    Engine::Subscription loadWatch;
};

TEST_F(EnemySpawnTest, AnEnemyStartsWithItsRecordsHitPointsAndAttackAtTheBattlesLevel) {
    WithViews(0.0f);
    auto made = spawn->Spawn("crab", 2, 5, "", scene.Token(), false);
    ASSERT_TRUE(made.IsDone());
    EnemyPtr enemy = made.Result();
    ASSERT_NE(enemy, nullptr);
    // Base 30 plus two level steps of 5; the current value starts at the maximum.
    EXPECT_EQ(enemy->Health().Max(), 40);
    EXPECT_EQ(enemy->Health().CurrentValue(), 40);
    EXPECT_EQ(enemy->AttackPower().Value(), 10);
    EXPECT_EQ(enemy->Money().TotalCoin(), 0);
    EXPECT_EQ(enemy->SpawnIndex(), 2);
    EXPECT_EQ(enemy->TargetPriority, 5);
    // Follows the last argument of the spawn call, which is false here.
    EXPECT_FALSE(enemy->IsPlayEntrySE);
    EXPECT_EQ(context->FieldEnemies()[2], enemy);
    EXPECT_FALSE(spawn->IsSpawnReaction);

    // The attack follows the enemy's own modifiers.
    enemy->Container()->ChangePowerMag(0.5f);
    // The 0.5 is added to a factor of 1, so the attack goes from 10 to 10 * 1.5 = 15 on the enemy
    // that is already on the field.
    EXPECT_EQ(enemy->AttackPower().Value(), 15);
}

TEST_F(EnemySpawnTest, TheEnemyHpOneBonusGivesEveryEnemyOneHitPoint) {
    WithViews(0.0f);
    // The spawn action was built in the fixture before this count is set, so the bonus has to be
    // read at the time of a spawn. It replaces the level figures: "crab" gets 1 instead of 40,
    // "moth" 1 instead of 12.
    Save::UserData::Instance().Battle().Data()->SetEnemyHp1Count(2);
    for (const char* id : {"crab", "moth"}) {
        auto made = spawn->Spawn(id, 0, 0, "", scene.Token());
        ASSERT_TRUE(made.IsDone());
        EXPECT_EQ(made.Result()->Health().Max(), 1) << id;
        EXPECT_EQ(made.Result()->Health().CurrentValue(), 1) << id;
    }
}

TEST_F(EnemySpawnTest, AnUnknownEnemyGivesNothingAndLeavesTheSlots) {
    WithViews(0.0f);
    // An ID without a record is not a failed task: the task completes with a null enemy, so
    // callers must check the result before using it. The cause goes to the log.
    auto made = spawn->Spawn("nobody", 1, 0, "", scene.Token());
    ASSERT_TRUE(made.IsDone());
    EXPECT_EQ(made.Result(), nullptr);
    EXPECT_FALSE(spawn->IsSpawnReaction);
    EXPECT_EQ(context->FieldEnemies()[1], nullptr);
    EXPECT_TRUE(app.Log().Contains("<color=red>マスターデータ取得失敗：エネミー[nobody]</color>"));
}

TEST_F(EnemySpawnTest, EachEntryWaitsForItsViewAndTheGroupEntersInRowOrder) {
    WithViews(0.5f);
    std::vector<std::pair<std::string, int>> entries;  // (record, frame)
    auto sub = spawn->OnSpawnEnemyAsObservable().Subscribe([&](const SpawnEnemyEvent& e) {
        entries.emplace_back(std::get<0>(e)->MstEnemy()->ID().Str(), Engine::Time::FrameCount());
        // The enemy is already in its slot when the event goes out, so a view may look it up on
        // the field.
        EXPECT_EQ(context->FieldEnemies()[std::get<0>(e)->SpawnIndex()], std::get<0>(e));
        EXPECT_NE(std::get<2>(e), nullptr);
        EXPECT_EQ(std::get<1>(e), "fx");
    });
    struct Row {
        const char* id;
        int slot;
    };
    std::vector<Row> rows{{"moth", 1}, {"crab", 0}, {"wisp", 2}};
    // The coroutine receives the rows by pointer and captures by reference, so the rows and the
    // lambda itself must both outlive the task.
    auto build = [&](const std::vector<Row>* group) -> Engine::Task<> {
        for (const Row& row : *group) {
            auto one = spawn->Spawn(row.id, row.slot, 0, "fx", scene.Token());
            co_await one;
            // The flag is down again when an entry ends, even though the next spawn raises it in
            // the same frame.
            EXPECT_TRUE(spawn->IsSpawnReaction == false);
        }
    };
    const int start = Engine::Time::FrameCount();
    auto all = build(&rows);
    EXPECT_TRUE(spawn->IsSpawnReaction);
    // Three entries of 0.5 s follow one another: 3 * 30 = 90 frames. The next spawn begins in the
    // frame in which the previous one ends, which gives the offsets 0, 30 and 60 below.
    EXPECT_EQ(FramesUntilDone(all), 90);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], std::make_pair(std::string("moth"), start));
    EXPECT_EQ(entries[1], std::make_pair(std::string("crab"), start + 30));
    EXPECT_EQ(entries[2], std::make_pair(std::string("wisp"), start + 60));
    EXPECT_EQ(views->CompletedCount(), 3);
    // Each entry has given its handle back to the pool.
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
    // Without a build running, each registers as soon as its entry is shown.
    ASSERT_EQ(registrations.size(), 3u);
    // The first registration belongs to slot 1, because "moth" heads the rows. The order follows
    // the spawns, not the slot numbers.
    EXPECT_EQ(registrations[0].enemy, context->FieldEnemies()[1].get());
}

TEST_F(EnemySpawnTest, ASummonIntoAnOccupiedSlotDefeatsTheOccupant) {
    WithViews(0.0f);
    auto first = spawn->Spawn("moth", 3, 0, "", scene.Token());
    // Held here because the field lets go of the occupant when the newcomer takes the slot.
    EnemyPtr old = first.Result();
    auto second = spawn->Spawn("wisp", 3, 0, "Summon", scene.Token());
    EnemyPtr summoned = second.Result();
    EXPECT_TRUE(old->IsDead());
    EXPECT_EQ(context->FieldEnemies()[3], summoned);
    // The occupant is defeated, not merely overwritten, so it appears in the kill list.
    ASSERT_EQ(context->FieldEnemies().KillEnemies().Count(), 1);
    EXPECT_EQ(context->FieldEnemies().KillEnemies()[0], old);
}

TEST_F(EnemySpawnTest, AFallenOccupantIsNotCountedTwice) {
    WithViews(0.0f);
    auto first = spawn->Spawn("moth", 3, 0, "", scene.Token());
    EnemyPtr old = first.Result();
    // The first defeat puts the occupant in the kill list before the summon happens.
    auto defeat = old->DefeatTask(scene.Token(), false);
    ASSERT_EQ(context->FieldEnemies().KillEnemies().Count(), 1);
    int defeats = 0;
    // Subscribed after that first defeat, so a count of 0 means the summon did not raise a second
    // one for an enemy that was already dead.
    auto sub = old->OnDefeatAsObservable().Subscribe([&](const auto&) { ++defeats; });
    auto second = spawn->Spawn("wisp", 3, 0, "Summon", scene.Token());
    EXPECT_EQ(defeats, 0);
    EXPECT_EQ(context->FieldEnemies().KillEnemies().Count(), 1);
    EXPECT_EQ(context->FieldEnemies().TotalKillCount(), 1);
    EXPECT_EQ(context->FieldEnemies()[3], second.Result());
}

TEST_F(EnemySpawnTest, EnemiesSpawnedDuringTheBuildRegisterOnlyOnceItIsOver) {
    WithViews(0.0f);
    auto builder = std::make_shared<HeldBuilder>();
    StartRunning(builder);
    auto a = spawn->Spawn("lead", 0, 0, "", scene.Token());
    auto b = spawn->Spawn("crab", 1, 0, "", scene.Token());
    // The spawns finish while the build is held. What is put off is the registration, not the
    // entry.
    EXPECT_TRUE(a.IsDone() && b.IsDone());
    // Several frames go by to show that the registrations wait for the build and are not just a
    // frame late.
    app.StepFrames(5);
    EXPECT_TRUE(registrations.empty());
    builder->released = true;
    app.StepFrames(2);
    // The build is over, but the start still waits for its loads, so initiative still counts when
    // the two register. "lead" becomes immediate, "crab" does not, and they come in spawn order.
    ASSERT_FALSE(start->IsBuildReady());
    ASSERT_EQ(registrations.size(), 2u);
    EXPECT_TRUE(registrations[0].isImmediate);
    EXPECT_FALSE(registrations[1].isImmediate);
    EXPECT_EQ(registrations[0].enemy, a.Result().get());
    EXPECT_EQ(registrations[1].enemy, b.Result().get());
    EXPECT_TRUE(turnStart->IsEnterExecute());
}

TEST_F(EnemySpawnTest, OnlyARegisteredInitiativeActionSwitchesTheEnemyTurnStart) {
    WithViews(0.0f);
    StartRunning();
    // The switch needs both conditions: an enemy without initiative leaves it off, and so does one
    // with initiative whose registration is refused. The case that turns it on must stay last.
    struct Case {
        bool initiative;
        bool registers;
        bool enterExecute;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    int slot = 0;
    for (const auto& c : cases) {
        // Only the last case arms the switch, so each case starts unarmed.
        ASSERT_FALSE(turnStart->IsEnterExecute());
        Helper::MstPtr<EnemyRecord> record;
        ASSERT_TRUE(Helper::MstEnemyFinder::TryFindMst(c.initiative ? "lead" : "wisp", record));
        // The enemy is built by hand because the refused case needs an order that points at it
        // before it is spawned. The slot moves on with each case, so no newcomer defeats the
        // previous enemy.
        auto enemy = std::make_shared<TokenOperator::Enemy>(5, 5, 0, context.get(), slot++, record, 0, true, nullptr);
        if (!c.registers) {
            // An order still waiting in the turn sequence refuses the registration.
            Mst::Class::EnemyAction::Fields f{};
            f.ID = "wait";
            sequence->RegisterActionOrder(std::make_shared<TokenActionOrder::EnemyActionOrder>(
                TokenActionOrder::EnemyActionOrder::Package{context.get(), 2, false, enemy.get(),
                                                            std::make_shared<const Mst::Class::EnemyAction>(f),
                                                            nullptr}));
        }
        const std::size_t before = registrations.size();
        auto made = spawn->Spawn(enemy, "Summon", scene.Token());
        ASSERT_TRUE(made.IsDone());
        // A refused registration leaves the spawn itself complete and announces nothing, so the
        // count stays where it was.
        ASSERT_EQ(registrations.size(), before + (c.registers ? 1u : 0u)) << c.initiative << c.registers;
        if (c.registers) {
            EXPECT_EQ(registrations.back().isImmediate, c.initiative);
        }
        EXPECT_EQ(turnStart->IsEnterExecute(), c.enterExecute) << c.initiative << c.registers;
    }
}

TEST_F(EnemySpawnTest, LeavingTheBattleDuringAnEntryEndsTheSpawnWithTheEnemyInItsSlot) {
    // The test has its own token source and sets up no views, so nobody completes the entry and
    // the cancellation is what ends the wait.
    Engine::CancellationTokenSource leave;
    ITaskHandler* handle = nullptr;
    auto sub = spawn->OnSpawnEnemyAsObservable().Subscribe([&](const SpawnEnemyEvent& e) { handle = std::get<2>(e); });
    auto made = spawn->Spawn("moth", 2, 0, "", leave.Token());
    EXPECT_FALSE(made.IsDone());
    EXPECT_TRUE(spawn->IsSpawnReaction);
    leave.Cancel();
    app.StepFrames(1);
    EXPECT_TRUE(made.IsDone());
    EXPECT_EQ(made.Status(), Engine::TaskStatus::Canceled);
    EXPECT_FALSE(spawn->IsSpawnReaction);
    // The enemy takes its slot before the entry begins, and cancelling does not take it out again.
    ASSERT_NE(context->FieldEnemies()[2], nullptr);
    // Registration comes after the entry, so a cancelled spawn never gets that far.
    EXPECT_TRUE(registrations.empty());
    // The view still completes the handle it was given; it then goes back to the pool.
    ASSERT_NE(handle, nullptr);
    handle->DoComplete();
    // The handle goes back to the pool once the view completes it, so a view has to complete what
    // it was given even when the spawn has gone.
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

TEST_F(EnemySpawnTest, ASlotOutsideTheFieldFailsTheSpawn) {
    WithViews(0.0f);
    // Slots run from 0 to 3. The call itself does not throw: the error is held in the finished
    // task and comes out of Result, and the spawn flag is lowered on this path too.
    auto made = spawn->Spawn("moth", 4, 0, "", scene.Token());
    ASSERT_TRUE(made.IsDone());
    EXPECT_THROW(made.Result(), Engine::ArgumentOutOfRangeError);
    EXPECT_FALSE(spawn->IsSpawnReaction);
}

TEST_F(EnemySpawnTest, ThePartnerEntryReusesItsOneHandle) {
    auto partnerSpawn = std::make_shared<PartnerSpawnAction>(*context);
    context->Register(partnerSpawn);
    std::vector<ITaskHandler*> handles;
    auto sub = partnerSpawn->OnSpawnAsObservable().Subscribe([&](const SpawnPartnerEvent& e) {
        EXPECT_EQ(std::get<0>(e), context->Partner());
        handles.push_back(std::get<1>(e));
    });
    for (int i = 0; i < 2; ++i) {
        auto entry = partnerSpawn->ExecuteAsync();
        // Three frames without completion show that the entry waits for its handle and not for a
        // set time.
        app.StepFrames(3);
        EXPECT_FALSE(entry.IsDone());
        handles.back()->DoComplete();
        app.StepFrames(1);
        EXPECT_TRUE(entry.IsDone());
    }
    ASSERT_EQ(handles.size(), 2u);
    // Both entries use the same handle, so one entry has to be over before the next begins.
    EXPECT_EQ(handles[0], handles[1]);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
