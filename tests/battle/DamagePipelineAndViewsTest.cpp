/*
 * Follows single hits through TakeDamageTask frame by frame: the published event, the health
 * change, the optional wait for a view, the closing pause and the defeat step. The fixture stores
 * each event and each handler that comes with it, and records the damage values reported to the
 * achievement hook. Hits that wait need someone to complete their handler, either a
 * HeadlessViewSet attached to the context or the test itself. The last two tests cover healing and
 * how long the views keep following a stream.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/flow/BattleServices.h"
#include "battle/flow/PartnerDamageSuppressAction.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/view/HeadlessViewSet.h"
#include "engine/rx/Subject.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle::Testing {
namespace {

using TokenOperator::DamagedEvent;
using TokenOperator::EmptyToken;
using TokenOperator::Token;

// Stands in for the achievement sink and keeps only the values given to OnAttacked; the other
// callbacks are deliberately empty because the interface demands them.
class RecordingAchievements final : public IAchievementEvents {
public:
    void OnBattleStart() override {}
    void OnEnemyDefeated(const std::string&) override {}
    void OnUpdateBuff(int, int) override {}
    void OnTurnStart() override {}
    void OnUseNormalCard() override {}
    void OnUseSpecialCard() override {}
    void OnAttacked(int value) override { attacked.push_back(value); }
    void OnWinBattle() override {}
    std::vector<int> attacked;
};

class DamagePipelineTest : public BattleTest {
protected:
    DamagePipelineTest() {
        MakeContext(nullptr, 30, 30);
        suppress = std::make_shared<PartnerDamageSuppressAction>();
        context->Register(suppress);
        context->Services().Achievement() = &achievements;
        damaged = Token::OnAnyDamagedAsObservable().Subscribe([this](const DamagedEvent& e) {
            events.push_back(e);
            // The handler is null for a hit that nobody waits for, so the list holds only handlers
            // that can be completed.
            if (std::get<0>(e)) handlers.push_back(std::get<0>(e));
        });
    }
    // The context holds a raw pointer to the achievements member. This body runs before the
    // members are destroyed and while the base class still owns the context, so the pointer is
    // cleared before it could dangle.
    ~DamagePipelineTest() override { context->Services().Achievement() = nullptr; }

    // Uses EmptyToken as the source, so the hit belongs to no real combatant.
    std::shared_ptr<DamageResult> Hit(int value) {
        return std::make_shared<DamageResult>(value, &EmptyToken::Instance());
    }
    // Frames until the task is done (at most limit).
    int FramesUntilDone(const Engine::Task<>& task, int limit = 200) {
        int frames = 0;
        // A task that is already done gives 0 frames. One that never finishes stops at the limit,
        // so the exact frame checks fail instead of hanging.
        while (!task.IsDone() && frames < limit) {
            app.StepFrames(1);
            ++frames;
        }
        return frames;
    }

    std::shared_ptr<PartnerDamageSuppressAction> suppress;
    RecordingAchievements achievements;
    std::vector<DamagedEvent> events;
    std::vector<ITaskHandler*> handlers;
    Engine::Subscription damaged;
};

TEST_F(DamagePipelineTest, AHitThatNobodyWaitsForTakesNoHandlerAndPausesHalfASecond) {
    TestEnemy enemy("enemy", context.get(), 20, 20);
    // Taken before the hit, so the later comparison shows only what this hit borrowed from the
    // pool.
    const std::size_t busy = Helper::TaskHandlerPool::Instance().BusyCount();
    auto task = enemy.TakeDamageTask(Hit(0), scene.Token());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<0>(events[0]), nullptr);
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), busy);
    // The count is 1 while the hit is still in its pause and must drop back to 0 once the task
    // ends.
    EXPECT_EQ(Token::TotalStackExecuteReactionCount(), 1);
    EXPECT_EQ(FramesUntilDone(task), 30);  // 0.5 s at 60 frames a second
    EXPECT_EQ(Token::TotalStackExecuteReactionCount(), 0);
    // A hit on an enemy is reported as well, even when its damage is 0.
    EXPECT_EQ(achievements.attacked, std::vector<int>{0});
}

TEST_F(DamagePipelineTest, AWaitingHitWaitsForItsViewAndTheHeadlessViewsCompleteIt) {
    View::HeadlessViewSet views({.completeDelaySec = 0.25f});
    views.Setup(*context);
    TestEnemy enemy("enemy", context.get(), 20, 20);
    auto task = enemy.TakeDamageTask(Hit(7), scene.Token(), {}, DamagedOption::WaitEffect);
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_FALSE(handlers[0]->IsCompleted());
    // Health drops from 20 to 13 at once, before any frame passes and while the handler is still
    // open; only the task's end waits for the view.
    EXPECT_EQ(enemy.Health().CurrentValue(), 13);
    EXPECT_EQ(FramesUntilDone(task), 15 + 30);  // the view's 0.25 s, then the pause
    EXPECT_EQ(views.ReceivedCount(), 1);
    EXPECT_EQ(views.CompletedCount(), 1);
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

TEST_F(DamagePipelineTest, ALethalHitRunsTheDefeatStepASecondLater) {
    View::HeadlessViewSet views;
    views.Setup(*context);
    TestEnemy enemy("enemy", context.get(), 5, 5);
    int defeatedAtFrame = -1;
    auto sub = enemy.OnDefeatAsObservable().Subscribe([&](const auto&) { defeatedAtFrame = Engine::Time::FrameCount(); });
    const int start = Engine::Time::FrameCount();
    auto task = enemy.TakeDamageTask(Hit(9), scene.Token(), {}, DamagedOption::WaitEffect);
    // The 9 damage exceeds the 5 health, so the enemy counts as dead immediately, whereas the
    // defeat notice follows 60 frames later.
    EXPECT_TRUE(enemy.IsDead());
    FramesUntilDone(task);
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(defeatedAtFrame - start, 60);
    EXPECT_EQ(views.CompletedCount(), 1);
    // A dead combatant ignores further hits.
    auto again = enemy.TakeDamageTask(Hit(3), scene.Token());
    EXPECT_TRUE(again.IsDone());
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(DamagePipelineTest, ThePartnersHitsReachHealthAfterSuppression) {
    // The rule turns hits of 10 or less into 1. The hit of 8 qualifies, so the partner goes from
    // 30 to 29.
    suppress->DamageSuppressContainer().AddSuppressDamage(
        DamageSuppressData(10, 1, DamageSuppressData::ComparisonOperator::LessThanOrEqual));
    View::HeadlessViewSet views;
    views.Setup(*context);
    auto& partner = *context->Partner();
    auto task = partner.TakeDamageTask(Hit(8), scene.Token(), {}, DamagedOption::WaitEffect);
    EXPECT_EQ(partner.Health().CurrentValue(), 29);
    ASSERT_EQ(events.size(), 1u);
    // Event and achievement both carry 1 and not 8, so the suppression has to happen before either
    // is notified.
    EXPECT_EQ(std::get<2>(events[0])->Value(), 1);
    EXPECT_EQ(achievements.attacked, std::vector<int>{1});
    FramesUntilDone(task);

    TestEnemy enemy("enemy", context.get(), 20, 20);
    auto enemyTask = enemy.TakeDamageTask(Hit(8), scene.Token());
    // The same 8 damage is taken in full here, 20 to 12, because the suppression applies to the
    // partner alone.
    EXPECT_EQ(enemy.Health().CurrentValue(), 12);
    FramesUntilDone(enemyTask);
}

TEST_F(DamagePipelineTest, LeavingTheBattleCancelsTheWait) {
    TestEnemy enemy("enemy", context.get(), 20, 20);
    // No view set is attached in this test, so nothing completes the handler and the task is still
    // waiting when the scene is cancelled.
    auto task = enemy.TakeDamageTask(Hit(2), scene.Token(), {}, DamagedOption::WaitEffect);
    app.StepFrames(3);
    EXPECT_FALSE(task.IsDone());
    scene.Cancel();
    EXPECT_EQ(task.Status(), Engine::TaskStatus::Canceled);
    // Cancelling must release the count too, without another frame being stepped.
    EXPECT_EQ(Token::TotalStackExecuteReactionCount(), 0);
    // The view that still holds the handle completes it later; it goes back to the pool then.
    ASSERT_EQ(handlers.size(), 1u);
    handlers[0]->DoComplete();
    EXPECT_EQ(Helper::TaskHandlerPool::Instance().BusyCount(), 0u);
}

TEST_F(DamagePipelineTest, HealsAreRefusedForTheDeadAndPublishedOtherwise) {
    TestEnemy enemy("enemy", context.get(), 20, 10);
    int heals = 0;
    auto sub = enemy.OnHealAsObservable().Subscribe([&](HealResult*) { ++heals; });
    HealResult heal(4);
    enemy.Heal(heal);
    EXPECT_EQ(enemy.Health().CurrentValue(), 14);
    // Sets the health to 0 directly, without a damage task, so the second heal meets a dead enemy.
    enemy.Health().ForceSetHealth(0, &EmptyToken::Instance());
    enemy.Heal(heal);
    EXPECT_EQ(enemy.Health().CurrentValue(), 0);
    // Only the accepted heal, from 10 to 14, was published; the refused one must stay silent.
    EXPECT_EQ(heals, 1);
}

TEST_F(DamagePipelineTest, TheHeadlessViewsFollowTheirStreamsUntilTheBattleEnds) {
    View::HeadlessViewSet views;
    Engine::Subject<ITaskHandler*> first, second, late;
    // Tells Follow how to get the handler out of a stream element; here the element is the handler
    // itself.
    auto handlerOf = [](ITaskHandler* const& handler) { return handler; };
    views.Follow<ITaskHandler*>(*context, first, handlerOf);
    views.Follow<ITaskHandler*>(*context, second, handlerOf);
    Helper::TaskHandler a, b;
    first.OnNext(&a);
    second.OnNext(&b);
    // No frame is stepped, so a view set with default options must complete a handler during
    // OnNext.
    EXPECT_TRUE(a.IsCompleted());
    EXPECT_TRUE(b.IsCompleted());

    // The battle's end stops every followed stream, and one followed after it is ended at once.
    context->BattleEndDisposables().Dispose();
    views.Follow<ITaskHandler*>(*context, late, handlerOf);
    Helper::TaskHandler c, d, e;
    first.OnNext(&c);
    second.OnNext(&d);
    late.OnNext(&e);
    EXPECT_FALSE(c.IsCompleted());
    EXPECT_FALSE(d.IsCompleted());
    EXPECT_FALSE(e.IsCompleted());
    // Only a and b count as received; c, d and e arrived after the battle's end.
    EXPECT_EQ(views.ReceivedCount(), 2);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
