/*
 * Checks which show and hide requests a BattleHUD obeys, depending on its kind, on whether it is
 * active and on the lifetime it was bound to. Requests travel as HUDChangeData through the default
 * MessageBroker, and the tests read IsShow right after publishing. Most tests first show a HUD and
 * then send a hide it should miss, so that staying visible proves the request was not heard.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle_view/BattleHUD.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::Battle::View {
namespace {

// No frame is stepped between a request and the checks, so the tests rely on delivery happening
// inside Publish.
void Request(HUDType type, bool isShow) { Engine::MessageBroker::Default().Publish(HUDChangeData(type, isShow)); }

class BattleHUDTest : public ::testing::Test {
protected:
    // Puts each HUD on a node of its own, using the SetupHUD form that names neither a token nor
    // an owner.
    BattleHUD& Hud(const std::string& name, HUDType kind) {
        auto& hud = Engine::SceneNode::Create(name).AddComponent<BattleHUD>();
        hud.SetupHUD(kind);
        return hud;
    }

    Engine::Test::TestApp app{{.seed = 3}};
};

TEST_F(BattleHUDTest, AllReachesEveryKindAndDefaultLeavesTheDamageFlashAndCommunicationAlone) {
    struct Case {
        HUDType kind;
        bool shownByAll;
        bool hiddenByDefault;
    };
    // Row i describes huds[i], so the HUDs are created in table order.
    const std::vector<Case> cases = {
        {HUDType::PartnerStatus, true, true},        {HUDType::EnemyStatus, true, true},
        {HUDType::Communication, true, false},       {HUDType::CardHand, true, true},
        {HUDType::PartnerDamagedEffect, true, false}, {HUDType::SpecialCardPanel, true, true},
        {HUDType::BlackBeltEffect, true, true},
    };
    std::vector<BattleHUD*> huds;
    for (const auto& c : cases) huds.push_back(&Hud("Hud", c.kind));
    // Everything is shown first, so that the Default hide leaves a visible difference between the
    // kinds.
    Request(HUDType::All, true);
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(huds[i]->IsShow(), cases[i].shownByAll) << i;
    Request(HUDType::Default, false);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(huds[i]->IsShow(), !cases[i].hiddenByDefault) << i;
    // A single kind reaches only its own HUD.
    Request(HUDType::CardHand, true);
    // CardHand, hidden by Default, comes back; PartnerStatus stays hidden, and Communication is
    // still shown because Default never hid it.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(huds[i]->IsShow(), cases[i].kind == HUDType::CardHand || !cases[i].hiddenByDefault) << i;
}

TEST_F(BattleHUDTest, AHudInactiveAtARequestKeepsItsVisibilityWhenActiveAgain) {
    auto& shown = Hud("Shown", HUDType::Energy);
    auto& hidden = Hud("Hidden", HUDType::Energy);
    Request(HUDType::Energy, true);
    // Two ways of going inactive are covered: here the component is disabled, further down the
    // whole node is deactivated.
    hidden.SetEnabled(false);
    Request(HUDType::Energy, false);
    EXPECT_FALSE(shown.IsShow());
    EXPECT_TRUE(hidden.IsShow()) << "a disabled HUD ignores the request";
    hidden.SetEnabled(true);
    shown.GetNode().SetActive(false);
    // Sent while the node of the first HUD is inactive. Its state stays at the earlier hide even
    // after reactivation.
    Request(HUDType::Energy, true);
    shown.GetNode().SetActive(true);
    EXPECT_FALSE(shown.IsShow()) << "the missed request is not replayed";
    EXPECT_TRUE(hidden.IsShow());
}

TEST_F(BattleHUDTest, ATokenBoundHudStopsListeningWhenItsTokenIsCancelled) {
    Engine::CancellationTokenSource battle;
    auto& hud = Engine::SceneNode::Create("Panel").AddComponent<BattleHUD>();
    // The token sets how long this HUD listens, so cancelling it ends the subscription while the
    // HUD itself lives on.
    hud.SetupHUD(battle.Token(), HUDType::SpecialCardPanel);
    Request(HUDType::SpecialCardPanel, true);
    EXPECT_TRUE(hud.IsShow());
    battle.Cancel();
    Request(HUDType::SpecialCardPanel, false);
    EXPECT_TRUE(hud.IsShow()) << "requests after the cancel are not heard";
}

TEST_F(BattleHUDTest, AHudBoundToAnotherObjectListensUntilThatObjectIsDestroyed) {
    auto& owner = Engine::SceneNode::Create("PartnerView");
    auto& hud = Engine::SceneNode::Create("PartnerStatus").AddComponent<BattleHUD>();
    hud.SetupHUD(owner, HUDType::PartnerStatus);
    Request(HUDType::PartnerStatus, true);
    EXPECT_TRUE(hud.IsShow());
    Engine::Destroy(owner);
    // Stepping a frame lets the destruction take effect before the next request is sent.
    app.StepFrames(1);
    Request(HUDType::PartnerStatus, false);
    EXPECT_TRUE(hud.IsShow());
}

// The subscription outlives a HUD destroyed before its token or its owner ends: a later request must
// find nothing rather than reach the freed HUD.
TEST_F(BattleHUDTest, ARequestAfterTheHudIsGoneIsDroppedWhileItsTokenOrOwnerLives) {
    Engine::CancellationTokenSource battle;
    auto& owner = Engine::SceneNode::Create("Owner");
    auto& byToken = Engine::SceneNode::Create("ByToken").AddComponent<BattleHUD>();
    auto& byOwner = Engine::SceneNode::Create("ByOwner").AddComponent<BattleHUD>();
    auto& witness = Engine::SceneNode::Create("Witness").AddComponent<BattleHUD>();
    byToken.SetupHUD(battle.Token(), HUDType::All);
    byOwner.SetupHUD(owner, HUDType::All);
    // Shares the token with the destroyed HUD, so its reaction shows that requests are still
    // delivered for that token.
    witness.SetupHUD(battle.Token(), HUDType::All);
    Engine::Destroy(byToken.GetNode());
    Engine::Destroy(byOwner.GetNode());
    app.StepFrames(1);
    // The requests reach the HUD that lives on the same token and owner and nothing else (a freed HUD
    // reached would fail under the sanitizers and leave the witness unchanged).
    Request(HUDType::All, true);
    EXPECT_TRUE(witness.IsShow());
    // The opposite request follows, so the witness has to change state twice and cannot pass on
    // its initial value.
    Request(HUDType::All, false);
    EXPECT_FALSE(witness.IsShow());
    // Confirms that neither lifetime had ended, so the requests above were sent while both
    // bindings were still in force.
    EXPECT_TRUE(owner.IsAlive());
    EXPECT_FALSE(battle.Token().IsCancellationRequested());
}

}  // namespace
}  // namespace Zelt::App::Battle::View
