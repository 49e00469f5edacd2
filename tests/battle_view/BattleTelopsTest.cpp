/*
 * Drives the battle's overlay views one frame at a time and checks what they show: the low-health
 * flash, the won battle's reward step, the turn banner and the boss caption. Each test builds its
 * view on a shared canvas, triggers it by a hit, a stream event or a direct call, then steps the
 * app and reads the view's state. The reward tests also follow a rented task handler, whose
 * completion marks the end of the step. They rely on process-wide state, the panel maker and the
 * stored user data, which their fixture sets up and clears again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Token.h"
#include "battle_view/BattleTelops.h"
#include "battle_view/TokenViews.h"
#include "run/reward/RewardData.h"
#include "run/reward/panel/BattleRewardPanel.h"
#include "run/reward/panel/RewardGetPanel.h"
#include "save/records/DeckParameter.h"
#include "save/records/MapParameter.h"
#include "save/store/UserData.h"
#include "../app/TutorialServiceFake.h"
#include "engine/rx/MessageBroker.h"
#include "engine/rx/Subject.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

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

    // Runs the damage task to its end within 120 frames, so whatever the hit triggers has happened
    // before the caller reads the view. Frames pass during the call, which matters to tests that
    // read a clip's time.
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
    // The border lies on the health left after the hit: 21 - 1 = 20 flashes, 22 - 1 = 21 does not.
    // Low health alone is not enough, as the hit of 0 at 10 shows, while 15 - 4 = 11 flashes
    // although health was already below the border.
    const std::vector<Case> cases = {
        {"a hit of 1 to exactly 20", 21, 1, true},
        {"a hit that leaves 21", 22, 1, false},
        {"a hit of 0 at low health", 10, 0, false},
        {"a hit at low health", 15, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        partner.Health().ForceSetHealth(c.hpBefore, nullptr);
        // The count runs on through all cases, so each one compares the difference rather than the
        // total.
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
    // OnDamaged is called directly instead of through Hit, because Hit steps frames and the clip's
    // time could then not be checked at exactly 0 after the second call.
    view.OnDamaged(&partner, 2);
    app.StepFrames(20);
    auto* show = view.ClipPlayer()->FindState(PartnerDamagedEffectView::k_show);
    ASSERT_NE(show, nullptr);
    // At 60 frames a second, 20 frames are about 0.33 seconds, just past the 0.3 checked here.
    // This proves that the clip had moved on, so the 0.0 below comes from a restart.
    EXPECT_GT(show->Time(), 0.3);
    view.OnDamaged(&partner, 2);
    EXPECT_EQ(show->Time(), 0.0);
    EXPECT_TRUE(show->IsPlaying());
}

// The won battle's reward step over the run's reward panel, installed as the game installs it.
class RewardGetViewTest : public BattleTelopsTest {
protected:
    // The base constructor has already made the context and the canvas used here. The map and deck
    // records are empty but present: with no map record stored, the reward step ends without
    // opening a panel.
    RewardGetViewTest() {
        Reward::InstallBattleRewardPanel();
        Save::UserData::Instance().Map().SetData(std::make_shared<Save::Parameter::MapParameter>());
        Save::UserData::Instance().Deck().SetData(std::make_shared<Save::Parameter::DeckParameter>());
        view = &PlaceUi("Reward", *canvas, {0.0f, 0.0f}, {10.0f, 10.0f}).AddComponent<RewardGetView>();
        view->Setup(*context);
    }
    // The maker and the user data outlive the fixture, so they are cleared here to keep later
    // tests from seeing them.
    ~RewardGetViewTest() override {
        Helper::RewardPanels::SetMaker(nullptr);
        Save::UserData::Instance().Map().SetData(nullptr);
        Save::UserData::Instance().Deck().SetData(nullptr);
    }
    // Inactive nodes are searched too, so a null result means the panel is gone from the scene,
    // not just hidden.
    static Reward::RewardGetPanel* Panel() {
        return Engine::FindFirst<Reward::RewardGetPanel>(Engine::IncludeInactive::Yes);
    }

    RewardGetView* view = nullptr;
};

TEST_F(RewardGetViewTest, TheRewardStepWaitsUntilThePanelsNextButtonAndItsClose) {
    std::vector<HUDChangeData> requests;
    auto hud = Engine::MessageBroker::Default().Receive<HUDChangeData>().Subscribe(
        [&](const HUDChangeData& data) { requests.push_back(data); });
    App::Testing::ScopedTutorialServiceFake tutorial;
    bool openAtTutorial = false;
    // Notes the panel's state at the moment the tutorial is asked for, since it cannot be read
    // back afterwards. The completed task lets the reward step carry on without waiting.
    tutorial.fake->runner = [&](const std::string&, Engine::CancellationToken) {
        auto* panel = Panel();
        openAtTutorial = panel && panel->GetNode().ActiveInHierarchy();
        return Engine::Task<>::Completed();
    };

    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    pack->SetDropMoney(25);
    auto& handler = TaskHandlerPool::Rent();
    view->OnRewardGet(pack, &handler).Forget();
    Reward::RewardGetPanel* panel = nullptr;
    ASSERT_TRUE(app.StepUntil(
        [&] {
            // Looked up anew on each frame because the panel only comes into being during the
            // step. The last value found stays in the outer variable for the checks below.
            panel = Panel();
            return panel && panel->IsWaiting();
        },
        20));
    EXPECT_EQ(panel->TitleKey(), "Common");
    // The 25 dropped money becomes one Money entry holding a single reward with a count of 25, not
    // 25 rewards. The sizes are asserted first because the lines after them index into the lists.
    ASSERT_EQ(panel->Model().Rewards().size(), 1u);
    const auto& money = panel->Model().Rewards()[0];
    EXPECT_EQ(money.GetRewardType(), Run::RewardItems::RewardType::Money);
    ASSERT_EQ(money.Rewards().size(), 1u);
    EXPECT_EQ(money.Rewards()[0]->Count(), 25);
    // The partner's status and the special-card panel are shown beside the rewards.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].HUDType(), HUDType::PartnerStatus | HUDType::SpecialCardPanel);
    EXPECT_TRUE(requests[0].IsShow());
    EXPECT_EQ(tutorial.fake->keys, (std::vector<std::string>{"Charm"}));
    EXPECT_TRUE(openAtTutorial);

    // Half a second without input shows that the handler does not complete by itself, so the
    // completion below is due to the press.
    app.StepFrames(30);
    EXPECT_FALSE(handler.IsCompleted()) << "the step waits for the player";
    ASSERT_NE(panel->NextButton(), nullptr);
    panel->NextButton()->Submit();
    ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 30));
    WaitOn(handler).Forget();
    app.StepFrames(1);
    app.StepFrames(1);
    EXPECT_EQ(Panel(), nullptr) << "the panel goes with its step";
}

// A reward tutorial cut short (cancelled, or failing) leaves the panel up: the step still waits for Next,
// or the won battle's rewards would go untaken.
TEST_F(RewardGetViewTest, ATutorialCutShortLeavesThePanelWaitingForNext) {
    enum class Cut { Cancelled, Failed };
    for (Cut cut : {Cut::Cancelled, Cut::Failed}) {
        SCOPED_TRACE(cut == Cut::Cancelled ? "cancelled" : "failed");
        App::Testing::ScopedTutorialServiceFake tutorial;
        tutorial.fake->runner = [cut](const std::string&, Engine::CancellationToken) -> Engine::Task<> {
            if (cut == Cut::Cancelled) throw Engine::OperationCanceledError();
            throw std::runtime_error("no window");
            // Never reached, but it makes the lambda a coroutine: the exceptions then travel in
            // the returned task and surface where it is awaited. Without it they would be thrown
            // straight out of the call to the runner.
            co_return;
        };
        auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
        pack->SetDropMoney(15);
        auto& handler = TaskHandlerPool::Rent();
        view->OnRewardGet(pack, &handler).Forget();
        app.StepFrames(30);
        Reward::RewardGetPanel* panel = Panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->IsWaiting());
        EXPECT_FALSE(handler.IsCompleted()) << "the rewards wait for the player";
        ASSERT_NE(panel->NextButton(), nullptr);
        panel->NextButton()->Submit();
        ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 30));
        WaitOn(handler).Forget();
        // Gives the panel time to go, so that the next pass finds its own panel and not this one.
        app.StepFrames(2);
    }
}

// Nothing to take: the panel opens with nothing in it and lets the step go without a press.
TEST_F(RewardGetViewTest, AnEmptyRewardOpensThePanelWithNothingInItAndGoesOn) {
    App::Testing::ScopedTutorialServiceFake tutorial;
    bool seenEmpty = false;
    tutorial.fake->runner = [&](const std::string&, Engine::CancellationToken) {
        auto* panel = Panel();
        // Recorded while the tutorial runs, because this panel closes without a press and is gone
        // by the time the handler has completed.
        seenEmpty = panel && panel->GetNode().ActiveInHierarchy() && panel->Model().Rewards().empty();
        return Engine::Task<>::Completed();
    };
    auto& handler = TaskHandlerPool::Rent();
    view->OnRewardGet(nullptr, &handler).Forget();
    ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 30));
    EXPECT_TRUE(seenEmpty);
    WaitOn(handler).Forget();
    app.StepFrames(2);
    EXPECT_EQ(Panel(), nullptr);
}

// A battle played without a run (no panel installed, or none that can be made) never waits on a panel.
TEST_F(RewardGetViewTest, WithoutARunsPanelTheRewardStepEndsAtOnce) {
    struct Case {
        const char* name;
        bool maker;
        bool storedRun;
    };
    // The order counts. The first case removes the maker, and the second puts it back before
    // clearing the map, so each case lacks just one of the two. Swapped, the case without a maker
    // would run without a map as well.
    for (const Case c : {Case{"no reward panel installed", false, true}, Case{"no run stored", true, false}}) {
        SCOPED_TRACE(c.name);
        if (!c.maker) Helper::RewardPanels::SetMaker(nullptr);
        if (!c.storedRun) {
            Reward::InstallBattleRewardPanel();
            Save::UserData::Instance().Map().SetData(nullptr);
        }
        auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
        // The pack holds money, so the step cannot be ending early merely because there is nothing
        // to take.
        pack->SetDropMoney(25);
        auto& handler = TaskHandlerPool::Rent();
        view->OnRewardGet(pack, &handler).Forget();
        // Three frames at most, against 30 in the tests where a panel opens, which is what holds
        // the step to ending at once.
        ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 3));
        EXPECT_EQ(Panel(), nullptr);
        WaitOn(handler).Forget();
        app.StepFrames(1);
    }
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
    // A second event after the banner has ended shows that the subscription outlasts the first
    // showing.
    turnStart.OnNext(Engine::Unit{});
    EXPECT_TRUE(telop.IsPlayingIn());
}

// The boss's name announces the battle and then leaves the top of the screen to the battle.
TEST_F(BattleTelopsTest, TheBossCaptionShowsTheNameAndThenFades) {
    auto& node = PlaceUi("AreaBossTelopView", *canvas, {0.0f, 0.0f}, {440.0f, 80.0f});
    auto& text = node.AddComponent<Engine::Ui::Text>();
    auto& caption = node.AddComponent<AreaBossTelopView>();
    caption.SetText(&text);
    const int holdFrames = static_cast<int>(AreaBossTelopView::k_holdSeconds * 60.0f);
    // The extra 30 frames are slack after the fade. With a hold of 2 seconds and a fade of 0.5,
    // for example, holdFrames would be 120 and goneFrames 180.
    const int goneFrames = static_cast<int>((AreaBossTelopView::k_holdSeconds + AreaBossTelopView::k_fadeSeconds) * 60.0f) + 30;
    caption.ShowName("Ember Golem");
    EXPECT_EQ(text.GetText(), "Ember Golem");
    app.StepFrames(holdFrames - 30);
    EXPECT_FLOAT_EQ(text.GetColor().a, 1.0f) << "still shown while it holds";
    // Adds back the 30 frames held off above, so the total comes to goneFrames: in the same
    // example, 90 frames and then another 90.
    app.StepFrames(goneFrames - holdFrames + 30);
    EXPECT_FLOAT_EQ(text.GetColor().a, 0.0f) << "faded out";
}

}  // namespace
}  // namespace Zelt::App::Battle::View
