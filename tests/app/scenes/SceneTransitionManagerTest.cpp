/*
 * Checks the scene manager from the outside: changes with and without a wipe, added scenes,
 * returns, refusals and failures, and the resume point that a change stores. Most tests finish the
 * boot, run a task to its end, then compare the recorded events, the history and the log.
 * Arguments are set under a scene's name before the change and read by that scene when it loads.
 * The later tests leave the manager out and check how arguments are turned into JSON and back,
 * including those an event keeps for the scene it returns to.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ShellTestSupport.h"
#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneArguments.h"
#include "master/records/Story.h"

namespace Zelt::App::ShellTest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using SceneManagement::BattleArgs;
using SceneMode = Engine::SceneMode;

// Writes each entry as its name and load mode, such as "Map:single" or "Commission:additive", so
// one comparison covers order, names and modes.
std::vector<std::string> Names(const std::vector<SceneTransitionManager::HistoryData>& history) {
    std::vector<std::string> names;
    for (const auto& h : history) names.push_back(h.Name + (h.LoadMode == SceneMode::Single ? ":single" : ":additive"));
    return names;
}

TEST_F(ShellTest, ManagerIsBusyUntilTheSystemIsInitialised) {
    EXPECT_TRUE(m_manager->IsLoading());
    // The refused change is not queued: it leaves a log line, and the manager stays busy until the
    // boot is done.
    m_manager->ChangeScene("Home");
    EXPECT_TRUE(m_app.Log().Contains("ChangeScene(Home): SceneTransitionManager is busy."));
    m_app.StepFrames(5);
    EXPECT_TRUE(m_manager->IsLoading());
    BootDone();
    EXPECT_FALSE(m_manager->IsLoading());
}

TEST_F(ShellTest, ChangeWithWipeRunsEveryStepInOrder) {
    BootDone();
    Run(m_manager->ChangeSceneWithWipeTask("Home", "WipeAsset/Wipe_SceneLoading"));
    // The first change only provides a scene to leave; its events are dropped so that the list
    // below holds the second change alone.
    Events().clear();
    m_manager->Args().Set("Map", nullptr);
    Run(m_manager->ChangeSceneWithWipeTask("Map", "WipeAsset/Wipe_SceneLoading"));
    EXPECT_THAT(Events(), ElementsAre("wipe in Wipe_SceneLoading", "notice Home->Map", "camera undo", "tutorial cancel",
                                      // one root: its handlers in reverse order, after it was deactivated
                                      "before destroy Home/second", "before destroy Home/first", "load Map",
                                      "started Map", "wipe out Wipe_SceneLoading", "start tutorial Map"));
    // A single load replaces the history, so Home is no longer in it.
    EXPECT_THAT(Names(m_manager->History()), ElementsAre("Map:single"));
    EXPECT_EQ(m_manager->CurrentSceneName(), "Map");
    EXPECT_EQ(m_manager->CurrentBaseSceneName(), "Map");
    EXPECT_FALSE(m_manager->IsLoading());
    EXPECT_FALSE(m_manager->IsSceneChangingWithWipe());
    EXPECT_TRUE(m_app.Log().Contains("ChangeScene(Map) done."));
}

TEST_F(ShellTest, InputGateOpensOnlyAfterWipeOutAndTutorial) {
    BootDone();
    // With no wipe running there is nothing to wait for, so the gate is open at once.
    auto immediate = m_manager->WaitInputStartTask();
    EXPECT_TRUE(immediate.IsDone());
    std::vector<bool> flags;
    auto sub = m_manager->OnUpdateSceneChangingWithWipe().Subscribe([&](bool v) { flags.push_back(v); });
    int wipeStarts = 0;
    auto starts = m_manager->OnWipeStartAsObservable().Subscribe([&](Engine::Unit) { ++wipeStarts; });
    auto change = m_manager->ChangeSceneWithWipeTask("Home", "WipeAsset/Other");
    // The manager is passed as a parameter and not captured: the lambda object is gone after this
    // statement, while parameters are kept in the coroutine's frame until it ends. It starts after
    // the change, so the gate is already closed when it waits.
    auto gate = [](SceneTransitionManager* m) -> Engine::Task<> {
        co_await m->WaitInputStartTask();
        Record("input on");
    }(m_manager);
    Run(change);
    EXPECT_TRUE(gate.IsDone());
    EXPECT_EQ(Events().back(), "input on");
    // The tutorial's start comes directly before the input, which places the opening of the gate
    // after both the wipe and the tutorial.
    EXPECT_EQ(Events()[Events().size() - 2], "start tutorial Home");
    EXPECT_EQ(Events().front(), "wipe in Other");
    EXPECT_THAT(flags, ElementsAre(true, false));
    EXPECT_EQ(wipeStarts, 1);
}

TEST_F(ShellTest, PlainChangeAndReturnAreRefusedWhileBusy) {
    BootDone();
    auto change = m_manager->ChangeSceneTask("Home");
    m_manager->ChangeScene("Map");
    // A refused return gives back a finished task, so a caller that awaits it is not held until
    // the running change ends.
    auto ret = m_manager->ReturnSceneTask();
    EXPECT_TRUE(ret.IsDone());
    Run(change);
    EXPECT_TRUE(m_app.Log().Contains("ChangeScene(Map): SceneTransitionManager is busy."));
    EXPECT_TRUE(m_app.Log().Contains("ReturnScene(): SceneTransitionManager is busy."));
    EXPECT_EQ(m_manager->CurrentSceneName(), "Home");
}

TEST_F(ShellTest, ChangeToTheCurrentSceneIsInvalid) {
    BootDone();
    Run(m_manager->ChangeSceneTask("Home"));
    Events().clear();
    Run(m_manager->ChangeSceneTask("Home"));
    EXPECT_TRUE(m_app.Log().Contains("ChangeScene(Home) is invalid. same scene."));
    // The check comes before any step of a change, so no scene hears of it, and the loading count
    // is back at zero.
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(m_manager->LoadingCount(), 0);
}

TEST_F(ShellTest, AdditiveSceneReturnsToTheSceneBelow) {
    BootDone();
    Run(m_manager->ChangeSceneTask("Map"));
    Run(m_manager->AddSceneTask("Commission", ""));
    EXPECT_THAT(Names(m_manager->History()), ElementsAre("Map:single", "Commission:additive"));
    EXPECT_EQ(m_manager->CurrentSceneName(), "Commission");
    EXPECT_EQ(m_manager->CurrentBaseSceneName(), "Map");
    // Arguments set under the name of the scene below are handed to it on the return, in the same
    // way as on a load.
    m_manager->Args().Set("Map", std::make_shared<SceneManagement::MapArgs>());
    Events().clear();
    Run(m_manager->ReturnSceneTask());
    m_app.StepFrames(10);  // the additive scene goes without being awaited
    EXPECT_THAT(Events(), ::testing::Contains("return to Map from Commission with args"));
    EXPECT_THAT(Events(), ::testing::Contains("before destroy Commission/second"));
    EXPECT_FALSE(Engine::Scenes::FindLoaded("Commission").IsValid());
    EXPECT_THAT(Names(m_manager->History()), ElementsAre("Map:single"));
    EXPECT_EQ(m_manager->CurrentSceneName(), "Map");
}

TEST_F(ShellTest, SceneReadsItsOwnArgumentsAlsoWhenAdded) {
    BootDone();
    // Set before Map is loaded, and only for Commission: Map must load without arguments, and its
    // change must not use up or clear those of the other scene.
    m_manager->Args().Set("Commission", std::make_shared<SceneManagement::CommissionArgs>());
    Run(m_manager->ChangeSceneTask("Map"));
    Run(m_manager->AddSceneTask("Commission", ""));
    EXPECT_THAT(Events(), ::testing::Contains("load Map"));
    EXPECT_THAT(Events(), ::testing::Contains("load Commission with args"));
}

TEST_F(ShellTest, SceneAddedWithAParentGoesWithItAndStaysOutOfHistory) {
    BootDone();
    Run(m_manager->ChangeSceneTask("Map"));
    Run(m_manager->AddSceneTask("Commission", ""));
    // Menu names Commission as its parent, so it gets no history entry. The one return below ends
    // Commission and has to take Menu with it.
    Run(m_manager->AddSceneTask("Menu", "Commission"));
    EXPECT_THAT(Names(m_manager->History()), ElementsAre("Map:single", "Commission:additive"));
    Run(m_manager->ReturnSceneTask());
    m_app.StepFrames(10);
    EXPECT_FALSE(Engine::Scenes::FindLoaded("Menu").IsValid());
    EXPECT_FALSE(m_manager->HasSceneData("Menu"));
}

TEST_F(ShellTest, ReturnFromTheOnlySceneGoesToTheTitle) {
    BootDone();
    Run(m_manager->ChangeSceneTask("Home"));
    // Nothing lies below the only entry, so the return falls back to the title, which is not
    // entered in the history itself.
    Run(m_manager->ReturnSceneTask());
    EXPECT_EQ(m_manager->CurrentSceneName(), "Title");
    EXPECT_TRUE(Engine::Scenes::FindLoaded("Title").IsValid());
    EXPECT_TRUE(m_manager->History().empty());
}

TEST_F(ShellTest, FailingStartUpStillEndsTheChange) {
    // The last argument makes the scene's start-up fail. The change is expected to log one
    // exception and still report that it is done.
    AddScene("Broken", 2, true);
    BootDone();
    Run(m_manager->ChangeSceneTask("Broken"));
    EXPECT_EQ(m_manager->SceneInitializedCount(), 0);
    EXPECT_FALSE(m_manager->IsSceneInitializationError());  // cleared by the change
    EXPECT_EQ(m_app.Log().Lines(Engine::LogLevel::Exception).size(), 1u);
    EXPECT_TRUE(m_app.Log().Contains("ChangeScene(Broken) done."));
}

TEST_F(ShellTest, FailedLoadFallsBackToTheTitleAndFreesTheManager) {
    BootDone();
    Run(m_manager->ChangeSceneTask("Home"));
    // No scene of this name was added, so the load fails after Home has been current. The manager
    // must end on the title with its count and wipe flag lowered, or each later change would be
    // refused as busy.
    Run(m_manager->ChangeSceneWithWipeTask("Nowhere", "WipeAsset/Wipe_SceneLoading"));
    EXPECT_TRUE(m_app.Log().Contains("ChangeScene(Nowhere) failed."));
    EXPECT_FALSE(m_app.Log().Contains("ChangeScene(Nowhere) done."));
    EXPECT_EQ(m_manager->CurrentSceneName(), "Title");
    EXPECT_TRUE(Engine::Scenes::FindLoaded("Title").IsValid());
    EXPECT_EQ(m_manager->LoadingCount(), 0);
    EXPECT_FALSE(m_manager->IsSceneChangingWithWipe());
    // The failed name was not left reserved.
    EXPECT_FALSE(m_manager->HasSceneData("Nowhere"));
}

TEST_F(ShellTest, ChangeToALoadedSceneKeepsNamesAndHistory) {
    BootDone();
    Run(m_manager->ChangeSceneTask("Map"));
    Run(m_manager->AddSceneTask("Commission", ""));
    // The same-scene check does not stop this one, because it looks at the current scene; the
    // refusal comes from the name still being loaded.
    Run(m_manager->ChangeSceneTask("Map"));  // current is Commission, Map is still loaded
    EXPECT_TRUE(m_app.Log().Contains("[Error] Map is already exists."));
    EXPECT_EQ(m_manager->CurrentSceneName(), "Commission");
    EXPECT_THAT(Names(m_manager->History()), ElementsAre("Map:single", "Commission:additive"));
    EXPECT_EQ(m_manager->LoadingCount(), 0);
}

TEST_F(ShellTest, WipeVariantThatCannotLoadItsWipeLowersTheFlag) {
    BootDone();
    auto task = m_manager->ChangeSceneWithWipeTask("Home", "WipeAsset/Missing");
    // Stepped by hand because the task ends in an error. The wipe flag has to come down all the
    // same, or the input gate would stay shut for good.
    ASSERT_TRUE(m_app.StepUntil([&] { return task.IsDone(); }, 60));
    EXPECT_EQ(task.Status(), Engine::TaskStatus::Faulted);
    EXPECT_FALSE(m_manager->IsSceneChangingWithWipe());
    EXPECT_TRUE(m_manager->WaitInputStartTask().IsDone());
    // The wipe manager still works afterwards.
    Run(m_manager->ChangeSceneWithWipeTask("Home", "WipeAsset/Other"));
    EXPECT_EQ(m_manager->CurrentSceneName(), "Home");
}

// ---- The resume point ----

TEST_F(ShellTest, ChangeStoresOrClearsTheResumePointByScene) {
    BootDone();
    auto& map = *User().Map().Data();
    auto battle = std::make_shared<BattleArgs>();
    // With the stage and the kill count set, the stored text differs from that of default
    // arguments.
    battle->SetBattleStageID("b001");
    battle->SetEnemyKillCount(2);
    m_manager->Args().Set("Battle", battle);
    Run(m_manager->ChangeSceneTask("Battle"));
    ASSERT_TRUE(map.GetSceneTransitionData());
    EXPECT_EQ(map.GetSceneTransitionData()->SceneName(), "Battle");
    std::string json = map.GetSceneTransitionData()->ArgsJson();
    // A position of zero means the text begins with these two fields, in this order.
    EXPECT_EQ(json.find("{\"m_background\":\"\",\"m_drawnRewardPack\":"), 0u);

    // Read back and written again gives the same text.
    auto [scene, args] = SceneManagement::SceneArgumentUtility::GetSaveDungeonArgument();
    EXPECT_EQ(scene, "Battle");
    ASSERT_TRUE(std::dynamic_pointer_cast<BattleArgs>(args));
    // Equal text after reading and writing shows that no stored field is lost or reordered on the
    // way.
    EXPECT_EQ(SceneManagement::SceneArgumentUtility::ToJson(*args), json);

    // Not saved, the gallery and plain scenes: untouched.
    auto unsaved = std::make_shared<BattleArgs>();
    // With this switched off, arguments that would otherwise be stored leave the resume point as
    // it is.
    unsaved->SetIsTransitionSave(false);
    m_manager->Args().Set("Event", unsaved);  // wrong class for the scene
    Run(m_manager->ChangeSceneTask("Event"));
    Run(m_manager->ChangeSceneTask("StoryGallery"));
    Run(m_manager->ChangeSceneTask("Home"));
    ASSERT_TRUE(map.GetSceneTransitionData());
    EXPECT_EQ(map.GetSceneTransitionData()->ArgsJson(), json);

    // The map without arguments clears it.
    Run(m_manager->ChangeSceneTask("Map"));
    // Map without arguments has the status NullSave, which removes the stored point; reading it
    // afterwards gives an empty scene name and null arguments.
    EXPECT_FALSE(map.GetSceneTransitionData());
    auto [none, noArgs] = SceneManagement::SceneArgumentUtility::GetSaveDungeonArgument();
    EXPECT_EQ(none, "");
    EXPECT_EQ(noArgs, nullptr);
}

TEST_F(ShellTest, AddsAndReturnsNeverStoreTheResumePoint) {
    BootDone();
    Run(m_manager->ChangeSceneTask("Map"));
    // The same arguments would be stored by a change to Battle. Map was entered without arguments,
    // so the point is empty before the add and has to stay so.
    m_manager->Args().Set("Battle", std::make_shared<BattleArgs>());
    Run(m_manager->AddSceneTask("Battle", ""));
    EXPECT_FALSE(User().Map().Data()->GetSceneTransitionData());
}

TEST(SceneArgumentUtilityTest, StatusByScene) {
    using S = SceneManagement::SceneArgumentUtility;
    using Status = S::SaveTransitionDataStatus;
    auto saved = std::make_shared<BattleArgs>();
    auto unsaved = std::make_shared<BattleArgs>();
    unsaved->SetIsTransitionSave(false);
    // One scene with its arguments and the status they should give. Save stores the point,
    // NullSave clears it, and Invalid leaves it alone, so Map with arguments does not touch it
    // while Map without them clears it.
    struct Case {
        std::string scene;
        SceneManagement::SceneArgumentPtr args;
        Status expected;
    } cases[] = {
        {"Battle", saved, Status::Save},
        {"Battle", unsaved, Status::Invalid},
        {"Battle", nullptr, Status::NullSave},
        {"Map", nullptr, Status::NullSave},
        {"Map", std::make_shared<SceneManagement::MapArgs>(), Status::Invalid},
        {"StoryGallery", nullptr, Status::Invalid},
        {"Home", nullptr, Status::Invalid},
        {"Home", saved, Status::Invalid},
    };
    for (const auto& c : cases) EXPECT_EQ(S::GetSaveTransitionDataStatus(c.scene, c.args), c.expected) << c.scene;
}

TEST(SceneArgumentUtilityTest, RebuildsOnlyScenesWithAnArgumentType) {
    using S = SceneManagement::SceneArgumentUtility;
    EXPECT_EQ(S::JsonParseArgs("Map", "{}"), nullptr);
    // The text is sound JSON with a field of the home arguments, yet the result is null: the scene
    // name decides, not the text.
    EXPECT_EQ(S::JsonParseArgs("Home", "{\"m_prevSceneName\":\"Map\"}"), nullptr);
    EXPECT_EQ(S::JsonParseArgs("Battle", ""), nullptr);
    // Text that cannot be read gives null like empty text and does not throw, so callers have to
    // check the result.
    EXPECT_EQ(S::JsonParseArgs("Battle", "not json"), nullptr);
    // An empty object is enough for a scene that has an argument type; what the text lacks keeps
    // its default.
    auto shop = std::dynamic_pointer_cast<SceneManagement::ShopArgs>(S::JsonParseArgs("Shop", "{}"));
    ASSERT_TRUE(shop);
    // A missing nested record is written as its defaults and reads back as a record.
    auto again = std::dynamic_pointer_cast<SceneManagement::ShopArgs>(S::JsonParseArgs("Shop", S::ToJson(*shop)));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->DrawnShopData());
    EXPECT_TRUE(again->DrawnRewardPack());
}

// Command 3 is added with index 1 and again with 2, and the lookup gives 1, since the first entry
// counts. Command 5 shows that index 0 is a real choice, unlike the null for command 4, which was
// never added. All of it is read after a trip through JSON.
TEST(EventArgsTest, JumpDataReplaysTheFirstEntryOfEachCommand) {
    SceneManagement::EventArgs args;
    args.AddJumpData(3, 1);
    args.AddJumpData(5, 0);
    args.AddJumpData(3, 2);
    auto text = SceneManagement::SceneArgumentUtility::ToJson(args);
    auto back = std::dynamic_pointer_cast<SceneManagement::EventArgs>(
        SceneManagement::SceneArgumentUtility::JsonParseArgs("Event", text));
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->GetJumpData(3));
    EXPECT_EQ(back->GetJumpData(3)->SelectedIndex(), 1);
    EXPECT_EQ(back->GetJumpData(5)->SelectedIndex(), 0);
    EXPECT_EQ(back->GetJumpData(4), nullptr);
}

// A story's return arguments are handed on without reading their JSON back, and must come out as a
// resumed event (which has only that JSON) reads them: the same kept fields, a reward pack of their
// own (a missing one as defaults), an in-memory flag reset, and a new object on every read.
TEST(EventArgsTest, ReturnArgumentsReadTheSameAsAfterAResume) {
    using S = SceneManagement::SceneArgumentUtility;
    using SceneManagement::DivinationArgs;
    using SceneManagement::EventArgs;
    // The fields are given values of their own, so one that gets lost on either path shows up in
    // the comparison of the texts.
    auto battle = std::make_shared<BattleArgs>();
    battle->SetBackground("bg_cave");
    battle->SetMissionLevelID("level_2");
    battle->SetBattleStageID("stage_7");
    battle->SetIsLastBattle(true);
    battle->SetEnemyKillCount(4);
    battle->SetUsedSpecialCardIDs({"sp_1", "sp_2"});
    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    pack->SetDropMoney(35);
    battle->SetDrawnRewardPack(pack);
    // Has no reward pack, for the rule that a missing one comes back as defaults.
    auto bare = std::make_shared<BattleArgs>();
    bare->SetIsTransitionSave(false);
    auto divination = std::make_shared<DivinationArgs>();
    // This flag lives in memory only; it is raised here so that the check further down can see it
    // reset.
    divination->IsAnimationSkip = true;
    divination->SetBackground("bg_hall");
    auto shop = std::make_shared<SceneManagement::ShopArgs>();
    // A return scene with the arguments given for it. The pairs include Home, whose arguments
    // cannot be rebuilt from text, and Divination with battle arguments, where the class does not
    // fit the scene.
    struct Case {
        const char* scene;
        SceneManagement::SceneArgumentPtr given;
    } cases[] = {{"Battle", battle}, {"Battle", bare}, {"Divination", divination}, {"Shop", shop},
                 {"Home", std::make_shared<SceneManagement::HomeArgs>()}, {"Divination", battle}};
    const Mst::Class::Story story(Mst::Class::Story::Fields{});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + S::ToJson(*c.given));
        EventArgs args(story, c.scene, c.given, true);
        // Stands for the resumed event: all it knows of the return arguments is what the text of
        // the first event holds.
        auto resumed = std::dynamic_pointer_cast<EventArgs>(S::JsonParseArgs("Event", S::ToJson(args)));
        ASSERT_TRUE(resumed);
        auto fromText = resumed->ReturnSceneArgs();
        // Changes to the given object after the event was set up are not the event's.
        if (auto* b = dynamic_cast<BattleArgs*>(c.given.get())) b->SetEnemyKillCount(99);
        // Changes the object behind the caller's pointer. The battle object is used in two cases,
        // so the last one starts with 99 kills and a drop of 1; that does no harm, as both paths
        // start from the same values.
        if (auto* d = dynamic_cast<SceneManagement::DungeonArgsBase*>(c.given.get()); d && d->DrawnRewardPack())
            d->DrawnRewardPack()->SetDropMoney(1);
        auto first = args.ReturnSceneArgs();
        auto second = args.ReturnSceneArgs();
        // Both paths have to agree on whether there are arguments at all; where the text gives
        // none, as for Home, the case ends here.
        ASSERT_EQ(static_cast<bool>(first), static_cast<bool>(fromText));
        if (!fromText) continue;
        // The dereferenced objects are compared, so this is about their actual classes and not the
        // shared pointer type.
        EXPECT_EQ(typeid(*first), typeid(*fromText));
        EXPECT_EQ(S::ToJson(*first), S::ToJson(*fromText));
        // Two reads must give two objects, so that a scene changing its arguments does not alter
        // what the next read returns.
        EXPECT_NE(first, second);
        if (auto* d = dynamic_cast<DivinationArgs*>(first.get())) {
            EXPECT_FALSE(d->IsAnimationSkip);
        }
        auto* base = dynamic_cast<SceneManagement::DungeonArgsBase*>(first.get());
        ASSERT_TRUE(base && base->DrawnRewardPack());
        // The packs have to be separate as well: a copy that shared the pack would let a change in
        // one reach the other.
        EXPECT_NE(base->DrawnRewardPack(), dynamic_cast<SceneManagement::DungeonArgsBase&>(*second).DrawnRewardPack());
        if (auto* given = dynamic_cast<SceneManagement::DungeonArgsBase*>(c.given.get())) {
            EXPECT_NE(base->DrawnRewardPack(), given->DrawnRewardPack());
        }
    }
}

// The return arguments' text is the one they had when the event was set up, whenever it is asked
// for or written (by the event, or a copy made before) and however the given object changed since.
TEST(EventArgsTest, TheReturnArgumentsTextIsTheirsAtTheSetUp) {
    using S = SceneManagement::SceneArgumentUtility;
    using SceneManagement::EventArgs;
    auto battle = std::make_shared<BattleArgs>();
    battle->SetMissionLevelID("level_2");
    battle->SetEnemyKillCount(4);
    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    pack->SetDropMoney(35);
    battle->SetDrawnRewardPack(pack);
    auto divination = std::make_shared<SceneManagement::DivinationArgs>();
    divination->SetBackground("bg_hall");
    // Gets its own copy of the pack. With a shared one, the battle case would set the money to 1
    // before the text of this case is taken.
    divination->SetDrawnRewardPack(std::make_shared<Save::Parameter::DrawnRewardPackData>(*pack));
    auto home = std::make_shared<SceneManagement::HomeArgs>();
    home->SetPrevSceneName("Map");
    struct Case {
        const char* scene;
        SceneManagement::SceneArgumentPtr given;
    } cases[] = {{"Battle", battle}, {"Divination", divination}, {"Home", home}};
    const Mst::Class::Story story(Mst::Class::Story::Fields{});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Taken before the event exists and before any change, so it is the text that each check
        // below has to find.
        const std::string then = S::ToJson(*c.given);
        ASSERT_FALSE(then.empty());
        EventArgs args(story, c.scene, c.given, true);
        // Copied before the text has been asked for, so the copy must still give the right one
        // after the given object has changed.
        const EventArgs copy = args;
        if (auto* b = dynamic_cast<BattleArgs*>(c.given.get())) b->SetEnemyKillCount(99);
        if (auto* d = dynamic_cast<SceneManagement::DungeonArgsBase*>(c.given.get()); d && d->DrawnRewardPack()) {
            d->DrawnRewardPack()->SetDropMoney(1);
            d->SetBackground("bg_other");
        }
        if (auto* h = dynamic_cast<SceneManagement::HomeArgs*>(c.given.get())) h->SetPrevSceneName("Shop");
        // If the changes did not show in the text, the checks below would pass even for an event
        // that writes the object late.
        ASSERT_NE(S::ToJson(*c.given), then) << "the fixture changes what is written";
        auto written = std::dynamic_pointer_cast<EventArgs>(S::JsonParseArgs("Event", S::ToJson(copy)));
        ASSERT_TRUE(written);
        // This holds for Home too, although its text cannot be turned back into arguments: the
        // event keeps the text itself.
        EXPECT_EQ(written->ReturnSceneArgsJson(), then);
        EXPECT_EQ(args.ReturnSceneArgsJson(), then);
        EXPECT_EQ(copy.ReturnSceneArgsJson(), then);
    }
}

}  // namespace
}  // namespace Zelt::App::ShellTest
