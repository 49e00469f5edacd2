#pragma once
// A whole battle scene for play tests through the input: the sample master, saves in memory, the
// system objects the scene needs, the real views.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/SampleContentSupport.h"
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
#include "engine/ui/EventSystem.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle::View::Testing {

using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

// The battle scene with its real views and the real "Battle" map, opened at the player's first turn
// with a given deck, and a scripted input source: a test drives it by presses or pointer events only.
class ScenePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<Engine::Test::TestApp>(
            Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
        ASSERT_NO_FATAL_FAILURE(App::Testing::LoadSampleContent(*app));
        manager = &App::Testing::StartSystemObjects(*app, App::Testing::SampleActions(), "Battle");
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

    // Sets the run's saves and the battle's views up for this deck and hands the scene its arguments;
    // the caller may still change them before the scene opens.
    std::shared_ptr<SceneManagement::BattleArgs> StageBattle(const std::vector<std::string>& deck,
                                                             const std::string& battle = "battle_v1_a") {
        Tools::BattleSim::Scenario scenario;
        scenario.battle = battle;
        scenario.style = "s0001";
        scenario.seed = 5;
        scenario.shuffle = false;
        scenario.deck = deck;
        Engine::Random::SeedAll(scenario.seed);
        Tools::BattleSim::RegisterHarnessScenes();
        Tools::BattleSim::PrepareRunSaves(scenario);
        for (const auto& id : heldSpecialCards)
            Save::UserData::Instance().Deck().Data()->SpecialCardList().Add(
                std::make_shared<Save::Parameter::SpecialCardData>(id));
        Save::UserData::Instance().Battle().Data()->SetNextBattleStartAffectBuffIDList(nextBattleBuffs);
        BattleProc::SetViewFactory([this](BattleProc& proc) {
            auto set = std::make_shared<BattleViewSet>(proc.GetNode().Parent());
            views = set.get();
            return std::vector<std::shared_ptr<Helper::IViewInitializable>>{set};
        });
        BattleProc::SetContextHook([this](BattleActionContext& ctx) { context = &ctx; });
        auto args = std::make_shared<SceneManagement::BattleArgs>();
        args->SetBattleStageID(scenario.battle);
        manager->Args().Set(SceneName::k_Battle, args);
        return args;
    }

    // Opens the battle and steps to the player's first turn.
    // settleFrames: frames stepped once the first turn has begun.
    void OpenBattleToFirstTurn(const std::vector<std::string>& deck, int settleFrames = 10,
                               const std::string& battle = "battle_v1_a") {
        StageBattle(deck, battle);
        ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 100));
        if (wipeAddress.empty())
            manager->ChangeScene(SceneName::k_Battle);
        else
            manager->ChangeSceneWithWipe(SceneName::k_Battle, wipeAddress);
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
        app->StepFrames(settleFrames);
    }

    void Press(const std::string& key) {
        script->Tap("Keyboard/" + key, 2);
        app->StepFrames(40);
    }
    // A left click where the pointer is, then framesAfter frames.
    void Click(int framesAfter = 40) {
        auto& pointer = Engine::Ui::PointerInput::Instance();
        pointer.Press(Engine::Ui::PointerButton::Left);
        app->StepFrames(1);
        pointer.Release(Engine::Ui::PointerButton::Left);
        app->StepFrames(framesAfter);
    }

    // Set before opening: the run's special cards, the buffs an event queued for this battle, and the
    // wipe the battle opens behind (none: a plain scene change).
    std::vector<std::string> heldSpecialCards;
    std::vector<std::string> nextBattleBuffs;
    std::string wipeAddress;

    std::unique_ptr<Engine::Test::TestApp> app;
    std::unique_ptr<Engine::ScriptedInput> script;
    SceneTransitionManager* manager = nullptr;
    BattleActionContext* context = nullptr;
    BattleViewSet* views = nullptr;
    std::unique_ptr<Engine::CompositeDisposable> subscriptions;
    int turns = 0;
    std::vector<std::string> played;
};

}  // namespace Zelt::App::Battle::View::Testing
