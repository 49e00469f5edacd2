#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/boot/TextLookups.h"
#include "app/scenes/PlatformModelLoader.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/EnemySpawnAction.h"
#include "battle/flow/FamiliarActions.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/scene/BattleProc.h"
#include "battle/tokens/Token.h"
#include "battle_view/BattleStage.h"
#include "battle_view/BattleViews.h"
#include "battle_view/TokenViews.h"
#include "FakeRewardPanel.h"
#include "battlescene/SampleWorld.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Report.h"
#include "battlesim/Scenario.h"
#include "core/text/Language.h"
#include "engine/anim/ClipDirector.h"
#include "engine/anim/Tween.h"
#include "engine/assets/Stowage.h"
#include "engine/render/RenderLoop.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Find.h"
#include "engine/scene/FrameLoop.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/SpecialCard.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle::View {
namespace {

using Tools::BattleSim::ParseScenario;
using Tools::BattleSim::RunOptions;
using Tools::BattleSim::RunResult;
using Tools::BattleSim::RunScenario;
using Tools::BattleSim::Scenario;

using SampleWorld::k_winScenario;

// The first turn only: the scripted player's first move cannot be made (no choice is pending), so the
// run stops at its first decision, with the hand drawn.
constexpr const char* k_firstTurnScenario = R"({
  "battle": "battle_v1_a", "style": "s0001", "seed": 5,
  "deck": ["card_lantern_strike", "card_warding_glow", "card_lantern_strike", "card_warding_glow",
           "card_lantern_strike", "card_lantern_strike", "card_warding_glow", "card_lantern_strike"],
  "moves": [{"choose": ["card_lantern_strike"]}]
})";

// Every handle the owned streams publish, and when it was seen completed.
class HandleProbe {
public:
    void Attach(IManageableBattleAction& context) {
        auto follow = [this](ITaskHandler* handler, const char* stream) {
            if (!handler) return;
            // The pool rents only handlers whose step has resumed: a handler seen again was completed.
            if (m_open.contains(handler)) ++completed;
            m_open[handler] = stream;
            ++published;
        };
        auto& d = m_subscriptions;
        if (auto* a = context.GetAction<PartnerSpawnAction>())
            d.Add(a->OnSpawnAsObservable().Subscribe(
                [=](const SpawnPartnerEvent& e) { follow(std::get<1>(e), "partner"); }));
        if (auto* a = context.GetAction<EnemySpawnAction>())
            d.Add(a->OnSpawnEnemyAsObservable().Subscribe(
                [=](const SpawnEnemyEvent& e) { follow(std::get<2>(e), "enemy"); }));
        if (auto* a = context.GetAction<CardDrawAction>())
            d.Add(a->OnCardDrawAsObservable().Subscribe(
                [=](const CardDrawAction::DrawEvent& e) { follow(std::get<1>(e), "draw"); }));
        if (auto* a = context.GetAction<CardToCemeteryAction>())
            d.Add(a->OnCardToCemeteryAsObservable().Subscribe(
                [=](const CardHandOffEvent& e) { follow(std::get<1>(e), "cemetery"); }));
        if (auto* a = context.GetAction<CardUsingAction>())
            d.Add(a->OnStartCardUsingAsObservable().Subscribe(
                [=](const CardUsingStartEvent& e) { follow(std::get<1>(e), "use"); }));
        d.Add(TokenOperator::Token::OnAnyReactionAsObservable().Subscribe(
            [=](const TokenOperator::PlayReactionEvent& e) { follow(std::get<1>(e), "reaction"); }));
        d.Add(TokenOperator::Token::OnAnyPlayEffect().Subscribe(
            [=](const TokenOperator::PlayEffectEvent& e) { follow(std::get<3>(e), "effect"); }));
        m_frame = Engine::FrameLoop::AddHook(Engine::FrameStep::EndOfFrame, [this] { Sweep(); });
    }
    void Sweep() {
        for (auto it = m_open.begin(); it != m_open.end();) {
            if (it->first->IsCompleted()) {
                ++completed;
                it = m_open.erase(it);
            } else {
                ++it;
            }
        }
    }
    void Detach() {
        m_subscriptions.Dispose();
        m_frame = {};
    }
    std::size_t OpenCount() const { return m_open.size(); }
    std::string OpenStreams() const {
        std::string names;
        for (const auto& [handler, stream] : m_open) names += std::string(stream) + " ";
        return names;
    }

    int published = 0;
    int completed = 0;

private:
    std::map<ITaskHandler*, const char*> m_open;
    Engine::CompositeDisposable m_subscriptions;
    Engine::Connection m_frame;
};

// Hands the context to the probe, after the views and before the battle starts.
class ProbeView final : public Helper::IViewInitializable {
public:
    explicit ProbeView(HandleProbe& probe) : m_probe(&probe) {}
    void Setup(IManageableBattleAction& manageable) override { m_probe->Attach(manageable); }

private:
    HandleProbe* m_probe;
};

struct Outcome {
    RunResult run;
    std::string json;
    std::vector<std::string> errors;
    int viewsMade = 0;
    std::size_t busyHandlers = 0;
    int headlessReceived = -1;
};

class BattleViewsTest : public ::testing::Test {
protected:
    void Begin(std::string language) {
        app = std::make_unique<Engine::Test::TestApp>(
            Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
        SampleWorld::UseMemorySaves();
        auto catalogue = Engine::Stowage::InitializeAsync();
        ASSERT_TRUE(app->StepUntil([&] { return catalogue.IsDone(); }, 100));
        ASSERT_TRUE(SampleWorld::LoadMaster()) << "the build writes the sample master file";
        InstallTextLookups();
        auto change = Language::ChangeLanguage(std::move(language));
        ASSERT_TRUE(app->StepUntil([&] { return change.IsDone(); }, 100));
        SampleWorld::ResetUserData();
    }
    void TearDown() override {
        BattleProc::SetViewFactory(nullptr);
        BattleProc::SetStageFactory(nullptr);
        BattleProc::SetContextHook({});
        app.reset();
        SampleWorld::Leave();
        Language::ResetForTests();
    }

    // The first-turn scenario with the real views; the frame hook goes once it ends.
    Outcome PlayFirstTurn(Engine::Connection& hook) {
        HandleProbe probe;
        Outcome out = Play(ParseScenario(k_firstTurnScenario), true, probe, 3000);
        probe.Detach();
        hook = {};
        return out;
    }

    // One battle with the real views (or the headless set alone), probing the owned streams.
    Outcome Play(const Scenario& scenario, bool withViews, HandleProbe& probe, int maxFrames = 20000) {
        Outcome out;
        std::weak_ptr<BattleViewSet> last;
        // The stage the game installs with its views: the background shows behind them.
        if (withViews)
            BattleProc::SetStageFactory([](Engine::SceneNode& root) { return std::make_shared<SceneBattleStage>(root); });
        else
            BattleProc::SetStageFactory(nullptr);
        BattleProc::SetViewFactory([&, withViews](BattleProc& proc) {
            std::vector<std::shared_ptr<Helper::IViewInitializable>> views;
            if (withViews) {
                auto set = std::make_shared<BattleViewSet>(proc.GetNode().Parent());
                last = set;
                ++out.viewsMade;
                views.push_back(set);
            } else {
                views.push_back(std::make_shared<HeadlessViewSet>());
            }
            views.push_back(std::make_shared<ProbeView>(probe));
            return views;
        });
        RunOptions options;
        options.maxFrames = maxFrames;
        // The player takes the win's rewards: the reward window waits for its next button.
        Testing::ScopedFakeRewardPanels rewards;
        Engine::Connection next =
            Engine::FrameLoop::AddHook(Engine::FrameStep::LateUpdate, [&rewards] { rewards.PressNext(); });
        out.run = RunScenario(app->App(), scenario, options);
        next = {};
        if (auto set = last.lock()) out.headlessReceived = set->Headless().ReceivedCount();
        if (out.run.outcome == RunResult::Outcome::Finished)
            out.json = Tools::BattleSim::ToJson(out.run.report);
        probe.Sweep();
        out.busyHandlers = Battle::Helper::TaskHandlerPool::Instance().BusyCount();
        out.errors = app->Log().Lines(Engine::LogLevel::Error);
        return out;
    }

    std::unique_ptr<Engine::Test::TestApp> app;
};

TEST_F(BattleViewsTest, ABattleWithTheRealViewsPlaysAsTheHeadlessOneAndReleasesEveryStepOnce) {
    Begin("en_US");
    const Scenario scenario = ParseScenario(k_winScenario);
    HandleProbe headlessProbe;
    const Outcome headless = Play(scenario, false, headlessProbe);
    headlessProbe.Detach();
    ASSERT_EQ(headless.run.outcome, RunResult::Outcome::Finished) << headless.run.message;

    TearDown();
    Begin("en_US");
    // Counted from here: a handler another test left rented is not this battle's.
    const std::size_t busyBefore = Battle::Helper::TaskHandlerPool::Instance().BusyCount();
    HandleProbe probe;
    // The hits shake the pad through the content's timeline, each on a node of its own.
    int rumbleFrames = 0;
    Engine::Connection rumbles = Engine::FrameLoop::AddHook(Engine::FrameStep::LateUpdate, [&rumbleFrames] {
        for (auto* director : Engine::FindAll<Engine::ClipDirector>(Engine::IncludeInactive::No))
            if (director->GetNode().Name() == "Timeline/Rumble_BattleHit") {
                ++rumbleFrames;
                break;
            }
    });
    const Outcome real = Play(scenario, true, probe);
    rumbles = {};
    EXPECT_GT(rumbleFrames, 0);
    probe.Detach();
    ASSERT_EQ(real.run.outcome, RunResult::Outcome::Finished) << real.run.message;
    EXPECT_EQ(real.viewsMade, 1);
    EXPECT_EQ(real.errors, headless.errors);
    // The same battle: every step waited for its view and none was let go early.
    EXPECT_EQ(real.run.report.result, "Win");
    EXPECT_EQ(real.run.decisions, headless.run.decisions);
    EXPECT_EQ(real.json, headless.json);
    // Each handle of the streams the views own was completed.
    EXPECT_GT(probe.published, 20);
    EXPECT_EQ(probe.completed, probe.published);
    EXPECT_EQ(probe.OpenCount(), 0u);
    EXPECT_EQ(real.busyHandlers, busyBefore);
    // The headless set kept only the streams no real view plays.
    EXPECT_LT(real.headlessReceived, headlessProbe.published);
    // The views take their time: the battle runs longer on the clock than the headless one.
    EXPECT_GT(real.run.frames, headless.run.frames);
}

// The screen's pixel at a canvas point (the canvas spans the 1920 x 1080 screen, centre origin, y up).
Engine::Color PixelAt(const Engine::Texture& shot, float x, float y) {
    const float sx = static_cast<float>(shot.Width()) / 1920.0f,
                sy = static_cast<float>(shot.Height()) / 1080.0f;
    return shot.GetPixel(static_cast<int>((x + 960.0f) * sx), static_cast<int>((540.0f - y) * sy));
}

// The battle's stage where nothing stands: its generated picture's pixel at that canvas point (the
// picture covers the screen in tiles).
Engine::Color StageAt(const std::string& background, float x, float y) {
    const int px = static_cast<int>(x + 960.0f), py = static_cast<int>(540.0f - y);
    const int tiles = DungeonPlatform::PlatformModelLoader::k_pictureTiles;
    const int tw = 1920 / tiles, th = 1080 / tiles;
    const auto path = std::filesystem::path(ZELT_TEST_ASSETS_DIR) /
                      DungeonPlatform::PlatformModelLoader::PictureTileKey(background, py / th, px / tw);
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto tile = Engine::Texture::FromBytes(bytes, path.string());
    return tile ? tile->GetPixel(px % tw, py % th) : Engine::Color(1, 0, 1, 1);
}

bool Near(Engine::Color a, Engine::Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

TEST_F(BattleViewsTest, TheFirstTurnShowsThePartnerTheEnemiesAndTheHandInEveryLanguage) {
    const Engine::Color background(0.10f, 0.13f, 0.18f, 1.0f);
    for (const char* language : {"ja", "en_US", "zh_TW", "zh_CN"}) {
        SCOPED_TRACE(language);
        Begin(language);
        // The frame the fifth card joins the hand: its looks are brought to their ends and the frame is
        // captured as the offscreen renderer draws it.
        Engine::Task<std::vector<std::uint8_t>> capture;
        bool asked = false;
        int cards = 0;
        std::size_t combatants = 0;
        Engine::Connection hook = Engine::FrameLoop::AddHook(Engine::FrameStep::LateUpdate, [&] {
            if (asked) return;
            // The offscreen renderer loads pictures when it first meets them: start them as they appear.
            auto& sprites = *app->App().Render().Sprites();
            sprites.Prefetch();
            auto* hand = Engine::FindFirst<CardHandView>();
            if (!hand || hand->CardCount() < 5 || !hand->IsShow() || sprites.IsLoading()) return;
            asked = true;
            cards = hand->CardCount();
            if (auto* field = Engine::FindFirst<FieldView>()) combatants = field->ViewCount();
            for (auto* card : Engine::FindAll<CardView>()) Engine::Tween::Kill(card->GetTransform(), true);
            for (auto* group : Engine::FindAll<Engine::Ui::CanvasGroup>()) Engine::Tween::Kill(*group, true);
            capture = app->App().Render().CapturePngAsync();
        });
        const Outcome out = PlayFirstTurn(hook);
        ASSERT_EQ(out.run.outcome, RunResult::Outcome::MoveFailed) << out.run.message;
        ASSERT_TRUE(asked) << "the hand never held five cards";
        EXPECT_EQ(cards, 5);
        EXPECT_EQ(combatants, 3u);  // the partner and two crabs
        ASSERT_TRUE(capture.IsDone());
        const std::vector<std::uint8_t> png = capture.Result();
        const std::string path = (std::filesystem::path(::testing::TempDir()) /
                                  (std::string("battle_first_turn_") + language + ".png"))
                                     .string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        auto shot = Engine::Texture::FromBytes(png, path);
        ASSERT_TRUE(shot);
        // Empty field above the combatants, the partner's and both crabs' sprites, the middle card of
        // the fan, and the empty space between the partner and the enemies: the battle's stage shows
        // where nothing stands.
        auto stage = [](float x, float y) { return StageAt("Stage_Vale", x, y); };
        EXPECT_TRUE(Near(PixelAt(*shot, 0.0f, 480.0f), stage(0.0f, 480.0f)));
        EXPECT_FALSE(Near(PixelAt(*shot, -600.0f, 190.0f), stage(-600.0f, 190.0f)));
        EXPECT_FALSE(Near(PixelAt(*shot, k_enemySlotX[0], 190.0f), stage(k_enemySlotX[0], 190.0f)));
        EXPECT_FALSE(Near(PixelAt(*shot, k_enemySlotX[1], 190.0f), stage(k_enemySlotX[1], 190.0f)));
        EXPECT_FALSE(Near(PixelAt(*shot, 0.0f, -330.0f), stage(0.0f, -330.0f)));
        const float between = (-600.0f + k_enemySlotX[0]) / 2.0f;
        EXPECT_TRUE(Near(PixelAt(*shot, between, 190.0f), stage(between, 190.0f)));
        // The two crabs stand apart: the stage shows between them.
        const float apart = (k_enemySlotX[0] + k_enemySlotX[1]) / 2.0f;
        EXPECT_TRUE(Near(PixelAt(*shot, apart, 190.0f), stage(apart, 190.0f)));
        EXPECT_FALSE(Near(stage(0.0f, 480.0f), background)) << "the stage stands over the flat ground";
        TearDown();
    }
}

// A familiar summoned in the first turn stands as its picture beside the partner, clear of the Charms
// and Special Cards buttons and of the first enemy, small enough that its label reads beside them.
TEST_F(BattleViewsTest, ASummonedFamiliarStandsAsItsPictureClearOfTheButtons) {
    Begin("en_US");
    bool summoned = false;
    Engine::Task<TokenOperator::FamiliarPtr> spawn;
    Engine::Task<std::vector<std::uint8_t>> capture;
    bool asked = false;
    FamiliarView* familiar = nullptr;
    int shownFrames = 0;
    Engine::Connection hook = Engine::FrameLoop::AddHook(Engine::FrameStep::LateUpdate, [&] {
        auto& sprites = *app->App().Render().Sprites();
        sprites.Prefetch();
        auto* hand = Engine::FindFirst<CardHandView>();
        if (!hand || hand->CardCount() < 5 || !hand->IsShow()) return;
        if (!summoned) {
            summoned = true;
            auto* proc = Engine::FindFirst<BattleProc>();
            auto* action = proc && proc->Context() ? proc->Context()->GetAction<FamiliarSpawnAction>() : nullptr;
            ASSERT_NE(action, nullptr);
            spawn = action->SpawnTask(Mst::MstMemoryManager::SpecialCard()->FindByID(Mst::MstString::Borrow("sp_moth")),
                                      Engine::CancellationToken{});
            return;
        }
        familiar = Engine::FindFirst<FamiliarView>(Engine::IncludeInactive::Yes);
        if (asked || !familiar || !familiar->ModelObject()) return;
        // The special card's use shows the familiar as its summon plays; here it is summoned bare.
        familiar->GetNode().SetActive(true);
        sprites.Prefetch();
        if (++shownFrames < 3 || sprites.IsLoading()) return;
        asked = true;
        for (auto* group : Engine::FindAll<Engine::Ui::CanvasGroup>()) Engine::Tween::Kill(*group, true);
        capture = app->App().Render().CapturePngAsync();
    });
    PlayFirstTurn(hook);
    ASSERT_TRUE(summoned);
    ASSERT_TRUE(asked) << "the familiar never showed";
    ASSERT_TRUE(capture.IsDone());
    const std::vector<std::uint8_t> png = capture.Result();
    std::ofstream(std::filesystem::path(::testing::TempDir()) / "battle_familiar.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    auto* model = familiar->ModelObject();
    ASSERT_NE(model, nullptr);
    auto* image = model->GetComponent<Engine::Ui::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Sprite(), "Familiars/sp_moth") << "the generated model picture, not the icon or a blank";
    // Screen boxes (x0, y0, x1, y1) in canvas units.
    auto box = [](const Engine::SceneNode& node) {
        const auto corners = node.GetRectTransform()->WorldCorners();
        float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (const auto& c : corners) x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
        return std::array<float, 4>{x0, y0, x1, y1};
    };
    auto overlap = [](const std::array<float, 4>& a, const std::array<float, 4>& b) {
        return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
    };
    const auto shown = box(*model);
    for (const char* name : {"CharmTreeButton", "SpecialCardPanelButton"}) {
        auto* button = Engine::SceneNode::Find(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(overlap(shown, box(*button))) << "the familiar covers " << name;
    }
    TearDown();
}

}  // namespace
}  // namespace Zelt::App::Battle::View
