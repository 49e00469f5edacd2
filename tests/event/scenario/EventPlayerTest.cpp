// The headless event player on the sample content: every sample scenario plays to its end and routes
// on; an empty scenario ends at once; a key that does not resolve or a faulty file goes to the return
// scene with an error; a story is marked read and an unread after-ending story leads to the ending.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/scenes/SceneName.h"
#include "battlescene/SampleWorld.h"
#include "engine/assets/Stowage.h"
#include "engine/locale/LocaleService.h"
#include "engine/testkit/TestApp.h"
#include "event/scenario/EventPlayer.h"
#include "event/scenario/EventTestSupport.h"
#include "master/records/DungeonEvent.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

namespace Zelt::App::Event::Testing {
namespace {

using Engine::LogLevel;
using SceneManagement::EventArgs;
using SceneManagement::SceneName;

class HeadlessEvents : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SampleWorld::Enter()) << "the build has not written the master file";
        Engine::Stowage::SetRoot(ZELT_TEST_ASSETS_DIR);
        Engine::LocaleService::SetTablesRoot(std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "Locale");
        auto& map = *Save::UserData::Instance().Map().Data();
        map.SetMaxHP(50);
        map.SetHP(30);
    }
    void TearDown() override {
        // The chosen language is held by the service, not the fixture; without the reset it would
        // carry over into the next test.
        Engine::LocaleService::Reset();
        SampleWorld::Leave();
    }
    // A language change may take frames to finish, so the app is stepped until it is done, within
    // a limit; a story played afterwards then shows the new language.
    void UseLanguage(const std::string& code) {
        auto change = Engine::LocaleService::SetLocaleAsync(code);
        ASSERT_TRUE(app.StepUntil([&] { return change.IsDone(); }, 10)) << code;
    }
    Engine::Test::TestApp app{{.seed = 5}};
    // Built from the app, so it has to be declared after it: members are built in the order they
    // are declared.
    HeadlessEventPlayer player{app.App()};
};

TEST_F(HeadlessEvents, EverySampleEventPlaysToItsEndAndReturnsToTheMap) {
    // The rows come from the master table, so an event added to the sample content is tested
    // without a change here.
    for (const auto& row : Mst::MstMemoryManager::DungeonEvent()->All()) {
        KeptLog log;
        EventArgs args(row->ID().Str(), SceneName::k_Map);
        auto next = player.Play(args, app.App());
        EXPECT_EQ(next.sceneName, SceneName::k_Map) << row->ID().Str();
        EXPECT_FALSE(log.Has(LogLevel::Error, "")) << row->ID().Str();
        EXPECT_FALSE(log.Has(LogLevel::Warning, "")) << row->ID().Str();
        // Hiding the text box serves as the sign that the last commands ran, so a sample scenario
        // has to hide its box to pass.
        EXPECT_TRUE(log.Has(LogLevel::Info, "text box hidden")) << row->ID().Str() << " did not reach its end";
    }
}

TEST_F(HeadlessEvents, EverySampleStoryPlaysToItsEndAndIsRead) {
    auto& story = *Save::UserData::Instance().Story().Data();
    for (const auto& row : Mst::MstMemoryManager::Story()->All()) {
        KeptLog log;
        EventArgs args(*row, SceneName::k_Home, nullptr, false);
        auto next = player.Play(args, app.App());
        EXPECT_FALSE(log.Has(LogLevel::Error, "")) << row->ID().Str();
        EXPECT_TRUE(log.Has(LogLevel::Info, "text box hidden")) << row->ID().Str() << " did not reach its end";
        EXPECT_TRUE(story.IsFinishedStory(row->ID().Str())) << row->ID().Str();
        // Both scenes are right. A story with an unread after-ending story goes to the ending, and
        // the rows share one save, so what earlier rows marked read can change the answer for
        // later ones.
        EXPECT_TRUE(next.sceneName == SceneName::k_Home || next.sceneName == SceneName::k_Ending) << row->ID().Str();
    }
}

TEST_F(HeadlessEvents, TheOpeningStoryShowsItsLinesInEachLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"ja", "ティルウェン: 灯りは、まだ消えてない……"},
        {"en-US", "Tirwen: The lantern... is still lit."},
        {"zh-TW", "提爾溫: 燈火……還沒有熄滅……"},
        {"zh-CN", "提尔温: 灯火……还没有熄灭……"},
    };
    // One record serves all four languages; the words come from the locale in use when the story
    // plays.
    auto opening = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString("story_opening"));
    ASSERT_TRUE(opening);
    for (const auto& [code, line] : cases) {
        UseLanguage(code);
        KeptLog log;
        auto next = player.Play(EventArgs(*opening, SceneName::k_Divination, nullptr, true), app.App());
        EXPECT_EQ(next.sceneName, SceneName::k_Divination);
        EXPECT_TRUE(log.Has(LogLevel::Info, line)) << code;
    }
}

TEST_F(HeadlessEvents, AStoryBeforeABattleGoesOnToItWithItsArguments) {
    auto story = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString("story_hollow_before"));
    ASSERT_TRUE(story);
    auto battle = std::make_shared<SceneManagement::BattleArgs>();
    battle->SetBattleStageID("battle_v2_boss");
    battle->SetIsLastBattle(true);
    auto next = player.Play(EventArgs(*story, SceneName::k_Battle, battle, true), app.App());
    EXPECT_EQ(next.sceneName, SceneName::k_Battle);
    // The arguments travel as a base pointer. The cast gives null when they are missing or of
    // another type, and the assertion below covers both.
    auto carried = std::dynamic_pointer_cast<SceneManagement::BattleArgs>(next.args);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->BattleStageID(), "battle_v2_boss");
    // The flag is checked beside the id because arguments made anew from the id alone would lose
    // it.
    EXPECT_TRUE(carried->IsLastBattle());
    // An event met on the map goes back to it with no arguments.
    auto end = EventRouting::Finish(EventArgs("event_wishing_well", SceneName::k_Map));
    EXPECT_EQ(end.scene, SceneName::k_Map);
    EXPECT_FALSE(end.args);
}

TEST_F(HeadlessEvents, AnAfterBossStoryWithAnUnreadEpilogueLeadsToTheEnding) {
    auto after = Mst::MstMemoryManager::Story()->FindByID(Mst::MstString("story_crown_after"));
    ASSERT_TRUE(after);
    Save::UserData::Instance().Map().Data()->SetPlayableCharacterID("tirwen");
    auto next = player.Play(EventArgs(*after, SceneName::k_MapClear, nullptr, true), app.App());
    auto& story = *Save::UserData::Instance().Story().Data();
    EXPECT_TRUE(story.IsFinishedStory("story_crown_after"));
    ASSERT_EQ(next.sceneName, SceneName::k_Ending);
    auto ending = std::dynamic_pointer_cast<SceneManagement::EndingArgs>(next.args);
    ASSERT_TRUE(ending);
    // The scene the story was going to is not lost: k_MapClear moves into the ending's arguments
    // as the scene that follows it.
    EXPECT_EQ(ending->NextSceneName, SceneName::k_MapClear);
    EXPECT_TRUE(ending->IsEndRun);
    // The epilogue is read as the ending is reached; the next time the story returns as it came.
    EXPECT_TRUE(story.IsFinishedStory("story_epilogue"));
    EXPECT_EQ(player.Play(EventArgs(*after, SceneName::k_MapClear, nullptr, true), app.App()).sceneName, SceneName::k_MapClear);
}

TEST_F(HeadlessEvents, ScenariosThatCannotPlayEndWhereTheyWereGoing) {
    {
        // An empty scenario raises no end notice: the player ends it at once.
        KeptLog log;
        auto end = player.PlayScenario(std::make_shared<ScenarioData>("Event_empty", std::vector<std::shared_ptr<const BaseCommand>>{}),
                                       EventArgs("event_wishing_well", SceneName::k_Map));
        EXPECT_EQ(end.scene, SceneName::k_Map);
        EXPECT_TRUE(end.battleID.empty());
    }
    {
        KeptLog log;
        EventArgs args("event_wishing_well", SceneName::k_Map);
        // The event still resolves to its key, but no file can be found under this root. The good
        // root is put back straight after the play.
        Engine::Stowage::SetRoot(std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "no_such_folder");
        auto next = player.Play(args, app.App());
        Engine::Stowage::SetRoot(ZELT_TEST_ASSETS_DIR);
        EXPECT_EQ(next.sceneName, SceneName::k_Map);
        // The error gives the asset key, here ending in Events/wishing_well, and not the id
        // event_wishing_well.
        EXPECT_TRUE(log.Has(LogLevel::Error, "ScenarioAssets/EventScenario/Events/wishing_well cannot play"));
    }
}

// One player plays event after event on the stage and runners it keeps: what one event leaves (a skip
// of one stopped for never ending, the run it changed) never reaches the next, which plays as it would
// on a fresh player.
TEST_F(HeadlessEvents, AnEventAfterAnotherOnOnePlayerPlaysAsOnAFreshOne) {
    // Keeps the messages marked [Event], so that other log lines cannot make two equal plays look
    // different.
    const auto events = [](const KeptLog& log) {
        std::vector<std::string> lines;
        for (const auto& m : log.messages)
            if (m.text.find("[Event]") != std::string::npos) lines.push_back(m.text);
        return lines;
    };
    const auto money = Scenario(R"({"name": "Event_Money", "commands": [{"type": "SetTextBoxCommand", "m_nameEntry": "Speaker_Tirwen", "m_textEntry": "paid"},
        {"type": "MoneyChangeCommand", "m_num": 40}, {"type": "SetTextBoxActiveCommand"}]})");
    // A wait of 1000 seconds against a limit of 30 frames: the player has to stop it.
    const auto stuck = Scenario(R"({"name": "Event_Stuck", "commands": [{"type": "WaitSecCommand", "m_waitSec": 1000}]})");
    const EventArgs args("event_lost_peddler", SceneName::k_Map);
    auto& deck = *Save::UserData::Instance().Deck().Data();
    Engine::RandomStreams streams(3);

    // The yardstick: a fresh player on a run of its own, ending with 100 + 40 = 140 money. The two
    // assertions after it make sure that it did play, as two empty lists would also compare equal.
    Save::Parameter::MapParameter alone;
    alone.SetMoney(100);
    Run::RunContext aloneRun(alone, deck, streams);
    std::vector<std::string> aloneLines;
    {
        KeptLog log;
        HeadlessEventPlayer fresh{app.App()};
        fresh.PlayScenario(money, args, &aloneRun);
        aloneLines = events(log);
    }
    ASSERT_EQ(alone.Money(), 140);
    ASSERT_FALSE(aloneLines.empty());

    // The limit stays on this player, so both money plays below have to finish within 30 frames as
    // well.
    player.maxFrames = 30;
    {
        KeptLog log;
        player.PlayScenario(stuck, args, &aloneRun);
        ASSERT_TRUE(log.Has(LogLevel::Error, "did not end"));
    }
    Save::Parameter::MapParameter first;
    first.SetMoney(100);
    Run::RunContext firstRun(first, deck, streams);
    player.PlayScenario(money, args, &firstRun);
    Save::Parameter::MapParameter second;
    second.SetMoney(100);
    Run::RunContext secondRun(second, deck, streams);
    // Opened after the first money play, so it holds the second alone and can be compared line by
    // line with the yardstick.
    KeptLog log;
    player.PlayScenario(money, args, &secondRun);
    EXPECT_FALSE(log.Has(LogLevel::Warning, "Skipped"));
    EXPECT_EQ(events(log), aloneLines);
    // A player that kept the first run would pay twice into it, giving 180 and 100 in place of 140
    // and 140.
    EXPECT_EQ(first.Money(), 140);
    EXPECT_EQ(second.Money(), 140);
}

// A scenario file is parsed once while it stays as it is: loaded again it is the same scenario, and a
// file written anew or taken away is read anew.
TEST_F(HeadlessEvents, AScenarioIsParsedAgainOnlyWhenItsFileChanges) {
    const auto root = std::filesystem::path(::testing::TempDir()) / "scenario_cache";
    // Files left by a run that broke off must not be there when the first one is written.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const auto write = [&](const std::string& name, int lines) {
        // The stream closes as the lambda returns, so the whole file is written out before it is
        // loaded.
        std::ofstream out(root / "cached.json", std::ios::trunc);
        out << R"({"name": ")" << name << R"(", "commands": [)";
        for (int i = 0; i < lines; ++i) out << (i ? ", " : "") << R"({"type": "SetTextBoxActiveCommand"})";
        out << "]}";
    };
    Engine::Stowage::SetRoot(root);
    std::string error;
    write("First", 1);
    auto first = EventRouting::LoadScenario("cached", error);
    ASSERT_TRUE(first) << error;
    // Compares the pointers: the second load has to hand back the same object, not an equal one.
    EXPECT_EQ(EventRouting::LoadScenario("cached", error), first);

    // A longer name and one more command: the file differs in size even if both writes get the
    // same file time.
    write("Second", 2);
    auto second = EventRouting::LoadScenario("cached", error);
    ASSERT_TRUE(second) << error;
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Name(), "Second");
    EXPECT_EQ(second->Commands().size(), 2u);

    std::filesystem::remove(root / "cached.json");
    // The scenario loaded before must not be served once its file is gone: the result is null and
    // the error is filled in.
    EXPECT_FALSE(EventRouting::LoadScenario("cached", error));
    EXPECT_FALSE(error.empty());
    Engine::Stowage::SetRoot(ZELT_TEST_ASSETS_DIR);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
