#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle_view/BattleViews.h"
#include "battle_view/FieldView.h"
#include "battle_view/direction/FlatCameraRig.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::View {
namespace {

using Battle::Helper::TaskHandlerPool;

// The field's combatants reach the rig's priority group through the feed: the enemy camera frames the
// living enemy of highest target priority.
class CameraTargetFeedTest : public Battle::Testing::BattleTest {
protected:
    CameraTargetFeedTest() {
        MakeContext();
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        auto& point = PlaceUi("PartnerPoint", canvas, {-500.0f, 0.0f}, {10.0f, 10.0f});
        auto& groupNode = PlaceUi("Group", canvas, {0.0f, 0.0f}, {10.0f, 10.0f});
        auto& group = groupNode.AddComponent<EnemySpawnLayoutGroup>();
        auto& fieldNode = PlaceUi("Field", canvas, {0.0f, 0.0f}, {10.0f, 10.0f});
        field = &fieldNode.AddComponent<FieldView>();
        field->SetParts({&point, &group, nullptr});
        rig = &Direction::FlatCameraRig::Build(canvas, fieldNode);
        feed = std::make_unique<CameraTargetFeed>(rig->GetParts().groups);
        feed->Setup(*context);
        field->Setup(*context);
    }

    template <class F>
    void Spawn(F start) {
        auto& handler = TaskHandlerPool::Rent();
        start(handler);
        ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 10));
        handler.ResetTaskCondtition();
        handler.DoComplete();
    }
    std::shared_ptr<TokenOperator::Enemy> Enemy(const std::string& id, int priority) {
        auto enemy = std::make_shared<Battle::Testing::TestEnemy>(id, context.get(), 30, 30);
        enemy->TargetPriority = priority;
        Spawn([&](auto& handler) { field->OnSpawnEnemy(enemy, "", &handler).Forget(); });
        enemies.push_back(enemy);
        return enemy;
    }
    Direction::TokenVircamTargetGroupView* TargetOf(const TokenOperator::Token& token) {
        TokenViewBase* view = nullptr;
        return field->TryGetView(token.Guid(), view) ? view->VircamTargetGroupView() : nullptr;
    }
    // Whom the priority group holds: the combatant whose standard point is its one member.
    std::string Held() {
        const auto& members = rig->GetParts().priorityEnemy->Members();
        if (members.size() != 1) return "members: " + std::to_string(members.size());
        for (const auto& enemy : enemies)
            if (auto* target = TargetOf(*enemy); target && members[0].target.Get() == &target->StandardPoint())
                return enemy->Guid();
        return "someone else";
    }

    FieldView* field = nullptr;
    Direction::FlatCameraRig* rig = nullptr;
    std::unique_ptr<CameraTargetFeed> feed;
    std::vector<std::shared_ptr<TokenOperator::Enemy>> enemies;
};

TEST_F(CameraTargetFeedTest, TheEnemyCameraFramesTheLivingEnemyOfHighestPriority) {
    Spawn([&](auto& handler) { field->OnSpawnPartner(context->Partner(), &handler).Forget(); });
    auto low = Enemy("low", 1);
    auto high = Enemy("high", 3);
    auto middle = Enemy("middle", 2);
    // Each enemy's view carries the enemy's own priority; the partner's stays 0 and never joins.
    for (const auto& enemy : enemies) {
        ASSERT_NE(TargetOf(*enemy), nullptr);
        EXPECT_EQ(TargetOf(*enemy)->Priority(), enemy->TargetPriority);
    }
    EXPECT_EQ(Held(), high->Guid());
    EXPECT_EQ(rig->GetParts().enemy->Follow(), &rig->GetParts().priorityEnemy->GetTransform());

    // A removed enemy that is not held changes nothing; the held one's removal brings in the next.
    field->OnDestroyToken(low.get());
    EXPECT_EQ(Held(), high->Guid());
    field->OnDestroyToken(high.get());
    EXPECT_EQ(Held(), middle->Guid());
    field->OnDestroyToken(middle.get());
    EXPECT_TRUE(rig->GetParts().priorityEnemy->Members().empty());
}

}  // namespace
}  // namespace Zelt::App::Battle::View
