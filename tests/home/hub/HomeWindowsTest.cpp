// The home's windows on the sample content, driven by key presses: the difficulty window shows the charm
// each difficulty adds, the preparation window says what each style does and keeps its focus across a
// difficulty change, and the history menu draws an entry without records faded.

#include <gtest/gtest.h>

#include "app/SampleContentSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/boot/BootServices.h"
#include "app/game/GameScenes.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeManager.h"
#include "core/input/InputSystemManager.h"
#include "core/text/Language.h"
#include "core/text/TextTable.h"
#include "engine/audio/SoundSetup.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/testkit/TestApp.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Text.h"
#include "home/hub/HomeScene.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SoundPlayer.h"
#include "sound_settings/sound/SoundRecorder.h"
#include "ui/common/BackButton.h"
#include "ui/common/DisabledLook.h"

namespace Zelt::App::Home {
namespace {

using SceneManagement::SceneTransitionManager;

class HomeWindowsTest : public ::Zelt::App::Testing::SampleScreenTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadContent());
        Save::UserData::Instance().Lock().Data()->UnlockHomeButton();
        RegisterHomeScene();
        StartShell("Home");
        manager->ChangeSceneWithWipe(SceneManagement::SceneName::k_Home);
        ASSERT_TRUE(app->StepUntil([&] {
            return Engine::Scenes::FindLoaded(SceneManagement::SceneName::k_Home).IsValid() && !manager->IsSceneChangingWithWipe();
        }, 900));
        app->StepFrames(90);
    }
    static Engine::SceneNode* Window(const char* name) {
        for (auto* view : Engine::FindAll<HomeWindowView>(Engine::IncludeInactive::Yes))
            if (view->GetNode().Name() == name) return view->Root();
        return nullptr;
    }
    static Engine::SceneNode* Selected() {
        return Engine::Ui::EventSystem::Instance().CurrentSelected();
    }

};

TEST_F(HomeWindowsTest, TheRunStartWindowsShowCharmsAndStylesAndKeepTheirFocus) {
    Tap("Keyboard/Enter");  // the run: no difficulty yet, so the difficulty window first
    Engine::SceneNode* difficulty = Window("DifficultyWindow");
    ASSERT_NE(difficulty, nullptr);
    ASSERT_TRUE(difficulty->ActiveInHierarchy());
    std::vector<std::string> charms;
    for (auto* button : difficulty->GetComponentsInChildren<ModeSelectButton>(Engine::IncludeInactive::Yes))
        if (auto* window = button->CharmWindow.Get(); window && window->GetNode().ActiveInHierarchy()) {
            charms.push_back(window->NameText() + ": " + window->MainText());
            EXPECT_NE(button->CommentableRectTransform(), nullptr) << "the keywords open beside the charm";
        }
    EXPECT_EQ(charms, (std::vector<std::string>{"Giant Acorn: Max HP +8.", "Moss Cloak: Damage of 5 or less becomes 1."}));
    // The charm's effect reads at a body text's size, and the columns' charms stay apart.
    const float windowScale = difficulty->GetTransform().LossyScale().x;
    std::vector<std::pair<float, float>> spans;  // left and right edge of each charm, window units
    for (auto* button : difficulty->GetComponentsInChildren<ModeSelectButton>(Engine::IncludeInactive::Yes)) {
        auto* window = button->CharmWindow.Get();
        if (!window || !window->GetNode().ActiveInHierarchy()) continue;
        for (auto* text : window->GetNode().GetComponentsInChildren<Engine::Ui::Text>(Engine::IncludeInactive::No)) {
            if (text->GetText() != window->MainText()) continue;
            const float size = text->FontSize() * text->GetNode().GetTransform().LossyScale().x / windowScale;
            EXPECT_GE(size, 18.0f) << window->MainText();
        }
        const auto* rect = window->GetNode().GetRectTransform();
        const float scale = window->GetNode().GetTransform().LossyScale().x / windowScale;
        const float centre = (window->GetNode().GetTransform().Position().x - difficulty->GetTransform().Position().x) / windowScale;
        spans.emplace_back(centre - rect->SizeDelta().x * scale / 2, centre + rect->SizeDelta().x * scale / 2);
    }
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_LE(spans[0].second, spans[1].first);

    Tap("Keyboard/Enter");  // Normal: the preparation window
    Engine::SceneNode* preparation = Window("PreparationWindow");
    ASSERT_NE(preparation, nullptr);
    ASSERT_TRUE(preparation->ActiveInHierarchy());
    auto* diviner = Engine::SceneNode::Find("DivinerButton");
    for (auto* b : preparation->GetComponentsInChildren<HomeButton>(Engine::IncludeInactive::Yes))
        if (b->GetNode().Name() == "DivinerButton") diviner = &b->GetNode();
    ASSERT_NE(diviner, nullptr);
    auto* description = diviner->GetComponent<HomeButton>()->Description.Get();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->GetText(), "Reads what lies ahead by lantern light. Strong wards and a nimble hand.");
    EXPECT_EQ(Selected(), diviner);

    // The difficulty changed on the spot, then cancelled: the diviner keeps the focus either way.
    for (const char* answer : {"Keyboard/Enter", "Keyboard/Escape"}) {
        SCOPED_TRACE(answer);
        Tap("Keyboard/X");
        ASSERT_TRUE(difficulty->ActiveInHierarchy());
        Tap(answer);
        EXPECT_FALSE(difficulty->ActiveInHierarchy());
        EXPECT_TRUE(preparation->ActiveInHierarchy());
        EXPECT_EQ(Selected(), diviner);
    }
}

// The run's first windows open with the focus on an answer (Normal, then the diviner): a key pressed
// right as one opens, fast through the screen before, answers nothing, and the next one does.
TEST_F(HomeWindowsTest, AKeyRightAsARunStartWindowOpensAnswersNothing) {
    auto& player = *Save::UserData::Instance().Player().Data();
    Engine::SceneNode* difficulty = Window("DifficultyWindow");
    Engine::SceneNode* preparation = Window("PreparationWindow");
    ASSERT_NE(difficulty, nullptr);
    ASSERT_NE(preparation, nullptr);
    for (const char* key : {"Keyboard/Enter", "Gamepad/South"}) {
        SCOPED_TRACE(key);
        // The key that opens each window, then the same key again three frames after it shows.
        for (Engine::SceneNode* window : {difficulty, preparation}) {
            SCOPED_TRACE(window == difficulty ? "the difficulty window" : "the preparation window");
            script->Tap(key, 2);
            ASSERT_TRUE(app->StepUntil([&] { return window->ActiveInHierarchy(); }, 30));
            app->StepFrames(3);
            script->Tap(key, 2);
            app->StepFrames(40);
            EXPECT_TRUE(window->ActiveInHierarchy()) << "the early key answered it";
            if (window == difficulty) {
                EXPECT_EQ(player.Difficulty(), Mst::Class::DifficultyType::Default);
                EXPECT_FALSE(preparation->ActiveInHierarchy());
            }
        }
        EXPECT_NE(player.Difficulty(), Mst::Class::DifficultyType::Default) << "the seen key chose";
        Tap("Keyboard/Escape");
        EXPECT_FALSE(preparation->ActiveInHierarchy());
        player.SetDifficulty(Mst::Class::DifficultyType::Default);
    }
}

// Pointing at a difficulty gives it the focus (so its charm's keywords follow the pointer) and Enter
// then chooses it; the home's other buttons take the focus only when pressed.
TEST_F(HomeWindowsTest, PointingAtADifficultyFocusesItWhileOtherHomeButtonsIgnoreHover) {
    Engine::Ui::PointerEvent e{};
    Engine::SceneNode* before = Selected();
    ASSERT_NE(before, nullptr);
    int pointedAt = 0;
    for (auto* button : Engine::FindAll<HomeButton>(Engine::IncludeInactive::No)) {
        if (&button->GetNode() == before || !button->Interactable()) continue;
        button->OnPointerEnter(e);
        ++pointedAt;
    }
    ASSERT_GT(pointedAt, 0);
    EXPECT_EQ(Selected(), before) << "a menu button took the focus on hover";

    Tap("Keyboard/Enter");  // the run: no difficulty yet, so the difficulty window first
    Engine::SceneNode* difficulty = Window("DifficultyWindow");
    ASSERT_NE(difficulty, nullptr);
    ASSERT_TRUE(difficulty->ActiveInHierarchy());
    app->StepFrames(60);  // past the window's first keys
    ModeSelectButton* veryEasy = nullptr;
    for (auto* button : difficulty->GetComponentsInChildren<ModeSelectButton>(Engine::IncludeInactive::No))
        if (button->Code == static_cast<int>(Mst::Class::DifficultyType::VeryEasy)) veryEasy = button;
    ASSERT_NE(veryEasy, nullptr);
    ASSERT_NE(Selected(), &veryEasy->GetNode());
    veryEasy->OnPointerEnter(e);
    app->StepFrames(2);
    EXPECT_EQ(Selected(), &veryEasy->GetNode());
    Tap("Keyboard/Enter");
    EXPECT_FALSE(difficulty->ActiveInHierarchy());
    EXPECT_EQ(Save::UserData::Instance().Player().Data()->Difficulty(), Mst::Class::DifficultyType::VeryEasy);
}

// A window of the home menu takes the focus and hides its own widgets when it closes: the button that
// opened it shows the focus again, and the next key moves on from there.
TEST_F(HomeWindowsTest, TheButtonThatOpenedAWindowHasTheFocusBackWhenItCloses) {
    // The settings and music windows stand in: each takes the focus on a widget of its own, which goes
    // when the window closes.
    bool closing = false;
    auto window = [&closing]() -> Engine::Task<> {
        Engine::SceneNode& widget = Engine::SceneNode::Create("StandInWindowWidget");
        Engine::Ui::EventSystem::Instance().SetSelected(&widget);
        closing = false;
        auto wait = Engine::WaitUntil([&closing] { return closing; });
        co_await std::move(wait);
        widget.SetActive(false);
    };
    auto& boot = BootServices::Current();
    boot.settingMenuWaitCloseOpen = [window](bool) { return window(); };
    boot.bgmSettingWindowOpenAndClose = [window] { return window(); };
    auto menus = Engine::FindAll<HomeMenuView>(Engine::IncludeInactive::Yes);
    ASSERT_EQ(menus.size(), 1u);
    HomeMenuView& menu = *menus.front();
    struct Case {
        HomeSelectableUIType button;
        const char* window;  // a home window that shows while open, or none for a stand-in
        const char* close;   // the key that closes it, or none for a stand-in
    };
    const Case cases[] = {
        {HomeSelectableUIType::Setting, nullptr, nullptr},
        {HomeSelectableUIType::BGMSetting, nullptr, nullptr},
        {HomeSelectableUIType::History, "HistoryWindow", "Keyboard/Escape"},
        {HomeSelectableUIType::Dungeon, "DifficultyWindow", "Keyboard/Escape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        HomeButton* button = menu.Find(c.button);
        ASSERT_NE(button, nullptr);
        button->Selected(false);
        app->StepFrames(2);
        Tap("Keyboard/Enter");
        ASSERT_NE(Selected(), &button->GetNode()) << "the window did not take the focus";
        if (c.window) {
            Engine::SceneNode* root = Window(c.window);
            ASSERT_NE(root, nullptr);
            ASSERT_TRUE(root->ActiveInHierarchy());
            Tap(c.close);
            EXPECT_FALSE(root->ActiveInHierarchy());
        } else {
            closing = true;
            app->StepFrames(10);
        }
        EXPECT_EQ(Selected(), &button->GetNode()) << (Selected() ? Selected()->Name() : "nothing has the focus");
        // Left moves on from that button, not from a hidden one.
        Tap("Keyboard/LeftArrow");
        EXPECT_EQ(Selected(), button->Left() ? &button->Left()->GetNode() : &button->GetNode());
    }
}

// A quick click presses and releases in one frame: the button is selected and its window opened
// before any frame has shown it selected, and still gets the focus back when the window closes.
TEST_F(HomeWindowsTest, AOneFrameClickGivesTheFocusBackToTheClickedButton) {
    bool closing = false;
    BootServices::Current().settingMenuWaitCloseOpen = [&closing](bool) -> Engine::Task<> {
        Engine::SceneNode& widget = Engine::SceneNode::Create("StandInWindowWidget");
        Engine::Ui::EventSystem::Instance().SetSelected(&widget);
        auto wait = Engine::WaitUntil([&closing] { return closing; });
        co_await std::move(wait);
        widget.SetActive(false);
    };
    auto menus = Engine::FindAll<HomeMenuView>(Engine::IncludeInactive::Yes);
    ASSERT_EQ(menus.size(), 1u);
    HomeButton* setting = menus.front()->Find(HomeSelectableUIType::Setting);
    ASSERT_NE(setting, nullptr);
    ASSERT_NE(Selected(), &setting->GetNode());
    auto& pointer = Engine::Ui::PointerInput::Instance();
    pointer.MoveTo(Engine::Ui::RectMath::ScreenRect(*setting->GetNode().GetRectTransform()).Center());
    pointer.Press(Engine::Ui::PointerButton::Left);
    pointer.Release(Engine::Ui::PointerButton::Left);
    app->StepFrames(3);
    ASSERT_EQ(Selected() ? Selected()->Name() : "nothing", "StandInWindowWidget");
    pointer.MoveTo({-1.0f, -1.0f});
    closing = true;
    app->StepFrames(10);
    EXPECT_EQ(Selected(), &setting->GetNode()) << (Selected() ? Selected()->Name() : "nothing has the focus");
    Tap("Keyboard/LeftArrow");
    EXPECT_EQ(Selected(), setting->Left() ? &setting->Left()->GetNode() : &setting->GetNode());
}

// A click on nothing takes the engine's selection: the row's current button keeps showing the focus
// (the keys act from it), before and after a window of the menu has been open.
TEST_F(HomeWindowsTest, AClickOnNothingLeavesTheFocusOnTheMenu) {
    auto menus = Engine::FindAll<HomeMenuView>(Engine::IncludeInactive::Yes);
    ASSERT_EQ(menus.size(), 1u);
    HomeButton* setting = menus.front()->Find(HomeSelectableUIType::Setting);
    HomeButton* history = menus.front()->Find(HomeSelectableUIType::History);
    ASSERT_NE(setting, nullptr);
    ASSERT_NE(history, nullptr);
    auto clickOnNothing = [&] {
        Engine::Ui::EventSystem::Instance().SetSelected(nullptr, true);  // what a press on nothing does
        app->StepFrames(3);
    };
    setting->Selected(false);
    app->StepFrames(2);
    clickOnNothing();
    EXPECT_EQ(Selected(), &setting->GetNode()) << (Selected() ? Selected()->Name() : "nothing has the focus");

    history->Selected(false);
    Tap("Keyboard/Enter");  // the history menu, closed again
    ASSERT_TRUE(Window("HistoryWindow")->ActiveInHierarchy());
    Tap("Keyboard/Escape");
    clickOnNothing();
    EXPECT_EQ(Selected(), &history->GetNode()) << (Selected() ? Selected()->Name() : "nothing has the focus");
    Tap("Keyboard/LeftArrow");
    EXPECT_EQ(Selected(), history->Left() ? &history->Left()->GetNode() : &history->GetNode());
}

// The difficulty window's Back button is the mouse's Cancel: a click closes the window just as Escape
// does (no difficulty chosen, the close sound, nothing saved), back to the menu on the first run and to
// the preparation window, which stays open with its focus, when opened from there. The keys never land
// on it, and it stands clear of the window's buttons and charms. The preparation window's Back leaves
// that window as its Escape does.
TEST_F(HomeWindowsTest, TheHomeWindowsBackButtonsCancelAsEscapeDoes) {
    Engine::SoundSetup silent;
    silent.buses.push_back({"SE", "SE", 1.0f, {}});
    for (const char* cue : {"se_sys_Decision01", "se_sys_WindowClose", "se_sys_Cancel", "se_sys_Select"})
        silent.groups.push_back({cue, "SE", 1.0f, 0, {{"v", "", 1.0f, 0.1f}}});
    Sound::SoundPlayer::InitializeWith(*Engine::SceneNode::Find(SceneTransitionManager::k_SystemScene), std::move(silent));
    Sound::SoundRecorder::Start();
    struct StopRecording {
        ~StopRecording() {
            Sound::SoundRecorder::Stop();
            Sound::SoundPlayer::OnDidReloads();
        }
    } stopRecording;

    using Difficulty = Mst::Class::DifficultyType;
    auto& user = Save::UserData::Instance();
    auto& player = *user.Player().Data();
    int saves = 0;
    auto saveWatch = user.IsSavingRp().Subscribe([&saves](const bool& saving) { saves += saving ? 1 : 0; });
    auto* input = InputManagement::InputSystemManager::Instance();
    Engine::SceneNode* difficulty = Window("DifficultyWindow");
    Engine::SceneNode* preparation = Window("PreparationWindow");
    ASSERT_NE(difficulty, nullptr);
    ASSERT_NE(preparation, nullptr);
    auto backs = difficulty->GetComponentsInChildren<UI::BackButton>(Engine::IncludeInactive::Yes);
    ASSERT_EQ(backs.size(), 1u);
    Engine::SceneNode& back = backs.front()->GetNode();
    auto prepBacks = preparation->GetComponentsInChildren<UI::BackButton>(Engine::IncludeInactive::Yes);
    ASSERT_EQ(prepBacks.size(), 1u);
    Engine::SceneNode& prepBack = prepBacks.front()->GetNode();
    auto find = [](Engine::SceneNode* root, const char* name) -> Engine::SceneNode* {
        for (auto* rect : root->GetComponentsInChildren<Engine::RectTransform>(Engine::IncludeInactive::Yes))
            if (rect->GetNode().Name() == name) return &rect->GetNode();
        return nullptr;
    };
    Engine::SceneNode* diviner = find(preparation, "DivinerButton");
    Engine::SceneNode* difficultyButton = find(preparation, "DifficultyButton");
    ASSERT_NE(diviner, nullptr);
    ASSERT_NE(difficultyButton, nullptr);
    auto click = [&](Engine::SceneNode& node) {
        auto& pointer = Engine::Ui::PointerInput::Instance();
        pointer.MoveTo(Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform()).Center());
        pointer.Press(Engine::Ui::PointerButton::Left);
        app->StepFrames(2);
        pointer.Release(Engine::Ui::PointerButton::Left);
        app->StepFrames(40);
        pointer.MoveTo({-1.0f, -1.0f});
    };
    // Opens the difficulty window past its first keys, then cancels it and reports what played.
    auto cancel = [&](bool byClick) {
        app->StepFrames(30);
        Sound::SoundRecorder::Clear();
        saves = 0;
        if (byClick) click(back);
        else Tap("Keyboard/Escape");
        return Sound::SoundRecorder::Names(Sound::SoundRecorder::Kind::SE);
    };
    const std::vector<std::string> closeSound{"se_sys_WindowClose"};

    for (bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "a click on Back" : "Escape");
        {
            SCOPED_TRACE("the first run");
            ASSERT_EQ(player.Difficulty(), Difficulty::Default);
            Tap("Keyboard/Enter");
            ASSERT_TRUE(difficulty->ActiveInHierarchy());
            ASSERT_TRUE(back.ActiveInHierarchy());
            const auto backRect = Engine::Ui::RectMath::ScreenRect(*back.GetRectTransform());
            Engine::SceneNode* frame = find(difficulty, "Frame");
            ASSERT_NE(frame, nullptr);
            EXPECT_FALSE(backRect.Overlaps(Engine::Ui::RectMath::ScreenRect(*frame->GetRectTransform())))
                << "Back lies on the difficulties";
            for (const char* key : {"Keyboard/RightArrow", "Keyboard/RightArrow", "Keyboard/RightArrow", "Keyboard/UpArrow",
                                    "Keyboard/LeftArrow", "Keyboard/DownArrow"}) {
                Tap(key);
                ASSERT_NE(Selected(), nullptr);
                EXPECT_NE(Selected()->GetComponent<ModeSelectButton>(), nullptr) << key << " left the difficulties";
            }
            EXPECT_EQ(cancel(byClick), closeSound);
            EXPECT_FALSE(difficulty->ActiveInHierarchy());
            EXPECT_FALSE(preparation->ActiveInHierarchy());
            EXPECT_EQ(input->CurrentActionMapName(), HomeMenuView::k_actionMapName) << "the menu has the keys again";
            EXPECT_EQ(player.Difficulty(), Difficulty::Default);
            EXPECT_EQ(saves, 0);
        }
        {
            SCOPED_TRACE("from the preparation window");
            player.SetDifficulty(Difficulty::Easy);
            Tap("Keyboard/Enter");
            ASSERT_TRUE(preparation->ActiveInHierarchy());
            ASSERT_FALSE(difficulty->ActiveInHierarchy());
            if (byClick) click(*difficultyButton);
            else Tap("Keyboard/X");
            ASSERT_TRUE(difficulty->ActiveInHierarchy());
            EXPECT_EQ(cancel(byClick), closeSound);
            EXPECT_FALSE(difficulty->ActiveInHierarchy());
            EXPECT_TRUE(preparation->ActiveInHierarchy());
            EXPECT_EQ(input->CurrentActionMapName(), "ChallengePreparation");
            EXPECT_EQ(Selected(), diviner);
            EXPECT_EQ(player.Difficulty(), Difficulty::Easy);
            EXPECT_EQ(saves, 0);
            // The preparation window's own Back leaves it as its Escape does.
            if (byClick) click(prepBack);
            else Tap("Keyboard/Escape");
            EXPECT_FALSE(preparation->ActiveInHierarchy());
            EXPECT_EQ(input->CurrentActionMapName(), HomeMenuView::k_actionMapName);
            EXPECT_EQ(saves, 0);
            player.SetDifficulty(Difficulty::Default);
        }
    }
}

// The preparation window's pointer buttons lead with the key that presses them on the device in use:
// a pad player saw one family's marks on every pad.
TEST_F(HomeWindowsTest, ThePreparationButtonsNameTheirKeysOnTheDeviceInUse) {
    Tap("Gamepad/South");  // the run, with a pad: the difficulty window first
    Tap("Gamepad/South");  // Normal: the preparation window
    Engine::SceneNode* preparation = Window("PreparationWindow");
    ASSERT_NE(preparation, nullptr);
    ASSERT_TRUE(preparation->ActiveInHierarchy());
    auto caption = [&](const char* button) -> std::string {
        for (auto* text : preparation->GetComponentsInChildren<Engine::Ui::Text>(Engine::IncludeInactive::Yes))
            if (text->GetNode().Parent() && text->GetNode().Parent()->Name() == button) return text->GetText();
        return "(no " + std::string(button) + ")";
    };
    const struct {
        const char* control;  // the last input, which keeps the window open
        const char* exchange;
        const char* difficulty;
    } steps[] = {
        {nullptr, "[Y] Point Exchange", "[X] Difficulty"},
        {"Keyboard/LeftArrow", "[C] Point Exchange", "[X] Difficulty"},
        {"Gamepad/Dpad/Left", "[Y] Point Exchange", "[X] Difficulty"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.control ? step.control : "the pad that opened it");
        if (step.control) Tap(step.control);
        EXPECT_EQ(caption("PointExchangeButton"), step.exchange);
        EXPECT_EQ(caption("DifficultyButton"), step.difficulty);
    }
}

TEST_F(HomeWindowsTest, TheHistoryMenuDrawsThePlayRecordEntryFadedWithoutRecords) {
    for (int i = 0; i < 4; ++i) Tap("Keyboard/RightArrow");
    Tap("Keyboard/Enter");
    Engine::SceneNode* history = Window("HistoryWindow");
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(history->ActiveInHierarchy());
    for (auto* button : history->GetComponentsInChildren<HomeButton>(Engine::IncludeInactive::Yes)) {
        SCOPED_TRACE(button->GetNode().Name());
        const bool playRecord = button->Code == static_cast<int>(HomeHistoryType::PlayRecord);
        const auto* look = button->GetNode().GetComponent<Engine::Ui::CanvasGroup>();
        EXPECT_FLOAT_EQ(look ? look->Alpha() : 1.0f, playRecord ? UI::DisabledLook::k_disabledAlpha : 1.0f);
        EXPECT_EQ(button->Interactable(), !playRecord);
    }
}

// The name plates under the figures follow a language change made while the home is open.
TEST_F(HomeWindowsTest, TheNamePlatesFollowALanguageChange) {
    auto plate = [](const char* name) {
        auto* node = Engine::SceneNode::Find(name);
        auto* text = node ? node->GetComponent<Engine::Ui::Text>() : nullptr;
        return text ? text->GetText() : std::string("<none>");
    };
    const auto name = [](const char* id) {
        return Mst::MstMemoryManager::Character()->FindByID(Mst::MstString(id))->Name().Str();
    };
    // A member who is always named (the one drawn may not be met yet).
    auto* stage = Engine::FindFirst<HomeStageView>(Engine::IncludeInactive::Yes);
    ASSERT_NE(stage, nullptr);
    auto setup = stage->StartSetupTimelineInfoTask("broch_idle", "tirwen_transition", "", "");
    ASSERT_TRUE(app->StepUntil([&] { return setup.IsDone(); }, 100));
    const std::string english = plate("TirwenPlate");
    ASSERT_EQ(english, name("tirwen"));
    const std::string member = plate("MemberPlate");
    ASSERT_FALSE(member.empty());
    for (const char* language : {"zh_CN", "ja"}) {
        SCOPED_TRACE(language);
        auto change = Language::ChangeLanguage(language);
        ASSERT_TRUE(app->StepUntil([&] { return change.IsDone(); }, 100));
        app->StepFrames(1);
        EXPECT_EQ(plate("TirwenPlate"), name("tirwen"));
        EXPECT_NE(plate("TirwenPlate"), english);
        EXPECT_NE(plate("MemberPlate"), member);
    }
}

// The member beside the default character is named only once the player has met it: a member who
// comes as a special card once one of its cards is known, one of no special card (met in the stories)
// always.
TEST_F(HomeWindowsTest, AMemberPlateNamesOnlyAMemberThePlayerHasMet) {
    auto* stage = Engine::FindFirst<HomeStageView>(Engine::IncludeInactive::Yes);
    ASSERT_NE(stage, nullptr);
    auto plate = [] {
        auto* node = Engine::SceneNode::Find("MemberPlate");
        auto* text = node ? node->GetComponent<Engine::Ui::Text>() : nullptr;
        return text ? text->GetText() : std::string("<none>");
    };
    const auto name = [](const char* id) {
        return Mst::MstMemoryManager::Character()->FindByID(Mst::MstString(id))->Name().Str();
    };
    auto& acquired = Save::UserData::Instance().Player().Data()->AcquiredSpecialCardList();
    acquired.clear();
    struct Case {
        const char* member;
        const char* knownCard;  // a special card the player has, or none
        std::string shown;
    };
    for (const Case& c : {Case{"wisp_fox", nullptr, k_unmetMemberName}, Case{"wisp_fox", "sp_owl", k_unmetMemberName},
                          Case{"wisp_fox", "sp_fox", name("wisp_fox")}, Case{"broch", nullptr, name("broch")}}) {
        SCOPED_TRACE(std::string(c.member) + " with " + (c.knownCard ? c.knownCard : "no card"));
        acquired.clear();
        if (c.knownCard) acquired.push_back(c.knownCard);
        auto setup = stage->StartSetupTimelineInfoTask(std::string(c.member) + "_idle", "tirwen_transition", "", "");
        ASSERT_TRUE(app->StepUntil([&] { return setup.IsDone(); }, 100));
        EXPECT_EQ(plate(), c.shown);
    }
}

// The run's two windows stand clear above the home's menu row, with everything they show inside their
// frame, in each language: the frames ended on or over the row's buttons.
TEST_F(HomeWindowsTest, TheRunStartWindowsEndAboveTheMenuRowWithTheirContentsInside) {
    constexpr float k_gap = 20.0f;
    auto& player = *Save::UserData::Instance().Player().Data();
    auto* menu = Engine::FindFirst<HomeMenuView>(Engine::IncludeInactive::Yes);
    ASSERT_NE(menu, nullptr);
    const Engine::Rect dungeon = Engine::Ui::RectMath::ScreenRect(*menu->Find(HomeSelectableUIType::Dungeon)->GetNode().GetRectTransform());
    auto frameOf = [](Engine::SceneNode& window) -> Engine::SceneNode* {
        for (auto* rect : window.GetComponentsInChildren<Engine::RectTransform>(Engine::IncludeInactive::Yes))
            if (rect->GetNode().Name() == "Frame") return &rect->GetNode();
        return nullptr;
    };
    // The frame clears the row; what shows (texts, buttons, charms) lies inside the frame.
    auto expectClearAndWhole = [&](Engine::SceneNode& window) {
        Engine::SceneNode* frameNode = frameOf(window);
        ASSERT_NE(frameNode, nullptr);
        const Engine::Rect frame = Engine::Ui::RectMath::ScreenRect(*frameNode->GetRectTransform());
        EXPECT_GE(frame.y, dungeon.YMax() + k_gap) << "the frame's bottom, and the menu row's top at " << dungeon.YMax();
        auto expectInside = [&](Engine::SceneNode& node) {
            const Engine::Rect r = Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform());
            EXPECT_TRUE(r.x >= frame.x - 0.5f && r.XMax() <= frame.XMax() + 0.5f && r.y >= frame.y - 0.5f && r.YMax() <= frame.YMax() + 0.5f)
                << node.Name() << " from y " << r.y << " to " << r.YMax() << ", the frame from " << frame.y << " to " << frame.YMax();
        };
        for (auto* text : window.GetComponentsInChildren<Engine::Ui::Text>(Engine::IncludeInactive::No))
            if (!text->GetText().empty() && !text->GetNode().GetComponentInParent<UI::BackButton>()) expectInside(text->GetNode());
        for (auto* button : window.GetComponentsInChildren<HomeButton>(Engine::IncludeInactive::No)) expectInside(button->GetNode());
        for (auto* button : window.GetComponentsInChildren<ModeSelectButton>(Engine::IncludeInactive::No))
            if (auto* charm = button->CharmWindow.Get(); charm && charm->GetNode().ActiveInHierarchy()) expectInside(charm->GetNode());
    };
    for (const char* language : {"ja", "en_US", "zh_CN", "zh_TW"}) {
        SCOPED_TRACE(language);
        auto change = Language::ChangeLanguage(language);
        ASSERT_TRUE(app->StepUntil([&] { return change.IsDone(); }, 100));
        Tap("Keyboard/Enter");  // no difficulty yet: the difficulty window first
        Engine::SceneNode* difficulty = Window("DifficultyWindow");
        ASSERT_NE(difficulty, nullptr);
        ASSERT_TRUE(difficulty->ActiveInHierarchy());
        {
            SCOPED_TRACE("the difficulty window");
            expectClearAndWhole(*difficulty);
        }
        Tap("Keyboard/Enter");  // Normal: the preparation window
        Engine::SceneNode* preparation = Window("PreparationWindow");
        ASSERT_NE(preparation, nullptr);
        ASSERT_TRUE(preparation->ActiveInHierarchy());
        {
            SCOPED_TRACE("the preparation window");
            expectClearAndWhole(*preparation);
        }
        Tap("Keyboard/Escape");
        ASSERT_FALSE(preparation->ActiveInHierarchy());
        player.SetDifficulty(Mst::Class::DifficultyType::Default);
    }
}

// A language applied in the settings while the home is up reaches its windows too, the ones shown
// before the change and the one first shown after it: the history menu and the run's windows kept the
// language the home was built in until a book was opened.
TEST_F(HomeWindowsTest, TheHomesWindowsFollowALanguageChangedWhileTheHomeIsUp) {
    auto& player = *Save::UserData::Instance().Player().Data();
    auto expectShows = [](const char* window, const std::vector<std::string>& wanted) {
        SCOPED_TRACE(window);
        Engine::SceneNode* root = Window(window);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(root->ActiveInHierarchy());
        std::vector<std::string> texts;
        for (auto* text : root->GetComponentsInChildren<Engine::Ui::Text>(Engine::IncludeInactive::No)) texts.push_back(text->GetText());
        for (const auto& text : wanted) EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << "no \"" << text << "\"";
    };
    auto glossaryName = [](const char* id) {
        std::shared_ptr<const Mst::Class::Glossary> entry;
        return Mst::MstMemoryManager::Glossary()->TryFindByMasterID(id, entry) ? entry->Name().Str() : std::string("<none>");
    };
    auto styleName = [](const char* id) { return Mst::MstMemoryManager::Style()->FindByID(Mst::MstString(id))->Name().Str(); };
    // The run's windows are shown once in the home's first language, the history menu not yet.
    Tap("Keyboard/Enter");
    Tap("Keyboard/Enter");
    Tap("Keyboard/Escape");
    player.SetDifficulty(Mst::Class::DifficultyType::Default);
    for (const char* language : {"ja", "zh_TW", "en_US"}) {
        SCOPED_TRACE(language);
        auto change = Language::ChangeLanguage(language);
        ASSERT_TRUE(app->StepUntil([&] { return change.IsDone(); }, 100));
        Tap("Keyboard/Enter");
        expectShows("DifficultyWindow", {TextTable::GetUIText("Home_Difficulty_Title"), glossaryName("Difficulty_Easy"),
                                         Mst::Class::DifficultyInfo::GetText(Mst::Class::DifficultyType::VeryEasy)});
        Tap("Keyboard/Enter");
        expectShows("PreparationWindow",
                    {TextTable::GetUIText("Home_Prep_Title"), TextTable::GetUIText("Home_Prep_MaxHP"), styleName("s0001")});
        Tap("Keyboard/Escape");
        player.SetDifficulty(Mst::Class::DifficultyType::Default);
        // The history menu, shown as its presenter shows it, for a frame.
        Engine::SceneNode* history = Window("HistoryWindow");
        ASSERT_NE(history, nullptr);
        const bool holderWas = history->Parent()->ActiveSelf(), rootWas = history->ActiveSelf();
        history->Parent()->SetActive(true);
        history->SetActive(true);
        app->StepFrames(1);
        expectShows("HistoryWindow", {TextTable::GetUIText("Home_History"), TextTable::GetUIText("Home_History_CardBook"),
                                      TextTable::GetUIText("Home_History_Close")});
        history->SetActive(rootWas);
        history->Parent()->SetActive(holderWas);
    }
}

// A first home after the first mission opens the menu's buttons with a notice; once it is answered the
// menu shows where the focus is again, on the button that Enter then takes.
class HomeUnlockNoticeTest : public ::Zelt::App::Testing::SampleScreenTest {};

TEST_F(HomeUnlockNoticeTest, TheMenuShowsItsFocusAgainOnceTheNoticeIsAnswered) {
    ASSERT_NO_FATAL_FAILURE(LoadContent());
    ASSERT_TRUE(Save::UserData::Instance().Lock().Data()->IsHomeButtonLockStatus());
    // The story after the first mission's first level is read: the buttons open now.
    Save::UserData::Instance().Story().Data()->TryAddFinishedStoryID("story_vale_crossroads");
    RegisterHomeScene();
    StartShell("Home");
    manager->ChangeSceneWithWipe(SceneManagement::SceneName::k_Home);
    auto* input = InputManagement::InputSystemManager::Instance();
    ASSERT_TRUE(app->StepUntil([&] { return input->CurrentActionMapName() == "Dialog"; }, 900))
        << "the notice opens";
    app->StepFrames(30);
    Tap("Keyboard/Enter");
    ASSERT_TRUE(app->StepUntil([&] { return input->CurrentActionMapName() == "Home"; }, 300));
    app->StepFrames(10);
    EXPECT_FALSE(Save::UserData::Instance().Lock().Data()->IsHomeButtonLockStatus());
    auto menus = Engine::FindAll<HomeMenuView>(Engine::IncludeInactive::Yes);
    ASSERT_EQ(menus.size(), 1u);
    HomeButton* dungeon = menus.front()->Find(HomeSelectableUIType::Dungeon);
    ASSERT_NE(dungeon, nullptr);
    const Engine::SceneNode* focused = Engine::Ui::EventSystem::Instance().CurrentSelected();
    EXPECT_EQ(focused, &dungeon->GetNode()) << (focused ? focused->Name() : "nothing has the focus");
}

}  // namespace
}  // namespace Zelt::App::Home
