/*
 * Checks that a capped read returns a file's exact bytes or refuses it with a message naming the
 * path and the reason. ReadProblem turns the thrown error into a string so that cases compare as
 * plain text. The last test covers how outside text is escaped and shortened for display.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/runtime/Errors.h"
#include "engine/runtime/FileRead.h"
#include "engine/runtime/TextEcho.h"

namespace Zelt::Engine {
namespace {

namespace fs = std::filesystem;

// The message of the read, or "" with the text in `text`.
std::string ReadProblem(const fs::path& path, std::size_t cap, std::string* text = nullptr) {
    // Other exception types pass through and fail the test; on a refusal the caller's text stays
    // untouched.
    try {
        std::string read = ReadFileCapped(path, cap, "The script");
        if (text) *text = read;
    } catch (const AssetLoadError& e) {
        return e.what();
    }
    return "";
}

TEST(FileReadTest, AWholeFileUpToTheCapIsReadAndAnythingElseIsRefusedByName) {
    const fs::path dir = fs::temp_directory_path() / ("zelt-fileread-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // The explicit length keeps the zero byte inside the string, and the temporary stream
        // closes at the end of the statement, so the bytes are on disk before the read.
        std::ofstream(dir / "four", std::ios::binary) << std::string("ab\0d", 4);
        std::ofstream(dir / "five", std::ios::binary) << "abcde";
    }
    std::string text;
    // Four bytes under a cap of 4: the cap itself is still allowed.
    EXPECT_EQ(ReadProblem(dir / "four", 4, &text), "");
    EXPECT_EQ(text, std::string("ab\0d", 4));
    struct Case {
        fs::path path;
        std::size_t cap;
        std::string said;
    };
    // The device would supply bytes without end, so it must be refused for its kind, not for its
    // size.
    const Case cases[] = {
        {dir / "five", 4, "The script " + (dir / "five").string() + " is larger than 4 bytes (the most that is read)."},
        {"/dev/zero", 2u << 20, "The script /dev/zero is a device, not a regular file."},
        {dir, 4, "The script " + dir.string() + " is a folder, not a file."},
        {dir / "none", 4, "The script " + (dir / "none").string() + " cannot be read (No such file or directory)."},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadProblem(c.path, c.cap), c.said);
    fs::remove_all(dir);
}

// A pipe nobody writes to blocks an ordinary open and every read: it is refused before either.
TEST(FileReadTest, APipeWithNoWriterIsRefusedWithoutWaiting) {
    const fs::path dir = fs::temp_directory_path() / ("zelt-fileread-fifo-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Runs on its own thread so that this one can time out if the open blocks.
    auto read = std::async(std::launch::async, [&] { return ReadProblem(fifo, 4); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // A writer that comes and goes lets the blocked read end, so the test fails instead of hanging.
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        // The future's destructor would also wait for the thread, so the read has to be released
        // before FAIL returns.
        read.wait();
        FAIL() << "the read waited on the pipe";
    }
    EXPECT_EQ(read.get(), "The script " + fifo.string() + " is a pipe, not a regular file.");
    fs::remove_all(dir);
}

TEST(TextEchoTest, OutsideTextIsEscapedAndCutOnACharacterBoundary) {
    EXPECT_EQ(EchoText(std::string("a\0b\n", 4)), "a\\x00b\\n");
    EXPECT_EQ(EchoText(std::string(300, 'x')), std::string(256, 'x') + "...");
    // The character takes three bytes, so a cap of 3 falls inside it and all of it goes; at 5 the
    // text fits whole and gets no dots.
    EXPECT_EQ(EchoText("xx\xe3\x82\xab", 3), "xx...");
    EXPECT_EQ(EchoText("xx\xe3\x82\xab", 5), "xx\xe3\x82\xab");
}

}  // namespace
}  // namespace Zelt::Engine
