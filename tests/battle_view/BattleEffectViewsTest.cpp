/*
 * Plays whole scripted battles with the battle views attached and checks that the result waits for
 * its banner and reward panel. Each test installs a view factory on BattleProc that returns a
 * BattleViewSet together with a probe, then RunScenario plays the battle to its end. While it
 * runs, a LateUpdate hook samples the banners and panels, and the probe gathers what the battle
 * actions publish. The factory and the hook must be in place before RunScenario, because the
 * assertions read only what was recorded during the run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/boot/TextLookups.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/scene/BattleProc.h"
#include "battle/tokens/Token.h"
#include "battle_view/BattleViews.h"
#include "FakeRewardPanel.h"
#include "battlescene/SampleWorld.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Scenario.h"
#include "core/text/Language.h"
#include "engine/ui/Canvas.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Find.h"
#include "engine/scene/FrameLoop.h"
#include "engine/runtime/Time.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::Battle::View {
namespace {

using Tools::BattleSim::ParseScenario;
using Tools::BattleSim::RunOptions;
using Tools::BattleSim::RunResult;

// The handles of the damage, status-effect, result and reward steps, and whether each was completed.
class OwnedProbe final : public Helper::IViewInitializable {
public:
    // Every non-null handler published goes through follow, which keeps one sum true: completed
    // plus the open entries equals everything published. A step published without a handler has
    // nothing to wait for and is not counted.
    void Setup(IManageableBattleAction& manageable) override {
        auto follow = [this](ITaskHandler* handler, const char* stream) {
            if (!handler) return;
            // The same handler address arriving while still in the map means it was handed out
            // again before a sweep saw it completed, so its earlier use counts as completed. Two
            // publications on one address give published 2, completed 1 and one open entry.
            if (m_open.contains(handler)) ++completed;
            m_open[handler] = stream;
            ++published[stream];
        };
        auto& d = m_subscriptions;
        d.Add(TokenOperator::Token::OnAnyDamagedAsObservable().Subscribe(
            [=](const TokenOperator::DamagedEvent& e) { follow(std::get<0>(e), "damage"); }));
        d.Add(TokenOperator::Token::OnAnyStatusAffectAsObservable().Subscribe(
            [=](const TokenOperator::StatusAffectEvent& e) { follow(std::get<0>(e), "status"); }));
        if (auto* result = manageable.GetAction<BattleResultAction>())
            d.Add(result->OnTimelineStartAsObservable().Subscribe([=](ITaskHandler* h) { follow(h, "result"); }));
        if (auto* reward = manageable.GetAction<BattleRewardGetAction>())
            d.Add(reward->OnRewardGetAsObservable().Subscribe(
                [=](const RewardGetEvent& e) { follow(std::get<1>(e), "reward"); }));
        // Sweeping at the end of each frame catches handlers completed during that frame before a
        // later one can reuse them.
        m_frame = Engine::FrameLoop::AddHook(Engine::FrameStep::EndOfFrame, [this] { Sweep(); });
    }
    // Moves completed handlers from the open map into the count. It erases while iterating, so the
    // iterator continues from what erase returns and advances by itself only when the entry stays.
    void Sweep() {
        for (auto it = m_open.begin(); it != m_open.end();)
            if (it->first->IsCompleted()) {
                ++completed;
                it = m_open.erase(it);
            } else {
                ++it;
            }
    }
    // Ends the subscriptions and the frame hook, whose callbacks hold this probe's address. The
    // counts and the open entries stay readable afterwards.
    void Detach() {
        m_subscriptions.Dispose();
        m_frame = {};
    }
    int Published() const {
        int total = 0;
        for (const auto& [stream, count] : published) total += count;
        return total;
    }
    std::map<std::string, int> published;
    int completed = 0;
    std::size_t Open() const { return m_open.size(); }

private:
    // Handlers are keyed by address and not owned here; the value is the name of the stream that
    // last published them.
    std::map<ITaskHandler*, const char*> m_open;
    Engine::CompositeDisposable m_subscriptions;
    Engine::Connection m_frame;
};

// The clear banner's "in", from its fade-in to the end of its fade-out.
constexpr double k_clearBannerSec = 1.2;

class BattleEffectViewsTest : public ::testing::Test {
protected:
    // Each asynchronous step is driven to its end within 100 frames before the next one starts. A
    // failed ASSERT here makes gtest skip the test body, while TearDown still runs.
    void SetUp() override {
        app = std::make_unique<Engine::Test::TestApp>(
            Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
        SampleWorld::UseMemorySaves();
        auto catalogue = Engine::Stowage::InitializeAsync();
        ASSERT_TRUE(app->StepUntil([&] { return catalogue.IsDone(); }, 100));
        ASSERT_TRUE(SampleWorld::LoadMaster());
        InstallTextLookups();
        auto change = Language::ChangeLanguage("en_US");
        ASSERT_TRUE(app->StepUntil([&] { return change.IsDone(); }, 100));
        SampleWorld::ResetUserData();
    }
    void TearDown() override {
        // The factory captures locals of the test body by reference, and those are gone by now, so
        // it is removed before the app is torn down.
        BattleProc::SetViewFactory(nullptr);
        BattleProc::SetContextHook({});
        app.reset();
        SampleWorld::Leave();
        Language::ResetForTests();
    }
    std::unique_ptr<Engine::Test::TestApp> app;
};

TEST_F(BattleEffectViewsTest, AWonBattleShowsItsNumbersAndRewardAndReleasesEveryDamageStatusResultAndRewardStep) {
    // Battles left waiting by earlier tests may still hold handlers of their own.
    const std::size_t busyBefore = Battle::Helper::TaskHandlerPool::Instance().BusyCount();
    auto probe = std::make_shared<OwnedProbe>();
    // Held weakly so that the test does not prolong the views' life; the hook locks it anew each
    // frame and does nothing once the set is gone.
    std::weak_ptr<BattleViewSet> last;
    BattleProc::SetViewFactory([&](BattleProc& proc) {
        auto set = std::make_shared<BattleViewSet>(proc.GetNode().Parent());
        last = set;
        return std::vector<std::shared_ptr<Helper::IViewInitializable>>{set, probe};
    });
    int numbersSeen = 0;
    Testing::ScopedFakeRewardPanels rewards;
    int rewardPanels = 0;
    bool clearShown = false;
    bool clearOverPanel = false;
    // Negative means not seen yet, here and for panelFrom.
    double clearFrom = -1.0;
    double panelFrom = -1.0;
    Engine::Connection watch = Engine::FrameLoop::AddHook(Engine::FrameStep::LateUpdate, [&] {
        auto set = last.lock();
        if (!set || !set->Effects()) return;
        if (auto* telop = set->Effects()->ClearTelop()) {
            // The time is taken before clearShown is set, so only the first frame of the banner's
            // entrance is recorded.
            if (telop->IsPlayingIn() && !clearShown) clearFrom = Engine::Time::Time();
            if (telop->IsPlayingIn()) clearShown = true;
            // The banner never reads through the reward panel.
            auto* group = telop->GetNode().GetComponent<Engine::Ui::CanvasGroup>();
            if (rewards.Last().open && group && group->Alpha() > 0.0f) clearOverPanel = true;
        }
        if (auto* numbers = set->Effects()->Numbers()) {
            const int showing = numbers->GetTransform().ChildCount() - 1;  // less the spawner
            numbersSeen = std::max(numbersSeen, showing);
        }
        // The opening time is noted before the button press below, which may act on the panel in
        // the same frame.
        if (rewards.Last().open && panelFrom < 0.0) panelFrom = Engine::Time::Time();
        // The player reads the rewards and goes on.
        if (rewards.PressNext()) ++rewardPanels;
    });
    RunOptions options;
    // Bounds the run, so a battle that never ends fails the outcome check instead of hanging the
    // test.
    options.maxFrames = 20000;
    const RunResult run = Tools::BattleSim::RunScenario(app->App(), ParseScenario(SampleWorld::k_winScenario), options);
    // The hook refers to locals of this test, so it is dropped before any ASSERT can return early.
    watch = {};
    // One last sweep counts handlers completed after the final end-of-frame sweep; it has to come
    // before the totals are compared.
    probe->Sweep();
    probe->Detach();
    ASSERT_EQ(run.outcome, RunResult::Outcome::Finished) << run.message;
    EXPECT_EQ(run.report.result, "Win");
    // The card hits of this battle do not wait for their numbers; the result and reward steps do.
    EXPECT_EQ(probe->published["result"], 1);
    EXPECT_EQ(probe->published["reward"], 1);
    EXPECT_EQ(probe->completed, probe->Published());
    EXPECT_EQ(probe->Open(), 0u);
    EXPECT_EQ(Battle::Helper::TaskHandlerPool::Instance().BusyCount(), busyBefore);
    EXPECT_GT(numbersSeen, 0);
    EXPECT_EQ(rewardPanels, 1);
    EXPECT_TRUE(clearShown);
    EXPECT_FALSE(clearOverPanel) << "the clear banner still showed while the reward panel was open";
    // This battle's win has no voice to wait for: the panel still lets the banner play out first.
    EXPECT_GE(panelFrom - clearFrom, k_clearBannerSec - 0.05) << "the reward panel cut the clear banner short";
    EXPECT_TRUE(app->Log().Lines(Engine::LogLevel::Exception).empty());
}

// When the result sequence let the battle go (the scene changes at once after it).
class ResultEndProbe final : public Helper::IViewInitializable {
public:
    // Notes the time of the notice that follows the result; a battle without a result action
    // leaves endedAt at -1, which the test rejects.
    void Setup(IManageableBattleAction& manageable) override {
        if (auto* result = manageable.GetAction<BattleResultAction>())
            m_subscriptions.Add(result->OnAfterResultAsObservable().Subscribe(
                [this](const BattleResultDataPtr&) { endedAt = Engine::Time::Time(); }));
    }
    double endedAt = -1.0;

private:
    Engine::CompositeDisposable m_subscriptions;
};

// A battle that gives no reward leaves at once after its result: its banner alone must hold it, also
// when the result's voice (none here) ends first.
TEST_F(BattleEffectViewsTest, ALostBattleLeavesOnlyOnceItsGameOverBannerHasPlayed) {
    auto probe = std::make_shared<ResultEndProbe>();
    std::weak_ptr<BattleViewSet> last;
    BattleProc::SetViewFactory([&](BattleProc& proc) {
        auto set = std::make_shared<BattleViewSet>(proc.GetNode().Parent());
        last = set;
        return std::vector<std::shared_ptr<Helper::IViewInitializable>>{set, probe};
    });
    double bannerFrom = -1.0;
    double bannerTo = -1.0;
    Engine::Connection watch = Engine::FrameLoop::AddHook(Engine::FrameStep::LateUpdate, [&] {
        auto set = last.lock();
        // Yields null when the view set is gone, has no effects or has no Game Over banner, and
        // the frame is then skipped.
        auto* telop = set && set->Effects() ? set->Effects()->GameOverTelop() : nullptr;
        if (!telop) return;
        if (telop->IsPlayingIn() && bannerFrom < 0.0) bannerFrom = Engine::Time::Time();
        // The end is the first sampled frame on which a banner that had started is no longer
        // playing in. It stays at -1 if the views disappear before such a frame.
        if (!telop->IsPlayingIn() && bannerFrom >= 0.0 && bannerTo < 0.0) bannerTo = Engine::Time::Time();
    });
    RunOptions options;
    options.maxFrames = 20000;
    // The partner starts with 1 HP and the script only ends turns, which leads to the loss
    // asserted below.
    const RunResult run = Tools::BattleSim::RunScenario(app->App(), ParseScenario(R"({
      "battle": "battle_v1_a", "style": "s0001", "seed": 5, "partnerHp": 1,
      "deck": ["card_warding_glow", "card_warding_glow", "card_warding_glow", "card_warding_glow", "card_warding_glow"],
      "moves": [{"endTurn": true}, {"endTurn": true}, {"endTurn": true}]
    })"), options);
    watch = {};
    ASSERT_EQ(run.outcome, RunResult::Outcome::Finished) << run.message;
    ASSERT_EQ(run.report.result, "Lose");
    ASSERT_GE(bannerFrom, 0.0) << "no Game Over banner";
    ASSERT_GE(probe->endedAt, 0.0);
    // The margin of 0.05 s absorbs frame sampling: a banner first seen at 10.0 s must hold the
    // battle until at least 11.15 s.
    EXPECT_GE(probe->endedAt - bannerFrom, k_clearBannerSec - 0.05) << "the battle left before its Game Over banner had played";
    // Checked only when the banner's end was sampled, since the battle may leave before the hook
    // sees it; 1e-6 covers rounding alone.
    if (bannerTo >= 0.0) {
        EXPECT_GE(probe->endedAt, bannerTo - 1e-6) << "the battle left while its Game Over banner still played";
    }
    EXPECT_TRUE(app->Log().Lines(Engine::LogLevel::Exception).empty());
}

}  // namespace
}  // namespace Zelt::App::Battle::View
