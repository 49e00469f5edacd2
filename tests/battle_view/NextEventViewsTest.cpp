/*
 * Checks the icons that announce an enemy's next orders: their picture, their number and how long
 * they stay. A test fills patterns, then calls Build, then Enter, which yields an enemy whose
 * LatestNextActionOrders are already announced. Icons reads the result back from the enemy, and
 * Run carries out an order to see whether its icon leaves. Two tests step outside this path, one
 * spawning an icon by hand and one announcing an order a second time, to observe the states in
 * between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewSetTestSupport.h"
#include "battle/tokens/StatusAffect.h"
#include "battle_view/BattleViews.h"
#include "battle_view/NextEventViews.h"
#include "battle_view/StatusViews.h"
#include "engine/scene/Find.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::View {
namespace {

using TokenActionOrder::EnemyActionOrderPtr;

using NextEventViewsTest = Testing::ViewSetEnemyTest;

// Looks through inactive nodes too, so an icon on a hidden panel still gets an answer. A missing
// image counts as not drawn, like a disabled one. Enabled() says nothing about the node being
// active, which is why the case test checks ActiveSelf() separately.
bool PictureDrawn(const NextEventView& view) {
    auto* image = view.GetNode().GetComponentInChildren<Engine::Ui::Image>(Engine::IncludeInactive::Yes);
    return image && image->Enabled();
}

// One pattern and the icon expected for it. The actions are a comma-separated list, attack is the
// power the enemy enters with (0 where no order attacks), and an empty text means that the icon
// shows no number.
struct IntentCase {
    const char* actions;
    int attack;
    const char* icon;
    const char* text;
};

class IntentCaseTest : public NextEventViewsTest, public ::testing::WithParamInterface<IntentCase> {};

TEST_P(IntentCaseTest, TheAnnouncementShowsThePictureOfItsOrderAndTheNumberOfItsPreview) {
    const IntentCase& c = GetParam();
    patterns = {Row("p_1", "pat0", c.actions, 1, Always())};
    Build();
    auto enemy = Enter(0, c.attack);
    const auto icons = Icons(enemy);
    // One icon stands for the whole pattern: "hit,hit,hit" announces three orders but still gives
    // one icon with one entry.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_TRUE(icons[0]->IsAssetLoaded());
    EXPECT_EQ(icons[0]->IconAddress(), c.icon);
    EXPECT_EQ(icons[0]->Text(), c.text);
    EXPECT_EQ(icons[0]->EntryCount(), 1);
    EXPECT_TRUE(icons[0]->GetNode().ActiveSelf());
    EXPECT_TRUE(PictureDrawn(*icons[0]));
    // The comparison works both ways: "guard,guard" must log the missing icon of its own, and
    // "hit" must not.
    const bool multi = std::string(c.actions).find(',') != std::string::npos;
    EXPECT_EQ(sink.Contains("<color=yellow> NextEventActionView：p_1 は複数の行動ですが、専用アイコンが設定されていません。</color>"),
              multi);
}

// Repeated attacks show power and count (7 and x3), while repeated guards show the count alone
// (x2). In a mixed pattern a leading attack keeps its number, so "hit,guard" shows 4, but
// "weaken,mend" shows nothing although "weaken" alone shows 2.
INSTANTIATE_TEST_SUITE_P(
    Orders, IntentCaseTest,
    ::testing::Values(IntentCase{"hit", 12, "NextEventIcon/Next_Attack.png", "12"},
                      IntentCase{"drain_hit", 9, "NextEventIcon/Next_LifeDrain.png", "9"},
                      IntentCase{"pierce", 6, "NextEventIcon/Next_ArmorPenetration.png", "6"},
                      IntentCase{"guard", 0, "NextEventIcon/Next_Protection.png", "5"},
                      IntentCase{"weaken", 0, "NextEventIcon/Next_Debuff.png", "2"},
                      IntentCase{"mend", 0, "NextEventIcon/Next_Heal.png", ""},
                      // Several orders, the pattern without an icon of its own: the first order's picture.
                      IntentCase{"hit,hit,hit", 7, "NextEventIcon/Next_Attack.png",
                                 "<size=30>7</size> <size=20>x3</size>"},
                      IntentCase{"guard,guard", 0, "NextEventIcon/Next_Protection.png", "x2"},
                      IntentCase{"hit,guard", 4, "NextEventIcon/Next_Attack.png", "4"},
                      IntentCase{"mend,guard", 0, "NextEventIcon/Next_Heal.png", ""},
                      IntentCase{"weaken,mend", 0, "NextEventIcon/Next_Debuff.png", ""}),
    // Named by the orders, so each case keeps its name from build to build.
    [](const ::testing::TestParamInfo<IntentCase>& info) {
        std::string name = info.param.actions;
        // GoogleTest accepts only letters, digits and underscores in these names, so "hit,guard"
        // becomes "hit_guard". The names must also be unique, so no two cases may list the same
        // actions.
        for (char& c : name)
            if (c == ',') c = '_';
        return name;
    });

// An icon stands on its panel while its picture loads: until it has one it drew a white square.
TEST_F(NextEventViewsTest, AnIconDrawsNoPictureUntilItHasOne) {
    patterns = {Row("p_1", "pat0", "mend", 1, Always())};
    Build();
    auto enemy = Enter(0, 0);
    auto& canvas = Engine::SceneNode::CreateUi("Canvas");
    canvas.AddComponent<Engine::Ui::Canvas>();
    // A spawner of the test's own, so that the icon can be examined between its creation and the
    // end of its setup.
    NextEventViewSpawner spawner(canvas);
    auto& icon = spawner.Spawn();
    EXPECT_FALSE(PictureDrawn(icon));
    auto setup = icon.SetupSingleAsync(enemy->LatestNextActionOrders.front());
    ASSERT_TRUE(app.StepUntil([&] { return setup.IsDone(); }, 10));
    EXPECT_TRUE(PictureDrawn(icon));
}

TEST_F(NextEventViewsTest, TheNumberFollowsTheEnemysAttackWithoutANewIcon) {
    patterns = {Row("p_1", "pat0", "hit", 1, Always())};
    Build();
    auto enemy = Enter(0, 12);
    ASSERT_EQ(Icons(enemy).size(), 1u);
    EXPECT_EQ(Icons(enemy)[0]->Text(), "12");
    // No frame is stepped before the text is read again, so the new number, 12 + 3 = 15, has to be
    // there at once.
    enemy->AttackPower().Add(3);
    ASSERT_EQ(Icons(enemy).size(), 1u);
    EXPECT_EQ(Icons(enemy)[0]->Text(), "15");
}

// The order class of the action type LifeDrain had no icon: the announcement stopped with an error
// and its icon was never set up, nor removed with its order.
TEST_F(NextEventViewsTest, ALifeDrainOrderGetsTheLifeDrainPictureAndLeavesWithItsOrder) {
    // Unlike "drain_hit" in the cases above, "drain" shows no number, even though the enemy enters
    // with an attack of 5.
    patterns = {Row("p_1", "pat0", "drain", 1, Always())};
    Build();
    auto enemy = Enter(0, 5);
    ASSERT_EQ(enemy->LatestNextActionOrders.size(), 1u);
    const EnemyActionOrderPtr order = enemy->LatestNextActionOrders.front();
    EXPECT_EQ(order->ToString(), "Zelt.App.Battle.TokenActionOrder.EnemyLifeDrainActionOrder");
    auto icons = Icons(enemy);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_TRUE(icons[0]->IsAssetLoaded());
    EXPECT_EQ(icons[0]->IconAddress(), "NextEventIcon/Next_LifeDrain.png");
    EXPECT_EQ(icons[0]->Text(), "");
    EXPECT_TRUE(sink.Contains("NextEventView: EnemyLifeDrainActionOrder has no icon; using NextEventIcon/Next_LifeDrain.png"));
    Run(*order);
    app.StepFrames(40);
    EXPECT_TRUE(Icons(enemy).empty());
}

TEST_F(NextEventViewsTest, AMultiActionsIconStaysUntilItsLastOrderIsCarriedOut) {
    patterns = {Row("p_1", "pat0", "guard,guard,guard", 1, Always())};
    Build();
    auto enemy = Enter(0, 0);
    // A copy, so the indexes below hold whatever carrying out an order does to the enemy's own
    // list.
    const auto orders = enemy->LatestNextActionOrders;
    ASSERT_EQ(orders.size(), 3u);
    ASSERT_EQ(Icons(enemy).size(), 1u);
    EXPECT_EQ(Icons(enemy)[0]->Text(), "x3");
    Run(*orders[0]);
    Run(*orders[1]);
    // These frames give an icon removed too early the time to disappear before it is counted.
    app.StepFrames(40);
    EXPECT_EQ(Icons(enemy).size(), 1u);
    Run(*orders[2]);
    EXPECT_TRUE(Icons(enemy).empty());
}

// A panel destroyed while it was inactive left the icon's wait running for the whole battle and the
// icon itself under the spawner.
TEST_F(NextEventViewsTest, AnIconForAPanelThatGoesBeforeItIsActiveGoesWithIt) {
    patterns = {Row("p_1", "pat0", "hit", 1, Always())};
    Build();
    auto enemy = Enter(0, 3);
    auto* panel = Panel(enemy);
    ASSERT_NE(panel, nullptr);
    // The panel has to be inactive before the announcement starts, or there would be nothing to
    // wait for.
    panel->GetNode().SetActive(false);
    auto* intents = set->Status()->Intents();
    // The baseline is taken before the second announcement and includes inactive icons, so an icon
    // left behind under this node would raise the later count.
    const std::size_t before = intents->GetNode().GetComponentsInChildren<NextEventView>(Engine::IncludeInactive::Yes).size();
    auto announce = intents->OnNextEvent({enemy->LatestNextActionOrders.front()});
    app.StepFrames(3);
    EXPECT_FALSE(announce.IsDone()) << "it waits for the panel";
    Engine::Destroy(panel->GetNode());
    app.StepFrames(3);
    EXPECT_TRUE(announce.IsDone());
    EXPECT_EQ(intents->GetNode().GetComponentsInChildren<NextEventView>(Engine::IncludeInactive::Yes).size(), before);
}

}  // namespace
}  // namespace Zelt::App::Battle::View
