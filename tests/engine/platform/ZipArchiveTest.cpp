/*
 * Opens, lists and extracts zip archives, and checks that names, links and sizes which would write
 * outside the target or past a limit are refused. ExtractToDirectoryAsync handles its first entry
 * within the call and one more in each later frame, so tests advance with StepFrame and then look
 * at the task and at the files on disk. Refusals show up as a faulted task whose Result() throws,
 * whereas Open, ResolveEntryPath and ExtractEntry throw directly. The frame scheduler and Time are
 * shared state, which the fixture resets after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZipTestSupport.h"
#include "engine/platform/IoError.h"
#include "engine/platform/ZipArchive.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/task/FrameScheduler.h"

namespace Zelt::Engine {
namespace {

namespace fs = std::filesystem;
using ZipTesting::ScratchFolder;
using ZipTesting::ZipSpec;

class ZipArchiveTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Drops work that a test left scheduled, so it cannot run in the frames of the next test.
        FrameScheduler::Instance().Reset();
        Time::Reset();
    }

    // Plays one whole frame by hand: time advances first, then the scheduler's phases run in
    // order. An extraction waiting for the next frame continues in here.
    void StepFrame() {
        Time::BeginFrame(Time::kHeadlessFrameSeconds);
        for (auto phase : {FramePhase::Update, FramePhase::LateUpdate, FramePhase::PostLateUpdate,
                           FramePhase::EndOfFrame}) {
            FrameScheduler::Instance().RunPhase(phase);
        }
    }

    // The path is the same each time, so a second call in one test replaces the earlier archive.
    fs::path MakeZip(const std::vector<ZipSpec>& entries) {
        const fs::path path = m_scratch / "archive.zip";
        ZipTesting::WriteZip(path, entries);
        return path;
    }

    ScratchFolder m_scratch;
};

TEST_F(ZipArchiveTest, ListsEntriesWithTheirLengthsInArchiveOrder) {
    auto archive = ZipArchive::Open(MakeZip({{"b.txt", "bee"}, {"dir/", "", true}, {"a/x.bin", "12345"}}));
    ASSERT_EQ(archive.Entries().size(), 3u);
    EXPECT_EQ(archive.Entries()[0].fullName, "b.txt");
    EXPECT_EQ(archive.Entries()[0].length, 3u);
    EXPECT_TRUE(archive.Entries()[1].IsDirectory());
    EXPECT_EQ(archive.Entries()[2].fullName, "a/x.bin");
    // The sum of the unpacked lengths: 3 for "bee", 0 for the folder and 5 for "12345".
    EXPECT_EQ(archive.TotalLength(), 8u);
}

TEST_F(ZipArchiveTest, EmptyArchiveExtractsAtOnceWithoutProgress) {
    auto archive = ZipArchive::Open(MakeZip({}));
    EXPECT_TRUE(archive.Entries().empty());
    int reports = 0;
    auto task = archive.ExtractToDirectoryAsync(m_scratch / "out", [&](float) { ++reports; });
    // With no entries there is nothing to wait for, so the task is finished before any frame runs.
    // The target folder is still created.
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(fs::is_directory(m_scratch / "out"));
}

TEST_F(ZipArchiveTest, OpenFailsForAMissingOrBrokenArchive) {
    EXPECT_THROW(ZipArchive::Open(m_scratch / "missing.zip"), IoError);
    // A file that exists but is no archive fails with the same error type as a missing one.
    ZipTesting::WriteText(m_scratch / "fake.zip", "this is not a zip archive");
    EXPECT_THROW(ZipArchive::Open(m_scratch / "fake.zip"), IoError);
}

struct HostileName {
    const char* name;
};

class ResolveEntryPathRefuses : public ::testing::TestWithParam<HostileName> {};

TEST_P(ResolveEntryPathRefuses, NamesThatWouldLeaveTheTargetFolder) {
    ScratchFolder scratch;
    // The target folder has not been created, so these names are refused for their text and not
    // for what is on disk.
    EXPECT_THROW(ZipArchive::ResolveEntryPath(scratch.Path() / "out", GetParam().name), InvalidOperationError)
        << GetParam().name;
}

// "a/../b.txt" is refused although it would end inside the target, because a ".." segment is not
// allowed at all. Backslashes count as separators and drive prefixes are refused on every
// platform. Names with nothing left to write, such as "./", are refused too.
INSTANTIATE_TEST_SUITE_P(Names, ResolveEntryPathRefuses,
                         ::testing::Values(HostileName{"../evil.txt"}, HostileName{"a/../../evil.txt"},
                                           HostileName{"a/../b.txt"}, HostileName{"..\\evil.txt"},
                                           HostileName{"/etc/passwd"}, HostileName{"\\abs.txt"},
                                           HostileName{"C:\\windows\\x.txt"}, HostileName{"c:x.txt"},
                                           HostileName{""}, HostileName{"./"}, HostileName{".."}),
                         // By position: the names themselves are not valid test names, and printing
                         // the raw struct would put addresses into them.
                         [](const ::testing::TestParamInfo<HostileName>& info) { return std::to_string(info.index); });

TEST_F(ZipArchiveTest, ResolveEntryPathMapsBackslashesAndDropsDotSegments) {
    const fs::path root = m_scratch / "out";
    EXPECT_EQ(ZipArchive::ResolveEntryPath(root, "a\\b.txt"), root / "a" / "b.txt");
    EXPECT_EQ(ZipArchive::ResolveEntryPath(root, "./a//c.txt"), root / "a" / "c.txt");
    EXPECT_EQ(ZipArchive::ResolveEntryPath(root, "dir/"), root / "dir");
    // Only a segment that is exactly ".." is refused; a name that merely begins with two dots is
    // kept.
    EXPECT_EQ(ZipArchive::ResolveEntryPath(root, "..name"), root / "..name");
}

TEST_F(ZipArchiveTest, ResolveEntryPathDoesNotFollowALinkOutOfTheTarget) {
    const fs::path root = m_scratch / "out";
    fs::create_directories(root);
    fs::create_directories(m_scratch / "elsewhere");
    // The entry name looks harmless here; it is the link on disk that would carry the write out of
    // the target.
    fs::create_directory_symlink(m_scratch / "elsewhere", root / "link");
    EXPECT_THROW(ZipArchive::ResolveEntryPath(root, "link/x.txt"), InvalidOperationError);
}

TEST_F(ZipArchiveTest, ExtractsOneEntryAFrameWithProgress) {
    auto archive = ZipArchive::Open(
        MakeZip({{"a.txt", "aaaa"}, {"sub\\b.txt", "bb"}, {"empty/", "", true}, {"c.txt", "cc"}}));
    std::vector<float> progress;
    const fs::path out = m_scratch / "out";
    auto task = archive.ExtractToDirectoryAsync(out, [&](float p) { progress.push_back(p); });
    // The first entry is written within the call. Progress counts bytes, not entries: 4 of 8 gives
    // 0.5.
    EXPECT_EQ(progress, (std::vector<float>{0.5f}));
    StepFrame();
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 0.75f}));
    StepFrame();
    StepFrame();
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    // b.txt brings it to 6 of 8, the folder adds no bytes and so repeats 0.75, and c.txt completes
    // it at 1.0.
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 0.75f, 0.75f, 1.0f}));
    EXPECT_EQ(ZipTesting::ReadText(out / "a.txt"), "aaaa");
    EXPECT_EQ(ZipTesting::ReadText(out / "sub" / "b.txt"), "bb");
    EXPECT_TRUE(fs::is_directory(out / "empty"));
    EXPECT_EQ(ZipTesting::ReadText(out / "c.txt"), "cc");
}

TEST_F(ZipArchiveTest, HostileNameFailsTheExtractionBeforeAnythingIsWritten) {
    // The good entry comes first on purpose: it would be on disk already if names were checked one
    // by one during writing.
    auto archive = ZipArchive::Open(MakeZip({{"good.txt", "ok"}, {"../evil.txt", "bad"}}));
    const fs::path out = m_scratch / "out";
    auto task = archive.ExtractToDirectoryAsync(out);
    // The call does not throw; the error is kept in the task and comes out of Result().
    EXPECT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_THROW(task.Result(), InvalidOperationError);
    EXPECT_FALSE(fs::exists(out / "good.txt"));
    EXPECT_FALSE(fs::exists(m_scratch / "evil.txt"));
}

// The folder may change between frames: each entry's place is checked again just before its write.
TEST_F(ZipArchiveTest, LinkSwappedInDuringTheExtractionIsRefused) {
    auto archive = ZipArchive::Open(MakeZip({{"sub/a.txt", "a"}, {"sub/b.txt", "b"}}));
    const fs::path out = m_scratch / "out";
    const fs::path elsewhere = m_scratch / "elsewhere";
    fs::create_directories(elsewhere);
    auto task = archive.ExtractToDirectoryAsync(out);
    // a.txt was written within the call, so "sub" is a real folder that has already passed the
    // check once.
    ASSERT_EQ(ZipTesting::ReadText(out / "sub" / "a.txt"), "a");
    // The folder is moved aside so that a link can take its name before the second entry is
    // written.
    fs::rename(out / "sub", m_scratch / "moved");
    fs::create_directory_symlink(elsewhere, out / "sub");
    StepFrame();
    EXPECT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_THROW(task.Result(), InvalidOperationError);
    EXPECT_FALSE(fs::exists(elsewhere / "b.txt"));
}

// A link below the target folder is refused even when it stays inside it.
TEST_F(ZipArchiveTest, LinksInTheTargetFolderAreRefused) {
    struct Case {
        const char* name;
        const char* entry;
    };
    // Followed, the folder link would create real/x.txt, and the file link would overwrite
    // real/keep.txt. The checks at the end of the loop cover both.
    for (Case c : {Case{"folder link", "link/x.txt"}, Case{"file link", "file.txt"}}) {
        SCOPED_TRACE(c.name);
        const fs::path out = m_scratch / c.name;
        fs::create_directories(out / "real");
        ZipTesting::WriteText(out / "real" / "keep.txt", "keep");
        fs::create_directory_symlink(out / "real", out / "link");
        fs::create_symlink(out / "real" / "keep.txt", out / "file.txt");
        auto archive = ZipArchive::Open(MakeZip({{c.entry, "new"}}));
        auto task = archive.ExtractToDirectoryAsync(out);
        EXPECT_EQ(task.Status(), TaskStatus::Faulted);
        EXPECT_THROW(task.Result(), InvalidOperationError);
        EXPECT_FALSE(fs::exists(out / "real" / "x.txt"));
        EXPECT_EQ(ZipTesting::ReadText(out / "real" / "keep.txt"), "keep");
    }
}

// A small archive may not expand without bound: the total is refused before anything is written.
TEST_F(ZipArchiveTest, ExtractionBeyondTheByteBoundIsRefusedBeforeWriting) {
    // Each file of zeros has 614,400 bytes and fits into the 1 MiB limit alone, but two make
    // 1,228,800 and exceed 1,048,576. The sum is therefore what must be compared.
    const std::string zeros(600 * 1024, '\0');
    const fs::path zip = MakeZip({{"first.txt", "ok"}, {"a.bin", zeros}, {"b.bin", zeros}});
    // Shows that the archive's own size says little about how much it unpacks to.
    EXPECT_LT(fs::file_size(zip), 20u * 1024u);
    auto archive = ZipArchive::Open(zip);
    const fs::path out = m_scratch / "out";
    auto task = archive.ExtractToDirectoryAsync(out, {}, {}, 1024 * 1024);
    EXPECT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_THROW(task.Result(), IoError);
    // first.txt would fit the limit, so its absence shows that the total is checked before the
    // first write.
    EXPECT_FALSE(fs::exists(out / "first.txt"));
    EXPECT_FALSE(fs::exists(out / "a.bin"));

    // A refused extraction leaves the archive usable. Three entries need the call itself and two
    // frames.
    auto within = archive.ExtractToDirectoryAsync(out, {}, {}, 2 * 1024 * 1024);
    StepFrame();
    StepFrame();
    EXPECT_EQ(within.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(fs::file_size(out / "b.bin"), zeros.size());
}

// An entry writes no more than a caller allows; the part written is removed.
TEST_F(ZipArchiveTest, EntryBeyondItsAllowanceLeavesNoFile) {
    auto archive = ZipArchive::Open(MakeZip({{"big.bin", std::string(200000, 'x')}}));
    const fs::path file = m_scratch / "big.bin";
    // The entry is twice as long as its allowance of 100,000 bytes.
    EXPECT_THROW(archive.ExtractEntry(0, file, 100000), IoError);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ZipArchiveTest, EmptyEntriesReportFullProgress) {
    auto archive = ZipArchive::Open(MakeZip({{"a.txt", ""}, {"b.txt", ""}}));
    std::vector<float> progress;
    auto task = archive.ExtractToDirectoryAsync(m_scratch / "out", [&](float p) { progress.push_back(p); });
    StepFrame();
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    // The total is 0 bytes, so a plain division would be 0 by 0; each entry reports 1 instead.
    EXPECT_EQ(progress, (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(ZipArchiveTest, CancellationStopsBetweenEntries) {
    auto archive = ZipArchive::Open(MakeZip({{"a.txt", "a"}, {"b.txt", "b"}}));
    CancellationTokenSource cts;
    auto task = archive.ExtractToDirectoryAsync(m_scratch / "out", {}, cts.Token());
    // The first entry was written within the call and stays on disk. Cancelling ends the task at
    // once, without another frame.
    cts.Cancel();
    EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    EXPECT_TRUE(fs::exists(m_scratch / "out" / "a.txt"));
    EXPECT_FALSE(fs::exists(m_scratch / "out" / "b.txt"));
}

TEST_F(ZipArchiveTest, ExtractEntryReplacesAnExistingFile) {
    auto archive = ZipArchive::Open(MakeZip({{"a.txt", "new"}}));
    // The old text is longer than the new one, so leftover bytes would show if the file were not
    // cut to its new length.
    ZipTesting::WriteText(m_scratch / "out" / "a.txt", "old and longer");
    archive.ExtractEntry(0, m_scratch / "out" / "a.txt");
    EXPECT_EQ(ZipTesting::ReadText(m_scratch / "out" / "a.txt"), "new");
}

TEST_F(ZipArchiveTest, ExtractEntryOntoAFolderFailsWithIoError) {
    auto archive = ZipArchive::Open(MakeZip({{"a.txt", "new"}}));
    // A folder already has the name that the file needs.
    fs::create_directories(m_scratch / "out" / "a.txt");
    EXPECT_THROW(archive.ExtractEntry(0, m_scratch / "out" / "a.txt"), IoError);
    // The archive has a single entry, so index 5 is out of range.
    EXPECT_THROW(archive.ExtractEntry(5, m_scratch / "out" / "b.txt"), ArgumentOutOfRangeError);
    archive.Close();
    // Index 0 was valid before, so it is the closed archive that is refused here.
    EXPECT_THROW(archive.ExtractEntry(0, m_scratch / "out" / "c.txt"), InvalidOperationError);
}

}  // namespace
}  // namespace Zelt::Engine
