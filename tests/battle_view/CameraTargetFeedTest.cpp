#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "battle_view/BattleViews.h"
#include "battle_view/FieldView.h"
#include "FieldTestSupport.h"
#include "battle_view/direction/FlatCameraRig.h"

namespace Zelt::App::Battle::View {
namespace {

// The field's combatants reach the rig's priority group through the feed: the enemy camera frames the
// living enemy of highest target priority.
class CameraTargetFeedTest : public Battle::Testing::BattleTest {
protected:
    CameraTargetFeedTest() {
        MakeContext();
        field = &Testing::PlaceField();
        rig = &Direction::FlatCameraRig::Build(*field->GetNode().Parent(), field->GetNode());
        feed = std::make_unique<CameraTargetFeed>(rig->GetParts().groups);
        feed->Setup(*context);
        field->Setup(*context);
    }

    std::shared_ptr<TokenOperator::Enemy> Enemy(const std::string& id, int priority) {
        auto enemy = std::make_shared<Battle::Testing::TestEnemy>(id, context.get(), 30, 30);
        enemy->TargetPriority = priority;
        Testing::SpawnAndRelease(app, [&](auto& handler) { field->OnSpawnEnemy(enemy, "", &handler).Forget(); });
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
    Testing::SpawnAndRelease(app, [&](auto& handler) { field->OnSpawnPartner(context->Partner(), &handler).Forget(); });
    auto low = Enemy("low", 1);
    auto high = Enemy("high", 3);
    auto middle = Enemy("middle", 2);
    // Each enemy's view carries the enemy's own priority; the partner's stays 0 and never joins.
    for (const auto& enemy : enemies) {
        ASSERT_NE(TargetOf(*enemy), nullptr);
        EXPECT_EQ(TargetOf(*enemy)->Priority(), enemy->TargetPriority);
    }
    EXPECT_EQ(Held(), high->Guid());
    ASSERT_NE(rig->GetParts().enemy->Follow(), nullptr);
    EXPECT_EQ(rig->GetParts().enemy->Follow()->Parent(), &rig->GetParts().priorityEnemy->GetTransform())
        << "the enemy shot rides with the group";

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
