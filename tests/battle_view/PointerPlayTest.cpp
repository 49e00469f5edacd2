#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/boot/TextLookups.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeManager.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/scene/BattleProc.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "battle_view/BattleViews.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Scenario.h"
#include "core/input/AxisWithOneModifier.h"
#include "core/input/InputSystemManager.h"
#include "core/input/Vector2WithOneModifier.h"
#include "core/text/Language.h"
#include "engine/assets/Stowage.h"
#include "engine/input/ActionSet.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "engine/testkit/TestApp.h"
#include "engine/scene/Find.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle::View {
namespace {

using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

// A hand of strikes against two crabs: which card is played, and where, shows which presses arrived.
constexpr const char* k_deck[] = {"card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
                                  "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
                                  "card_lantern_strike", "card_lantern_strike"};

// Steps with the pointer: one card under it, then clicks; what was played shows which pointer
// events reached the battle input.
struct PointerCase {
    const char* name;
    int hoveredCard;
    int clicksOnHovered;  // clicks on the hovered card
    int thenClickCard;    // -1: none; else a click on that card in the target choice
    bool played;
};

// The battle scene with its real views and the pointer: no scripted player, no key and no UI message
// from a test.
class PointerPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<Engine::Test::TestApp>(
            Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
        Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
        auto catalogue = Engine::Stowage::InitializeAsync();
        ASSERT_TRUE(app->StepUntil([&] { return catalogue.IsDone(); }, 100));
        std::ifstream in(std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "Master/masterdata.bytes", std::ios::binary);
        ASSERT_TRUE(in) << "the build writes the sample master file";
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Mst::MstMemoryManager::Instance().CreateMemoryDatabase(bytes);
        InstallTextLookups();
        auto change = Language::ChangeLanguage("en_US");
        ASSERT_TRUE(app->StepUntil([&] { return change.IsDone(); }, 100));
        Save::UserData::ResetInstance();
        Save::UserData::Instance().Initialize();

        InputManagement::AxisWithOneModifier::Initialize();
        InputManagement::Vector2WithOneModifier::Initialize();
        auto& system = Engine::SceneNode::Create("!System");
        auto& input = Engine::SceneNode::Create("InputSystemManager", &system);
        input.AddComponent<Engine::PlayerInput>(
            Engine::ActionSet::LoadFile((std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "Input/actions.json").string()),
            "Battle");
        input.AddComponent<InputManagement::InputSystemManager>();
        manager = &Engine::SceneNode::Create("SceneTransitionManager", &system).AddComponent<SceneTransitionManager>();
        Engine::SceneNode::Create("WipeManager", &system).AddComponent<Wipe::WipeManager>();
        app->StepFrames(1);
        manager->SetSystemSceneInitialized(true);
        subscriptions = std::make_unique<Engine::CompositeDisposable>();
        context = nullptr;
        turns = 0;
        played.clear();
        script = std::make_unique<Engine::ScriptedInput>();
        Engine::InputSystem::AddSource(*script);
    }
    void TearDown() override {
        if (script) Engine::InputSystem::RemoveSource(*script);
        BattleProc::SetViewFactory(nullptr);
        BattleProc::SetContextHook({});
        subscriptions.reset();
        app.reset();
        script.reset();
        Engine::Scenes::Reset();
        Save::UserData::ResetInstance();
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
        Language::ResetForTests();
    }

    // Opens the battle and steps to the player's first turn.
    void OpenBattleToFirstTurn() {
        Tools::BattleSim::Scenario scenario;
        scenario.battle = "battle_v1_a";
        scenario.style = "s0001";
        scenario.seed = 5;
        scenario.shuffle = false;
        for (const char* card : k_deck) scenario.deck.emplace_back(card);
        Engine::Random::SeedAll(scenario.seed);
        Tools::BattleSim::RegisterHarnessScenes();
        Tools::BattleSim::PrepareRunSaves(scenario);
        BattleProc::SetViewFactory([](BattleProc& proc) {
            return std::vector<std::shared_ptr<Helper::IViewInitializable>>{
                std::make_shared<BattleViewSet>(proc.GetNode().Parent())};
        });
        BattleProc::SetContextHook([this](BattleActionContext& ctx) { context = &ctx; });
        auto args = std::make_shared<SceneManagement::BattleArgs>();
        args->SetBattleStageID(scenario.battle);
        manager->Args().Set(SceneName::k_Battle, args);
        ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 100));
        manager->ChangeScene(SceneName::k_Battle);
        // The actions are registered after the hook: the streams are taken once they are there.
        bool subscribed = false;
        const bool started = app->StepUntil(
            [&] {
                auto* turn = context ? context->GetAction<PlayerThinkingHandAction>() : nullptr;
                auto* use = context ? context->GetAction<CardUsingAction>() : nullptr;
                if (!subscribed && turn && use) {
                    subscribed = true;
                    subscriptions->Add(turn->OnStartThinkingHandLoopAsObservable().Subscribe(
                        [this](const Engine::Unit&) { ++turns; }));
                    subscriptions->Add(use->OnStartCardUsingAsObservable().Subscribe(
                        [this](const CardUsingStartEvent& e) { played.push_back(std::get<0>(e)->Guid()); }));
                }
                return turns > 0;
            },
            20000);
        if (!started) {
            const auto lines = app->Log().Lines();
            for (std::size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i)
                ADD_FAILURE() << lines[i];
        }
        ASSERT_TRUE(started);
        app->StepFrames(10);
        // The drawn cards are released to the turn at once and still fly in: wait until the fan is laid.
        auto* hand = Engine::FindFirst<CardHandView>();
        ASSERT_TRUE(hand);
        std::vector<Engine::Vector3> last;
        int still = 0;
        const bool laid = app->StepUntil(
            [&] {
                std::vector<Engine::Vector3> now;
                for (int i = 0; i < hand->Root()->ChildCount(); ++i) now.push_back(hand->Root()->GetChild(i).Position());
                still = now == last ? still + 1 : 0;
                last = std::move(now);
                return still >= 10;
            },
            600);
        ASSERT_TRUE(laid) << "the hand's cards come to rest";
    }

    // The pointer over the middle of a hand card's rectangle as it stands now.
    void PointAt(int childIndex) {
        auto* hand = Engine::FindFirst<CardHandView>();
        ASSERT_TRUE(hand);
        ASSERT_LT(childIndex, hand->Root()->ChildCount());
        auto& card = hand->Root()->GetChild(childIndex);
        Engine::Ui::PointerInput::Instance().MoveTo(
            Engine::Ui::RectMath::ScreenRect(*card.GetNode().GetRectTransform()).Center());
        app->StepFrames(40);
    }
    void Click() {
        auto& pointer = Engine::Ui::PointerInput::Instance();
        pointer.Press(Engine::Ui::PointerButton::Left);
        app->StepFrames(1);
        pointer.Release(Engine::Ui::PointerButton::Left);
        app->StepFrames(40);
    }

    std::unique_ptr<Engine::Test::TestApp> app;
    std::unique_ptr<Engine::ScriptedInput> script;
    SceneTransitionManager* manager = nullptr;
    BattleActionContext* context = nullptr;
    std::unique_ptr<Engine::CompositeDisposable> subscriptions;
    int turns = 0;
    std::vector<std::string> played;
};

TEST_F(PointerPlayTest, ThePointerFocusesAndPlaysACardAtTheFocusedEnemy) {
    const std::vector<PointerCase> cases = {
        {"hovering focuses; a click arms, the next plays, a click on it chooses the target", 2, 2, 2, true},
        {"hovering and one click only arm the card", 1, 1, -1, false},
        {"a click on another card in the target choice leaves it", 2, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenBattleToFirstTurn();
        ASSERT_NE(context, nullptr);
        auto* hand = Engine::FindFirst<CardHandView>();
        ASSERT_TRUE(hand);
        std::vector<std::string> guids;
        for (int i = 0; i < context->Hand().Count(); ++i) guids.push_back(context->Hand()[i]->Guid());
        ASSERT_GE(guids.size(), 3u);
        PointAt(c.hoveredCard);
        EXPECT_EQ(hand->FocusIndex(), c.hoveredCard) << "the pointer's entry focuses the card";
        for (int i = 0; i < c.clicksOnHovered; ++i) Click();
        if (c.thenClickCard >= 0) {
            PointAt(c.thenClickCard);
            Click();
        }
        app->StepFrames(120);
        auto& enemies = context->FieldEnemies();
        ASSERT_GE(enemies.Count(), 2);
        if (!c.played) {
            EXPECT_TRUE(played.empty());
            EXPECT_EQ(enemies[0]->Health().CurrentValue(), enemies[0]->Health().Max());
            continue;
        }
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0], guids[static_cast<std::size_t>(c.hoveredCard)]);
        EXPECT_EQ(enemies[0]->Health().CurrentValue(), enemies[0]->Health().Max() - 6);
        EXPECT_EQ(enemies[1]->Health().CurrentValue(), enemies[1]->Health().Max());
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::View
