#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Token.h"
#include "battle_view/BattleTelops.h"
#include "battle_view/TokenViews.h"
#include "battle_view/stubs/RewardGetPanel.h"
#include "../app/TutorialServiceFake.h"
#include "engine/rx/MessageBroker.h"
#include "engine/rx/Subject.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::View {
namespace {

using Battle::Testing::WaitOn;

using Battle::Helper::TaskHandlerPool;

class BattleTelopsTest : public Battle::Testing::BattleTest {
protected:
    BattleTelopsTest() {
        MakeContext(nullptr, 50, 50);
        canvas = &Engine::SceneNode::CreateUi("Canvas");
        canvas->AddComponent<Engine::Ui::Canvas>();
    }

    void Hit(TokenOperator::Token& token, int value) {
        auto hit = token.TakeDamageTask(std::make_shared<DamageResult>(value, nullptr), scene.Token());
        app.StepUntil([&] { return hit.IsDone(); }, 120);
    }

    Engine::SceneNode* canvas = nullptr;
};

TEST_F(BattleTelopsTest, ThePartnerFlashesWhenAHitLeavesItAtTwentyOrLess) {
    auto& view = PartnerDamagedEffectView::Build(PlaceUi("Flash", *canvas, {0.0f, 0.0f}, {1920.0f, 1080.0f}));
    view.Setup(*context);
    auto& partner = *context->Partner();
    struct Case {
        const char* name;
        int hpBefore, damage;
        bool flashes;
    };
    const std::vector<Case> cases = {
        {"a hit of 1 to exactly 20", 21, 1, true},
        {"a hit that leaves 21", 22, 1, false},
        {"a hit of 0 at low health", 10, 0, false},
        {"a hit at low health", 15, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        partner.Health().ForceSetHealth(c.hpBefore, nullptr);
        const int before = view.FlashCount();
        Hit(partner, c.damage);
        EXPECT_EQ(view.FlashCount() - before, c.flashes ? 1 : 0);
    }
    // Enemies never flash it.
    auto enemy = std::make_shared<Battle::Testing::TestEnemy>("enemy_a", context.get(), 30, 5);
    const int before = view.FlashCount();
    Hit(*enemy, 3);
    EXPECT_EQ(view.FlashCount(), before);
}

TEST_F(BattleTelopsTest, ASecondLowHealthHitRestartsTheFlashFromItsBeginning) {
    auto& view = PartnerDamagedEffectView::Build(PlaceUi("Flash", *canvas, {0.0f, 0.0f}, {1920.0f, 1080.0f}));
    view.Setup(*context);
    auto& partner = *context->Partner();
    partner.Health().ForceSetHealth(12, nullptr);
    view.OnDamaged(&partner, 2);
    app.StepFrames(20);
    auto* show = view.ClipPlayer()->FindState(PartnerDamagedEffectView::k_show);
    ASSERT_NE(show, nullptr);
    EXPECT_GT(show->Time(), 0.3);
    view.OnDamaged(&partner, 2);
    EXPECT_EQ(show->Time(), 0.0);
    EXPECT_TRUE(show->IsPlaying());
}

TEST_F(BattleTelopsTest, TheRewardStepWaitsUntilThePanelsNextButtonAndItsClose) {
    auto& view = PlaceUi("Reward", *canvas, {0.0f, 0.0f}, {10.0f, 10.0f}).AddComponent<RewardGetView>();
    view.Setup(*context);
    std::vector<HUDChangeData> requests;
    auto hud = Engine::MessageBroker::Default().Receive<HUDChangeData>().Subscribe(
        [&](const HUDChangeData& data) { requests.push_back(data); });
    App::Testing::ScopedTutorialServiceFake tutorial;
    bool openAtTutorial = false;
    tutorial.fake->runner = [&](const std::string&, Engine::CancellationToken) {
        auto* panel = Engine::FindFirst<Reward::StandInRewardPanel>();
        openAtTutorial = panel && panel->IsOpen();
        return Engine::Task<>::Completed();
    };

    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    pack->SetDropMoney(25);
    auto& handler = TaskHandlerPool::Rent();
    view.OnRewardGet(pack, &handler).Forget();
    Reward::StandInRewardPanel* panel = nullptr;
    ASSERT_TRUE(app.StepUntil(
        [&] {
            panel = Engine::FindFirst<Reward::StandInRewardPanel>();
            return panel && panel->IsWaitingNext();
        },
        20));
    EXPECT_EQ(panel->Title(), "Common");
    EXPECT_EQ(panel->Lines(), (std::vector<std::string>{"+25 G"}));
    // The partner's status and the special-card panel are shown beside the rewards.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].HUDType(), HUDType::PartnerStatus | HUDType::SpecialCardPanel);
    EXPECT_TRUE(requests[0].IsShow());
    EXPECT_EQ(tutorial.fake->keys, (std::vector<std::string>{"Charm"}));
    EXPECT_TRUE(openAtTutorial);

    app.StepFrames(30);
    EXPECT_FALSE(handler.IsCompleted()) << "the step waits for the player";
    Engine::Ui::PointerEvent click;
    panel->NextButton()->OnPointerClick(click);
    ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 10));
    WaitOn(handler).Forget();
    app.StepFrames(1);
    app.StepFrames(1);
    EXPECT_EQ(Engine::FindFirst<Reward::StandInRewardPanel>(Engine::IncludeInactive::Yes), nullptr)
        << "the panel goes with its step";
}

TEST_F(BattleTelopsTest, AnEmptyRewardStillOpensThePanelWithNothingInIt) {
    auto& view = PlaceUi("Reward", *canvas, {0.0f, 0.0f}, {10.0f, 10.0f}).AddComponent<RewardGetView>();
    view.Setup(*context);
    auto& handler = TaskHandlerPool::Rent();
    view.OnRewardGet(nullptr, &handler).Forget();
    Reward::StandInRewardPanel* panel = nullptr;
    ASSERT_TRUE(app.StepUntil(
        [&] {
            panel = Engine::FindFirst<Reward::StandInRewardPanel>();
            return panel && panel->IsWaitingNext();
        },
        20));
    EXPECT_TRUE(panel->Lines().empty());
    Engine::Ui::PointerEvent click;
    panel->NextButton()->OnPointerClick(click);
    ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 10));
    WaitOn(handler).Forget();
    app.StepFrames(1);
}

TEST_F(BattleTelopsTest, ATelopPlaysItsInStateOnEachEventOfItsStream) {
    auto& telop = PlaceUi("Telop", *canvas, {0.0f, 0.0f}, {1920.0f, 150.0f}).AddComponent<PlayerTurnTelopView>();
    TelopViewBase::BuildBanner(telop, Engine::Color::Black());
    Engine::Subject<Engine::Unit> turnStart;
    telop.Subscribe(turnStart.AsObservable());
    EXPECT_FALSE(telop.IsPlayingIn());
    turnStart.OnNext(Engine::Unit{});
    EXPECT_TRUE(telop.IsPlayingIn());
    app.StepFrames(80);
    EXPECT_FALSE(telop.IsPlayingIn()) << "the banner has ended";
    turnStart.OnNext(Engine::Unit{});
    EXPECT_TRUE(telop.IsPlayingIn());
}

}  // namespace
}  // namespace Zelt::App::Battle::View
