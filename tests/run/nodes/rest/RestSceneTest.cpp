#include <gtest/gtest.h>

#include <deque>

#include "../../RunTestSupport.h"
#include "app/ShellTestSupport.h"
#include "app/TestContent.h"
#include "core/input/CoreInputFixture.h"
#include "core/input/InputSystemManager.h"
#include "engine/input/ActionSet.h"
#include "engine/input/PlayerInput.h"
#include "engine/locale/LocaleService.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Find.h"
#include "master/records/Rest.h"
#include "master/records/Treasure.h"
#include "app/scenes/StagePoseTrack.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "../../menu/PauseTraceSupport.h"
#include "run/menu/DungeonMenu.h"
#include "run/menu/DungeonMenuService.h"
#include "run/nodes/rest/RestProc.h"
#include "run/nodes/treasure/TreasureProc.h"
#include "run/reward/panel/RewardGetPanel.h"
#include "run/session/RunSession.h"
#include "engine/audio/SoundSetup.h"
#include "engine/audio/SoundSystem.h"
#include "master/records/Mission.h"
#include "progress/achievement/AchievementManager.h"
#include "progress/achievement/HubProbe.h"
#include "sound_settings/sound/SoundPlayer.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SoundRecorder.h"
#include "ui/deck/DeckWindow.h"

namespace Zelt::App::Run::Testing {
namespace {

using Status = SceneManagement::RestArgs::Status;
using AT = CharmAbility::AbilityType;

// The shell's small world with the rest and treasure scenes and a run in the save store.
class NodeScenesTest : public ShellTest::ShellTest {
protected:
    NodeScenesTest() {
        Put<Mst::Tables::CardTable>(slots, "Card", std::vector<Card::Fields>{CardRow("c1"), CardRow("c2")});
        Put<Mst::Tables::CharmAbilityTable>(slots, "CharmAbility",
                                            std::vector<CharmAbility::Fields>{AbilityRow("arr", AT::Heal, "3", CharmAbility::AbilityTiming::RestArrived)});
        Put<Mst::Tables::CharmTable>(slots, "Charm", std::vector<Charm::Fields>{CharmRow("arrive", "arr")});
        Mst::Class::Rest::Fields rest{};
        rest.ID = "rest_a";
        rest.FreeRestCureRate = 30;
        Put<Mst::Tables::RestTable>(slots, "Rest", std::vector<Mst::Class::Rest::Fields>{rest});
        Put<Mst::Tables::RewardTable>(slots, "Reward",
                                      std::vector<Mst::Class::Reward::Fields>{RewardRow("r_card", "g", Mst::Class::Reward::RewardType::Card, "c2")});
        Mst::Class::Treasure::Fields treasure{};
        treasure.ID = "t_chest";
        treasure.GroupID = "g_chest";
        treasure.Timeline = "Timeline_Chest";
        Put<Mst::Tables::TreasureTable>(slots, "Treasure", std::vector<Mst::Class::Treasure::Fields>{treasure});
        Mst::Class::Mission::Fields mission{};
        mission.MissionID = "m_vale";
        mission.BgmID = "BGM_Vale";
        slots[*Mst::TableSlot("Mission")] = Mst::Testing::MakeTable<Mst::Tables::MissionTable>({mission});
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(slots));
        App::Rest::RegisterRestScene();
        App::Treasure::RegisterTreasureScene();
        for (int level : {1, 2}) {
            Save::Parameter::MstCardLevelRow row;
            row.id = "c1_lv" + std::to_string(level);
            row.cardID = "c1";
            row.level = level;
            Master().glossaryNames[row.id] = level == 1 ? "Ember Cut" : "Ember Cut+";
            Master().cardLevels.push_back(row);
        }
        auto& map = *User().Map().Data();
        map.SetMaxHP(75);
        map.SetHP(40);
        map.SetMoney(10);
        map.SetCurrentMissionID("m_vale");
        map.TryAddCharm(std::make_shared<Save::Parameter::CharmData>("arrive", false));
        User().Deck().Data()->CardDataList().Add(std::make_shared<Save::Parameter::CardData>("c1", 1));
        // The game's input (the menu's deck window switches to its own map and back).
        auto& input = Engine::SceneNode::Create("InputSystem");
        Engine::Scenes::MakePersistent(input);
        input.AddComponent<Engine::PlayerInput>(Engine::ActionSet::LoadFile(App::Testing::ContentPath("content/input/actions.json")), "Map");
        input.AddComponent<InputManagement::InputSystemManager>();
        // The scenes load the real in-run menu, as in the game.
        DungeonMenu::InstallDungeonMenu();
        SceneManagement::RegisterStagePoseTrack();
        BootDone();
    }
    ~NodeScenesTest() override {
        Achievement::AchievementManager::ResetInstance();
        DungeonMenu::UninstallDungeonMenu();
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    }

    // The live menu, its confirmations answered from `answers` (1: yes).
    DungeonMenu::DungeonMenu& Menu() {
        auto* menu = DungeonMenu::DungeonMenu::Find();
        EXPECT_NE(menu, nullptr);
        menu->SetConfirmDialog([this](std::string key, bool, std::function<std::string(const std::string&)>) {
            asked.push_back(key);
            const int answer = answers.empty() ? 1 : answers.front();
            if (!answers.empty()) answers.pop_front();
            return Engine::Task<int>::FromResult(answer);
        });
        return *menu;
    }
    // The menu's deck window once it shows cards to tick.
    UI::DeckWindow* WaitDeckWindow() {
        UI::DeckWindow* window = nullptr;
        EXPECT_TRUE(m_app.StepUntil([&] {
            auto* menu = DungeonMenu::DungeonMenu::Find();
            window = menu ? menu->DeckWindow() : nullptr;
            return window && window->GetNode().ActiveInHierarchy() && !window->CardUIList().empty();
        }, 60));
        m_app.StepFrames(2);
        return window;
    }

    App::Rest::RestProc* OpenRest(Status status) {
        auto args = std::make_shared<SceneManagement::RestArgs>();
        args->SetRestID("rest_a");
        args->SetCurrentStatus(status);
        m_manager->Args().Set("Rest", args);
        Run(m_manager->ChangeSceneTask("Rest"));
        auto* proc = Engine::FindFirst<App::Rest::RestProc>();
        EXPECT_NE(proc, nullptr);
        return proc;
    }
    std::string SavedResume() {
        const auto& data = User().Map().Data()->GetSceneTransitionData();
        return data ? data->SceneName() + " " + data->ArgsJson() : "";
    }
    int HP() { return User().Map().Data()->HP(); }
    // A stage timeline of one second that slides its picture in from 100 pixels to the left.
    static void ServeSlide(const std::string& key) {
        if (Engine::Stowage::Locate<Engine::TextAsset>(key)) return;
        Engine::Stowage::RegisterBuilder<Engine::TextAsset>(key, [] {
            const std::string json = R"({"duration":1,"tracks":[{"name":"t","kind":"pose","clips":[{"start":0,"duration":1,
                "x":{"keys":[{"time":0,"value":-100},{"time":1,"value":0}]}}]}]})";
            return std::make_shared<Engine::TextAsset>(std::vector<std::uint8_t>(json.begin(), json.end()));
        });
    }
    static float X(Engine::SceneNode& node) { return node.GetRectTransform()->AnchoredPosition().x; }

    InputManagement::Testing::GameInputSetUp inputSetUp;
    Mst::MemoryDatabase::Slots slots = Mst::Testing::EmptyTableSlots();
    std::deque<int> answers;
    std::vector<std::string> asked;
    // What the achievement hub heard, once a test puts its probe on.
    std::vector<std::string> heard;
};

TEST_F(NodeScenesTest, RestHealsOnceKeepsTheStatusFirstAndGoesBackToTheMap) {
    auto* proc = OpenRest(Status::Select);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingChoice(); }, 60));
    EXPECT_EQ(HP(), 43);  // the arrival heal
    EXPECT_TRUE(proc->RestButton()->Interactable());
    proc->RestButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingNext(); }, 60));
    EXPECT_EQ(HP(), 65);
    EXPECT_EQ(proc->PlayedTimelines(), (std::vector<std::string>{"Rest_Idle", "Rest_Rest"}));
    EXPECT_NE(SavedResume().find("\"m_currentStatus\":1"), std::string::npos) << SavedResume();
    proc->NextButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return m_manager->CurrentSceneName() == "Map"; }, 120));
    EXPECT_EQ(HP(), 65);
}

// The rest scene is a view of the game's run session: the node it shows is the session's, a move that
// does not answer the rest is refused there, and where the scene goes after the heal is the session's
// next scene. The node stays while the leaving scene shows it and goes with the scene.
TEST_F(NodeScenesTest, TheRestSceneShowsTheGameSessionsNodeAndGoesWhereTheSessionSays) {
    auto* proc = OpenRest(Status::Select);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingChoice(); }, 60));
    RunSession& session = RunSession::Game();
    ASSERT_NE(proc->Node(), nullptr);
    EXPECT_EQ(session.Rest(), &proc->Node()->Rest());
    EXPECT_EQ(session.Pending(), RunDecision::Rest);
    const RunSubmit misfit = session.Submit(RunMove::Of(RunMove::Kind::ChooseNode, 0));
    EXPECT_FALSE(misfit);
    EXPECT_NE(misfit.reason.find("Rest"), std::string::npos) << misfit.reason;
    EXPECT_EQ(HP(), 43);

    proc->RestButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingNext(); }, 60));
    EXPECT_EQ(session.Pending(), RunDecision::NextScene);
    EXPECT_EQ(session.Scene(), "Map");
    EXPECT_EQ(session.Rest(), &proc->Node()->Rest());
    EXPECT_FALSE(session.Submit(RunMove::Of(RunMove::Kind::RestHeal)));
    EXPECT_EQ(HP(), 65);
    proc->NextButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return m_manager->CurrentSceneName() == "Map"; }, 120));
    EXPECT_EQ(session.Rest(), nullptr);
}

// A session of the scenes' kind over this world: a scene closing a node that another has replaced
// keeps the newer one; a shop that cannot open hands the run on at once, and no move is taken until a
// scene enters the next step; a battle's result names where the run goes.
TEST_F(NodeScenesTest, TheGameSessionKeepsTheNewestNodeAndSendsAShopThatCannotOpenOn) {
    RunSession session{RunSession::ForScenes{}};
    RunSession* before = RunSession::Bind(&session);
    EXPECT_EQ(&RunSession::Game(), &session);
    auto rest = std::make_shared<SceneManagement::RestArgs>();
    rest->SetRestID("rest_a");
    RestNode* restNode = session.EnterRest(rest);
    ASSERT_NE(restNode, nullptr);
    RewardNode* box = session.EnterTreasure(std::make_shared<SceneManagement::TreasureArgs>());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(session.Rest(), nullptr);
    session.CloseNode(restNode);
    EXPECT_EQ(session.Pending(), RunDecision::OpenTreasure);
    session.CloseNode(box);
    EXPECT_EQ(session.Pending(), RunDecision::Ended);

    struct Answers final : Shop::IShopHost {
        void PlaySe(std::string_view) override {}
        Engine::Task<bool> ConfirmPurchaseTask(const Shop::RackProduct&) override { return Engine::Task<bool>::FromResult(true); }
        Engine::Task<bool> CardRemovalTask(int) override { return Engine::Task<bool>::FromResult(false); }
    } answers;
    EXPECT_EQ(session.EnterShop(std::make_shared<SceneManagement::ShopArgs>(), answers), nullptr);
    EXPECT_EQ(session.Pending(), RunDecision::NextScene);
    EXPECT_EQ(session.Scene(), "Map");
    EXPECT_EQ(session.EndNode().sceneName, "Map");
    EXPECT_FALSE(session.Submit(RunMove::Of(RunMove::Kind::Buy, 0)));

    // The battle scene's battle: the session waits on it, and its result names where the run goes.
    (void)session.EnterBattle(std::make_shared<SceneManagement::BattleArgs>());
    EXPECT_EQ(session.Pending(), RunDecision::Battle);
    EXPECT_EQ(session.Scene(), "Battle");
    Battle::RunBattleResult lost;
    lost.status = Battle::BattleResultStatus::GameOver;
    const Battle::RunBattleExit exit = session.LeaveBattle(lost);
    EXPECT_FALSE(exit.won);
    EXPECT_EQ(exit.scene, "MapFailed");
    EXPECT_EQ(session.Pending(), RunDecision::NextScene);
    EXPECT_EQ(session.Scene(), "MapFailed");
    EXPECT_EQ(session.Outcome().battles, 0);
    RunSession::Bind(before);
}

// The rest opens under the pointer that clicked the map's node: a pointer resting over "Move On" must
// not take the first focus from the rest, or a hasty Enter leaves the rest unused.
TEST_F(NodeScenesTest, RestOpeningUnderARestingPointerKeepsTheFocusOnTheRest) {
    auto focused = [](App::Rest::RestProc& proc) -> UI::SelectableUIBase* {
        UI::SelectableUIBase* current = nullptr;
        proc.Group()->TryGetCurrentUI(current);
        return current;
    };
    auto* proc = OpenRest(Status::Select);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingChoice(); }, 60));
    const Engine::Vector2 skip = Engine::Ui::RectMath::ScreenRect(*proc->SkipButton()->GetNode().GetRectTransform()).Center();
    proc->SkipButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return m_manager->CurrentSceneName() == "Map"; }, 120));
    Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
    pointer.MoveTo(skip);
    m_app.StepFrames(3);

    proc = OpenRest(Status::Select);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingChoice(); }, 60));
    m_app.StepFrames(3);
    EXPECT_EQ(focused(*proc), proc->RestButton()) << "the resting pointer took the focus";
    // Once the pointer moves on a choice, it takes the focus.
    pointer.MoveTo(skip + Engine::Vector2{3.0f, 0.0f});
    m_app.StepFrames(2);
    EXPECT_EQ(focused(*proc), proc->SkipButton());
}

// "Move On" stands where the map's rest node stood: a press made there while the rest came in behind
// its wipe, released once the choice waits, must not skip the rest unseen.
TEST_F(NodeScenesTest, APressMadeWhileTheRestCameInTakesNoChoiceOnItsRelease) {
    auto args = std::make_shared<SceneManagement::RestArgs>();
    args->SetRestID("rest_a");
    args->SetCurrentStatus(Status::Select);
    m_manager->Args().Set("Rest", args);
    m_manager->ChangeSceneWithWipe("Rest");
    Engine::Handle<App::Rest::RestProc> proc;
    ASSERT_TRUE(m_app.StepUntil([&] {
        proc = Engine::FindFirst<App::Rest::RestProc>();
        return proc && proc->SkipButton();
    }, 120));
    ASSERT_FALSE(proc->IsWaitingChoice()) << "the choice waited before the wipe was gone";
    Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
    const Engine::Vector2 skip = Engine::Ui::RectMath::ScreenRect(*proc->SkipButton()->GetNode().GetRectTransform()).Center();
    pointer.MoveTo(skip);
    pointer.Press(Engine::Ui::PointerButton::Left);
    m_app.StepFrames(1);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingChoice(); }, 120));
    pointer.Release(Engine::Ui::PointerButton::Left);
    m_app.StepFrames(5);
    EXPECT_EQ(HP(), 43);
    ASSERT_TRUE(proc && proc->IsWaitingChoice()) << "the held press's release took a choice";
    EXPECT_EQ(m_manager->CurrentSceneName(), "Rest");

    // A whole click on it now is the player's.
    pointer.Press(Engine::Ui::PointerButton::Left);
    m_app.StepFrames(1);
    pointer.Release(Engine::Ui::PointerButton::Left);
    ASSERT_TRUE(m_app.StepUntil([&] { return m_manager->CurrentSceneName() == "Map"; }, 120));
    EXPECT_EQ(HP(), 43);
}

TEST_F(NodeScenesTest, RestResumedAfterAConfirmedRestHealsOnceWithoutTheArrivalHeal) {
    auto* proc = OpenRest(Status::Rest);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingNext(); }, 60));
    EXPECT_EQ(HP(), 62);  // 40 + 22; the arrival heal is in the saved HP already
    EXPECT_EQ(proc->PlayedTimelines(), std::vector<std::string>{"Rest_Rest"});  // the resumed action again
    EXPECT_FALSE(proc->IsWaitingChoice());
    proc->NextButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return m_manager->CurrentSceneName() == "Map"; }, 120));
}

TEST_F(NodeScenesTest, EnhancementWindowClosedReturnsToTheChoiceAndAConfirmedOneRaisesTheCard) {
    Engine::LocaleService::SetTablesRoot(App::Testing::ContentPath("content/locale"));
    Run(Engine::LocaleService::SetLocaleAsync("en-US"));
    auto* proc = OpenRest(Status::Select);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingChoice(); }, 60));
    auto& menu = Menu();
    proc->CardEnhanceButton()->Submit();
    UI::DeckWindow* window = WaitDeckWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->CardUIList().size(), 1u);
    window->Selector()->GetCloseButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingChoice(); }, 60));
    EXPECT_EQ(SavedResume().find("\"m_currentStatus\":2"), std::string::npos);
    EXPECT_EQ(User().Deck().Data()->CardDataList()[0]->Level(), 1);

    // Declined once in the menu's dialog, then confirmed: one level up, kept with the status.
    answers = {0, 1};
    proc->CardEnhanceButton()->Submit();
    window = WaitDeckWindow();
    ASSERT_NE(window, nullptr);
    window->CardUIList()[0]->Submit();
    m_app.StepFrames(4);
    EXPECT_EQ(User().Deck().Data()->CardDataList()[0]->Level(), 1);
    window->CardUIList()[0]->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingNext(); }, 60));
    // The idle again after the closed window; the enhancement each time its window opens.
    EXPECT_EQ(proc->PlayedTimelines(), (std::vector<std::string>{"Rest_Idle", "Rest_Enhance", "Rest_Idle", "Rest_Enhance"}));
    EXPECT_EQ(asked, (std::vector<std::string>{DungeonMenu::DungeonMenu::k_cardEnhanceConfirm,
                                               DungeonMenu::DungeonMenu::k_cardEnhanceConfirm}));
    EXPECT_EQ(User().Deck().Data()->CardDataList()[0]->Level(), 2);
    EXPECT_EQ(User().Map().Data()->UpgradeCardData(), User().Deck().Data()->CardDataList()[0]);
    // The raised card by the name its face shows at its new level, never its master ID.
    EXPECT_NE(proc->StatusText().find("Ember Cut+"), std::string::npos) << proc->StatusText();
    EXPECT_EQ(proc->StatusText().find("c1"), std::string::npos) << proc->StatusText();
    EXPECT_NE(SavedResume().find("\"m_currentStatus\":2"), std::string::npos) << SavedResume();

    // The menu opens only while the choice waits: each pass of the choice gives the pause back and
    // takes it again, and the confirmed action keeps it until the map.
    EXPECT_EQ(DungeonMenu::Testing::PauseTraceLine(menu.PauseCounter()), "R0 +1 -0 +1 -0 +1");
    EXPECT_FALSE(menu.PauseCounter().Enabled());
}

TEST_F(NodeScenesTest, RestIdleMovesThePartnerWhileTheChoiceWaitsAndStopsAtTheChoice) {
    ServeSlide("Timeline/Rest_Idle");
    auto* proc = OpenRest(Status::Select);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingChoice(); }, 60));
    auto* partner = Engine::SceneNode::Find("Partner");
    ASSERT_NE(partner, nullptr);
    const float rest = App::Rest::RestProc::k_partnerX;
    m_app.StepFrames(10);
    EXPECT_LT(X(*partner), rest - 1.0f);
    proc->RestButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingNext(); }, 60));
    EXPECT_FLOAT_EQ(X(*partner), rest);  // stopped at its pose before the rest
}

TEST_F(NodeScenesTest, RestPauseTraceByWayOut) {
    struct Case {
        const char* name;
        Status status;
        bool rest;  // else skip
        const char* trace;
    };
    const Case cases[] = {
        {"rest chosen", Status::Select, true, "R0 +1 -0 +1"},
        {"skipped", Status::Select, false, "R0 +1 -0 +1"},
        // A resume runs only the closing part: the menu stays paused throughout.
        {"resumed after a rest", Status::Rest, true, "R0 +1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run(m_manager->ChangeSceneTask("Title"));
        auto* proc = OpenRest(c.status);
        if (c.status == Status::Select) {
            ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingChoice(); }, 60));
            EXPECT_EQ(Menu().PauseCounter().Count(), 0);
            (c.rest ? proc->RestButton() : proc->SkipButton())->Submit();
        }
        if (c.rest) {
            ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingNext(); }, 60));
            EXPECT_EQ(DungeonMenu::Testing::LiveMenuPauseTrace(), c.trace);
            proc->NextButton()->Submit();
        } else {
            m_app.StepFrames(2);
            EXPECT_EQ(DungeonMenu::Testing::LiveMenuPauseTrace().substr(0, std::string(c.trace).size()), c.trace);
        }
        ASSERT_TRUE(m_app.StepUntil([&] { return m_manager->CurrentSceneName() == "Map"; }, 120));
    }
}

// A run resumed at a rest or a treasure arrives from the home: the scene itself starts the dungeon's music.
TEST_F(NodeScenesTest, RestAndTreasurePlayTheMissionsMusic) {
    Engine::SoundSetup setup;
    setup.playlists = {{"BGM", true, {{"BGM_Home01", "", 1.0f, 2.0f}, {"BGM_Vale", "", 1.0f, 2.0f}}}};
    setup.controllers = {{"Playlist_BGM", 1.0f}};
    Engine::SoundSystem::SetClipResolver([](const std::string&) { return nullptr; });
    auto& sound = Engine::SceneNode::Create("Sound");
    Engine::Scenes::MakePersistent(sound);
    Sound::SoundPlayer::InitializeWith(sound, std::move(setup));
    Sound::SoundRecorder::Start();
    for (const char* scene : {"Rest", "Treasure"}) {
        Sound::SystemBGM::Play("BGM_Home01");
        Sound::SoundRecorder::Clear();
        if (std::string(scene) == "Rest") {
            OpenRest(Status::Rest);
        } else {
            auto args = std::make_shared<SceneManagement::TreasureArgs>();
            args->SetDrawnRewardPack(std::make_shared<Save::Parameter::DrawnRewardPackData>());
            m_manager->Args().Set("Treasure", args);
            Run(m_manager->ChangeSceneTask("Treasure"));
        }
        m_app.StepFrames(5);
        EXPECT_EQ(Sound::SoundRecorder::Names(Sound::SoundRecorder::Kind::Bgm), std::vector<std::string>{"BGM_Vale"}) << scene;
    }
    Sound::SoundRecorder::Stop();
    Sound::SoundPlayer::OnDidReloads();
}

TEST_F(NodeScenesTest, TreasureWaitsForItsTimelinesAndTellsTheHubsAsTheLidComesUp) {
    ServeSlide("Timeline/Tirwen_Chest");
    ServeSlide("Timeline/Timeline_Chest2");
    User().Map().Data()->SetPlayableCharacterID("tirwen");
    Progress::Testing::InstallHubProbe(heard);
    auto args = std::make_shared<SceneManagement::TreasureArgs>();
    args->SetTreasureID("t_chest");
    m_manager->Args().Set("Treasure", args);
    Run(m_manager->ChangeSceneTask("Treasure"));
    auto* proc = Engine::FindFirst<App::Treasure::TreasureProc>();
    ASSERT_NE(proc, nullptr);
    auto* partner = Engine::SceneNode::Find("Partner");
    ASSERT_NE(partner, nullptr);
    const float rest = -560.0f;
    ASSERT_TRUE(m_app.StepUntil([&] { return !proc->PlayedTimelines().empty(); }, 60));
    m_app.StepFrames(20);
    // The partner slides in while the box is still hidden.
    EXPECT_FALSE(proc->IsWaitingBox());
    EXPECT_FALSE(proc->OpenButton()->GetNode().ActiveSelf());
    EXPECT_LT(X(*partner), rest - 1.0f);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingBox(); }, 60));
    EXPECT_FLOAT_EQ(X(*partner), rest);
    EXPECT_EQ(proc->PlayedTimelines(), std::vector<std::string>{"Tirwen_Chest"});
    EXPECT_TRUE(heard.empty());

    proc->OpenButton()->Submit();
    auto& box = proc->OpenButton()->GetNode();
    const float boxRest = 0.0f;
    m_app.StepFrames(20);
    // The box opens before the panel comes; the hubs hear of it as the lid comes up.
    EXPECT_EQ(proc->Panel(), nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{"TreasureOpened"});
    EXPECT_LT(X(box), boxRest - 1.0f);
    EXPECT_EQ(proc->PlayedTimelines(), (std::vector<std::string>{"Tirwen_Chest", "Timeline_Chest2"}));
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->Panel() != nullptr; }, 60));
    EXPECT_FALSE(box.ActiveSelf());
}

TEST_F(NodeScenesTest, TreasureWaitsForTheBoxThenHandsOutThroughThePanel) {
    auto args = std::make_shared<SceneManagement::TreasureArgs>();
    auto pack = std::make_shared<Save::Parameter::DrawnRewardPackData>();
    pack->SetDropMoney(30);
    Save::Parameter::DrawnRewardPackData::DrawnReward drawn;
    drawn.SetDrawRewardPrimaryID("r_card");
    drawn.SetDrawRewardMasterID("c2");
    pack->SetDrawnRewards({drawn});
    args->SetDrawnRewardPack(pack);
    m_manager->Args().Set("Treasure", args);
    Run(m_manager->ChangeSceneTask("Treasure"));
    auto* proc = Engine::FindFirst<App::Treasure::TreasureProc>();
    ASSERT_NE(proc, nullptr);
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->IsWaitingBox(); }, 60));
    EXPECT_EQ(proc->Panel(), nullptr);  // made once the box is open
    EXPECT_EQ(DungeonMenu::Testing::LiveMenuPauseTrace(), "R0 +1 -0");  // the menu opens while the box waits
    proc->OpenButton()->Submit();
    ASSERT_TRUE(m_app.StepUntil([&] { return proc->Panel() && proc->Panel()->IsWaiting(); }, 60));
    // The panel lends the treasure's pause while it waits and takes it back around each take.
    EXPECT_EQ(DungeonMenu::Testing::LiveMenuPauseTrace(), "R0 +1 -0 +1 -0");
    proc->Panel()->Button(0)->Submit();
    m_app.StepFrames(2);
    proc->Panel()->Button(1)->Submit();
    m_app.StepFrames(2);
    // Everything taken: the panel ends on its own with the pause held again; the wipe towards the map
    // takes one more (the scene-change watch).
    EXPECT_EQ(DungeonMenu::Testing::LiveMenuPauseTrace(), "R0 +1 -0 +1 -0 +1 -0 +1 -0 +1 +2");
    ASSERT_TRUE(m_app.StepUntil([&] { return m_manager->CurrentSceneName() == "Map"; }, 120));
    EXPECT_EQ(User().Map().Data()->Money(), 40);
    ASSERT_EQ(User().Deck().Data()->CardDataList().Count(), 2);
    EXPECT_EQ(User().Deck().Data()->CardDataList()[1]->CardID(), "c2");
}

}  // namespace
}  // namespace Zelt::App::Run::Testing
