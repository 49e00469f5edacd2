// The debug console's rules without a screen: the widgets' values, the captured log, the build data,
// the overlay's colour and timing rules.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "debug/console/BuildInfo.h"
#include "debug/console/DebugLogProvider.h"
#include "debug/console/DebugStatus.h"
#include "debug/console/DebugWidgets.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Text.h"

namespace Zelt::App::DebugTools {
namespace {

// ---- widgets ----

TEST(ToggleSwitchTest, EverySetNotifiesAndTheStreamStartsWithTheState) {
    // The widgets are scene nodes, so an app has to exist before the root is created.
    Engine::Test::TestApp app;
    auto& node = Engine::SceneNode::CreateUi("Root");
    auto& toggle = ToggleSwitch::Build(node, "Off side", "On side");
    std::vector<bool> seen;
    auto sub = toggle.OnValueChangedAsObservable().Subscribe([&](const bool& v) { seen.push_back(v); });
    toggle.SetValue(true);
    toggle.SetValue(true);
    toggle.SetValue(false);
    // The first false is the current state, delivered on subscribing. The three calls then give
    // true, true and false: the repeated true is passed on and not filtered out.
    EXPECT_THAT(seen, ::testing::ElementsAre(false, true, true, false));
    toggle.SetValue(true);
    EXPECT_EQ(toggle.m_text->GetText(), "On side");
    // On puts the slide item's anchor and pivot at 1, the right edge. Off brings the anchor back
    // to 0.
    EXPECT_EQ(toggle.m_slideItem->GetRectTransform()->AnchorMin().x, 1.0f);
    EXPECT_EQ(toggle.m_slideItem->GetRectTransform()->Pivot().x, 1.0f);
    toggle.SetValue(false);
    EXPECT_EQ(toggle.m_text->GetText(), "Off side");
    EXPECT_EQ(toggle.m_slideItem->GetRectTransform()->AnchorMax().x, 0.0f);
}

// A clock that stands still at 23:30 UTC on a leap day, nine hours behind local time. Local time
// is therefore 08:30 on 1 March, so a mix-up of UTC and local fields changes the month, the day
// and the hour at once.
class FixedClock : public Engine::IWallClock {
public:
    std::int64_t utc = Engine::DateTime::FromParts(2024, 2, 29, 23, 30, 0).ticks;
    // Both values are in ticks: nine hours are 9 * 3600 = 32400 seconds, times the ticks in a
    // second.
    std::int64_t offset = 9 * 3600 * Engine::DateTime::kTicksPerSecond;
    std::int64_t UtcNowTicks() override { return utc; }
    std::int64_t LocalOffsetTicks() override { return offset; }
};

// The clock is installed by address for the whole process. The constructor body runs once the
// member exists, and the destructor body runs before the member is destroyed, so the installed
// pointer never outlives the clock.
class DateTimePickerTest : public ::testing::Test {
protected:
    DateTimePickerTest() { Engine::DateTime::SetClock(&clock); }
    ~DateTimePickerTest() override { Engine::DateTime::SetClock(nullptr); }
    FixedClock clock;
};

TEST_F(DateTimePickerTest, TheDayFollowsMonthAndYear) {
    struct Case {
        int year, month, day;  // set in this order
        int changeYear, changeMonth;
        int wantMax, wantDay;
    };
    // In each row the first three numbers are the starting date, the next two the change, and the
    // last two the day's expected maximum and value. The 31st of January moved to April 2024, for
    // instance, gives a maximum of 30 and pulls the day from 31 to 30.
    const Case cases[] = {
        {2024, 1, 31, 2024, 2, 29, 29},  // leap February
        {2023, 1, 31, 2023, 2, 28, 28},
        {2024, 1, 31, 2024, 4, 30, 30},
        {2024, 1, 31, 2024, 12, 31, 31},
        // 29 February, then a year that is not a leap year: the day comes down to 28.
        {2024, 2, 29, 2025, 2, 28, 28},
        {2000, 2, 29, 1900, 2, 28, 28},
    };
    for (const auto& c : cases) {
        DateTimePicker picker;
        // Year and month go in before the day, because they decide the day's maximum and a day
        // above it would be pulled down on entry.
        picker.Entry(ItemKind::Year).SetValue(c.year);
        picker.Entry(ItemKind::Month).SetValue(c.month);
        picker.Entry(ItemKind::Day).SetValue(c.day);
        // The month changes before the year. In the row from 29 February 2024 to 2025 the month
        // stays 2, so it is the year alone that lowers the maximum from 29 to 28.
        picker.Entry(ItemKind::Month).SetValue(c.changeMonth);
        picker.Entry(ItemKind::Year).SetValue(c.changeYear);
        EXPECT_EQ(picker.Entry(ItemKind::Day).ValueMax(), c.wantMax) << c.changeYear << "-" << c.changeMonth;
        EXPECT_EQ(picker.Entry(ItemKind::Day).Value(), c.wantDay) << c.changeYear << "-" << c.changeMonth;
    }
}

TEST_F(DateTimePickerTest, TwentyNinthOfFebruaryNeverBuildsADateOfMarch) {
    DateTimePicker picker;
    picker.SetValue(Engine::DateTime::FromParts(2024, 2, 29, 12, 0, 0));
    // Stepping the year with its up button to a year that is not leap.
    picker.Entry(ItemKind::Year).HoldFrame(1, 10);
    // UpdateValue builds the date from the fields. The day field has to be down to 28 by then,
    // since 29 February 2025 does not exist.
    picker.UpdateValue();
    ASSERT_TRUE(picker.Value());
    EXPECT_EQ(picker.Value()->Year(), 2025);
    EXPECT_EQ(picker.Value()->Month(), 2);
    EXPECT_EQ(picker.Value()->Day(), 28);
}

TEST_F(DateTimePickerTest, TheSwitchChoosesUtcOrLocalFields) {
    DateTimePicker picker;
    const auto instant = Engine::DateTime::FromParts(2024, 2, 29, 23, 30, 0);
    picker.SetValue(instant);
    // The picker starts out in UTC: the 29th is shown without any call to SetIsUTC.
    EXPECT_EQ(picker.Entry(ItemKind::Day).Value(), 29);
    EXPECT_EQ(picker.ValueText(), "DateTime 2024/02/29 23:30:00");
    picker.SetIsUTC(false);
    // Nine hours ahead: the 1st of March, 08:30 local.
    EXPECT_EQ(picker.Entry(ItemKind::Month).Value(), 3);
    EXPECT_EQ(picker.Entry(ItemKind::Day).Value(), 1);
    EXPECT_EQ(picker.Entry(ItemKind::Hour).Value(), 8);
    EXPECT_EQ(picker.ValueText(), "DateTime 2024/03/01 08:30:00");
    // Local fields edit the same instant.
    picker.UpdateValue();
    // The fields now read 08:30 on 1 March. Taking off the nine hours of offset has to give
    // exactly the ticks that were put in.
    EXPECT_EQ(picker.Value()->ticks, instant.ticks);
    // With no value the fields show now.
    DateTimePicker empty;
    EXPECT_FALSE(empty.Value());
    // The text comes from the fixed clock, in UTC by default, although the picker itself still
    // holds no value.
    EXPECT_EQ(empty.ValueText(), "DateTime 2024/02/29 23:30:00");
}

TEST(DateTimePickerEntryTest, AHoldStepsAtOnceThenEverySecondFrameAfterFifteen) {
    DateTimePickerEntry minute;
    minute.SetValueMin(0);
    minute.SetValueMax(59);
    minute.SetValue(58);
    std::vector<int> values;
    // Calls HoldFrame once for each of the frames 100 to 120, which makes 21 recorded values.
    for (int frame = 100; frame <= 120; ++frame) {
        minute.HoldFrame(1, frame);
        values.push_back(minute.Value());
    }
    // 59 at once; frames 101-114 nothing; 115 wraps to 0; then every second frame.
    std::vector<int> want(15, 59);
    // Fifteen times 59 covers frames 100 to 114. The six values added here are frames 115 to 120:
    // steps at 115, 117 and 119, with the value repeated on the frame after each.
    for (int v : {0, 0, 1, 1, 2, 2}) want.push_back(v);
    EXPECT_EQ(values, want);
    // A new hold steps at once again, downwards wrapping to the maximum.
    minute.EndHold();
    minute.SetValue(0);
    minute.HoldFrame(-1, 500);
    EXPECT_EQ(minute.Value(), 59);
}

TEST(DateTimePickerEntryTest, DigitsFollowTheMaximumAndBoundsPullTheValue) {
    DateTimePickerEntry year;
    // The text is padded with zeros to the number of digits in the maximum: 9999 gives four
    // places, 59 gives two.
    year.SetValueMax(9999);
    year.SetValue(7);
    EXPECT_EQ(year.Text(), "0007");
    DateTimePickerEntry second;
    second.SetValueMax(59);
    second.SetValue(7);
    EXPECT_EQ(second.Text(), "07");
    // A changed bound acts on the value already held: the maximum of 5 brings 7 down to 5, and the
    // minimum of 6 then lifts it to 6. The bound set last decides, even though it lies above the
    // maximum.
    second.SetValueMax(5);
    EXPECT_EQ(second.Value(), 5);
    second.SetValueMin(6);
    EXPECT_EQ(second.Value(), 6);
}

// ---- the captured log ----

TEST(DebugLogProviderTest, TheCaptureKeepsTheNewestUpToItsCap) {
    // With room for three, the messages m0 to m4 push out the two oldest. These are counted in
    // Dropped, and m2 to m4 remain, oldest first.
    DebugLogProvider provider(3);
    for (int i = 0; i < 5; ++i) provider.Capture("m" + std::to_string(i), "", LogType::Log);
    const auto entries = provider.GetLogEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].m_log, "m2");
    EXPECT_EQ(entries[2].m_log, "m4");
    EXPECT_EQ(provider.Dropped(), 2u);
    provider.Clear();
    EXPECT_TRUE(provider.GetLogEntries().empty());
    provider.Capture("after", "", LogType::Warning);
    // The timestamp is a small number counted from a recent start, not a time of day.
    EXPECT_LT(provider.GetLogEntries().front().m_timestamp, 1.0f);
}

TEST(DebugLogProviderTest, MessagesFromManyThreadsAreAllKeptAndAnnounced) {
    // The cap lies far above the 2000 messages sent, so none is dropped and the count can be
    // exact.
    DebugLogProvider provider(100000);
    // Handlers may run on the capturing threads, so the counter has to be atomic.
    std::atomic<int> announced{0};
    auto connection = provider.OnAddLog([&] { ++announced; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&provider, t] {
            for (int i = 0; i < 500; ++i) provider.Capture(std::to_string(t), "", LogType::Log);
        });
    // The main loop reads meanwhile.
    for (int i = 0; i < 50; ++i) (void)provider.GetLogEntries();
    for (auto& thread : threads) thread.join();
    // Four threads with 500 messages each give 2000. The count is exact only after the joins, when
    // no thread is still capturing.
    EXPECT_EQ(provider.GetLogEntries().size(), 2000u);
    EXPECT_EQ(announced.load(), 2000);
    connection.Dispose();
    provider.Capture("quiet", "", LogType::Log);
    EXPECT_EQ(announced.load(), 2000);
}

TEST(DebugLogProviderTest, TheEngineLogIsCapturedWithItsType) {
    Engine::Test::TestApp app;
    DebugLogProvider provider;
    provider.Attach();
    provider.Attach();  // a second registration replaces the first
    Engine::Log::Warning("careful");
    Engine::Log::Error("broken");
    const auto entries = provider.GetLogEntries();
    // Two messages, two entries: if both registrations were live, each message would be listed
    // twice.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].m_type, LogType::Warning);
    EXPECT_EQ(entries[1].m_type, LogType::Error);
    // Detaching stops the capture but leaves the entries already taken in place.
    provider.Detach();
    Engine::Log::Info("unseen");
    EXPECT_EQ(provider.GetLogEntries().size(), 2u);
}

TEST(DebugLogProviderTest, WrapperLinesLeaveTheTrace) {
    const std::vector<std::string> wrappers{"Wrap."};
    // Lines at the top that start with a wrapper prefix are removed. A trace without any line
    // break stays whole even if it matches, and an empty prefix list removes nothing.
    EXPECT_EQ(DebugLogProvider::StripWrapperLines("Wrap.A\nWrap.B\nGame.C\n", wrappers), "Game.C\n");
    EXPECT_EQ(DebugLogProvider::StripWrapperLines("Wrap.Only", wrappers), "Wrap.Only");
    EXPECT_EQ(DebugLogProvider::StripWrapperLines("Wrap.A\nGame\n", {}), "Wrap.A\nGame\n");
}

TEST(UIConsoleTest, HeadLinesCutsAfterTheLastLineBreakItKeeps) {
    struct Case {
        const char* text;
        int maxLines;
        const char* want;
    };
    // The cut falls just behind a line break, and that break is kept: eight lines limited to five
    // end in "e" and its break. Text without a break has no place to cut and comes back whole,
    // even with a limit of 0.
    const Case cases[] = {
        {"single", 1, "single"},
        {"single", 0, "single"},
        {"a\nb\nc\nd\ne\nf\ng\nh", 5, "a\nb\nc\nd\ne\n"},
        {"a\nb", 5, "a\nb"},
        {"a\n", 1, "a\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(HeadLines(c.text, c.maxLines), c.want) << c.text;
}

TEST(UIConsoleTest, TheListShowsTheNewestHundredWithIconsAndTraces) {
    std::vector<LogEntry> entries;
    for (int i = 0; i < 150; ++i) entries.push_back({"m" + std::to_string(i), "", LogType::Log, 0.0f});
    // The 100 limits how many entries are listed, the 5 how many lines each may show. Of 150
    // entries the last hundred remain, m50 to m149, with the newest at the end.
    auto lines = ConsoleLines(entries, 100, 5);
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.front().text, "m50");
    EXPECT_EQ(lines.back().text, "m149");
    // A warning shows its message without the trace. For the other types here that are checked for
    // text, message and trace are joined by a line break and then cut: the error's four lines plus
    // four of trace make eight, of which the first five stay.
    const std::vector<LogEntry> typed{{"w", "t", LogType::Warning, 0}, {"e\n2\n3\n4", "5\n6\n7\n8", LogType::Error, 0},
                                      {"x", "trace", LogType::Exception, 0}, {"a", "t", LogType::Assert, 0}};
    lines = ConsoleLines(typed, 100, 5);
    EXPECT_EQ(lines[0].icon, LogIcon::Warning);
    EXPECT_EQ(lines[0].text, "w");
    EXPECT_EQ(lines[1].icon, LogIcon::Error);
    EXPECT_EQ(lines[1].text, "e\n2\n3\n4\n5\n");
    EXPECT_EQ(lines[2].text, "x\ntrace");
    EXPECT_EQ(lines[3].icon, LogIcon::Error);
}

// ---- build data ----

TEST(BuildInfoTest, LinesTwoToFiveAreTheValues) {
    struct Case {
        std::optional<std::string> resource;
        std::string hash, shortHash, count, time;
    };
    // These stand in for the hash and the short hash when the resource has no such line.
    const std::string x30(30, 'x'), x8(8, 'x');
    // The lines are read by position: the second is the hash, then short hash, count and time.
    // Surrounding blanks and carriage returns are trimmed. A line that exists but is empty gives
    // an empty value and not the placeholder, as the last row shows for the short hash. The count
    // stays text, so "nine" passes through.
    const Case cases[] = {
        {std::nullopt, x30, x8, "0", ""},
        {"branch\nabc123", "abc123", x8, "0", ""},
        {"b\r\nH\r\nS\r\n42\r\n2026-01-01 10:00\r\n", "H", "S", "42", "2026-01-01 10:00"},
        {"b\n  H  \n\nnine\n", "H", "", "nine", ""},
    };
    for (const auto& c : cases) {
        // Setting a reader also has to discard what was loaded before, or the next row would still
        // see the old values and a different load count.
        BuildInfo::SetReaderForTest([&c] { return c.resource; });
        EXPECT_EQ(BuildInfo::Hash(), c.hash);
        EXPECT_EQ(BuildInfo::ShortHash(), c.shortHash);
        EXPECT_EQ(BuildInfo::CommitCount(), c.count);
        EXPECT_EQ(BuildInfo::BuildTime(), c.time);
        // The branch reads as empty in all rows, including those whose resource has a first line.
        EXPECT_EQ(BuildInfo::Branch(), "");
        EXPECT_EQ(BuildInfo::LoadCount(), 1) << "one load for all the reads";
    }
    // The last reader refers to a loop variable that no longer exists, so it must be removed
    // before anything reads the build data again.
    BuildInfo::SetReaderForTest(nullptr);
}

TEST(BuildInfoTest, ProcessingTimesAreLogged) {
    Engine::Test::TestApp app;
    DebugUtility::LogProcessingTime("work", [] {});
    EXPECT_TRUE(app.Log().Contains("work [0ms]"));
    {
        // The sector writes its total when it is destroyed, so the block has to end before the log
        // is read for the "All" line.
        DebugSectionProfiler::Sector sector("load");
        sector.Log("half");
    }
    const auto lines = app.Log().Lines();
    EXPECT_THAT(lines, ::testing::Contains(::testing::StartsWith("[load] half ")));
    EXPECT_THAT(lines, ::testing::Contains(::testing::AllOf(::testing::StartsWith("[load] All "), ::testing::EndsWith("ms"))));
}

// ---- overlay rules ----

TEST(DebugStatusRulesTest, TheFpsAccentFollowsTheRatioThresholds) {
    // The argument becomes the alpha of the colours, which is why the comparison below expects 0.5
    // in each.
    const auto colors = DefaultFpsColors(0.5f);
    struct Case {
        float ratio;
        float r, g, b;
    };
    // The thresholds are 0.9, 0.7 and 0.5, and each belongs to the better colour: 0.9 is still
    // green while 0.8999 is yellow.
    const Case cases[] = {{1.2f, 0, 1, 0}, {0.9f, 0, 1, 0}, {0.8999f, 1, 1, 0}, {0.7f, 1, 1, 0},
                          {0.69f, 1, 0.5f, 0}, {0.5f, 1, 0.5f, 0}, {0.49f, 1, 0, 0}, {0.0f, 1, 0, 0}};
    for (const auto& c : cases) {
        const auto& pick = PickFpsColor(colors, c.ratio);
        EXPECT_EQ(pick.m_color, Engine::Color(c.r, c.g, c.b, 0.5f)) << c.ratio;
    }
    // Below every threshold: the last setting.
    const std::vector<ColorSetting> custom{{0.9f, Engine::Color(0, 1, 0, 1)}, {0.5f, Engine::Color(0, 0, 1, 1)}};
    EXPECT_EQ(PickFpsColor(custom, 0.1f).m_color, Engine::Color(0, 0, 1, 1));
}

TEST(DebugStatusRulesTest, ARefreshPeriodIsAtLeastOneSecond) {
    // Zero and negative periods are raised to one second. Larger ones pass unchanged.
    EXPECT_EQ(RefreshPeriodSeconds(0), 1);
    EXPECT_EQ(RefreshPeriodSeconds(-3), 1);
    EXPECT_EQ(RefreshPeriodSeconds(30), 30);
}

TEST(DebugStatusRulesTest, TheTouchFlagClearsSixSecondsAfterTheLastRelease) {
    // The times are passed in as seconds, so the rule can be tested without waiting.
    TouchHold hold;
    hold.Observe(false, 0.0);
    EXPECT_TRUE(hold.IsInputFlag()) << "set at creation";
    hold.Observe(true, 1.0);
    // Eight seconds of holding is longer than the six-second wait, yet the flag stays, because the
    // wait counts from the release.
    hold.Observe(true, 9.0);
    EXPECT_TRUE(hold.IsInputFlag()) << "held: no change, still touching";
    hold.Observe(false, 10.0);
    hold.Observe(false, 15.9);
    EXPECT_TRUE(hold.IsInputFlag());
    // The release came at 10.0. At 15.9 only 5.9 seconds have passed and the flag is still set; at
    // 16.0 the full six are reached and it clears, so the limit itself counts as expired.
    hold.Observe(false, 16.0);
    EXPECT_FALSE(hold.IsInputFlag());
}

}  // namespace
}  // namespace Zelt::App::DebugTools
