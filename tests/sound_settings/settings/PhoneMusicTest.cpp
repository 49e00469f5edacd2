/*
 * Drives the phone music picker without a real one, then the settings rows built on it, and last
 * the start values of the Steam flags. GatName opens a request with a close and a picked callback;
 * the test answers it through OnMediaPicker or OnMediaPickerDidCancel, or lets the time run out.
 * Accepted pieces land in the preference store under a key for their situation, and both the
 * static title lookup and the rows read them from there.
 */
#include <gtest/gtest.h>

#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/testkit/TestApp.h"
#include "sound_settings/settings/BgmSettingSmartphone.h"
#include "sound_settings/settings/MusicPlayerPlugin.h"
#include "sound_settings/settings/SteamInitializer.h"

namespace Zelt::App::Settings {
namespace {

constexpr const char* k_piece = R"({"title":"Rain","artist":"A","album":"B","url":"ipod://7"})";

class PhoneMusicTest : public ::testing::Test {
protected:
    PhoneMusicTest() {
        // The plugin's time comes from the fixture's clock, so nothing here waits in real time.
        // The hooks are set before Start.
        plugin.now = [this] { return clock; };
        plugin.screenSize = [this] { return screen; };
        plugin.Start();
    }
    Engine::PreferenceStore& Store() { return Engine::PreferenceStore::Instance(); }
    // Runs a single Update however many seconds are added, so a test that needs to see a state in
    // between must advance in steps.
    void Advance(double seconds) {
        clock += seconds;
        plugin.Update();
    }

    Engine::Test::TestApp app;
    double clock = 100.0;
    std::pair<int, int> screen{1920, 1080};
    MusicPlayerPlugin plugin;
};

TEST_F(PhoneMusicTest, WithoutAPlugInThePickerClosesWithAnErrorAboutASecondLater) {
    std::vector<bool> closed;
    int picked = 0;
    plugin.GatName(BGMType::Home, [&](bool error) { closed.push_back(error); }, [&] { ++picked; });
    Advance(0.5);
    EXPECT_TRUE(closed.empty());
    // The clock is now 1.1 seconds past the request. The close callback had not run at 0.5, and
    // here it gets true, meaning an error.
    Advance(0.6);
    EXPECT_EQ(closed, std::vector<bool>{true});
    EXPECT_EQ(picked, 0);
    EXPECT_FALSE(Store().Has("PluginBGM_Home"));
    EXPECT_FALSE(MusicPlayerPlugin::GetMusicTitle(BGMType::Battle));
    EXPECT_FALSE(MusicPlayerPlugin::IsCanPlay(BGMType::Battle));
}

TEST_F(PhoneMusicTest, APickedPieceIsStoredUnderItsSituationAndACancelIsNoError) {
    std::vector<bool> closed;
    int picked = 0;
    plugin.GatName(BGMType::Home, [&](bool error) { closed.push_back(error); }, [&] { ++picked; });
    plugin.OnMediaPicker(k_piece);
    // The picked callback has run by the time OnMediaPicker returns, while the close callback is
    // looked for only after the clock moves.
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(Store().GetString("PluginBGM_Home"), k_piece);
    EXPECT_EQ(MusicPlayerPlugin::GetMusicTitle(BGMType::Home), std::optional<std::string>("Rain"));
    Advance(1.0);
    EXPECT_EQ(closed, std::vector<bool>{false});
    // Only the address is kept by playback.
    EXPECT_FALSE(plugin.Play(BGMType::Home, 1));
    EXPECT_TRUE(plugin.IsPlayURL(BGMType::Home));
    plugin.Stop();
    EXPECT_FALSE(plugin.IsPlayURL(BGMType::Home));

    plugin.GatName(BGMType::Battle, [&](bool error) { closed.push_back(error); }, [&] { ++picked; });
    plugin.OnMediaPickerDidCancel("");
    Advance(1.0);
    // The first false is from the earlier pick, as both requests push into the same list; the
    // cancel adds the second.
    EXPECT_EQ(closed, (std::vector<bool>{false, false}));
    EXPECT_FALSE(Store().Has("PluginBGM_Battle"));
}

TEST_F(PhoneMusicTest, APieceThatIsNotJsonOrEmptyIsRefusedAndNotReportedAsPicked) {
    int picked = 0;
    plugin.GatName(BGMType::Title, [](bool) {}, [&] { ++picked; });
    // "[1,2]" is well-formed JSON but an array, so a piece has to be an object to be stored.
    for (const char* bad : {"", "not json", "[1,2]"}) plugin.OnMediaPicker(bad);
    EXPECT_EQ(picked, 0);
    EXPECT_FALSE(Store().Has("PluginBGM_Title"));
    EXPECT_TRUE(app.Log().Contains("MusicPlayerPlugin: the picked piece for PluginBGM_Title is not valid JSON; it is not stored."));
    // Text stored by someone else that does not read is reported and counts as nothing stored.
    Store().SetString("PluginBGM_BattleBoss", "{broken");
    EXPECT_FALSE(MusicPlayerPlugin::GetMusicTitle(BGMType::BattleBoss));
    EXPECT_TRUE(app.Log().Contains("MusicPlayerPlugin: the stored piece under PluginBGM_BattleBoss is not valid JSON; it is ignored."));
}

class PhoneRowsTest : public PhoneMusicTest {
protected:
    PhoneRowsTest() {
        rows.playSE = [this](const std::string& cue) { cues.push_back(cue); };
        // The dialog answers 0 at once and leaves its key in the list, so a test can tell whether
        // one was asked for.
        rows.openDialog = [this](const std::string& key) -> Engine::Task<int> {
            dialogs.push_back(key);
            co_return 0;
        };
    }
    // The order of the types fixes the indices used below: Rows()[0] is Title and Rows()[1] is
    // Home. The plugin is a base class member, so it exists before the rows refer to it.
    BgmSettingSmartphoneRows rows{plugin, {BGMType::Title, BGMType::Home}, ""};
    std::vector<std::string> cues;
    std::vector<std::string> dialogs;
};

TEST_F(PhoneRowsTest, WhileOneRowWaitsForThePickerNoRowReacts) {
    // Stored before Setup, which is where the rows take their titles.
    MusicPlayerPlugin::SaveMusicInfo(BGMType::Home, k_piece);
    rows.Setup();
    EXPECT_EQ(rows.Rows()[0].title, "-");
    EXPECT_EQ(rows.Rows()[1].title, "Rain");
    rows.OnSelect(BGMType::Title);
    EXPECT_TRUE(rows.IsBusy());
    EXPECT_FALSE(rows.Rows()[1].enabled);
    // Had either call got through, it would show below: the reset would turn "Rain" into a dash,
    // and the select would add a second cue.
    rows.OnReset(BGMType::Home);
    rows.OnSelect(BGMType::Home);
    EXPECT_EQ(rows.Rows()[1].title, "Rain");
    EXPECT_EQ(cues, std::vector<std::string>{"se_sys_Decision01"});
    // The picker errs; with no error dialog set the rows come back without one.
    Advance(1.1);
    EXPECT_FALSE(rows.IsBusy());
    EXPECT_TRUE(rows.Rows()[0].enabled && rows.Rows()[1].enabled);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(PhoneRowsTest, ClearingARowShowsADashAndDeletesOnlyItsPiece) {
    MusicPlayerPlugin::SaveMusicInfo(BGMType::Title, k_piece);
    MusicPlayerPlugin::SaveMusicInfo(BGMType::Home, k_piece);
    rows.Setup();
    rows.OnReset(BGMType::Title);
    EXPECT_EQ(rows.Rows()[0].title, "-");
    EXPECT_FALSE(Store().Has("PluginBGM_Title"));
    EXPECT_TRUE(Store().Has("PluginBGM_Home"));
    // A window built again reads the stored titles.
    BgmSettingSmartphoneRows again{plugin, {BGMType::Title, BGMType::Home}, "d_error"};
    again.Setup();
    EXPECT_EQ(again.Rows()[1].title, "Rain");
}

TEST(SteamInitializerTest, BothFlagsStartFalseAndTheStatusWaitAnswersAtOnce) {
    // The flags are read through the class and not an object, so a test that sets one must put it
    // back or this one can fail in the same process.
    EXPECT_FALSE(Steam::SteamInitializer::IsRequestedGetStatus());
    EXPECT_FALSE(Steam::SteamInitializer::IsSteamRunningOnSteamDeck());
    auto wait = Steam::SteamInitializer::WaitRequestedGetStatusTask();
    // Fatal on purpose: the result is read only from a wait that has finished.
    ASSERT_TRUE(wait.IsDone());
    EXPECT_FALSE(wait.Result());
}

}  // namespace
}  // namespace Zelt::App::Settings
