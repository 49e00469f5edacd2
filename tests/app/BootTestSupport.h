/*
 * Boots the game inside a test application and turns calls to its neighbour services into lines of
 * one shared event list. The BootTest constructor puts the fakes and content roots into
 * process-wide services; a test may then set the failure flags on m_services before it calls Boot
 * or BootWith. These supply the master bytes, register the scenes and start loading the boot scene
 * without waiting, so the test itself has to step frames to move the boot on. TearDown takes the
 * input source out, and the destructor afterwards puts the shared services back.
 */
#pragma once
// The whole boot on a test application: a small master file, recording neighbour services and game
// services, and the game's scenes with short timings.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/TestContent.h"
#include "app/boot/BootServices.h"
#include "app/game/GameScenes.h"
#include "app/boot/GameServices.h"
#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneShellServices.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/AxisWithOneModifier.h"
#include "core/text/Language.h"
#include "engine/locale/LocaleService.h"
#include "core/input/Vector2WithOneModifier.h"
#include "engine/app/Application.h"
#include "engine/assets/Stowage.h"
#include "engine/input/ActionSet.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Scenes.h"
#include "engine/testkit/TestApp.h"
#include "master/db/DatabaseBuilder.h"
#include "master/records/MstMemoryManager.h"
#include "save/records/SaveMaster.h"
#include "save/store/UserData.h"

namespace Zelt::App::BootTest {

// An inline function's local static is one object for the whole program, so every source file of a
// test sees the same list. Lines stand in the order of the calls.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}
inline void Record(std::string e) { Events().push_back(std::move(e)); }

class BytesSource final : public Mst::IMasterDataSource {
public:
    explicit BytesSource(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    // Whatever name is asked for, the answer is the same bytes. They are copied from the member,
    // so a second load gets them too.
    Engine::Task<std::vector<std::uint8_t>> LoadAsync(std::string_view) override { co_return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Game services that record their calls and fail where told.
class FakeGameServices final : public EngineService::IGameServicesPlatform {
public:
    bool failInit = false;
    bool failFetch = false;
    std::string environmentName;
    std::string environmentID;
    Engine::Task<> InitializeAsync(std::string name) override {
        Record("services init");
        // The attempt is recorded before the failure, so a test can tell a failed start from one
        // that was never tried. environmentName stays unset on this path.
        if (failInit) throw Engine::InvalidOperationError("no services today");
        environmentName = name;
        co_return;
    }
    bool IsSignedIn() const override { return m_signedIn; }
    Engine::Task<> SignInAnonymouslyAsync() override {
        Record("sign in");
        m_signedIn = true;
        co_return;
    }
    bool IsInternetReachable() const override { return true; }
    void SetEnvironmentID(std::string id) override { environmentID = std::move(id); }
    Engine::Task<> FetchConfigsAsync() override {
        Record("fetch");
        // A failed fetch leaves the earlier values in place and does not raise FetchCompleted.
        if (failFetch) throw Engine::InvalidOperationError("offline");
        // The values are set before the signal goes out, so a listener that calls Find("feature")
        // from its handler already gets 3.
        m_values = {{"feature", 3}};
        m_fetched.Invoke();
        co_return;
    }
    Engine::Signal<>& FetchCompleted() override { return m_fetched; }
    // The pointer leads into m_values, so it must not be kept across another successful fetch,
    // which replaces the whole object. Before the first fetch every key gives null.
    const nlohmann::json* Find(const std::string& key) const override {
        auto it = m_values.find(key);
        return it == m_values.end() ? nullptr : &*it;
    }

private:
    bool m_signedIn = false;
    nlohmann::json m_values = nlohmann::json::object();
    Engine::Signal<> m_fetched;
};

using Mst::Class::Character;
using Mst::Class::Costume;
using Mst::Class::Story;
using Mst::Class::Style;

// Builds the smallest master file these tests use. Rows refer to each other by their text keys, so
// a renamed key must be changed in each table that repeats it.
inline std::vector<std::uint8_t> MasterBytes(bool withOpeningStory) {
    using CT = Character::CharacterUnlockType;
    using UT = Costume::CostumeUnlockType;
    std::vector<std::shared_ptr<const Character>> characters = {
        std::make_shared<const Character>(Character::Fields{"c_dlc", 0, CT::DLC, "", "", ""}),
        std::make_shared<const Character>(Character::Fields{"c_main", 1, CT::Default, "", "", ""}),
    };
    // The fifth value repeats a character key from the list above: three costumes go with c_main,
    // and the DLC one goes with the DLC character.
    std::vector<std::shared_ptr<const Costume>> costumes = {
        std::make_shared<const Costume>(Costume::Fields{"cos_a", 0, UT::Default, "", "c_main", "", "", "", "", "", "", ""}),
        std::make_shared<const Costume>(Costume::Fields{"cos_b", 1, UT::Default, "", "c_main", "", "", "", "", "", "", ""}),
        std::make_shared<const Costume>(Costume::Fields{"cos_trial", 2, UT::Default, "", "c_main", "", "", "", "", "", "", ""}),
        std::make_shared<const Costume>(Costume::Fields{"cos_dlc", 3, UT::DLC, "", "c_dlc", "", "", "", "", "", "", ""}),
    };
    std::vector<std::shared_ptr<const Style>> styles = {
        std::make_shared<const Style>(Style::Fields{"s0001", 70, 99, 3, "d1", ""}),
        std::make_shared<const Style>(Style::Fields{"s0002", 60, 99, 3, "d2", ""}),
    };
    std::vector<std::shared_ptr<const Story>> stories;
    // Without the opening story the table is still appended below, just with no rows.
    if (withOpeningStory)
        stories.push_back(std::make_shared<const Story>(
            Story::Fields{"st_open", "Opening", false, "", Story::TimingType::Opening, "", 0, ""}));
    Mst::DatabaseBuilder builder;
    builder.Append<Mst::Tables::CharacterTable>(characters);
    builder.Append<Mst::Tables::CostumeTable>(costumes);
    builder.Append<Mst::Tables::StyleTable>(styles);
    builder.Append<Mst::Tables::StoryTable>(stories);
    // The desktop store's cloud-or-local question; the other dialogs have no rows.
    using Mst::Class::Dialog;
    using Mst::Class::DialogButton;
    builder.Append<Mst::Tables::DialogTable>(std::vector<std::shared_ptr<const Dialog>>{
        std::make_shared<const Dialog>(Dialog::Fields{"d_steamcloud_check", "set_cloud"}),
        std::make_shared<const Dialog>(Dialog::Fields{"d_steamcloud_confirm_cloud", "set_yes_no"}),
        std::make_shared<const Dialog>(Dialog::Fields{"d_steamcloud_confirm_local", "set_yes_no"}),
    });
    // Buttons join a dialog through the set name. Both confirm dialogs name set_yes_no, so one
    // pair of rows serves the two, while set_cloud has its own pair.
    builder.Append<Mst::Tables::DialogButtonTable>(std::vector<std::shared_ptr<const DialogButton>>{
        std::make_shared<const DialogButton>(DialogButton::Fields{"btn_cloud", "set_cloud", 2, 1, ""}),
        std::make_shared<const DialogButton>(DialogButton::Fields{"btn_local", "set_cloud", 1, 0, ""}),
        std::make_shared<const DialogButton>(DialogButton::Fields{"btn_no", "set_yes_no", 2, 0, ""}),
        std::make_shared<const DialogButton>(DialogButton::Fields{"btn_yes", "set_yes_no", 1, 1, ""}),
    });
    return builder.Build();
}

// The members, m_app first, exist before the constructor body runs and outlive the destructor
// body, so the shared services are set and reset while the test application is there.
class BootTest : public ::testing::Test {
protected:
    BootTest() {
        // The list outlives each fixture, so lines from an earlier test in the same program would
        // otherwise still be in it.
        Events().clear();
        Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
        Engine::LocaleService::SetTablesRoot(Testing::ContentPath("content/locale"));
        Engine::Stowage::SetRoot(Testing::ContentPath("content/assets"));
        InputManagement::AxisWithOneModifier::Initialize();
        InputManagement::Vector2WithOneModifier::Initialize();
        Save::UserData::ResetInstance();
        Save::UserData::SetSavingMarkStarter([] {});
        Save::Parameter::SaveMaster::ResetToDefault();
        m_services = std::make_shared<FakeGameServices>();
        EngineService::GameServices::SetPlatform(m_services);
        // Taken by reference: the assignments below must land in the shared object, and a copy
        // would leave the boot with its former callbacks.
        auto& boot = BootServices::Current();
        boot.achievementInitialize = []() -> Engine::Task<> {
            Record("achievements");
            co_return;
        };
        boot.soundInitialize = [](Engine::SceneNode& owner) -> Engine::Task<> {
            Record("sound under " + owner.Name());
            co_return;
        };
        boot.addVoiceGroups = [](Engine::SceneNode& owner, std::vector<std::string> ids) -> Engine::Task<> {
            // Only the first group is written down. An empty list makes at() throw, so such a call
            // fails instead of being recorded.
            Record("voices " + ids.at(0) + " on " + owner.Name());
            co_return;
        };
        boot.gamepadRumbleInitialize = [] { Record("rumble"); };
        boot.playSystemSE = [](const std::string& cue) { Record("se " + cue); };
        // Finishes without waiting, so a boot that opens the settings menu goes on as if it had
        // been closed at once.
        boot.settingMenuWaitCloseOpen = [](bool language) -> Engine::Task<> {
            Record(std::string("settings menu") + (language ? " with language" : ""));
            co_return;
        };
        boot.quitApplication = [] { Record("quit"); };
        boot.enableActivity = [](const std::string& key) { Record("activity " + key); };
    }
    // GoogleTest calls TearDown before this, so the input source is already gone when the scenes
    // are reset. Each reset here answers something that the constructor or a boot put into a
    // process-wide place; a new global set up there needs its counterpart here.
    ~BootTest() override {
        Engine::Scenes::Reset();
        BootServices::Reset();
        EngineService::GameServices::Reset();
        SceneManagement::SceneShellServices::Reset();
        SceneManagement::OsseryAdditionalCameraStackData::Reset();
        Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
        Mst::MstMemoryManager::Instance().SetDataSource(nullptr);
        Save::UserData::ResetInstance();
        Engine::LocaleService::SetTablesRoot({});
        Language::ResetForTests();
    }

    void Boot(bool withOpeningStory = true, float introSeconds = 0.2f) { BootWith(MasterBytes(withOpeningStory), introSeconds); }
    void BootWith(std::vector<std::uint8_t> masterBytes, float introSeconds = 0.2f) {
        // Set before the scene load below is started, so the boot finds these bytes however early
        // it asks for them.
        Mst::MstMemoryManager::Instance().SetDataSource(std::make_shared<BytesSource>(std::move(masterBytes)));
        GameSceneOptions options;
        options.actions = Engine::ActionSet::LoadFile(Testing::ContentPath("content/input/actions.json"));
        options.splashSeconds = 0.5f;
        options.introSeconds = introSeconds;
        options.titleLoopSeconds = 5.0f;
        options.wipeSeconds = 0.05f;
        RegisterGameScenes(options);
        Engine::InputSystem::AddSource(m_input);
        // Tells TearDown that there is a source to remove; a test that never boots has none.
        m_sourceAdded = true;
        // Nobody awaits the load. It moves on as the test steps frames, so a test should wait for
        // a result, for instance with StepUntilLog.
        Engine::Stowage::LoadSceneAsync(k_bootSceneKey).Forget();
    }
    // The condition looks at the log as a whole, so a line written before the call counts as well.
    // To wait for a second occurrence of the same text, a test needs another condition.
    bool StepUntilLog(const std::string& line, int maxFrames) {
        return m_app.StepUntil([&] { return m_app.Log().Contains(line); }, maxFrames);
    }
    void Tap(const std::string& path) {
        m_input.Tap(path, 2);
        // Steps on here so that the game can react to the tap before the caller checks anything.
        m_app.StepFrames(4);
    }
    SceneManagement::SceneTransitionManager* Manager() { return SceneManagement::SceneTransitionManager::TryInstance(); }
    std::string Dump() {
        std::string all;
        for (const auto& line : m_app.Log().Lines()) all += line + "\n";
        return all;
    }
    // Index of the first log line containing text, or -1.
    int LineOf(const std::string& text) {
        auto lines = m_app.Log().Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        // When two results are compared for order, check for -1 as well: a missing line would
        // otherwise pass as the earlier one.
        return -1;
    }

    // Declared first, so it is built before the other members and destroyed after them. The fixed
    // seed keeps runs repeatable.
    Engine::Test::TestApp m_app{{.seed = 7}};
    Engine::ScriptedInput m_input;
    bool m_sourceAdded = false;
    std::shared_ptr<FakeGameServices> m_services;

public:
    void TearDown() override {
        // m_input is a member of this fixture, so the input system must let go of it before the
        // fixture is destroyed.
        if (m_sourceAdded) Engine::InputSystem::RemoveSource(m_input);
    }
};

}  // namespace Zelt::App::BootTest
