/*
 * Runs zip extraction against real files in a scratch folder and stream digests against in-memory
 * text. The extraction tests build an archive, start a task and step the test app until it ends,
 * because entries are written one per frame; they then compare the files on disk, the reported
 * progress and the log. A derived fixture repeats this for entry names that point outside the
 * destination. The digest tests need no stepping and read the task's result right after the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/util/FileStreamExtensions.h"
#include "core/util/ZipFileEx.h"
#include "engine/platform/IoError.h"
#include "engine/platform/ZipTestSupport.h"
#include "engine/testkit/TestApp.h"

namespace ZeltKit {
namespace {

namespace fs = std::filesystem;
using Zelt::Engine::LogLevel;
using Zelt::Engine::Task;
using Zelt::Engine::TaskStatus;
using Zelt::Engine::ZipTesting::ReadText;
using Zelt::Engine::ZipTesting::ScratchFolder;
using Zelt::Engine::ZipTesting::WriteText;
using Zelt::Engine::ZipTesting::ZipSpec;

class ZipFileExTest : public ::testing::Test {
protected:
    // Archives made in one test share a single path, so finish with one before making the next.
    std::string MakeZip(const std::vector<ZipSpec>& entries) {
        const fs::path path = m_scratch / "archive.zip";
        Zelt::Engine::ZipTesting::WriteZip(path, entries);
        return path.string();
    }

    // Runs the extraction to its end.
    bool Extract(const std::string& archive, const fs::path& destination) {
        // Progress is appended, so a second extraction in the same test adds to the values of the
        // first.
        auto task = ZipFileEx::ExtractToDirectoryWithProgress(archive, destination.string(),
                                                              [this](float p) { m_progress.push_back(p); });
        // The limit of 100 steps turns a task that never ends into a failed expectation instead of
        // a hang.
        EXPECT_TRUE(m_app.StepUntil([&] { return task.IsDone(); }, 100));
        // Result throws when the task has faulted, so this helper suits only runs that end with
        // true or false.
        return task.Result();
    }

    Zelt::Engine::Test::TestApp m_app{{.seed = 7}};
    ScratchFolder m_scratch;
    std::vector<float> m_progress;
};

TEST_F(ZipFileExTest, EmptyArchiveCreatesTheFolderReportsNothingAndSucceeds) {
    // Neither folder level exists yet, so the parent has to be created as well.
    const fs::path out = m_scratch / "deep" / "out";
    EXPECT_TRUE(Extract(MakeZip({}), out));
    EXPECT_TRUE(fs::is_directory(out));
    EXPECT_TRUE(m_progress.empty());
}

TEST_F(ZipFileExTest, WritesEntriesOneAFrameWithRisingProgress) {
    const fs::path out = m_scratch / "out";
    // Started directly instead of through Extract, so that progress can be checked after each
    // single frame.
    auto task =
        ZipFileEx::ExtractToDirectoryWithProgress(MakeZip({{"a.txt", "aaa"}, {"sub/b.txt", "b"}}),
                                                  out.string(), [&](float p) { m_progress.push_back(p); });
    EXPECT_TRUE(m_progress.empty());  // reported after each entry, back on the main loop
    m_app.StepFrames(1);
    // Progress is weighted by size, not by number of entries: 3 of 4 bytes are written, giving
    // 0.75, where counting entries would give 0.5.
    EXPECT_EQ(m_progress, (std::vector<float>{0.75f}));
    m_app.StepFrames(1);
    ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_TRUE(task.Result());
    EXPECT_EQ(m_progress, (std::vector<float>{0.75f, 1.0f}));
    EXPECT_EQ(ReadText(out / "a.txt"), "aaa");
    EXPECT_EQ(ReadText(out / "sub" / "b.txt"), "b");
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Info),
              (std::vector<std::string>{(out / "a.txt").string(), (out / "sub/b.txt").string()}));
}

TEST_F(ZipFileExTest, UnwritableEntryIsLoggedAndCountedWhileTheOthersAreWritten) {
    const fs::path out = m_scratch / "out";
    fs::create_directories(out / "b.txt");  // a folder where the second entry's file belongs
    EXPECT_FALSE(Extract(MakeZip({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}}), out));
    EXPECT_EQ(ReadText(out / "a.txt"), "a");
    EXPECT_EQ(ReadText(out / "c.txt"), "c");
    // The failed entry still moves progress on, so the last value reaches 1 although the result is
    // false.
    EXPECT_EQ(m_progress.size(), 3u);
    EXPECT_EQ(m_progress.back(), 1.0f);
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Exception).size(), 1u);
}

TEST_F(ZipFileExTest, ExistingFileIsReplaced) {
    const fs::path out = m_scratch / "out";
    // The old text is longer on purpose: writing over it without truncating would leave "new and
    // much longer".
    WriteText(out / "a.txt", "old and much longer");
    EXPECT_TRUE(Extract(MakeZip({{"a.txt", "new"}}), out));
    EXPECT_EQ(ReadText(out / "a.txt"), "new");
}

TEST_F(ZipFileExTest, BackslashNamesLandInSubfolders) {
    const fs::path out = m_scratch / "out";
    // The entry name holds one backslash. Where that is a legal file name character, leaving it
    // unconverted would give a single oddly named file instead of a folder.
    EXPECT_TRUE(Extract(MakeZip({{"a\\b.txt", "x"}}), out));
    EXPECT_EQ(ReadText(out / "a" / "b.txt"), "x");
}

TEST_F(ZipFileExTest, DirectoryEntriesCreateFoldersAndCountAsWritten) {
    const fs::path out = m_scratch / "out";
    // The third field marks a folder entry. It has no content to write, yet it must not turn the
    // result false.
    EXPECT_TRUE(Extract(MakeZip({{"docs/", "", true}, {"docs/readme.txt", "hi"}}), out));
    EXPECT_TRUE(fs::is_directory(out / "docs"));
    EXPECT_EQ(ReadText(out / "docs" / "readme.txt"), "hi");
}

struct HostileCase {
    const char* name;
};

// The base already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ZipFileExHostileTest : public ZipFileExTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(ZipFileExHostileTest, EscapingEntryIsNotWrittenAndFailsTheResult) {
    // Two levels down, so that ../ and ../../ still land inside the scratch folder, where the
    // checks below can look for the file.
    const fs::path out = m_scratch / "nest" / "out";
    // The bad entry sits between two good ones to show that extraction carries on after refusing
    // it.
    EXPECT_FALSE(Extract(MakeZip({{"good.txt", "ok"}, {GetParam().name, "evil"}, {"after.txt", "ok"}}), out));
    EXPECT_EQ(ReadText(out / "good.txt"), "ok");
    EXPECT_EQ(ReadText(out / "after.txt"), "ok");
    EXPECT_FALSE(fs::exists(m_scratch / "nest" / "evil.txt"));
    EXPECT_FALSE(fs::exists(m_scratch / "evil.txt"));
    if (GetParam().name[0] == '/') {
        EXPECT_FALSE(fs::exists(GetParam().name));
    }
    EXPECT_EQ(m_progress.size(), 3u);
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Exception).size(), 1u);
}

// The backslash form is caught only if separators are converted before the path is judged. The
// sub/../../ form starts like an ordinary subfolder and leaves the destination only once it is
// resolved.
INSTANTIATE_TEST_SUITE_P(Names, ZipFileExHostileTest,
                         ::testing::Values(HostileCase{"../evil.txt"}, HostileCase{"..\\evil.txt"},
                                           HostileCase{"../../evil.txt"}, HostileCase{"sub/../../evil.txt"},
                                           HostileCase{"/tmp/zelt-absolute-evil.txt"}));

TEST_F(ZipFileExTest, MissingArchiveFailsTheTaskAndCreatesOnlyTheDestination) {
    const fs::path out = m_scratch / "out";
    auto task = ZipFileEx::ExtractToDirectoryWithProgress((m_scratch / "missing.zip").string(), out.string());
    // No frame is stepped: the task has already faulted when the call returns.
    EXPECT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_THROW(task.Result(), Zelt::Engine::IoError);
    // The destination is created before the archive is opened, so it remains, empty, after the
    // failure.
    EXPECT_TRUE(fs::is_directory(out));
    EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(ZipFileExTest, NeverCountsAsAlreadyExtractedSoASecondRunRewritesEveryFile) {
    const fs::path out = m_scratch / "out";
    const std::string archive = MakeZip({{"a.txt", "a"}});
    EXPECT_TRUE(Extract(archive, out));
    auto already = ZipFileEx::AlreadyExtractToDirectory(archive, out.string());
    ASSERT_EQ(already.Status(), TaskStatus::Succeeded);
    // The answer is false even straight after a complete extraction, so it cannot be used to skip
    // work.
    EXPECT_FALSE(already.Result());
    WriteText(out / "a.txt", "changed");
    EXPECT_TRUE(Extract(archive, out));
    EXPECT_EQ(ReadText(out / "a.txt"), "a");
}

// ---- FileStreamExtensions ----

TEST(FileStreamExtensions, StreamAtItsEndGivesTheDigestsOfEmptyInput) {
    std::istringstream stream("content");
    // Digests start at the current read position, so nothing is left to hash here.
    stream.seekg(0, std::ios::end);
    auto md5 = FileStreamExtensions::GetMD5(stream);
    ASSERT_EQ(md5.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(md5.Result(), "d41d8cd98f00b204e9800998ecf8427e");
    auto sha512 = FileStreamExtensions::GetSha512(stream);
    // 64 bytes at two hex digits each.
    EXPECT_EQ(sha512.Result().size(), 128u);
    EXPECT_EQ(sha512.Result().substr(0, 16), "cf83e1357eefb8bd");
}

TEST(FileStreamExtensions, SecondDigestWithoutRewindingSeesOnlyTheEmptyRest) {
    std::istringstream stream("abc");
    EXPECT_EQ(FileStreamExtensions::GetMD5(stream).Result(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(FileStreamExtensions::GetMD5(stream).Result(), "d41d8cd98f00b204e9800998ecf8427e");
    // seekg does nothing while failbit is set, so this rewind relies on GetMD5 leaving that flag
    // clear after reading to the end.
    stream.seekg(0);
    EXPECT_EQ(FileStreamExtensions::GetSha256(stream).Result(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(FileStreamExtensions, UnreadableStreamFaultsTheTask) {
    // A failed open must be told apart from an empty stream, which would give a valid digest.
    std::ifstream missing("/nonexistent/zelt/file.bin");
    auto task = FileStreamExtensions::GetMD5(missing);
    EXPECT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_THROW(task.Result(), Zelt::Engine::IoError);
}

TEST(FileStreamExtensions, ConvHexStringWritesTwoLowerCaseDigitsPerByte) {
    // 0x01 shows that the leading zero of a small byte is kept.
    const std::uint8_t bytes[] = {0xde, 0xad, 0x01};
    EXPECT_EQ(FileStreamExtensions::Detail::ConvHexString(bytes), "dead01");
}

}  // namespace
}  // namespace ZeltKit
