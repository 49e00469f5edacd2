#include <cmath>
#include <functional>
#include <map>
#include "sound_settings/settings/SettingsTestSupport.h"
#include "core/input/DeviceStepsSupport.h"
#include "ui/dialog/PermissionDialog.h"
#include "ui/scroll/ScrollAreaExtensions.h"

#include "engine/locale/LocaleService.h"
#include "engine/rx/MessageBroker.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/LocalizedUiText.h"
#include "sound_settings/sound/SystemBGM.h"

namespace Zelt::App::Settings::Testing {
namespace {

using P = Save::Parameter::SettingParameter;
using Role = SettingButton::Role;
using Sound::SoundPlayer;
using Sound::SoundRecorder;

// The menu on the game's input: keys pressed through the shipped "SettingMenu" map.
class SettingMenuSessionTest : public SettingsFixture {
protected:
    SettingMenuSessionTest() {
        MakeInputManager("Title");
        Screen::SetResolution(1920, 1080, FullScreenMode::FullScreen);
    }
    const std::shared_ptr<P>& Setting() { return Save::UserData::Instance().Setting().Data(); }
    const std::shared_ptr<Save::Parameter::SoundParameter>& Sound() { return Save::UserData::Instance().Sound().Data(); }
    // As the player submits: a toggle switches on, a button clicks, and the menu hears it.
    void Submit(UI::SelectableUIBase* ui) {
        ASSERT_NE(ui, nullptr);
        ui->Submit();
    }
    // The language list opened as Enter on its row opens it, after frames.
    UI::CustomMeshDropdown* OpenLanguageList(int frames = 1) {
        Menu().Dropdown()->Submit();
        app.StepFrames(frames);
        return Menu().Dropdown()->CachedMeshDropdown();
    }
    void Close(Task<>& menu, int answer) {
        Tap("Keyboard/Escape");
        Answer(answer);
        ASSERT_TRUE(app.StepUntil([&] { return menu.IsDone(); }, 30));
        menu.Result();
    }
};

TEST_F(SettingMenuSessionTest, DiscardingPutsBackTheVolumesAndKeepsTheSaveAsItWas) {
    auto menu = OpenMenu(true);
    EXPECT_EQ(Menu().LayoutName(), "PC");
    EXPECT_TRUE(Menu().IsLanguageRowShown());
    EXPECT_EQ(InputSystemManagerName(), "SettingMenu");
    // Opening plays no check sound: the sliders were set without notification.
    app.StepFrames(20);
    EXPECT_EQ(Count("se_sys_Decision03"), 0);
    Submit(Menu().FindToggle(SettingType::CardSkip, static_cast<int>(P::CardSkipType::On)));
    Submit(Menu().FindToggle(SettingType::Fps, static_cast<int>(P::FpsType::Off)));
    EXPECT_EQ(Menu().Parameter().CardSkip, P::CardSkipType::On);
    Menu().Slider(SoundType::SE)->SetValue(9);
    app.StepFrames(15);
    // Heard live: one check at the new level.
    EXPECT_EQ(Count("se_sys_Decision03"), 1);
    EXPECT_FLOAT_EQ(SoundPlayer::RuntimeSEVolume(), 0.9f);
    Close(menu, 0);
    EXPECT_EQ(asked, std::vector<std::string>{"d_setting_modify_confirm"});
    EXPECT_FALSE(Menu().IsOpened());
    EXPECT_EQ(InputSystemManagerName(), "Title");
    EXPECT_FLOAT_EQ(SoundPlayer::RuntimeSEVolume(), 0.5f);
    EXPECT_EQ(Setting()->CardSkip(), P::CardSkipType::Off);
    EXPECT_FLOAT_EQ(Sound()->SEVolume(), 0.5f);
    EXPECT_TRUE(frameRates.empty());
    // The next opening starts from the save again.
    auto again = OpenMenu(true);
    EXPECT_EQ(Menu().Parameter().CardSkip, P::CardSkipType::Off);
    EXPECT_EQ(Menu().Slider(SoundType::SE)->Value(), 5.0f);
    Close(again, 0);
}

TEST_F(SettingMenuSessionTest, ApplyingWritesBothSlotsAndAppliesScreenFrameRateAndLanguageAtOnce) {
    int announced = 0;
    auto subscription = MessageBroker::Default().Receive<Sound::BgmSettingChangeData>().Subscribe(
        [&](const Sound::BgmSettingChangeData&) { ++announced; });
    auto menu = OpenMenu(true);
    Submit(Menu().FindToggle(SettingType::WindowResolution, static_cast<int>(Save::Parameter::ScreenSize::FullHD)));
    Submit(Menu().FindToggle(SettingType::WindowSize, static_cast<int>(P::WindowSizeType::Window)));
    Submit(Menu().FindToggle(SettingType::Fps, static_cast<int>(P::FpsType::Off)));
    Menu().Slider(SoundType::BGMChange)->SetValue(10);
    Menu().Slider(SoundType::Voice)->SetValue(0);
    // The language list: Down once, then Submit commits the highlighted item.
    ASSERT_TRUE(OpenLanguageList()->IsShow());
    Tap("Keyboard/DownArrow");
    Tap("Keyboard/Enter");
    app.StepFrames(3);
    EXPECT_EQ(Menu().Parameter().GameLanguage, App::Language::LanguageType::en_US);
    EXPECT_TRUE(Menu().IsOpened());
    EXPECT_TRUE(appliedLanguages.empty());
    Close(menu, 1);
    EXPECT_EQ(appliedLanguages, std::vector<std::string>{"en_US"});
    EXPECT_EQ(frameRates, std::vector<int>{30});
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::Height(), 720);
    EXPECT_EQ(Screen::Mode(), FullScreenMode::Windowed);
    EXPECT_EQ(Setting()->Fps(), P::FpsType::Off);
    EXPECT_EQ(Setting()->GetLanguageType(), App::Language::LanguageType::en_US);
    EXPECT_FLOAT_EQ(Sound()->BgmChangeVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Sound()->VoiceVolume(), 0.0f);
    EXPECT_EQ(announced, 1);
    // Written through: a reload of both slots sees the change.
    Save::UserData::Instance().Setting().Load();
    Save::UserData::Instance().Sound().Load();
    EXPECT_EQ(Setting()->WindowResolution(), Save::Parameter::ScreenSize::FullHD);
    EXPECT_FLOAT_EQ(Sound()->BgmChangeVolume(), 1.0f);
}

// The open list lies over the rows below it: the pointer over any of its items finds the item first,
// so a mouse player can pick every language.
TEST_F(SettingMenuSessionTest, TheOpenLanguageListTakesThePointerOverTheRowsBelowIt) {
    auto menu = OpenMenu(true);
    auto* dropdown = OpenLanguageList();
    ASSERT_TRUE(dropdown->IsShow());
    Engine::SceneNode* list = dropdown->DropdownList();
    ASSERT_NE(list, nullptr);
    std::vector<Engine::SceneNode*> items;
    for (auto* toggle : list->GetComponentsInChildren<Engine::Ui::Toggle>()) items.push_back(&toggle->GetNode());
    ASSERT_GE(items.size(), 4u);
    std::vector<float> tops;
    for (Engine::SceneNode* item : items) {
        if (!item->ActiveInHierarchy()) continue;
        const Engine::Rect r = UI::ScrollAreaExtensions::ScreenRect(*item->GetRectTransform());
        // Each language a row of its own: no item lies over another.
        for (float top : tops) EXPECT_GE(std::abs(top - r.y), r.height * 0.9f) << item->Name();
        tops.push_back(r.y);
        const auto hits = Engine::Ui::EventSystem::Instance().HitTestAll(r.Center());
        ASSERT_FALSE(hits.empty());
        bool inList = false;
        for (Engine::SceneNode* n = hits.front().node; n; n = n->Parent()) inList = inList || n == list;
        EXPECT_TRUE(inList) << "the topmost under an item is " << hits.front().node->Name();
    }
    Tap("Keyboard/Escape");
    app.StepFrames(3);
    Close(menu, 1);
}

// The open list shows which language Enter would take: the highlighted item alone is lit, and it follows
// the keys (the items all looked alike, so Down moved an unseen mark).
TEST_F(SettingMenuSessionTest, TheOpenLanguageListLightsTheItemTheKeysHighlight) {
    auto menu = OpenMenu(true);
    auto* dropdown = OpenLanguageList();
    ASSERT_TRUE(dropdown->IsShow());
    std::vector<Engine::Ui::Image*> items;
    for (auto* toggle : dropdown->DropdownList()->GetComponentsInChildren<Engine::Ui::Toggle>())
        items.push_back(toggle->GetNode().GetComponent<Engine::Ui::Image>());
    ASSERT_EQ(items.size(), 4u);
    auto lit = [&] {
        std::vector<int> shown;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->GetColor() == UI::k_focusFrameColor) shown.push_back(static_cast<int>(i));
        return shown;
    };
    app.StepFrames(1);
    EXPECT_EQ(lit(), std::vector<int>{0});
    Tap("Keyboard/DownArrow");
    app.StepFrames(1);
    EXPECT_EQ(lit(), std::vector<int>{1});
    Tap("Keyboard/DownArrow");
    Tap("Keyboard/UpArrow");
    Tap("Keyboard/UpArrow");
    app.StepFrames(1);
    EXPECT_EQ(lit(), std::vector<int>{0});
    Tap("Keyboard/Escape");
    app.StepFrames(3);
    Close(menu, 1);
}

// The pointer lights the item it moves onto, as the keys do, and Enter then takes that item; a list
// that opens under a resting pointer keeps the language it opens on until the pointer moves. A click on
// an item still takes that one.
TEST_F(SettingMenuSessionTest, ThePointerOverTheOpenLanguageListLightsTheItemEnterTakes) {
    auto menu = OpenMenu(true);
    auto* dropdown = Menu().Dropdown()->CachedMeshDropdown();
    Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
    std::vector<Engine::Ui::Image*> items;
    std::vector<Engine::Vector2> centres;
    auto open = [&] {
        ASSERT_TRUE(OpenLanguageList(2)->IsShow());
        items.clear();
        centres.clear();
        for (auto* toggle : dropdown->DropdownList()->GetComponentsInChildren<Engine::Ui::Toggle>()) {
            items.push_back(toggle->GetNode().GetComponent<Engine::Ui::Image>());
            centres.push_back(UI::ScrollAreaExtensions::ScreenRect(*toggle->GetNode().GetRectTransform()).Center());
        }
        ASSERT_EQ(items.size(), 4u);
    };
    auto lit = [&] {
        app.StepFrames(1);
        std::vector<int> shown;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->GetColor() == UI::k_focusFrameColor) shown.push_back(static_cast<int>(i));
        return shown;
    };
    open();
    const Engine::Vector2 second = centres[1];
    Tap("Keyboard/Escape");
    app.StepFrames(3);
    // Opened by the keys with the pointer resting where the second item comes.
    pointer.MoveTo(second);
    app.StepFrames(2);
    open();
    EXPECT_EQ(lit(), std::vector<int>{0});
    pointer.MoveTo(second + Engine::Vector2{4, 0});
    EXPECT_EQ(lit(), std::vector<int>{1});
    pointer.MoveTo(centres[2]);
    EXPECT_EQ(lit(), std::vector<int>{2});
    // The keys go on from the item the pointer lit.
    Tap("Keyboard/UpArrow");
    EXPECT_EQ(lit(), std::vector<int>{1});
    pointer.MoveTo(centres[3]);
    EXPECT_EQ(lit(), std::vector<int>{3});
    Tap("Keyboard/Enter");
    app.StepFrames(3);
    EXPECT_FALSE(dropdown->IsShow());
    EXPECT_EQ(Menu().Parameter().GameLanguage, App::Language::LanguageType::zh_CN);

    open();
    pointer.MoveTo(centres[1]);
    app.StepFrames(1);
    pointer.Press(Engine::Ui::PointerButton::Left);
    app.StepFrames(1);
    pointer.Release(Engine::Ui::PointerButton::Left);
    app.StepFrames(3);
    EXPECT_FALSE(dropdown->IsShow());
    EXPECT_EQ(Menu().Parameter().GameLanguage, App::Language::LanguageType::en_US);
    Close(menu, 1);
}

TEST_F(SettingMenuSessionTest, TheCancelThatClosesTheLanguageListDoesNotCloseTheMenu) {
    auto menu = OpenMenu(true);
    Menu().Dropdown()->Submit();
    app.StepFrames(1);
    Tap("Keyboard/DownArrow");
    Tap("Keyboard/Escape");
    app.StepFrames(3);
    EXPECT_FALSE(Menu().Dropdown()->CachedMeshDropdown()->IsShow());
    EXPECT_TRUE(Menu().IsOpened());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Menu().Parameter().GameLanguage, App::Language::LanguageType::ja);
    Close(menu, 1);
    EXPECT_EQ(appliedLanguages, std::vector<std::string>{"ja"});
}

TEST_F(SettingMenuSessionTest, FromTheRunTheLanguageRowIsHiddenAndTheLicenceCancelClosesOnlyTheLicence) {
    auto menu = OpenMenu(false);
    EXPECT_FALSE(Menu().IsLanguageRowShown());
    Tap("Keyboard/C");  // North: the licence window
    ASSERT_TRUE(Menu().IsOpenLicense());
    EXPECT_TRUE(Menu().IsLicenseLoaded());
    // Navigation does nothing while the notices are open.
    Tap("Keyboard/Tab");
    Tap("Keyboard/Escape");
    EXPECT_FALSE(Menu().IsOpenLicense());
    EXPECT_TRUE(Menu().IsOpened());
    EXPECT_TRUE(asked.empty());
    // Opened again: still the one window.
    Tap("Keyboard/C");
    EXPECT_TRUE(Menu().IsOpenLicense());
    Tap("Keyboard/Escape");
    Close(menu, 0);
    // Closing the menu let the window go.
    app.StepFrames(2);
    EXPECT_FALSE(Menu().IsLicenseLoaded());
}

TEST_F(SettingMenuSessionTest, ConfirmingBackAndTheApplyAnswerClosesTheMenuAndAppliesWhatItShows) {
    auto menu = OpenMenu(true);
    Menu().Button(Role::Back)->Selected(false);
    Tap("Keyboard/Enter");
    EXPECT_EQ(asked, std::vector<std::string>{"d_setting_modify_confirm"});
    Answer(1);
    ASSERT_TRUE(app.StepUntil([&] { return menu.IsDone(); }, 10));
    EXPECT_EQ(appliedLanguages, std::vector<std::string>{"ja"});
}

TEST_F(SettingMenuSessionTest, ResetPutsTheDefaultsWithMusicOnAndAllVolumesAtFive) {
    Setting()->SetCardSkip(P::CardSkipType::On);
    Setting()->SetBGMSetting(P::BGMSettingType::Invalid);
    Sound()->SetBgmVolume(0.1f);
    auto menu = OpenMenu(true);
    Tap("Keyboard/Tab");  // Start: reset
    EXPECT_EQ(Menu().Parameter().CardSkip, P::CardSkipType::Off);
    EXPECT_EQ(Menu().Parameter().BGMSetting, P::BGMSettingType::On);
    for (auto type : {SoundType::BGM, SoundType::SE, SoundType::Voice, SoundType::BGMChange})
        EXPECT_EQ(Menu().Slider(type)->Value(), 5.0f);
    EXPECT_TRUE(Menu().FindToggle(SettingType::CardSkip, static_cast<int>(P::CardSkipType::Off))->CachedToggle()->IsOn());
    // Nothing is saved until the apply answer.
    EXPECT_EQ(Setting()->CardSkip(), P::CardSkipType::On);
    Close(menu, 1);
    EXPECT_EQ(Setting()->CardSkip(), P::CardSkipType::Off);
    EXPECT_EQ(Setting()->BGMSetting(), P::BGMSettingType::On);
    EXPECT_FLOAT_EQ(Sound()->BgmVolume(), 0.5f);
}

TEST_F(SettingMenuSessionTest, ExitQuitsOnlyAfterThePendingSaveAndOtherAnswersKeepTheMenu) {
    auto menu = OpenMenu(true);
    Submit(Menu().Button(Role::GameExit));
    Answer(1);
    app.StepFrames(3);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(Menu().IsOpened());
    auto& saving = Save::UserData::Instance();
    saving.Player().Save();  // a pending save
    ASSERT_TRUE(saving.IsSavingRp().Value());
    Submit(Menu().Button(Role::GameExit));
    Answer(0);
    app.StepFrames(1);
    EXPECT_EQ(quits, 0);
    ASSERT_TRUE(app.StepUntil([&] { return quits == 1; }, 600));
    EXPECT_FALSE(saving.IsSavingRp().Value());
    EXPECT_EQ(asked, (std::vector<std::string>{"d_home_quit_game_confirm", "d_home_quit_game_confirm"}));
    Close(menu, 0);
}

// The frame's privacy-policy button opens the game's page in the browser and leaves the menu open.
TEST_F(SettingMenuSessionTest, ThePrivacyPolicyButtonOpensItsPageAndKeepsTheMenu) {
    std::vector<std::string> opened;
    Dialog::PermissionDialog::SetUrlOpener([&opened](const std::string& url) { opened.push_back(url); });
    auto menu = OpenMenu(true);
    ASSERT_NE(Menu().Button(Role::PrivacyPolicy), nullptr);
    Submit(Menu().Button(Role::PrivacyPolicy));
    app.StepFrames(2);
    EXPECT_EQ(opened, std::vector<std::string>{Dialog::PermissionDialog::k_privacyPolicyUrl});
    EXPECT_TRUE(Menu().IsOpened());
    Dialog::PermissionDialog::SetUrlOpener({});
    Close(menu, 0);
}

TEST_F(SettingMenuSessionTest, RestartClosesWithoutApplyingAndTheMusicWindowReturnsTheInput) {
    bool bgmOpened = false;
    SettingMenu::Services().openBgmWindow = [&]() -> Task<> {
        bgmOpened = true;
        co_await NextFrame();
    };
    auto menu = OpenMenu(true);
    Submit(Menu().Button(Role::BgmWindow));
    app.StepFrames(3);
    EXPECT_TRUE(bgmOpened);
    // The menu's input is back: Escape asks again.
    Tap("Keyboard/Escape");
    EXPECT_EQ(asked, std::vector<std::string>{"d_setting_modify_confirm"});
    Answer(1);
    ASSERT_TRUE(app.StepUntil([&] { return menu.IsDone(); }, 10));
    auto second = OpenMenu(true);
    Submit(Menu().FindToggle(SettingType::CardSkip, static_cast<int>(P::CardSkipType::On)));
    Submit(Menu().Button(Role::Restart));
    ASSERT_TRUE(app.StepUntil([&] { return second.IsDone(); }, 10));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(Setting()->CardSkip(), P::CardSkipType::Off);
}

TEST_F(SettingMenuSessionTest, ARestartKeepsARecordWaitingToBeEncodedAtTheNextFlush) {
    auto menu = OpenMenu(true);
    Sound()->SetBgmChangeVolume(0.1f);
    Save::UserData::Instance().Sound().SaveLater();
    Submit(Menu().Button(Role::Restart));
    ASSERT_TRUE(app.StepUntil([&] { return menu.IsDone(); }, 10));
    // The boot makes the store's handler anew and reads the slots again.
    Save::UserData::Instance().Initialize();
    EXPECT_FLOAT_EQ(Sound()->BgmChangeVolume(), 0.1f);
}

TEST_F(SettingMenuSessionTest, OnASteamDeckTheConsoleLayoutLeavesTheWindowRowsOut) {
    Steam::SteamInitializer::SetIsSteamRunningOnSteamDeck(true);
    auto menu = OpenMenu(true);
    EXPECT_EQ(Menu().LayoutName(), "Console");
    EXPECT_EQ(Menu().FindToggleGroup(SettingType::WindowResolution), nullptr);
    EXPECT_NE(Menu().FindToggleGroup(SettingType::Fps), nullptr);
    Close(menu, 0);
}

}  // namespace
}  // namespace Zelt::App::Settings::Testing

namespace Zelt::App::Settings::Testing {
namespace {

// The menu opens on its top row, lit, so that the first Down goes into the rows: the language from
// the title and the home, the turn end from a run. The turn end is saved Off so that the first toggle
// and the chosen one differ.
TEST_F(SettingMenuSessionTest, TheMenuOpensOnItsTopRowAndDownGoesIntoTheRows) {
    Setting()->SetAutoTurnEnd(P::AutoTurnEndType::Off);
    const int cardSkip = static_cast<int>(Setting()->CardSkip());
    struct Case {
        bool showLanguage;
        std::function<UI::SelectableUIBase*()> first;
        std::function<UI::SelectableUIBase*()> afterDown;
    };
    const Case cases[] = {
        {true, [&] { return Menu().Dropdown(); },
         [&] { return Menu().FindToggle(SettingType::AutoTurnEnd, static_cast<int>(P::AutoTurnEndType::Off)); }},
        {false, [&] { return Menu().FindToggle(SettingType::AutoTurnEnd, static_cast<int>(P::AutoTurnEndType::On)); },
         [&] { return Menu().FindToggle(SettingType::CardSkip, cardSkip); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showLanguage ? "from the title" : "from a run");
        auto menu = OpenMenu(c.showLanguage);
        UI::SelectableUIBase* ui = nullptr;
        ASSERT_TRUE(Menu().Group()->TryGetCurrentUI(ui));
        ASSERT_NE(c.first(), nullptr);
        EXPECT_EQ(ui, c.first());
        EXPECT_TRUE(ui->IsSelected());
        EXPECT_FALSE(Menu().Button(Role::Back)->IsSelected());
        Tap("Keyboard/DownArrow");
        ASSERT_TRUE(Menu().Group()->TryGetCurrentUI(ui));
        ASSERT_NE(c.afterDown(), nullptr);
        EXPECT_EQ(ui, c.afterDown());
        EXPECT_FALSE(Menu().Dropdown()->CachedMeshDropdown()->IsShow());
        Close(menu, 0);
    }
}

TEST_F(SettingMenuSessionTest, KeysMoveTheFocusAlongTheRowsAndTheirChosenToggles) {
    auto menu = OpenMenu(true);
    auto current = [&] {
        UI::SelectableUIBase* ui = nullptr;
        Menu().Group()->TryGetCurrentUI(ui);
        return ui;
    };
    EXPECT_EQ(current(), Menu().Dropdown());
    Tap("Keyboard/DownArrow");
    EXPECT_EQ(current(), Menu().FindToggle(SettingType::AutoTurnEnd, static_cast<int>(P::AutoTurnEndType::On)));
    app.StepFrames(3);
    Tap("Keyboard/RightArrow");
    EXPECT_EQ(current(), Menu().FindToggle(SettingType::AutoTurnEnd, static_cast<int>(P::AutoTurnEndType::Off)));
    Tap("Keyboard/Enter");
    EXPECT_EQ(Menu().Parameter().AutoTurnEnd, P::AutoTurnEndType::Off);
    EXPECT_FALSE(Menu().Dropdown()->CachedMeshDropdown()->IsShow());
    Close(menu, 0);
}

// The guide line under the window names the keys of the device in use: the licence is C on the
// keyboard and the north button (Y) on a pad.
TEST_F(SettingMenuSessionTest, TheGuideLineNamesTheKeysOfTheDeviceInUse) {
    auto menu = OpenMenu(true);
    auto* guide = Engine::SceneNode::Find("Window/Guide");
    ASSERT_NE(guide, nullptr);
    auto* text = guide->GetComponent<Engine::Ui::Text>();
    ASSERT_NE(text, nullptr);
    struct Step {
        const char* tap;
        std::vector<std::string> shown;
        std::vector<std::string> gone;
    };
    const Step steps[] = {
        {nullptr, {"[Enter]", "[Esc]", "[Tab]", "[C]"}, {"[A]", "[Y]"}},
        {"Gamepad/Dpad/Down", {"[A]", "[B]", "[Y]"}, {"[Enter]", "[C]"}},
        {"Keyboard/DownArrow", {"[Enter]", "[C]"}, {"[A]", "[Y]"}},
    };
    InputManagement::Testing::WalkDeviceSteps(
        steps,
        [&](std::string_view control) {
            Tap(std::string(control));
            app.StepFrames(3);
        },
        [&](const Step& step) { InputManagement::Testing::ExpectShownAndGone(text->GetText(), step.shown, step.gone); });
    Close(menu, 0);
}

TEST_F(SettingMenuSessionTest, KeysScrollTheRowsToTheFocusedWidgetButNotForTheFixedButtons) {
    auto menu = OpenMenu(true);
    auto* scroll = Menu().ScrollView();
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->Content()->Rect().height, scroll->Viewport().Rect().height);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    const Engine::Rect view = UI::ScrollAreaExtensions::ScreenRect(scroll->Viewport());
    auto shown = [&](UI::SelectableUIBase* ui) {
        const Engine::Rect r = UI::ScrollAreaExtensions::ScreenRect(*ui->GetNode().GetRectTransform());
        return r.y >= view.y - 0.5f && r.y + r.height <= view.y + view.height + 0.5f;
    };
    auto* restart = Menu().Button(Role::Restart);
    ASSERT_FALSE(shown(restart));
    // Focus taken by the pointer scrolls nothing.
    restart->Selected(true);
    app.StepFrames(20);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    // Up from the fixed back button lands on the last scrolled row, which slides into view.
    Menu().Button(Role::Back)->Selected(false);
    Tap("Keyboard/UpArrow");
    app.StepFrames(20);
    UI::SelectableUIBase* focused = nullptr;
    ASSERT_TRUE(Menu().Group()->TryGetCurrentUI(focused));
    EXPECT_NE(focused, Menu().Button(Role::Back));
    EXPECT_TRUE(shown(focused));
    const float scrolled = scroll->VerticalNormalizedPosition();
    EXPECT_LT(scrolled, 1.0f);
    // The fixed buttons move nothing; the scroll keys do.
    Tap("Keyboard/DownArrow");
    app.StepFrames(20);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), scrolled);
    input.Press("Keyboard/PageUp");
    app.StepFrames(10);
    input.Release("Keyboard/PageUp");
    app.StepFrames(1);
    EXPECT_GT(scroll->VerticalNormalizedPosition(), scrolled);
    Close(menu, 0);
}

// At either end of the rows and with a row brought to the middle by the keys, the window shows whole
// rows: no sliver of a row scrolled away is left at its top or bottom edge.
// Every caption of a toggle or button, in every language, keeps a margin inside its frame at its own
// size: "フルスクリーン" filled its toggle to the edges.
TEST_F(SettingMenuSessionTest, EveryCaptionKeepsAMarginInsideItsToggleOrButtonInEveryLanguage) {
    auto menu = OpenMenu(true);
    constexpr float k_margin = 10.0f;
    std::vector<std::map<std::string, Engine::StringTable, Engine::OrdinalComparer>> languages;
    for (const auto& locale : Engine::LocaleService::Locales())
        languages.push_back(Engine::LocaleService::ReadTables(App::Testing::ContentPath("content/locale"), locale));
    int measured = 0;
    for (auto* localized : Menu().GetNode().GetComponentsInChildren<UI::LocalizedUiText>(IncludeInactive::Yes)) {
        SceneNode* frame = localized->GetNode().Parent();
        auto* text = localized->GetNode().GetComponent<Engine::Ui::Text>();
        if (!frame || !text || (!frame->GetComponent<Engine::Ui::Toggle>() && !frame->GetComponent<Engine::Ui::Button>())) continue;
        const float room = frame->GetRectTransform()->SizeDelta().x - 2.0f * k_margin;
        for (std::size_t i = 0; i < languages.size(); ++i) {
            for (const auto& [name, table] : languages[i]) {
                const std::string* words = table.Find(localized->Key());
                if (!words) continue;
                EXPECT_LE(text->MeasurePreferred(*words, 0, 0).x, room)
                    << Engine::LocaleService::Locales()[i] << " " << frame->Name() << ": " << *words;
                ++measured;
            }
        }
    }
    EXPECT_GT(measured, 0);
    Close(menu, 0);
}

TEST_F(SettingMenuSessionTest, TheRowsWindowCutsNoWidgetInTwo) {
    auto menu = OpenMenu(true);
    auto* scroll = Menu().ScrollView();
    ASSERT_NE(scroll, nullptr);
    const Engine::Rect view = UI::ScrollAreaExtensions::ScreenRect(scroll->Viewport());
    auto expectNoneCut = [&](const char* where) {
        SCOPED_TRACE(where);
        int whole = 0;
        for (auto* ui : Menu().Group()->ControlUIList()) {
            if (!ui->GetNode().GetTransform().IsChildOf(scroll->Content()->GetNode().GetTransform())) continue;
            const Engine::Rect r = UI::ScrollAreaExtensions::ScreenRect(*ui->GetNode().GetRectTransform());
            const bool inside = r.y >= view.y - 0.5f && r.y + r.height <= view.y + view.height + 0.5f;
            const bool outside = r.y >= view.y + view.height - 0.5f || r.y + r.height <= view.y + 0.5f;
            EXPECT_TRUE(inside || outside) << ui->GetNode().Name() << " from " << r.y << " to " << r.y + r.height
                                           << ", the window from " << view.y << " to " << view.y + view.height;
            whole += inside ? 1 : 0;
        }
        EXPECT_GT(whole, 0);
    };
    expectNoneCut("the top");
    // Up from the fixed back button: the last row slides into view.
    Menu().Button(Role::Back)->Selected(false);
    Tap("Keyboard/UpArrow");
    app.StepFrames(30);
    expectNoneCut("the last row brought into view");
    Tap("Keyboard/UpArrow");
    app.StepFrames(30);
    expectNoneCut("a row brought to the middle");
    scroll->SetVerticalNormalizedPosition(0.0f);
    app.StepFrames(2);
    expectNoneCut("the bottom");
    Close(menu, 0);
}

TEST_F(SettingMenuSessionTest, ABarBesideTheRowsShowsTheFoldAndDraggingItScrollsWithoutTakingTheFocus) {
    for (const bool language : {true, false}) {
        SCOPED_TRACE(language ? "with the language row" : "from the run");
        auto menu = OpenMenu(language);
        auto* scroll = Menu().ScrollView();
        auto* bar = Menu().ScrollBar();
        ASSERT_NE(scroll, nullptr);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->IsShown()) << "the last rows lie below the fold";
        const Engine::Rect track = UI::ScrollAreaExtensions::ScreenRect(*bar->Track());
        auto handle = [&] { return UI::ScrollAreaExtensions::ScreenRect(*bar->Handle()); };
        EXPECT_LT(handle().height, track.height * 0.95f);
        EXPECT_NEAR(handle().y + handle().height, track.y + track.height, 0.5f) << "at the top";
        // Clear of every row's widgets, and inside the menu's window.
        const Engine::Rect view = UI::ScrollAreaExtensions::ScreenRect(scroll->Viewport());
        EXPECT_GE(track.x, view.x + view.width);
        // The resolution row's toggles reach furthest right.
        auto* resolutions = Menu().FindToggleGroup(SettingType::WindowResolution);
        ASSERT_NE(resolutions, nullptr);
        for (const auto& toggle : resolutions->Widgets()) {
            const Engine::Rect r = UI::ScrollAreaExtensions::ScreenRect(*toggle->GetNode().GetRectTransform());
            EXPECT_LT(r.x + r.width, track.x) << toggle->GetNode().Name();
        }

        UI::SelectableUIBase* focused = nullptr;
        ASSERT_TRUE(Menu().Group()->TryGetCurrentUI(focused));
        // Pulled down to the bottom by the handle: the restart row comes into view, the focus stays.
        Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
        const Engine::Vector2 from = handle().Center();
        pointer.MoveTo(from);
        pointer.Press(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
        for (int step = 1; step <= 5; ++step) {
            pointer.MoveTo(from - Engine::Vector2{0, track.height * static_cast<float>(step) / 5.0f});
            app.StepFrames(1);
        }
        pointer.Release(Engine::Ui::PointerButton::Left);
        app.StepFrames(2);
        EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);
        EXPECT_NEAR(handle().y, track.y, 0.5f);
        const Engine::Rect restart = UI::ScrollAreaExtensions::ScreenRect(*Menu().Button(Role::Restart)->GetNode().GetRectTransform());
        EXPECT_GE(restart.y, view.y - 0.5f);
        UI::SelectableUIBase* after = nullptr;
        ASSERT_TRUE(Menu().Group()->TryGetCurrentUI(after));
        EXPECT_EQ(after, focused);
        // The keys' scrolling moves the handle back up.
        input.Press("Keyboard/PageUp");
        app.StepFrames(10);
        input.Release("Keyboard/PageUp");
        app.StepFrames(2);
        EXPECT_GT(handle().y, track.y + 1.0f);
        Close(menu, 0);
    }
}

// The mouse wheel scrolls the rows wherever the pointer stands over them: on a toggle, and in the gaps
// between the widgets, where no widget takes the pointer.
TEST_F(SettingMenuSessionTest, TheWheelOverTheRowsScrollsThem) {
    auto menu = OpenMenu(true);
    auto* scroll = Menu().ScrollView();
    ASSERT_NE(scroll, nullptr);
    const Engine::Rect view = UI::ScrollAreaExtensions::ScreenRect(scroll->Viewport());
    auto* vibration = Menu().FindToggleGroup(SettingType::Vibration);
    ASSERT_NE(vibration, nullptr);
    const Engine::Rect toggle = UI::ScrollAreaExtensions::ScreenRect(*vibration->Widgets().front()->GetNode().GetRectTransform());
    struct Case {
        const char* where;
        Engine::Vector2 at;
    };
    const Case cases[] = {
        {"on a toggle", toggle.Center()},
        {"right of the rows' widgets", {view.x + view.width - 10.0f, toggle.Center().y}},
        {"on a row's name", {view.x + 20.0f, toggle.Center().y}},
    };
    Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        scroll->SetVerticalNormalizedPosition(1.0f);
        pointer.MoveTo(c.at);
        app.StepFrames(2);
        // Turned towards the player: the rows move up, the lower ones come into view.
        pointer.Scroll({0, -3});
        app.StepFrames(2);
        EXPECT_LT(scroll->VerticalNormalizedPosition(), 1.0f);
        const float down = scroll->VerticalNormalizedPosition();
        pointer.Scroll({0, 3});
        app.StepFrames(2);
        EXPECT_GT(scroll->VerticalNormalizedPosition(), down);
    }
    Close(menu, 0);
}

TEST_F(SettingMenuSessionTest, WhileTheLanguageListShowsTheRowsDoNotScroll) {
    auto menu = OpenMenu(true);
    auto* scroll = Menu().ScrollView();
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(OpenLanguageList()->IsShow());
    EXPECT_FALSE(scroll->Vertical());
    // The wheel turned towards the player while the list shows leaves the rows where they are.
    auto wheel = [&] {
        Engine::Ui::PointerEvent e;
        e.scrollDelta = {0, -3};
        scroll->OnScroll(e);
    };
    wheel();
    input.Press("Keyboard/PageDown");
    app.StepFrames(10);
    input.Release("Keyboard/PageDown");
    app.StepFrames(1);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    Tap("Keyboard/Escape");
    app.StepFrames(3);
    EXPECT_TRUE(scroll->Vertical());
    input.Press("Keyboard/PageDown");
    app.StepFrames(10);
    input.Release("Keyboard/PageDown");
    app.StepFrames(1);
    EXPECT_LT(scroll->VerticalNormalizedPosition(), 1.0f);
    scroll->SetVerticalNormalizedPosition(1.0f);
    wheel();
    EXPECT_LT(scroll->VerticalNormalizedPosition(), 1.0f);
    Close(menu, 0);
}

}  // namespace
}  // namespace Zelt::App::Settings::Testing
