#include <gtest/gtest.h>

#include <map>

#include "engine/runtime/Time.h"
#include "save/SaveTestSupport.h"

namespace Zelt::App::Save::Test {
namespace {

using Engine::LogLevel;

const std::vector<std::string> kTableOrder = {
    "PlayerParameter", "SoundParameter", "SettingParameter", "StoryParameter",  "LockParameter",
    "PlayRecordParameter", "MapParameter", "DeckParameter", "BattleParameter", "CommissionParameter",
    "FirstSeenParameter", "TutorialParameter"};

class UserDataTest : public SaveTest {
protected:
    // Steps one frame at a time; the number of frames until the backend saw `commits` commits.
    int FramesUntilCommits(int commits, int maxFrames) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            m_app.StepFrames(1);
            if (m_backend->CommitCount() >= commits) return frame;
        }
        return -1;
    }
    bool IsSaving() { return User().IsSavingRp().Value(); }
};

TEST_F(UserDataTest, FirstStartWritesEveryDefaultAndFlushesOnceASecondLater) {
    User().Initialize();

    EXPECT_TRUE(User().IsLoaded());
    std::vector<std::string> expected;
    for (const auto& key : kTableOrder) {
        expected.push_back("Save Reserve: " + key);
        EXPECT_TRUE(Store().Has(key)) << key;
        EXPECT_EQ(m_backend->Values().count(key), 0u) << key;  // only in memory so far
    }
    EXPECT_EQ(InfoLinesStartingWith("Save Reserve: "), expected);
    EXPECT_EQ(InfoLinesStartingWith("SaveDataHandler: "),
              std::vector<std::string>{"SaveDataHandler: <color=cyan>StandaloneSaveHandler</color>"});
    EXPECT_TRUE(IsSaving());
    EXPECT_FALSE(User().IsAllFlushed());

    EXPECT_EQ(FramesUntilCommits(1, 120), 60);  // 1 s of 1/60 s frames
    EXPECT_FALSE(IsSaving());
    EXPECT_TRUE(User().IsAllFlushed());
    EXPECT_EQ(m_backend->Values().size(), kTableOrder.size());
    EXPECT_EQ(InfoLinesStartingWith("<color=lime>"),
              (std::vector<std::string>{"<color=lime>StandaloneSaveHandler.RunSave START</color>",
                                        "<color=lime>StandaloneSaveHandler.RunSave END</color>"}));
    m_app.StepFrames(120);
    EXPECT_EQ(m_backend->CommitCount(), 1);
}

TEST_F(UserDataTest, SavesHalfASecondApartPostponeTheFlushUntilTheyStop) {
    User().Initialize();
    ASSERT_EQ(FramesUntilCommits(1, 120), 60);

    User().Player().Save();
    m_app.StepFrames(30);
    User().Player().Save();
    EXPECT_EQ(FramesUntilCommits(2, 120), 60);  // one flush, a second after the second save
    m_app.StepFrames(120);
    EXPECT_EQ(m_backend->CommitCount(), 2);
}

TEST_F(UserDataTest, SteadySavesAreFlushedAtTheLatestFiveSecondsAfterTheFirst) {
    User().Initialize();
    ASSERT_EQ(FramesUntilCommits(1, 120), 60);

    int framesSinceFirst = 0;
    int flushedAt = -1;
    for (int save = 0; save < 14 && flushedAt < 0; ++save) {
        User().Sound().Save();
        for (int f = 0; f < 30; ++f) {
            m_app.StepFrames(1);
            ++framesSinceFirst;
            if (m_backend->CommitCount() == 2) {
                flushedAt = framesSinceFirst;
                break;
            }
        }
    }
    EXPECT_EQ(flushedAt, 300);
}

TEST_F(UserDataTest, ThrottleRunsOnUnscaledTimeSoAPausedGameStillSaves) {
    User().Initialize();
    Engine::Time::SetTimeScale(0.0f);
    EXPECT_EQ(FramesUntilCommits(1, 120), 60);
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(UserDataTest, FailedFlushKeepsTheFlagAndRetries) {
    User().Initialize();
    m_backend->FailNextFlush();
    m_app.StepFrames(60);

    EXPECT_TRUE(IsSaving());
    EXPECT_FALSE(User().IsAllFlushed());
    EXPECT_TRUE(m_backend->Values().empty());
    auto errors = m_app.Log().Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "<color=red>StandaloneSaveHandler.RunSave failed; retrying</color>");

    EXPECT_EQ(FramesUntilCommits(1, 120), 60);
    EXPECT_FALSE(IsSaving());
    EXPECT_EQ(m_backend->Values().size(), kTableOrder.size());
}

// A store that stays unwritable (another program holds it) is tried again less and less often, the
// saving flag up all along, and written as soon as it is free.
TEST_F(UserDataTest, RetriesBackOffWhileTheStoreStaysUnwritable) {
    User().Initialize();
    m_backend->SetFailing(true);
    std::vector<int> failedAt;
    std::size_t failures = 0;
    for (int frame = 1; frame <= 60 * 60; ++frame) {
        m_app.StepFrames(1);
        EXPECT_TRUE(IsSaving());
        std::size_t now = 0;
        for (const auto& line : m_app.Log().Lines(LogLevel::Error))
            if (line.find("RunSave failed") != std::string::npos) ++now;
        if (now > failures) failedAt.push_back(frame);
        failures = now;
    }
    // 1 s after the request, then 1, 2, 4, 8, 16 and at most 16 s apart.
    EXPECT_EQ(failedAt, (std::vector<int>{60, 120, 240, 480, 960, 1920, 2880}));
    m_backend->SetFailing(false);
    EXPECT_GT(FramesUntilCommits(1, 16 * 60 + 1), 0);
    EXPECT_FALSE(IsSaving());
    EXPECT_EQ(m_backend->Values().size(), kTableOrder.size());
}

TEST_F(UserDataTest, FlushNowWritesAtOnceForQuitAndSuspend) {
    User().Initialize();
    EXPECT_TRUE(User().FlushNow());
    EXPECT_EQ(m_backend->CommitCount(), 1);
    EXPECT_FALSE(IsSaving());
    m_app.StepFrames(120);
    EXPECT_EQ(m_backend->CommitCount(), 1);  // nothing was left for the throttle

    m_backend->FailNextFlush();
    User().Map().Save();
    EXPECT_FALSE(User().FlushNow());
    EXPECT_TRUE(IsSaving());
}

// A record the handler may keep for its next flush; counts how often it is encoded.
class CountingRecord final : public User::IDeferredRecord {
public:
    const std::string& DeferredKey() const override { return m_key; }
    std::string EncodeDeferred() const override {
        ++encodes;
        return "{\"value\":" + std::to_string(value) + "}";
    }
    int value = 0;
    mutable int encodes = 0;

private:
    std::string m_key = "CountingRecord";
};

std::string BackendText(const Engine::MemoryPreferenceBackend& backend, const std::string& key) {
    auto it = backend.Values().find(key);
    if (it == backend.Values().end()) return {};
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : std::string();
}

TEST_F(UserDataTest, ARecordMarkedManyTimesIsEncodedOnceWhenTheStoreFlushes) {
    User().Initialize();
    ASSERT_EQ(FramesUntilCommits(1, 120), 60);
    CountingRecord record;
    auto& handler = *User().CachedSaveDataHandler();
    for (int i = 1; i <= 200; ++i) {
        record.value = i;
        handler.SaveLater(record);
        if (i % 50 == 0 && i < 200) m_app.StepFrames(1);
    }
    EXPECT_EQ(record.encodes, 0);
    EXPECT_FALSE(Store().Has("CountingRecord"));
    EXPECT_TRUE(IsSaving());
    EXPECT_EQ(FramesUntilCommits(2, 120), 60);  // a second after the last mark
    EXPECT_EQ(record.encodes, 1);
    EXPECT_EQ(BackendText(*m_backend, "CountingRecord"), "{\"value\":200}");
    m_app.StepFrames(120);
    EXPECT_EQ(record.encodes, 1);
}

TEST_F(UserDataTest, AMarkedRecordIsWrittenBeforeItsTextIsReadOrCopiedAndDroppedWithTheRecord) {
    User().Initialize();
    auto& handler = *User().CachedSaveDataHandler();
    CountingRecord record;
    record.value = 3;
    handler.SaveLater(record);
    EXPECT_EQ(handler.ReadText("CountingRecord"), "{\"value\":3}");
    record.value = 4;
    handler.SaveLater(record);
    handler.KeepCopy("CountingRecord", "CountingRecord.copy");
    EXPECT_EQ(handler.ReadText("CountingRecord.copy"), "{\"value\":4}");
    // A text written directly replaces the marked state; a removal drops it.
    record.value = 5;
    handler.SaveLater(record);
    handler.WriteText("CountingRecord", "{\"value\":9}");
    EXPECT_EQ(handler.ReadText("CountingRecord"), "{\"value\":9}");
    handler.SaveLater(record);
    handler.Remove("CountingRecord");
    EXPECT_TRUE(User().FlushNow());
    EXPECT_FALSE(Store().Has("CountingRecord"));
    record.value = 6;
    handler.SaveLater(record);
    handler.ForgetDeferred(record);  // the record goes away
    EXPECT_TRUE(User().FlushNow());
    EXPECT_FALSE(Store().Has("CountingRecord"));
    EXPECT_EQ(record.encodes, 2);
}

// A run session's store: the throttled flushes leave a marked record a value, never encoded, yet its
// text as read, copied or flushed at once is its latest state.
TEST_F(UserDataTest, ASessionStoreEncodesAMarkedRecordOnlyWhenItsTextIsWanted) {
    User().SetHandlerFactory([] { return std::make_shared<Handler::SessionSaveHandler>(); });
    User().Initialize(false);
    // A new player's records, the map's too, are values only: the first flush has no text to commit.
    int frames = 0;
    while (IsSaving() && frames < 120) {
        m_app.StepFrames(1);
        ++frames;
    }
    ASSERT_EQ(frames, 60);
    EXPECT_EQ(m_backend->CommitCount(), 0);
    auto& handler = *User().CachedSaveDataHandler();
    CountingRecord record;
    int flushes = 0;
    for (int i = 1; i <= 400; ++i) {
        record.value = i;
        handler.SaveLater(record);
        m_app.StepFrames(1);  // a mark each frame: the five-second limit flushes meanwhile
        if (!IsSaving()) ++flushes;
    }
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(record.encodes, 0);
    m_app.StepFrames(120);
    EXPECT_FALSE(IsSaving());
    EXPECT_EQ(record.encodes, 0);
    EXPECT_EQ(handler.ReadText("CountingRecord"), "{\"value\":400}");
    record.value = 401;
    handler.SaveLater(record);
    EXPECT_TRUE(User().FlushNow());
    EXPECT_EQ(BackendText(*m_backend, "CountingRecord"), "{\"value\":401}");
    EXPECT_EQ(record.encodes, 2);
    handler.ForgetDeferred(record);
}

// A record on a save (the progress here): a run session's store keeps it a value and makes its text
// when it is wanted; the text is the one a store writing it at once holds after the same changes and
// saves, and the same whether it was saved once or many times. A reset drops the kept value. The map,
// which writing gives the elapsed time, is kept too: its text holds the time of its save though the
// clock ran on, and making it takes no time from the clock.
TEST_F(UserDataTest, ASessionStoreMakesARecordsTextWhenWantedAsAStoreWritingItAtOnce) {
    auto play = [&](bool session, int saves) {
        Store().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
        UserData::ResetInstance();
        if (session) User().SetHandlerFactory([] { return std::make_shared<Handler::SessionSaveHandler>(); });
        User().Initialize(false);
        // A new player's defaults: a session's store has made none of their texts yet.
        EXPECT_EQ(Store().Has("PlayerParameter"), !session);
        const std::string fresh = Store().GetString("CommissionParameter");
        const std::string map = Store().GetString("MapParameter");
        auto& run = *User().Map().Data();
        run.StartUpdateTimer();
        m_app.StepFrames(30);
        run.SetMoney(7);
        User().Map().Save();
        m_app.StepFrames(30);
        run.StopUpdateTimer();
        EXPECT_EQ(Store().GetString("MapParameter") == map, session) << "session " << session;
        const std::string mapText = *User().CachedSaveDataHandler()->ReadText("MapParameter");
        run.StartUpdateTimer();
        m_app.StepFrames(30);
        User().Map().Save();
        const std::string mapRunning = *User().CachedSaveDataHandler()->ReadText("MapParameter");
        m_app.StepFrames(30);
        run.StopUpdateTimer();
        const std::string elapsed = std::to_string(run.ElapsedTime());
        auto& slot = User().Commission();
        auto data = std::make_shared<Parameter::CommissionData>("c1");
        data->SetState(Parameter::CommissionState::InProgress);
        slot.Data()->SetCommissionData(data);
        auto achievement = std::make_shared<Parameter::AchievementData>("Achievements_020", 50, true);
        slot.Data()->Achievements().SetAchievementData(achievement);
        for (int i = 1; i <= saves; ++i) {
            data->ProgressingValue().SetValue(i);
            achievement->ProgressingValue().SetValue(i * 2);
            if (i % 2) slot.Save();
            else User().Save();
        }
        // The entry as the store holds it, before anything asks the handler for it.
        const bool kept = Store().GetString("CommissionParameter") == fresh;
        const std::string text = *User().CachedSaveDataHandler()->ReadText("CommissionParameter");
        slot.Save();
        slot.Reset();
        const std::string reset = *User().CachedSaveDataHandler()->ReadText("CommissionParameter");
        // The run slots reset as a run's end resets them, then every slot's text.
        User().Deck().Data()->CardDataList().Add(std::make_shared<Parameter::CardData>("card_a", 1));
        User().Deck().Save();
        User().Reset();
        User().Save();
        std::vector<std::string> texts{text, reset, mapText, mapRunning, elapsed};
        for (const auto& key : kTableOrder) texts.push_back(*User().CachedSaveDataHandler()->ReadText(key));
        return std::make_pair(kept, texts);
    };
    for (int saves : {1, 2, 7}) {
        const auto [keptAtOnce, atOnce] = play(false, saves);
        const auto [keptInSession, inSession] = play(true, saves);
        EXPECT_FALSE(keptAtOnce) << saves;
        EXPECT_TRUE(keptInSession) << saves << " saves: the text is made only when read";
        EXPECT_EQ(inSession, atOnce) << saves;
        EXPECT_NE(atOnce[0].find("\"c1\""), std::string::npos) << atOnce[0];
    }
}

TEST_F(UserDataTest, FlushNowWritesTheLatestStateOfAMarkedSlot) {
    User().Initialize();
    auto& player = User().Player();
    for (int points = 1; points <= 30; ++points) {
        player.Data()->SetReputationPoint(points);
        player.SaveLater();
    }
    EXPECT_TRUE(User().FlushNow());
    EXPECT_FALSE(IsSaving());
    EXPECT_NE(BackendText(*m_backend, "PlayerParameter").find("\"m_reputationPoint\":30"), std::string::npos)
        << BackendText(*m_backend, "PlayerParameter");
    // A fresh store set up first, then the save data made anew (as runsim starts each run): the old
    // save's unflushed mark leaves nothing in the fresh store, whose player is a new one.
    player.Data()->SetReputationPoint(31);
    player.SaveLater();
    Store().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
    UserData::ResetInstance();
    User().Initialize();
    EXPECT_EQ(User().Player().Data()->ReputationPoint(), 0);
}

TEST_F(UserDataTest, APendingSaveLeavesFastForwardSkippingToTheFlush) {
    m_app.App().SetFastForward(true);
    User().Initialize();
    ASSERT_TRUE(m_app.StepUntil([&] { return m_backend->CommitCount() >= 1; }, 120));
    EXPECT_EQ(Engine::Time::FrameCount(), 60);  // the flush keeps its frame
    EXPECT_GE(m_app.App().SkippedFrames(), 58) << "only the flush's frame needs to run";
    EXPECT_FALSE(IsSaving());

    // Saves half a second apart: the wait moves to a second after the last one.
    User().Player().Save();
    m_app.StepFrames(30);
    User().Player().Save();
    const int saveFrame = Engine::Time::FrameCount();
    ASSERT_TRUE(m_app.StepUntil([&] { return m_backend->CommitCount() >= 2; }, 200));
    EXPECT_EQ(Engine::Time::FrameCount(), saveFrame + 60);
}

TEST_F(UserDataTest, SavedTextIsReadBackBeforeTheFlush) {
    User().Initialize();
    User().Player().Data()->SetReputationPoint(42);
    User().Player().Save();
    User().Player().Load();
    EXPECT_EQ(User().Player().Data()->ReputationPoint(), 42);
    EXPECT_EQ(m_backend->CommitCount(), 0);
}

TEST_F(UserDataTest, ResetRenewsOnlyTheRunSlots) {
    User().Initialize();
    auto player = User().Player().Data();
    auto map = User().Map().Data();
    auto deck = User().Deck().Data();
    auto battle = User().Battle().Data();
    map->SetMoney(500);
    User().Map().Save();

    User().Reset();
    EXPECT_EQ(User().Player().Data(), player);
    EXPECT_NE(User().Map().Data(), map);
    EXPECT_NE(User().Deck().Data(), deck);
    EXPECT_NE(User().Battle().Data(), battle);
    EXPECT_EQ(User().Map().Data()->Money(), 0);
}

// A slot made from defaults is taken as its text would read back, without decoding it: the two must
// agree for every slot, on the first start and for the run slots that a new run renews.
TEST_F(UserDataTest, AFreshSlotEqualsItsStoredTextReadBack) {
    const auto expectReadBackEqual = [this](auto& slot, const std::string& key) {
        const std::string fresh = Engine::Json::ToJson(*slot.Data());
        EXPECT_EQ(Store().GetString(key), fresh) << key;
        slot.Load();
        EXPECT_EQ(Engine::Json::ToJson(*slot.Data()), fresh) << key;
    };
    const auto expectRunSlots = [&] {
        expectReadBackEqual(User().Map(), "MapParameter");
        expectReadBackEqual(User().Deck(), "DeckParameter");
        expectReadBackEqual(User().Battle(), "BattleParameter");
    };
    User().Initialize();
    expectReadBackEqual(User().Player(), "PlayerParameter");
    expectReadBackEqual(User().Sound(), "SoundParameter");
    expectReadBackEqual(User().Setting(), "SettingParameter");
    expectReadBackEqual(User().Story(), "StoryParameter");
    expectReadBackEqual(User().Lock(), "LockParameter");
    expectReadBackEqual(User().PlayRecord(), "PlayRecordParameter");
    expectReadBackEqual(User().Commission(), "CommissionParameter");
    expectReadBackEqual(User().FirstSeen(), "FirstSeenParameter");
    expectReadBackEqual(User().Tutorial(), "TutorialParameter");
    expectRunSlots();

    // A run's slots renewed after they held a run.
    User().Map().Data()->SetMoney(500);
    User().Map().Save();
    User().Reset();
    expectRunSlots();
    // The renewed deck is live: cards added to it are in its next text.
    auto deck = User().Deck().Data();
    deck->CardDataList().Add(std::make_shared<Parameter::CardData>("card_a"));
    User().Deck().Save();
    User().Deck().Load();
    EXPECT_EQ(User().Deck().Data()->CardDataList().Count(), 1);
}

TEST_F(UserDataTest, DungeonSaveDataLoadDropsUnsavedRunChanges) {
    User().Initialize();
    User().Map().Data()->SetMoney(30);
    User().Map().Save();
    User().Map().Data()->SetMoney(999);
    User().Battle().Data()->SetEnergy(5);

    User().DungeonSaveDataLoad();
    EXPECT_EQ(User().Map().Data()->Money(), 30);
    EXPECT_EQ(User().Battle().Data()->Energy(), 0);
}

TEST_F(UserDataTest, SaveOfAllSlotsPutsPlayRecordBeforeLock) {
    User().Initialize();
    m_app.Log().Clear();
    User().Save();
    std::vector<std::string> expected;
    for (const char* key : {"PlayerParameter", "SoundParameter", "SettingParameter", "StoryParameter",
                            "PlayRecordParameter", "LockParameter", "MapParameter", "DeckParameter",
                            "BattleParameter", "CommissionParameter", "FirstSeenParameter", "TutorialParameter"})
        expected.push_back(std::string("Save Reserve: ") + key);
    EXPECT_EQ(InfoLinesStartingWith("Save Reserve: "), expected);
}

TEST_F(UserDataTest, SlotBeforeInitializeWritesUnderLocalInfoAndFlushesAtOnce) {
    User().Sound().Save();
    EXPECT_EQ(User().Sound().SaveKey(), "LocalInfo");
    EXPECT_EQ(m_backend->Values().count("LocalInfo"), 1u);
    EXPECT_FALSE(User().IsSavingRp().Value());
}

TEST_F(UserDataTest, UnreadableEntryIsKeptAsideAndTheSlotStartsFromDefaults) {
    struct Case {
        const char* text;
    };
    for (Case c : {Case{"{not json"}, Case{""}, Case{"[1,2]"}, Case{"\"text\""}}) {
        SCOPED_TRACE(c.text);
        UserData::ResetInstance();
        Store().Clear();
        Store().SetString("StoryParameter", c.text);
        m_app.Log().Clear();

        User().Initialize();
        EXPECT_TRUE(User().Story().Data()->FinishedStoryIDList().empty());
        EXPECT_EQ(Store().GetString("StoryParameter.corrupt"), c.text);
        EXPECT_EQ(Store().GetString("StoryParameter"), "{\"m_finishedStoryIDList\":[]}");
        auto errors = m_app.Log().Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("UserData: the entry StoryParameter could not be read (", 0), 0u) << errors[0];
    }
}

// A slot holding a number or a float is kept with its value; a second damage never replaces the first copy.
TEST_F(UserDataTest, EveryUnreadableValueIsKeptUnchangedUnderAFreshName) {
    Store().SetInt("StoryParameter", 42);
    User().Initialize();
    auto first = Store().GetValue("StoryParameter.corrupt");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(std::get<int>(*first), 42);

    Store().SetFloat("StoryParameter", 2.5f);
    UserData::ResetInstance();
    User().Initialize();
    EXPECT_EQ(std::get<int>(*Store().GetValue("StoryParameter.corrupt")), 42);
    auto second = Store().GetValue("StoryParameter.corrupt-2");
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(std::get<float>(*second), 2.5f);

    Store().SetString("StoryParameter", "{broken");
    UserData::ResetInstance();
    m_app.Log().Clear();
    User().Initialize();
    EXPECT_EQ(Store().GetString("StoryParameter.corrupt-3"), "{broken");
    EXPECT_EQ(Store().GetString("StoryParameter"), "{\"m_finishedStoryIDList\":[]}");
    auto errors = m_app.Log().Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("kept as StoryParameter.corrupt-3 and"), std::string::npos) << errors[0];
}

TEST_F(UserDataTest, UnreadableRunSlotResetsTheWholeRun) {
    Store().SetString("MapParameter", "{\"m_hp\":40,\"m_currentMissionID\":\"m1\"}");
    Store().SetString("DeckParameter", "{\"m_cardDataList\":");
    User().Initialize();

    EXPECT_EQ(User().Map().Data()->HP(), 100);
    EXPECT_TRUE(User().Map().Data()->CurrentMissionID().empty());
    EXPECT_EQ(Store().GetString("DeckParameter.corrupt"), "{\"m_cardDataList\":");
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Error).back(),
              "UserData: the saved run could not be read completely; the run slots start from defaults.");
    EXPECT_TRUE(User().TakeRunDiscardedNotice());
}

// The storage sets an unreadable row aside when it opens, so the slot reads as never stored. Whichever
// run slot that is, the run cannot go on from the other two (an old map with an empty deck would end
// as a failure): the run starts afresh, and the player is told once.
TEST_F(UserDataTest, ARunSlotSetAsideByTheStorageEndsTheWholeRun) {
    for (const char* lost : {"MapParameter", "DeckParameter", "BattleParameter"}) {
        SCOPED_TRACE(lost);
        UserData::ResetInstance();
        Store().Clear();
        m_app.Log().Clear();
        const std::map<std::string, std::string> run = {
            {"MapParameter", R"({"m_hp":40,"m_currentMissionID":"m1"})"},
            {"DeckParameter", R"({"m_cardDataList":[{"m_guid":"g","m_cardID":"A"}]})"},
            {"BattleParameter", R"({"m_energy":3})"}};
        for (const auto& [key, text] : run)
            if (key != lost) Store().SetString(key, text);
        m_backend->SetSetAsideKeys({lost});
        User().Initialize();

        EXPECT_EQ(User().Map().Data()->HP(), 100);
        EXPECT_TRUE(User().Map().Data()->CurrentMissionID().empty());
        EXPECT_EQ(User().Deck().Data()->CardDataList().Count(), 0);
        EXPECT_EQ(User().Battle().Data()->Energy(), 0);
        EXPECT_EQ(m_app.Log().Lines(LogLevel::Error),
                  std::vector<std::string>{
                      "UserData: the saved run could not be read completely; the run slots start from defaults."});
        EXPECT_TRUE(User().TakeRunDiscardedNotice());
        EXPECT_FALSE(User().TakeRunDiscardedNotice());
    }
}

TEST_F(UserDataTest, ASetAsideSlotOutsideTheRunKeepsTheRun) {
    Store().SetString("MapParameter", R"({"m_hp":40,"m_currentMissionID":"m1"})");
    m_backend->SetSetAsideKeys({"SoundParameter"});
    User().Initialize();
    EXPECT_EQ(User().Map().Data()->CurrentMissionID(), "m1");
    EXPECT_FALSE(User().TakeRunDiscardedNotice());
}

TEST_F(UserDataTest, MemberOfTheWrongTypeKeepsItsDefaultAndTheRestIsRead) {
    Store().SetString("SoundParameter", "{\"m_bgmVolume\":\"loud\",\"m_seVolume\":0.25,\"m_unknown\":1}");
    User().Initialize();
    EXPECT_EQ(User().Sound().Data()->BgmVolume(), 0.5f);
    EXPECT_EQ(User().Sound().Data()->SEVolume(), 0.25f);
    EXPECT_TRUE(m_app.Log().Lines(LogLevel::Error).empty());
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Warning).size(), 1u);
}

TEST_F(UserDataTest, EmptyHandlerNeverRaisesTheFlagAndGivesDefaults) {
    Store().SetString("BattleParameter", "{\"m_energy\":3}");
    User().SetHandlerFactory([] { return std::make_shared<Handler::EmptySaveHandler>(); });
    User().Initialize();
    EXPECT_FALSE(User().IsSavingRp().Value());
    EXPECT_EQ(User().Battle().Data()->Energy(), 0);
    User().Save();
    EXPECT_FALSE(User().IsSavingRp().Value());
}

TEST_F(UserDataTest, SwitchHandlerKeepsTextsInMemoryWithoutFlushing) {
    User().SetHandlerFactory([] { return std::make_shared<Handler::SwitchSaveHandler>(); });
    User().Initialize();
    m_app.StepFrames(61);
    EXPECT_FALSE(User().IsSavingRp().Value());
    EXPECT_EQ(m_backend->CommitCount(), 0);
    EXPECT_TRUE(Store().Has("PlayerParameter"));
}

}  // namespace
}  // namespace Zelt::App::Save::Test
