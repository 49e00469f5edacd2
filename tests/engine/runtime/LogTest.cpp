/*
 * Exercises the logging front end through three kinds of exit: a capture sink that keeps messages
 * in memory, a subscription to the message signal, and a file sink read back from disk. The
 * fixture registers its sink with the process-wide Log before a case runs and removes it
 * afterwards, so captured lines can be compared exactly. The minimum level and the error count
 * outlive a case too, so the cases that raise the level put it back to Info, and counts are
 * compared as differences. The other cases feed the text helpers tables of input and expected
 * output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/testkit/TempPaths.h"

namespace Zelt::Engine {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::AddSink(&m_capture); }
    // Log was given the member's address, so it has to be unhooked here, before the fixture and
    // its sink are destroyed.
    void TearDown() override { Log::RemoveSink(&m_capture); }
    CaptureSink m_capture;
};

TEST_F(LogTest, CaptureKeepsTagsAndLevels) {
    Log::Info("<color=yellow>loading</color>");
    Log::Error("<color=red>failed</color>");
    Log::Exception(std::runtime_error("boom"));
    EXPECT_EQ(m_capture.Lines(), (std::vector<std::string>{"<color=yellow>loading</color>",
                                                           "<color=red>failed</color>", "boom"}));
    // A level argument selects exactly that level: the exception's text is not among the Error
    // lines, although it ranks higher.
    EXPECT_EQ(m_capture.Lines(LogLevel::Error), (std::vector<std::string>{"<color=red>failed</color>"}));
    EXPECT_EQ(m_capture.Lines(LogLevel::Exception), (std::vector<std::string>{"boom"}));
}

TEST_F(LogTest, OnMessageSeesEveryMessage) {
    std::vector<std::string> seen;
    auto connection = Log::OnMessage().Connect([&](const LogMessage& m) { seen.push_back(m.text); });
    Log::Warning("a");
    connection.Dispose();
    Log::Warning("b");
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
}

TEST_F(LogTest, BelowTheMinimumLevelNoTextIsBuiltAndNothingArrives) {
    int built = 0;
    auto text = [&built](const char* s) {
        ++built;
        return std::string(s);
    };
    const std::size_t errorsBefore = Log::ErrorCount();
    Log::SetMinLevel(LogLevel::Error);
    // The macros evaluate their argument only when the level is enabled, so neither this call nor
    // the next one runs the lambda.
    ZELT_LOG_INFO(text("info"));
    ZELT_LOG_WARNING(text("warning"));
    Log::Info("eager info");
    Log::Error("kept");
    EXPECT_FALSE(Log::IsEnabled(LogLevel::Warning));
    EXPECT_TRUE(Log::IsEnabled(LogLevel::Exception));
    Log::SetMinLevel(LogLevel::Info);
    ZELT_LOG_INFO(text("info again"));
    // Of the three macro calls only the one made after the level went back to Info ran the lambda.
    EXPECT_EQ(built, 1);
    EXPECT_EQ(m_capture.Lines(), (std::vector<std::string>{"kept", "info again"}));
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
}

TEST_F(LogTest, ADroppedErrorStillCounts) {
    const std::size_t errorsBefore = Log::ErrorCount();
    // Exception ranks above Error, so the error is filtered from the sinks but still raises the
    // count.
    Log::SetMinLevel(LogLevel::Exception);
    Log::Error("not shown");
    Log::SetMinLevel(LogLevel::Info);
    EXPECT_TRUE(m_capture.Lines().empty());
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
}

struct TagCase {
    const char* input;
    const char* stripped;
    const char* ansi;
};

TEST(LogTextTest, TagsToAnsiAndStripped) {
    // The last row shows nesting: closing red emits a reset (0), which would also end the green,
    // so green (32) is emitted again before the c. A colour left open is reset at the end of the
    // text, and a tag that is not recognised stays as it was written.
    const TagCase cases[] = {
        {"<color=red>x</color>", "x", "\x1b[31mx\x1b[0m"},
        {"<color=#00FF80>x</color>", "x", "\x1b[38;2;0;255;128mx\x1b[0m"},
        {"<b>bold</b> <i>it</i> <size=20>big</size>", "bold it big", "bold it big"},
        {"a <unknown> b", "a <unknown> b", "a <unknown> b"},
        {"<color=red>open", "open", "\x1b[31mopen\x1b[0m"},
        {"1 < 2 > 0", "1 < 2 > 0", "1 < 2 > 0"},
        {"<color=green>a<color=red>b</color>c</color>", "abc",
         "\x1b[32ma\x1b[31mb\x1b[0m\x1b[32mc\x1b[0m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogTextStripTags(c.input), c.stripped) << c.input;
        EXPECT_EQ(LogTextToAnsi(c.input), c.ansi) << c.input;
    }
}

TEST(LogFileSinkTest, WritesStrippedLines) {
    std::string path = Zelt::Engine::Test::UniqueTempPath("zelt_log_test", ".txt").string();
    std::remove(path.c_str());
    {
        FileSink sink(path);
        ASSERT_TRUE(sink.IsOpen());
        sink.Write({LogLevel::Info, "<color=cyan>System Initialized</color>"});
        sink.Write({LogLevel::Error, "<color=red>bad</color>"});
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The sink's scope has ended before the file is opened for reading. Info lines carry no
    // prefix, while the error line gets its level in front.
    EXPECT_EQ(text.str(), "System Initialized\n[error] bad\n");
    std::remove(path.c_str());
}

// A log file holds one run: lines from an earlier run must not satisfy a later search.
TEST(LogFileSinkTest, StartsAnExistingFileAfresh) {
    std::string path = Zelt::Engine::Test::UniqueTempPath("zelt_log_test", ".txt").string();
    {
        std::ofstream old(path);
        old << "System Initialized\n";
    }
    {
        FileSink sink(path);
        ASSERT_TRUE(sink.IsOpen());
        sink.Write({LogLevel::Info, "second run"});
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "second run\n");
    std::remove(path.c_str());
}

TEST(LogEscapeTest, ControlCharactersCannotForgeLinesOrReachTheTerminal) {
    struct Case {
        std::string input;
        std::string escaped;
    };
    // A backslash is itself doubled, so typed text cannot pass for an escaped newline. C2 9B
    // encodes a C1 control character and is escaped byte by byte, while C2 A0 lies just past that
    // range and stays. The length given for the nul row keeps the embedded zero, and the split csi
    // literal stops the hex escape from swallowing the digits 31.
    const Case cases[] = {
        {"plain key caf\xC3\xA9 <b>", "plain key caf\xC3\xA9 <b>"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {"slot\n[error] forged", "slot\\n[error] forged"},
        {"\x1B[2J\x07", "\\x1B[2J\\x07"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7F", "del\\x7F"},
        {"csi\xC2\x9B" "31m", "csi\\xC2\\x9B31m"},
        {"back\\n", "back\\\\n"},
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},
    };
    for (const auto& c : cases) EXPECT_EQ(LogEscape(c.input), c.escaped) << c.escaped;
}

}  // namespace
}  // namespace Zelt::Engine
