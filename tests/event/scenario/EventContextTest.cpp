// The event context's return scene and guarded battle, and the text box and common commands running
// on a recording stage with scripted taps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/SceneName.h"
#include "battlescene/SampleWorld.h"
#include "engine/assets/Stowage.h"
#include "engine/testkit/TestApp.h"
#include "event/scenario/CommandEngineDirector.h"
#include "event/scenario/EventPlayer.h"
#include "event/scenario/EventTestSupport.h"

namespace Zelt::App::Event::Testing {
namespace {

using Engine::LogLevel;
using SceneManagement::EventArgs;
using SceneManagement::SceneName;

// Writes down what it is asked to show, in order.
class RecordingStage final : public IEventStage {
public:
    std::vector<std::string> shown;
    void SetSpeakerName(const std::string& name) override { shown.push_back("name " + name); }
    void SetText(const std::string& text) override { shown.push_back("text " + text); }
    void SetTextBoxActive(bool active) override { shown.push_back(active ? "box shown" : "box hidden"); }
    void SetCursorActive(bool active) override { shown.push_back(active ? "cursor" : "no cursor"); }
    // There is no await inside, so the dialog closes without a tap and the script goes on to the
    // command after it.
    Engine::Task<> ShowSystemDialog(std::string title, std::string message, std::string button) override {
        shown.push_back("dialog " + title + "|" + message + "|" + button);
        co_return;
    }
    void PlayVoices(const std::vector<std::string>& ids) override {
        for (const auto& id : ids) shown.push_back("voice " + id);
    }
    void MenuInputStart() override { ++menuOpen; }
    void MenuInputStop() override { --menuOpen; }
    // Starts minus stops: 1 while a line waits for its tap and 0 once it is passed. A start with
    // no matching stop would leave it above 0.
    int menuOpen = 0;
};

// The arguments go through the JSON reader rather than setters. The name is pasted into the text
// unescaped, so it must hold no quote or backslash.
std::shared_ptr<EventArgs> StoryArgs(const std::string& returnScene) {
    auto args = std::make_shared<EventArgs>();
    Engine::Json::ReadContext context;
    auto json = Engine::Json::Parse(R"({"m_type": 0, "m_returnSceneName": ")" + returnScene + R"("})");
    Engine::JsonTraits<EventArgs>::Read(*json, *args, context);
    return args;
}

TEST(EventContext, ReturnSceneRules) {
    struct Case {
        const char* what;
        std::shared_ptr<EventArgs> args;
        const char* scene;
        bool warned;
        bool gallery;
    };
    const Case cases[] = {
        {"no arguments", nullptr, "Home", true, true},
        {"an empty return scene", StoryArgs(""), "Home", true, false},
        {"the map", StoryArgs("Map"), "Map", false, false},
        {"the story gallery", StoryArgs("StoryGallery"), "StoryGallery", false, true},
    };
    for (const auto& c : cases) {
        // A new log for each row, so a warning from one row cannot answer for the next; it is
        // declared before the context to catch what the constructor logs too.
        KeptLog log;
        RecordingStage stage;
        EventContext context(nullptr, c.args, EventContext::EventType::Event, stage, nullptr, {});
        EXPECT_EQ(context.ReturnSceneName(), c.scene) << c.what;
        // Compared with the expected flag rather than just asserted, so a warning where none is
        // due fails as well.
        EXPECT_EQ(log.Has(LogLevel::Warning, "戻るシーンが分からないためHomeに戻ります。"), c.warned) << c.what;
        EXPECT_EQ(context.IsGalleryMode(), c.gallery) << c.what;
        // A later empty name keeps the one there is.
        context.SetReturnSceneName("");
        EXPECT_EQ(context.ReturnSceneName(), c.scene) << c.what;
    }
}

TEST(EventContext, LipSyncScenarioNamesCompareWhole) {
    EventGlobalSettings settings;
    settings.lipSyncWaitVoiceScenarioNames = {"Story_Opening"};
    // The longer name begins with the listed one, so a match by prefix or substring would wrongly
    // take it.
    ScenarioData exact("Story_Opening", {}), longer("Story_Opening2", {});
    EXPECT_TRUE(settings.IsLipSyncWaitVoiceScenario(&exact));
    EXPECT_FALSE(settings.IsLipSyncWaitVoiceScenario(&longer));
    EXPECT_FALSE(settings.IsLipSyncWaitVoiceScenario(nullptr));
}

class SampleEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is kept before anything can fail: TearDown runs even when the assertion below
        // ends SetUp, and it puts this path back.
        Stowage = Engine::Stowage::Root();
        ASSERT_TRUE(SampleWorld::Enter()) << "the build has not written the master file";
        Engine::Stowage::SetRoot(ZELT_TEST_ASSETS_DIR);
        auto& map = *Save::UserData::Instance().Map().Data();
        map.SetMaxHP(50);
        // HP must be above 0 here, since EventRouting::End answers k_MapFailed at 0 whatever
        // battle the event set up.
        map.SetHP(30);
    }
    void TearDown() override {
        Engine::Stowage::SetRoot(Stowage);
        SampleWorld::Leave();
    }
    std::filesystem::path Stowage;
    Engine::Test::TestApp app{{.seed = 11}};
};

TEST_F(SampleEvents, BattleSetGuardsItsBattle) {
    RecordingStage stage;
    Engine::RandomStreams streams(3);
    auto& store = Save::UserData::Instance();
    Run::RunContext run(*store.Map().Data(), *store.Deck().Data(), streams);
    auto args = std::make_shared<EventArgs>("event_wishing_well", SceneName::k_Map);
    {
        KeptLog log;
        EventContext context(nullptr, args, EventContext::EventType::Event, stage, &run, {});
        // An id that does not resolve leaves the context as it was: no battle arguments, the
        // return scene still the map, and an error that names the id.
        context.BattleSet("battle_nowhere");
        EXPECT_FALSE(context.BattleArgs());
        EXPECT_EQ(context.ReturnSceneName(), SceneName::k_Map);
        EXPECT_TRUE(log.Has(LogLevel::Error, "battle_nowhere"));
    }
    EventContext context(nullptr, args, EventContext::EventType::Event, stage, &run, {});
    // With a known id BattleSet makes the arguments, draws the reward pack right away and turns
    // the return scene from the map to the battle.
    context.BattleSet("battle_v1_a");
    ASSERT_TRUE(context.BattleArgs());
    EXPECT_EQ(context.BattleArgs()->BattleStageID(), "battle_v1_a");
    ASSERT_TRUE(context.BattleArgs()->DrawnRewardPack());
    EXPECT_EQ(context.BattleArgs()->DrawnRewardPack()->DrawnRewards().size(), 2u);
    EXPECT_EQ(context.ReturnSceneName(), SceneName::k_Battle);
    auto end = EventRouting::End(context);
    EXPECT_EQ(end.scene, SceneName::k_Battle);
    EXPECT_EQ(end.battleID, "battle_v1_a");
    // Out of HP the event ends in failure, battle or not.
    store.Map().Data()->SetHP(0);
    // The same context still holds its battle, so this shows that the HP check comes before it.
    EXPECT_EQ(EventRouting::End(context).scene, SceneName::k_MapFailed);
}

TEST_F(SampleEvents, TextLinesWaitForTheirOwnTap) {
    RecordingStage stage;
    auto scenario = Scenario(R"({"name": "Event_taps", "commands": [
        {"type": "SetTextBoxActiveCommand"},
        {"type": "SetTextBoxCommand", "m_nameEntry": "Speaker_Tirwen", "m_textEntry": "Event_WishingWell_002", "m_voiceID": "v1"},
        {"type": "WaitSecCommand", "m_waitSec": 0.5},
        {"type": "SetTextBoxCommand", "m_textEntry": "no_such_entry", "m_playType": 1},
        {"type": "SetSystemDialogCommand", "m_titleEntry": "t", "m_messageEntry": "m"},
        {"type": "SetTextBoxActiveCommand", "m_isActive": false}]})");
    auto args = std::make_shared<EventArgs>("event_wishing_well", SceneName::k_Map);
    EventContext context(scenario.get(), args, EventContext::EventType::Event, stage, nullptr, {});
    EventRunners runners(stage);
    runners.SetContext(context);
    // The director asks for its runners through this function, which holds them by reference, so
    // they have to outlive it.
    CommandEngineDirector director([&runners] { return runners.All(); });
    director.Initialize(scenario);
    auto& input = context.InputData();
    input.Submit();  // before any line waits: nothing
    // Play runs up to the first line's wait without a frame being stepped, which is why the input
    // can be checked at once. Had the early submit been remembered, the line would have passed
    // already.
    auto play = director.PlayTask({});
    EXPECT_TRUE(input.Valid);
    EXPECT_EQ(stage.menuOpen, 1);
    // A tap while the skip confirmation is open does not advance the line.
    input.IsSkipConfirm = true;
    input.Tap();
    input.Submit();
    input.IsSkipConfirm = false;
    app.StepFrames(3);
    EXPECT_EQ(stage.shown.back(), "voice v1");
    input.Submit();
    EXPECT_FALSE(input.Valid);
    EXPECT_EQ(stage.menuOpen, 0);
    // The wait holds the next line for half a second of game time.
    app.StepFrames(10);
    // 10 frames fall short of the half second and 50 in all go past it. The wide gap keeps the
    // test clear of an exact frame count.
    EXPECT_FALSE(input.Valid);
    app.StepFrames(40);
    ASSERT_TRUE(input.Valid);
    input.Tap();
    // Neither the dialog nor hiding the box waits here, so the last tap carries play to its end
    // without another frame.
    EXPECT_TRUE(play.IsDone());
    // For a line the cursor goes off first, then name and text are set, and the cursor comes back
    // before the voice starts.
    const std::vector<std::string> expected = {
        "box shown", "no cursor", "name Speaker_Tirwen", "text Event_WishingWell_002", "cursor", "voice v1",
        // An unknown entry shows as itself, with no speaker; Multiple with no voices plays none.
        "no cursor", "name ", "text no_such_entry", "cursor",
        // An empty button takes the glossary's OK.
        "dialog t|m|OK", "box hidden"};
    EXPECT_EQ(stage.shown, expected);
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
