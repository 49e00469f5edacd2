/*
 * Checks the small saved records one at a time: each is built directly or from literal JSON,
 * changed through its setters, and compared by getters, log lines or the exact JSON it writes.
 * Some records read the Master() tables or the SettingEnvironment while they are constructed, so
 * those tests fill the tables or install the callbacks first. Tests whose records reach into the
 * player's or map's slot call User().Initialize() before using them. SettingEnvironment::Current()
 * is shared state, which the settings tests put back to a default one at their end.
 */
#include <gtest/gtest.h>

#include "engine/data/Json.h"
#include "engine/task/Task.h"
#include "save/SaveTestSupport.h"

namespace Zelt::App::Save::Test {
namespace {

using Engine::Json::FromJson;
using Engine::Json::ToJson;
using Engine::LogLevel;

using SmallRecordsTest = SaveTest;

// Covers both forms of SplitIDs, the one returning a list and the one filling a list passed in.
// Empty pieces are dropped wherever they stand, so ",a,,b," gives a and b, and ",," gives nothing.
TEST(SplitIDsTest, IntoAListGivesWhatANewListWouldWhateverItHeldBefore) {
    using Strings = std::vector<std::string>;
    struct Case {
        const char* list;
        Strings expected;
    };
    const Case cases[] = {{"", {}}, {",,", {}}, {"a", {"a"}}, {"ability_long_name_01,b", {"ability_long_name_01", "b"}},
                          {",a,,b,", {"a", "b"}}, {"a,b,c,d,e", {"a", "b", "c", "d", "e"}}};
    for (const auto& c : cases) {
        EXPECT_EQ(Parameter::SplitIDs(c.list), c.expected) << c.list;
        // The reused list starts empty, with one entry, or with seven. Seven is more than the
        // longest expected result of five, so entries left over from before would show up in the
        // comparison.
        for (Strings before : {Strings{}, Strings{"x"}, Strings{"old_and_longer_than_a_short_string", "y", "z", "w",
                                                                 "v", "u", "t"}}) {
            Parameter::SplitIDs(c.list, before);
            EXPECT_EQ(before, c.expected) << c.list;
        }
    }
}

TEST_F(SmallRecordsTest, LockFillsFromTheMasterAndUnlocksOnce) {
    // The fourth value decides the starting state: the rows with 1 and 2 begin locked, the row
    // with -1 does not. The rows must be in place before LockParameter is constructed, since the
    // constructor builds its entries from them.
    Master().cards = {{"card_free", 0, 0, -1, ""}, {"card_style", 0, 0, 1, ""}, {"card_comm", 0, 0, 2, ""}};
    Master().charms = {{"charm_l", "", "", 0}};
    LockParameter lock;
    EXPECT_TRUE(lock.IsCardLockStatus("card_style"));
    EXPECT_TRUE(lock.IsCardLockStatus("card_comm"));
    EXPECT_FALSE(lock.IsCardLockStatus("card_free"));
    // An ID with no entry reads as unlocked instead of failing.
    EXPECT_FALSE(lock.IsCardLockStatus("not_in_master"));
    EXPECT_TRUE(lock.IsCharmLockStatus("charm_l"));
    EXPECT_TRUE(lock.IsHomeButtonLockStatus());
    EXPECT_TRUE(lock.IsMagicianStyleLockStatus());

    lock.UnlockCard("card_style");
    // The repeated call must be silent: the log below is compared as a whole and holds a single
    // line for the card.
    lock.UnlockCard("card_style");
    EXPECT_FALSE(lock.IsCardLockStatus("card_style"));
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Info), std::vector<std::string>{"アンロック：card_style"});
}

TEST_F(SmallRecordsTest, StoredLockEntriesAreRefilledWhereEmpty) {
    Master().cards = {{"card_style", 0, 0, 1, ""}};
    // Three kinds of stored entry meet here. The empty card list is filled from the master, and
    // the home button with an empty ID is replaced by its locked default. The magician style entry
    // has an ID, so its stored status 0 stands and it stays unlocked.
    auto lock = FromJson<LockParameter>(
        "{\"m_cardLockDataList\":[],\"m_homeButtonLockData\":{\"m_currentStatus\":0,\"m_id\":\"\"},"
        "\"m_magicianStyleLockData\":{\"m_currentStatus\":0,\"m_id\":\"MagicianStyle\"}}");
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->IsCardLockStatus("card_style"));
    EXPECT_TRUE(lock->IsHomeButtonLockStatus());
    EXPECT_FALSE(lock->IsMagicianStyleLockStatus());
    EXPECT_NE(ToJson(*lock).find("{\"m_currentStatus\":1,\"m_id\":\"HomeButton\"}"), std::string::npos);
}

// Adding an ID twice keeps two entries, and lookups answer from the first. After add, seen, add,
// the list holds c1 false and then c1 true, so the later add does not make the ID count as unseen
// again.
TEST_F(SmallRecordsTest, FirstSeenMarksReadAndClearTheFirstEntry) {
    FirstSeenParameter seen;
    // An ID that was never added is not "first seen"; the mark exists only after
    // AddCommissionData.
    EXPECT_FALSE(seen.IsCommissionDataFirstSeen("c1"));
    seen.AddCommissionData("c1");
    EXPECT_TRUE(seen.HasCommissionData("c1"));
    EXPECT_TRUE(seen.IsCommissionDataFirstSeen("c1"));
    seen.SeenCommissionData("c1");
    EXPECT_FALSE(seen.IsCommissionDataFirstSeen("c1"));
    seen.AddCommissionData("c1");
    EXPECT_FALSE(seen.IsCommissionDataFirstSeen("c1"));
    EXPECT_EQ(ToJson(seen),
              "{\"m_commissionFirstSeenList\":[{\"m_id\":\"c1\",\"m_isFirstSeen\":false},"
              "{\"m_id\":\"c1\",\"m_isFirstSeen\":true}]}");
}

TEST_F(SmallRecordsTest, SettingsTakeTheCurrentLanguageAndStoreEnumsAsIntegers) {
    auto& environment = SettingEnvironment::Current();
    // Must be set before the record is constructed, because the constructor asks it for the
    // starting language; zh_TW is then written as 2.
    environment.currentLanguage = [] { return LanguageType::zh_TW; };
    SettingParameter setting;
    EXPECT_EQ(ToJson(setting),
              "{\"m_languageType\":2,\"m_autoTurnEndRP\":{\"value\":0},\"m_vibration\":0,\"m_cardSkip\":0,"
              "\"m_windowResolution\":0,\"m_windowSize\":1,\"m_bgmSettingType\":-1,\"m_fpsType\":0}");
    // Only two members are given. The others keep their defaults, which is why the BGM setting
    // below is still Invalid, written as -1 above.
    auto read = FromJson<SettingParameter>("{\"m_languageType\":1,\"m_autoTurnEndRP\":{\"value\":1}}");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetLanguageType(), LanguageType::en_US);
    EXPECT_EQ(read->ReadOnlyAutoTurnEnd().Value(), SettingParameter::AutoTurnEndType::Off);
    EXPECT_EQ(read->BGMSetting(), SettingParameter::BGMSettingType::Invalid);
    environment.currentLanguage = [] { return LanguageType::zh_CN; };
    // ResetData asks the environment again instead of returning to the language found at
    // construction: the record goes from the stored en_US to zh_CN, not to zh_TW.
    read->ResetData();
    EXPECT_EQ(read->GetLanguageType(), LanguageType::zh_CN);
    environment = SettingEnvironment{};
}

// The three callbacks append to one list, so the final comparison checks their order as well as
// their arguments.
TEST_F(SmallRecordsTest, ReflectTaskAppliesLanguageScreenAndFrameRateInOrder) {
    std::vector<std::string> calls;
    auto& environment = SettingEnvironment::Current();
    environment.changeLanguage = [&](const std::string& name) -> Engine::Task<> {
        calls.push_back("language " + name);
        co_return;
    };
    environment.changeScreen = [&](ScreenSize size, bool full) {
        calls.push_back("screen " + std::to_string(static_cast<int>(size)) + (full ? " full" : " window"));
    };
    environment.setTargetFrameRate = [&](int fps) { calls.push_back("fps " + std::to_string(fps)); };
    SettingParameter setting;
    setting.SetLanguageType(LanguageType::zh_CN);
    setting.SetWindowResolution(ScreenSize::WQHD);
    setting.SetWindowSize(SettingParameter::WindowSizeType::Window);
    setting.SetFps(SettingParameter::FpsType::Off);
    auto task = setting.ReflectTask();
    EXPECT_TRUE(task.IsDone());
    // The settings arrive converted: WQHD is 2 as an integer, Window gives false for full screen,
    // and FpsType::Off asks for 30 frames per second.
    EXPECT_EQ(calls, (std::vector<std::string>{"language zh_CN", "screen 2 window", "fps 30"}));
    // The callbacks hold references to the local list, so they must not stay in the shared
    // environment after this test returns.
    environment = SettingEnvironment{};
}

TEST_F(SmallRecordsTest, VolumesClampAndOverridesGiveTheDefaultClip) {
    SoundParameter sound;
    struct Case { float in; float out; };
    // Volumes are held to 0 through 1: 1.7 becomes 1, -0.2 becomes 0, and 0.3 passes through
    // unchanged, so comparing floats exactly is fine.
    for (Case c : {Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.3f, 0.3f}}) {
        sound.SetBgmVolume(c.in);
        EXPECT_EQ(sound.BgmVolume(), c.out);
    }
    sound.OverrideBattleBgmList() = {"bgm_x"};
    // The default clip comes back even though the battle list holds an entry.
    EXPECT_EQ(sound.GetRandomOverrideBattleBgmID("default_clip"), "default_clip");
    EXPECT_FALSE(sound.ContainsOverrideTitleBgmID("bgm_x"));
    sound.ResetVolume();
    EXPECT_EQ(sound.BgmVolume(), 0.5f);
}

TEST_F(SmallRecordsTest, FinishingAStoryOffersItsStyleLevelsOnce) {
    // The last value of each row names the story it belongs to. Finishing story1 therefore offers
    // lv1 and lv3 in table order and passes over lv2.
    Master().styleLevels = {{"lv1", "s1", "a", "story1"}, {"lv2", "s1", "a", "other"}, {"lv3", "s1", "a", "story1"}};
    User().Initialize();
    StoryParameter story;
    EXPECT_TRUE(story.TryAddFinishedStoryID("story1"));
    // The second finish is refused and must not offer the levels again; the list below would
    // otherwise hold them twice.
    EXPECT_FALSE(story.TryAddFinishedStoryID("story1"));
    EXPECT_EQ(User().Player().Data()->UnconfirmedPointExchangeList(), (std::vector<std::string>{"lv1", "lv3"}));
    EXPECT_TRUE(story.IsFinishedStory("story1"));
}

TEST_F(SmallRecordsTest, UnreadStoryLookupFollowsTimingAndAddress) {
    // The keys join character, timing and address with bars, as in "c|2|lvA". The opening story's
    // key has neither character nor address, so it is found even though the map's character is set
    // to c.
    Master().stories = {{"|0|", {"op", "Story/op", 0}},
                        {"c|2|lvA", {"before", "", 2}},
                        {"c|4|end", {"after", "", 4}}};
    User().Initialize();
    User().Map().Data()->SetPlayableCharacterID("c");
    StoryParameter story;
    MstStoryRow found;
    EXPECT_TRUE(story.TryUnreadOpeningStory(found));
    EXPECT_EQ(found.id, "op");
    // This row has no asset path either, yet it is returned; the refusal for a missing path below
    // concerns the story before a mission.
    EXPECT_TRUE(story.TryUnreadStoryAfterEnding("end", found));
    EXPECT_EQ(found.id, "after");
    EXPECT_FALSE(story.TryUnreadMissionBeforeStory("lvA", found));
    EXPECT_TRUE(m_app.Log().Contains("アセットの指定がありません before"));
    // No row has this key, which gives a warning. It is the only warning expected, so the missing
    // asset above must be logged at another level.
    EXPECT_FALSE(story.TryUnreadMissionBeforeStory("lvZ", found));
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Warning),
              std::vector<std::string>{"関連するストーリーが無い MissionLevelBefore lvZ"});
    // Finishing is what makes a story read: the same opening lookup now fails and logs the ID.
    story.TryAddFinishedStoryID("op");
    EXPECT_FALSE(story.TryUnreadOpeningStory(found));
    EXPECT_TRUE(m_app.Log().Contains("既に確認済み op"));
}

TEST_F(SmallRecordsTest, TutorialDuplicatesCollapse) {
    auto tutorial = FromJson<TutorialParameter>("{\"m_completedTutorialIdList\":[\"t1\",\"t1\",\"t2\"]}");
    ASSERT_TRUE(tutorial);
    EXPECT_TRUE(tutorial->CheckCompleted("t1"));
    EXPECT_FALSE(tutorial->CheckCompleted("t3"));
    tutorial->AddCompleted("t3");
    // The repeated t1 is written once, the first-seen order is kept, and the new ID goes to the
    // end.
    EXPECT_EQ(ToJson(*tutorial), "{\"m_completedTutorialIdList\":[\"t1\",\"t2\",\"t3\"]}");
}

// Setting data whose ID is already present copies the values into the existing object. Its address
// stays the same, so pointers and subscriptions taken earlier keep working.
TEST_F(SmallRecordsTest, CommissionDataIsCopiedIntoTheExistingEntry) {
    CommissionParameter commissions;
    auto first = std::make_shared<CommissionData>("c1");
    commissions.SetCommissionData(first);
    int seen = -1;
    auto sub = first->ProgressingValue().Subscribe([&](int v) { seen = v; });
    auto update = std::make_shared<CommissionData>("c1");
    update->SetState(CommissionState::Clear);
    update->ProgressingValue().SetValue(4);
    commissions.SetCommissionData(update);
    EXPECT_EQ(commissions.CommissionDataList().size(), 1u);
    EXPECT_EQ(commissions.GetCommissionData("c1"), first.get());
    EXPECT_TRUE(first->IsClear());
    // The subscriber was attached to the first object, so the 4 set on the update can only reach
    // it through the copy.
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(commissions.GetCommissionData("nope"), nullptr);
    EXPECT_EQ(ToJson(commissions),
              "{\"m_commissionDataList\":[{\"m_id\":\"c1\",\"m_state\":3,\"m_progressingValue\":{\"value\":4},"
              "\"m_isRevived\":false,\"m_spareValue\":0,\"m_isSpareFlag\":false}],"
              "\"m_achievementParameter\":{\"m_achievementDataList\":[]}}");
    // A file written before the achievements rode in this slot reads as no achievement progress.
    auto older = Engine::Json::FromJson<Save::Parameter::CommissionParameter>(
        R"({"m_commissionDataList":[{"m_id":"c2","m_state":2}]})");
    ASSERT_TRUE(older.has_value());
    EXPECT_NE(older->GetCommissionData("c2"), nullptr);
    EXPECT_TRUE(older->Achievements().GetAchievementDatas().empty());
}

// Completion is worked out from the current progress and not remembered. With a request of 5, a
// value of 7 reads as 5 and is complete; lowering it to 4 makes it incomplete again.
TEST_F(SmallRecordsTest, AchievementProgressIsCappedAtTheRequest) {
    AchievementData data("a1", 5, true);
    data.ProgressingValue().SetValue(7);
    EXPECT_EQ(data.CurrentProgressingValue(), 5);
    EXPECT_TRUE(data.IsCompleted());
    data.ProgressingValue().SetValue(4);
    EXPECT_FALSE(data.IsCompleted());
}

TEST_F(SmallRecordsTest, TheReportSenderSettingsRoundTripCopyWholeAndAreNeverStored) {
    SlackMessengerParameter fresh;
    const std::string defaults =
        "{\"m_channelName\":\"#general\",\"m_isSendScreenshot\":false,\"m_isSendErrorLog\":false,"
        "\"m_isUsePreTimeStamp\":true,\"m_keepCurrentSettings\":false,\"m_userName\":\"\",\"m_sendFixedPhrase\":\"\","
        "\"m_sendCustomMessage\":\"\",\"m_timeStamp\":\"\"}";
    EXPECT_EQ(ToJson(fresh), defaults);
    // Members a file leaves out keep their defaults.
    auto partial = FromJson<SlackMessengerParameter>("{\"m_userName\":\"qa\"}");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->ChannelName(), "#general");
    EXPECT_TRUE(partial->IsUsePreTimeStamp());
    EXPECT_EQ(partial->UserName(), "qa");

    SlackMessengerParameter set;
    // Each field gets a value other than its default, so one that reading skips would fall back to
    // the default and spoil the round trip.
    set.SetChannelName("#bugs");
    set.SetIsSendScreenshot(true);
    set.SetIsSendErrorLog(true);
    set.SetIsUsePreTimeStamp(false);
    set.SetKeepCurrentSettings(true);
    set.SetUserName("tester");
    set.SetSendFixedPhrase("crash");
    set.SetSendCustomMessage("after the boss");
    set.SetTimeStamp("12:00");
    auto read = FromJson<SlackMessengerParameter>(ToJson(set));
    ASSERT_TRUE(read);
    EXPECT_EQ(ToJson(*read), ToJson(set));
    // Set takes every field, defaults included, over whatever the target held.
    SlackMessengerParameter copy;
    copy.Set(set);
    EXPECT_EQ(ToJson(copy), ToJson(set));
    // Copying the defaults over a filled record shows that empty strings and false are copied too,
    // not treated as "nothing to set".
    copy.Set(fresh);
    EXPECT_EQ(ToJson(copy), defaults);

    User().Initialize();
    User().Save();
    User().FlushNow();
    // Shows that the save did reach the store; without it, the missing key below would prove
    // nothing.
    ASSERT_TRUE(Store().Has(StoryParameter::k_saveKey));
    EXPECT_FALSE(Store().Has(SlackMessengerParameter::k_saveKey)) << "not a slot of the store";
}

TEST_F(SmallRecordsTest, BattleAndShopRecordsKeepTheirFloorsAndDefaults) {
    BattleParameter battle;
    // Negative input is raised to zero by each of these setters.
    battle.SetEnemyHp1Count(-1);
    battle.SetRevivalHpRate(-0.5f);
    battle.SetEnergy(-3);
    EXPECT_EQ(battle.EnemyHp1Count(), 0);
    EXPECT_EQ(battle.RevivalHpRate(), 0.0f);
    EXPECT_EQ(battle.Energy(), 0);
    auto read = FromJson<BattleParameter>(ToJson(BattleParameter{}));
    ASSERT_TRUE(read);
    EXPECT_EQ(ToJson(*read),
              "{\"m_energy\":0,\"m_nextBattleStartAffectBuffIDList\":[],\"m_bonusAffectBuffIDList\":[],"
              "\"m_enemyHp1Count\":0,\"m_revivalHpRate\":0,\"m_bonusEnergy\":0}");

    DrawnRewardPackData::DrawnReward reward;
    EXPECT_FALSE(reward.IsValid());
    reward.SetDrawRewardPrimaryID("r1");
    // Having a primary ID is enough to make a drawn reward valid.
    EXPECT_TRUE(reward.IsValid());
    DrawnShopData::DrawnProductData product;
    EXPECT_FALSE(product.IsDiscount());
    EXPECT_EQ(product.DiscountRate(), 1.0f);
}

}  // namespace
}  // namespace Zelt::App::Save::Test
