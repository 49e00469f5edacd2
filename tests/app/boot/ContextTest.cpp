/*
 * Boots the app on the BootTest fixture and checks what a start leaves behind: the order of log
 * lines and service events, the remote configuration, the player's save data and the random
 * streams. The start runs over many frames, so a test calls Boot(), steps the app until a log line
 * marks the stage it needs, and only then looks at state. The clock and the random streams are
 * reached through static calls and must be set before Boot(). Run::Play drives the same fixture by
 * hand to compare whole runs, and the last tests use SettingLoader on a bare TestApp.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/BootTestSupport.h"
#include "app/boot/Context.h"
#include "app/boot/RemoteConfigManager.h"
#include "app/boot/SettingLoader.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Random.h"

namespace Zelt::App::BootTest {
namespace {

using ::testing::ElementsAre;

TEST_F(BootTest, StartsEveryServiceInOrderAndReachesTheTitle) {
    Boot();
    ASSERT_TRUE(StepUntilLog("ChangeScene(Title) done.", 600)) << Dump();
    // ElementsAre wants exactly this list, so an extra, missing or swapped event fails as well.
    EXPECT_THAT(Events(), ElementsAre("services init", "sign in", "fetch", "achievements", "sound under Context",
                                      "voices other/title_Voice on Splash", "rumble",
                                      "voices other/title_Voice on TitleProc"));
    const char* order[] = {"Context: Start.", "==== Load Settings ====", "SaveDataHandler:",
                           "EngineServices Initialize Start.", "EngineServices Initialized Success.",
                           "System Initialized", "Context: End.", "ChangeScene(Title) done."};
    // LineOf answers -1 for a line that was not logged, so starting at -1 makes a missing first
    // line fail too. Lines found at 0, 4 and 9 pass; a missing one gives -1, which is greater than
    // no earlier position.
    int previous = -1;
    for (const char* line : order) {
        int at = LineOf(line);
        EXPECT_GT(at, previous) << line;
        previous = at;
    }
    EXPECT_EQ(m_services->environmentName, "production");
    EXPECT_EQ(m_services->environmentID, RemoteConfig::RemoteConfigManager::k_productionID);
    EXPECT_EQ(RemoteConfig::RemoteConfigManager::Instance()->GetInt("feature", 0), 3);
    // The default counts only for an unknown key: "feature" gives the fetched 3 and not the 0
    // passed in, "missing" gives back 42.
    EXPECT_EQ(RemoteConfig::RemoteConfigManager::Instance()->GetInt("missing", 42), 42);
    // The splash is gone, the DLC character and costume are the player's.
    EXPECT_EQ(Engine::SceneNode::Find("Splash"), nullptr);
    auto player = Save::UserData::Instance().Player().Data();
    EXPECT_THAT(player->PlayableCharacterIDList(), ::testing::Contains("c_dlc"));
    EXPECT_THAT(player->CostumeIDList(), ::testing::Contains("cos_dlc"));
}

TEST_F(BootTest, FailingGameServicesSkipTheRemoteConfiguration) {
    m_services->failInit = true;
    Boot();
    ASSERT_TRUE(StepUntilLog("ChangeScene(Title) done.", 600));
    // The attempt is still recorded, but "sign in" and "fetch" drop out; everything from the
    // achievements on runs as in a good start.
    EXPECT_THAT(Events(), ElementsAre("services init", "achievements", "sound under Context",
                                      "voices other/title_Voice on Splash", "rumble",
                                      "voices other/title_Voice on TitleProc"));
    EXPECT_TRUE(m_app.Log().Contains("An error occurred during services initialization."));
    EXPECT_EQ(LineOf("EngineServices Initialized Success."), -1);
}

TEST_F(BootTest, FailingFetchStillReachesTheTitleWithDefaults) {
    m_services->failFetch = true;
    Boot();
    ASSERT_TRUE(StepUntilLog("ChangeScene(Title) done.", 600));
    EXPECT_TRUE(m_app.Log().Contains("RemoteConfig: the configuration could not be fetched; the defaults stay in use."));
    // The same key reads 3 after a good fetch, so getting the caller's 7 back shows that nothing
    // fetched is in use.
    EXPECT_EQ(RemoteConfig::RemoteConfigManager::Instance()->GetInt("feature", 7), 7);
}

TEST_F(BootTest, ManagerStaysBusyUntilTheSystemIsInitialised) {
    Boot();
    // The manager only comes up while the boot runs, so it is waited for before it is
    // dereferenced; the busy state must then be read before the system is initialised.
    ASSERT_TRUE(m_app.StepUntil([&] { return Manager() != nullptr; }, 10));
    EXPECT_TRUE(Manager()->IsLoading());
    ASSERT_TRUE(StepUntilLog("System Initialized", 600));
    m_app.StepFrames(2);
    EXPECT_FALSE(Manager()->IsLoading());
}

TEST_F(BootTest, AButtonEndsTheSplash) {
    Boot();
    ASSERT_TRUE(StepUntilLog("System Initialized", 600));
    // Counted from this line, so the time spent loading before it does not enter the measure. The
    // wait below would allow up to 30 frames, about as long as the splash takes unaided; the limit
    // of 20 is what shows that the button cut it short.
    int initialisedAt = Engine::Time::FrameCount();
    Tap("Gamepad/South");
    ASSERT_TRUE(StepUntilLog("Context: End.", 30));
    // The splash lasts half a second (30 frames) by itself.
    EXPECT_LT(Engine::Time::FrameCount() - initialisedAt, 20);
}

TEST_F(BootTest, TheCloudOrLocalQuestionAsksAgainUntilTheChoiceIsConfirmed) {
    Boot(false);
    ASSERT_TRUE(StepUntilLog("ChangeScene(Title) done.", 600));
    m_app.StepFrames(30);
    // The question is started directly, apart from the boot, and advances only as the app is
    // stepped. The frames between the presses let the next dialog come up before it gets input.
    auto question = Context::SteamCloudOrRegistryDialogCheckTask();
    m_app.StepFrames(5);
    Tap("Gamepad/South");  // local
    m_app.StepFrames(10);
    Tap("Gamepad/Dpad/Right");
    Tap("Gamepad/South");  // no: the first question again
    m_app.StepFrames(10);
    EXPECT_FALSE(question.IsDone());
    Tap("Gamepad/Dpad/Right");
    Tap("Gamepad/South");  // cloud
    m_app.StepFrames(10);
    Tap("Gamepad/South");  // yes
    ASSERT_TRUE(m_app.StepUntil([&] { return question.IsDone(); }, 60)) << Dump();
    // The result is the choice that was confirmed, 1 for cloud, and not the local one that was
    // turned down before.
    EXPECT_EQ(question.Result(), 1);
    std::vector<std::string> selections;
    // rfind from position 0 can match only at the start of the line, so this is a prefix test. The
    // prefix is 18 characters long: "Selected Index => 1" leaves "1".
    for (const auto& line : m_app.Log().Lines())
        if (line.rfind("Selected Index => ", 0) == 0) selections.push_back(line.substr(18));
    EXPECT_THAT(selections, ElementsAre("0", "0", "1", "1"));
}

// A clock that stands still at the ticks the test sets. The zero offset makes local time equal
// UTC, so the machine's time zone has no influence.
struct FixedClock final : Engine::IWallClock {
    std::int64_t ticks = 0;
    std::int64_t UtcNowTicks() override { return ticks; }
    std::int64_t LocalOffsetTicks() override { return 0; }
};

// The boot's clock seed is 0x1234567 here; any fixed seed must win over it.
constexpr std::int64_t k_clockTicks = (std::int64_t{5} << 32) | 0x1234567;

TEST_F(BootTest, TheClockSeedsTheRunOnlyWithoutAFixedSeed) {
    FixedClock clock;
    clock.ticks = k_clockTicks;
    Engine::DateTime::SetClock(&clock);
    Engine::Random::SeedAll(41);  // as --seed 41
    Boot();
    ASSERT_TRUE(StepUntilLog("Context: Start.", 60)) << Dump();
    EXPECT_EQ(Engine::Random::RunSeed(), 41);
    EXPECT_TRUE(Engine::Random::IsSeedFixed());
    Engine::XorShiftRandom expected(41);
    // A fresh generator with seed 41 must give the same first draw. This fails if the boot reseeds
    // the Game stream, and also if it has already drawn from it by this point.
    EXPECT_EQ(Engine::Random::Game().Range(0, 1 << 30), expected.Range(0, 1 << 30));
    Engine::DateTime::SetClock(nullptr);
}

TEST_F(BootTest, WithoutASeedTheBootSeedsEveryStreamFromTheClock) {
    FixedClock clock;
    clock.ticks = k_clockTicks;
    Engine::DateTime::SetClock(&clock);
    Engine::Random::Reset();  // no --seed
    Boot();
    ASSERT_TRUE(StepUntilLog("Context: Start.", 60)) << Dump();
    // k_clockTicks is 5 * 2^32 + 0x1234567 and the expected seed is its low 32 bits, so the 5 in
    // the upper half must not show.
    EXPECT_EQ(Engine::Random::RunSeed(), 0x1234567);
    EXPECT_FALSE(Engine::Random::IsSeedFixed());
    // States are compared instead of draws, against a set of streams built from the same seed, so
    // the check itself moves neither.
    EXPECT_EQ(Engine::Random::BuiltInStreams()[Engine::RandomStream::Map].GetState(),
              Engine::RandomStreams(0x1234567)[Engine::RandomStream::Map].GetState());
    Engine::DateTime::SetClock(nullptr);
}

// One whole headless run, boot to the title and two presses, as CI drives the game.
struct Run : BootTest {
    // googletest leaves TestBody abstract; defining it lets Play create the fixture as a plain
    // object that is not registered as a test.
    void TestBody() override {}

    struct Result {
        std::vector<std::string> log;
        std::vector<std::string> events;
        std::vector<Engine::XorShiftRandom::State> streams;
        std::uint32_t nextGameDraw = 0;
    };

    // The seed is fixed before Boot(), which would otherwise take one from the clock. googletest
    // does not drive this object, so both ways out call TearDown themselves and then remove the
    // clock, a local whose address DateTime was given.
    static Result Play(int seed, std::int64_t clockTicks) {
        Run run;
        FixedClock clock;
        clock.ticks = clockTicks;
        Engine::DateTime::SetClock(&clock);
        Engine::Random::SeedAll(seed);
        run.Boot();
        Result result;
        if (!run.StepUntilLog("ChangeScene(Title) done.", 600)) {
            // The ASSERT macros only work in functions that return void, so the failure is added
            // by hand and an empty result goes back.
            ADD_FAILURE() << run.Dump();
            run.TearDown();
            Engine::DateTime::SetClock(nullptr);
            return result;
        }
        run.Tap("Gamepad/South");
        run.m_app.StepFrames(120);
        run.Tap("Gamepad/South");
        run.m_app.StepFrames(120);
        result.log = run.m_app.Log().Lines();
        result.events = Events();
        for (std::size_t i = 0; i < Engine::kRandomStreamCount; ++i)
            result.streams.push_back(
                Engine::Random::BuiltInStreams()[static_cast<Engine::RandomStream>(i)].GetState());
        // Drawn after the states are copied, so this extra draw cannot show in them.
        result.nextGameDraw = static_cast<std::uint32_t>(Engine::Random::Game().Range(0, 1 << 30));
        run.TearDown();
        Engine::DateTime::SetClock(nullptr);
        return result;
    }
};

TEST(BootSeedTest, TheSameSeedGivesTheSameRunAndAnotherSeedAnotherState) {
    const Run::Result first = Run::Play(2024, k_clockTicks);
    // A start at another time must change nothing.
    const Run::Result second = Run::Play(2024, k_clockTicks + 977 * Engine::DateTime::kTicksPerSecond);
    const Run::Result other = Run::Play(2025, k_clockTicks);
    // Two failed runs would both be empty and compare equal, so the first must hold something
    // before the comparisons mean anything.
    ASSERT_FALSE(first.log.empty());
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(first.events, second.events);
    EXPECT_EQ(first.streams, second.streams);
    EXPECT_EQ(first.nextGameDraw, second.nextGameDraw);
    EXPECT_NE(first.streams, other.streams);
    EXPECT_NE(first.nextGameDraw, other.nextGameDraw);
}

TEST(SettingLoaderTest, ContainsLocatorKey) {
    Engine::Test::TestApp app;
    Engine::Stowage::SetRoot(Testing::ContentPath("content/assets"));
    auto init = Engine::Stowage::InitializeAsync();
    ASSERT_TRUE(app.StepUntil([&] { return init.IsDone(); }, 5));
    EXPECT_FALSE(SettingLoader::ContainsLocatorKey(""));
    EXPECT_TRUE(SettingLoader::ContainsLocatorKey("Config/RemoteConfig"));
    EXPECT_FALSE(SettingLoader::ContainsLocatorKey("Nothing/Here"));
}

// The loader gets its instance from the registered builder and the test never holds it, so the
// counters are static; the test zeroes them before it loads.
class CountingSettings : public Engine::Asset, public ISettingsInitializer {
public:
    void Setup() override { ++setups; }
    void Clear() override { ++clears; }
    static inline int setups = 0;
    static inline int clears = 0;
};
class PlainSettings : public Engine::Asset {};

TEST(SettingLoaderTest, SetsUpOnlyInitializersAndKeepsTheRest) {
    Engine::Test::TestApp app;
    CountingSettings::setups = CountingSettings::clears = 0;
    Engine::Stowage::RegisterBuilder<CountingSettings>(
        "Settings/Counting", [] { return std::make_shared<CountingSettings>(); }, {"Settings"});
    Engine::Stowage::RegisterBuilder<PlainSettings>(
        "Settings/Plain", [] { return std::make_shared<PlainSettings>(); }, {"Settings"});
    SettingLoader loader;
    auto load = loader.LoadSettingsTask("Settings");
    ASSERT_TRUE(app.StepUntil([&] { return load.IsDone(); }, 5));
    // Both assets carry the "Settings" label, so both are kept, but only the one that is an
    // ISettingsInitializer is set up: size 2, one setup. This has to be an ASSERT because the next
    // line dereferences the result.
    ASSERT_TRUE(loader.SettingFiles());
    EXPECT_EQ(loader.SettingFiles()->size(), 2u);
    EXPECT_EQ(CountingSettings::setups, 1);
    EXPECT_TRUE(app.Log().Contains("----- Setup Settings: CountingSettings"));
    loader.UnloadSettings();
    EXPECT_EQ(CountingSettings::clears, 1);
    EXPECT_FALSE(loader.SettingFiles());
    // A group nobody carries is skipped without a word.
    auto none = loader.LoadSettingsTask("Nobody");
    ASSERT_TRUE(app.StepUntil([&] { return none.IsDone(); }, 5));
    EXPECT_FALSE(app.Log().Contains("Empty..."));
}

}  // namespace
}  // namespace Zelt::App::BootTest
