/*
 * Checks which combatants the battle's camera target groups hold and where the focus cameras
 * point. In the group tests, entries for small model nodes go through one managed view, and apply
 * views on child nodes fill a target group each. That managed view is set up after the children
 * exist and before the first entry arrives. The camera tests walk a table of steps over one
 * object, so a row starts from the state the row before it left.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../../battle/BattleTestSupport.h"

#include <string>
#include <vector>

#include "battle_view/direction/CameraTargetGroups.h"
#include "battle_view/direction/FocusCameras.h"
#include "engine/render/TargetGroup.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::Battle::Direction {
namespace {

class CameraTargetsTest : public ::testing::Test {
protected:
    // A combatant's model with its camera target, and the entry the registry hands on.
    TargetEntry Combatant(const std::string& guid, TargetKind kind, int priority = 0) {
        // The prefix must match the one Members cuts off again; changing it in one place breaks
        // the way back from a group member to its guid.
        auto& model = Engine::SceneNode::Create("Model_" + guid);
        auto& target = model.AddComponent<TokenVircamTargetGroupView>();
        target.SetPriority(priority);
        target.SetRadius(2.0f);
        return TargetEntry{guid, kind, Engine::Handle<TokenVircamTargetGroupView>(&target)};
    }
    // The guids whose points are in the group, in member order.
    static std::vector<std::string> Members(const Engine::TargetGroup& group) {
        std::vector<std::string> guids;
        for (const auto& member : group.Members()) {
            // A member is a point below the model, so the guid comes from the parent's name:
            // Model_e3 loses its six leading characters and gives e3.
            const std::string name = member.target->GetNode().Parent()->Name();
            guids.push_back(name.substr(std::string("Model_").size()));
        }
        return guids;
    }

    // gtest builds a new fixture object for each test, so no test sees the nodes or groups of
    // another through this app.
    Engine::Test::TestApp app;
};

TEST_F(CameraTargetsTest, ThePriorityGroupHoldsTheHighestEnemyAndPassesOnWhenItGoes) {
    struct Step {
        const char* name;
        bool add;
        std::string guid;
        int priority;
        std::vector<std::string> held;
    };
    // The rows build on each other and cannot be reordered. After four additions the candidates
    // are e1 (1), e3 (3), e2 (2) and e3b (3), with e3 held. Dropping e1 leaves e3 in place,
    // dropping e3 brings e3b, then e2 is the last one left.
    const std::vector<Step> steps = {
        {"priority 1 comes", true, "e1", 1, {"e1"}},
        {"priority 3 takes over", true, "e3", 3, {"e3"}},
        {"priority 2 stays out", true, "e2", 2, {"e3"}},
        {"an equal priority stays out: the earlier holds", true, "e3b", 3, {"e3"}},
        {"removing one not held changes nothing", false, "e1", 0, {"e3"}},
        {"the held one goes: the next highest comes", false, "e3", 0, {"e3b"}},
        {"and again", false, "e3b", 0, {"e2"}},
        {"the last goes: empty", false, "e2", 0, {}},
    };
    auto& root = Engine::SceneNode::Create("Groups");
    auto& managed = root.AddComponent<VircamTargetGroupManagedView>();
    auto& priorityNode = Engine::SceneNode::Create("Priority", &root);
    auto& priorityGroup = priorityNode.AddComponent<Engine::TargetGroup>();
    // The apply view gets its group and its place under Groups before SetupView runs on the
    // parent, so it is ready when the first entry comes.
    priorityNode.AddComponent<VircamTargetGroupAlivePriorityEnemyApplyView>().SetTargetGroup(&priorityGroup);
    managed.SetupView();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Removal goes by guid alone, so the priority 0 in the removal rows is not read.
        if (step.add) managed.OnAddView(Combatant(step.guid, TargetKind::Enemy, step.priority));
        else managed.OnRemovedView(step.guid);
        // Comparing the whole list also catches an old member left beside the new one.
        EXPECT_EQ(Members(priorityGroup), step.held);
    }
}

TEST_F(CameraTargetsTest, EachGroupTakesTheCombatantsOfItsKind) {
    auto& root = Engine::SceneNode::Create("Groups");
    auto& managed = root.AddComponent<VircamTargetGroupManagedView>();
    // The tag only names a type: decltype reads it, a new component of that type is added to the
    // node, and the passed object itself is not used.
    auto group = [&](const char* name, auto tag) -> Engine::TargetGroup& {
        auto& node = Engine::SceneNode::Create(name, &root);
        auto& g = node.AddComponent<Engine::TargetGroup>();
        node.AddComponent<decltype(tag)>().SetTargetGroup(&g);
        return g;
    };
    auto& all = group("All", VircamTargetGroupAliveTokensApplyView{});
    auto& enemies = group("Enemies", VircamTargetGroupAliveEnemiesApplyView{});
    auto& partners = group("Partners", VircamTargetGroupPartnerView{});
    managed.SetupView();
    // One combatant of each kind goes in, so the lists below show the filters: the familiar counts
    // with the partners, and both are kept out of the enemies.
    managed.OnAddView(Combatant("p", TargetKind::Partner));
    managed.OnAddView(Combatant("f", TargetKind::Familiar));
    managed.OnAddView(Combatant("e", TargetKind::Enemy));
    EXPECT_EQ(Members(all), (std::vector<std::string>{"p", "f", "e"}));
    EXPECT_EQ(Members(enemies), (std::vector<std::string>{"e"}));
    EXPECT_EQ(Members(partners), (std::vector<std::string>{"p", "f"}));
    // The familiar sits in two groups, so one removal has to reach both while the others keep
    // their order.
    managed.OnRemovedView("f");
    EXPECT_EQ(Members(all), (std::vector<std::string>{"p", "e"}));
    EXPECT_EQ(Members(partners), (std::vector<std::string>{"p"}));
}

TEST_F(CameraTargetsTest, TheStandardPointIsMadeOnceAndFollowsTheCentreOffset) {
    auto& model = Engine::SceneNode::Create("EN_crab");
    auto& target = model.AddComponent<TokenVircamTargetGroupView>();
    target.SetCenterOffset({0.0f, 1.5f, 0.0f});
    auto& point = target.StandardPoint();
    // Addresses are compared, not values, since a second point at the same place would otherwise
    // pass.
    EXPECT_EQ(&target.StandardPoint(), &point);
    EXPECT_EQ(point.GetNode().Name(), "EN_crab_standardPoint");
    EXPECT_EQ(point.LocalPosition(), (Engine::Vector3{0.0f, 1.5f, 0.0f}));
    // The point exists by now, so this checks that a later offset moves it; the result is read
    // after one frame.
    target.SetCenterOffset({1.0f, 2.0f, 0.0f});
    app.StepFrames(1);
    EXPECT_EQ(point.LocalPosition(), (Engine::Vector3{1.0f, 2.0f, 0.0f}));
}

TEST_F(CameraTargetsTest, TheFocusCameraFramesTheAimedEnemyWhileTheChoiceLasts) {
    auto& cameraNode = Engine::SceneNode::Create("Vcam_Focus");
    auto& camera = cameraNode.AddComponent<Engine::VirtualCamera>();
    BattleTargetFocusCamera focus;
    focus.SetCamera(&camera);
    auto& first = Engine::SceneNode::Create("Enemy1").GetTransform();
    auto& second = Engine::SceneNode::Create("Enemy2").GetTransform();
    struct Step {
        const char* name;
        // The lambdas in the table capture nothing, which lets them convert to this plain function
        // pointer; what they need comes in as arguments.
        void (*act)(BattleTargetFocusCamera&, Engine::Transform&, Engine::Transform&);
        bool on;
        int target;  // 0 none, 1 first, 2 second
    };
    // The last row expects target 2 with the camera off: ending the choice deactivates the node
    // but keeps Follow and LookAt on the second enemy.
    const std::vector<Step> steps = {
        {"off until the choice begins", [](auto&, auto&, auto&) {}, false, 0},
        {"begin switches it on", [](auto& f, auto&, auto&) { f.Begin(); }, true, 0},
        {"focus points it", [](auto& f, auto& a, auto&) { f.Focus(a); }, true, 1},
        {"a second focus retargets it without switching it off", [](auto& f, auto&, auto& b) { f.Focus(b); }, true, 2},
        {"end switches it off", [](auto& f, auto&, auto&) { f.End(); }, false, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(focus, first, second);
        EXPECT_EQ(cameraNode.ActiveSelf(), step.on);
        EXPECT_EQ(focus.IsActive(), step.on);
        Engine::Transform* expected = step.target == 1 ? &first : step.target == 2 ? &second : nullptr;
        EXPECT_EQ(camera.Follow(), expected);
        EXPECT_EQ(camera.LookAt(), expected);
    }
}

class StatusFocusCameraTest : public Battle::Testing::BattleTest {};

TEST_F(StatusFocusCameraTest, TheStatusCameraShowsTheLookedAtCombatantFramedByTheFamiliarsOnTheField) {
    // The context has to exist before the enemy and the familiar, which take its raw pointer in
    // their constructors.
    MakeContext();
    auto& enemyCamera = Engine::SceneNode::Create("Vcam_StatusEnemy").AddComponent<Engine::VirtualCamera>();
    auto& partnerCamera = Engine::SceneNode::Create("Vcam_StatusPartner").AddComponent<Engine::VirtualCamera>();
    auto& partnerPoint = Engine::SceneNode::Create("PartnerView").GetTransform();
    auto& enemyPoint = Engine::SceneNode::Create("EnemyView").GetTransform();
    auto enemy = std::make_shared<Battle::Testing::TestEnemy>("enemy_a", context.get(), 30, 5);
    auto familiar = std::make_shared<Battle::Testing::TestEnemy>("familiar_a", context.get(), 30, 5);
    auto& view = Engine::SceneNode::Create("StatusFocusedCameraView").AddComponent<StatusFocusedCameraView>();
    const std::string partnerGuid = context->Partner()->Guid(), enemyGuid = enemy->Guid();
    // The lookup turns a guid into a point and a flag that picks the camera, true for the enemy
    // one. The two sizes are the partner camera's: 300 without a familiar on the field, 450 with
    // one.
    view.SetParts(&enemyCamera, &partnerCamera,
                  [&](const std::string& guid) -> StatusFocusedCameraView::Target {
                      if (guid == partnerGuid) return {&partnerPoint, false};
                      if (guid == enemyGuid) return {&enemyPoint, true};
                      // The familiar's guid ends here, and an empty target must switch both
                      // cameras off.
                      return {};
                  },
                  {300.0f, 450.0f});
    struct Step {
        const char* name;
        const TokenOperator::Token* token;
        bool familiarOnField;
        bool enemyOn, partnerOn;
        float partnerSize;
    };
    const std::vector<Step> steps = {
        {"the partner alone", context->Partner(), false, false, true, 300.0f},
        {"an enemy", enemy.get(), false, true, false, 0.0f},
        {"the partner with a familiar on the field", context->Partner(), true, false, true, 450.0f},
        {"focus left: both off", nullptr, true, false, false, 0.0f},
        {"a combatant without a view: both off", familiar.get(), true, false, false, 0.0f},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The familiar is added once, at the first row that wants it, and is not taken off again.
        // Rows without a familiar therefore have to come before that row.
        if (step.familiarOnField && context->Familiars().Count() == 0) context->Familiars().Add(familiar);
        view.OnSelectedTokenStatus(step.token, *context);
        EXPECT_EQ(enemyCamera.GetNode().ActiveSelf(), step.enemyOn);
        EXPECT_EQ(partnerCamera.GetNode().ActiveSelf(), step.partnerOn);
        // Size and target are checked just for a camera that is on, so the 0.0f in the other rows
        // is a filler.
        if (step.partnerOn) {
            EXPECT_EQ(partnerCamera.Lens().orthographicSize, step.partnerSize);
            EXPECT_EQ(partnerCamera.Follow(), &partnerPoint);
        }
        if (step.enemyOn) {
            EXPECT_EQ(enemyCamera.Follow(), &enemyPoint);
        }
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Direction
