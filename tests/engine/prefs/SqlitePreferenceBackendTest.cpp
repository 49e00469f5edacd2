#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SqlitePreferenceBackend.h"
#include "engine/runtime/Log.h"

using namespace Zelt::Engine;
namespace fs = std::filesystem;

namespace {

class SqlitePreferenceBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() /
                ("zelt-prefs-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(m_dir);
        Log::AddSink(&m_log);
    }
    void TearDown() override {
        Log::RemoveSink(&m_log);
        fs::remove_all(m_dir);
    }
    fs::path File() const { return m_dir / SqlitePreferenceBackend::kFileName; }

    fs::path m_dir;
    CaptureSink m_log;
};

TEST_F(SqlitePreferenceBackendTest, ValuesOfEveryKindSurviveReopening) {
    {
        PreferenceStore store;
        store.SetBackend(PreferenceStore::OpenSqlite(m_dir / "nested"));
        store.SetString("text", "caf\xC3\xA9 {\"json\":1}");
        store.SetString("empty", "");
        store.SetInt("int", -2147483647 - 1);
        store.SetFloat("float", 3.4028235e38f);
        store.SetFloat("small", 1e-45f);
        store.SetString("gone", "x");
        ASSERT_TRUE(store.Flush());
        store.Delete("gone");
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store;
    store.SetBackend(PreferenceStore::OpenSqlite(m_dir / "nested"));
    EXPECT_EQ(store.GetString("text"), "caf\xC3\xA9 {\"json\":1}");
    EXPECT_TRUE(store.Has("empty"));
    EXPECT_EQ(store.GetString("empty", "d"), "");
    EXPECT_EQ(store.GetInt("int"), -2147483647 - 1);
    EXPECT_EQ(store.GetFloat("float"), 3.4028235e38f);
    EXPECT_EQ(store.GetFloat("small"), 1e-45f);
    EXPECT_FALSE(store.Has("gone"));
    EXPECT_TRUE(m_log.Lines(LogLevel::Error).empty());
}

TEST_F(SqlitePreferenceBackendTest, DamagedFileIsSetAsideAndReplacedByAnEmptyStore) {
    fs::create_directories(m_dir);
    for (int round = 1; round <= 2; ++round) {
        {
            std::ofstream out(File(), std::ios::binary | std::ios::trunc);
            out << std::string(4096, 'Z');
        }
        SqlitePreferenceBackend backend(File());
        ASSERT_TRUE(backend.IsOpen());
        fs::path expected = File();
        expected += ".corrupt-" + std::to_string(round);
        EXPECT_EQ(backend.QuarantinedFile(), expected);
        EXPECT_TRUE(fs::exists(expected));
        EXPECT_TRUE(backend.LoadAll().empty());
        std::string error;
        EXPECT_TRUE(backend.Commit({.clearAll = false, .changes = {{"k", PreferenceValue(1)}}}, error)) << error;
        EXPECT_EQ(backend.LoadAll().size(), 1u);
    }
    ASSERT_EQ(m_log.Lines(LogLevel::Error).size(), 2u);
    EXPECT_NE(m_log.Lines(LogLevel::Error)[0].find(".corrupt-1 and started empty."), std::string::npos);
}

TEST_F(SqlitePreferenceBackendTest, UnusableLocationReadsEmptyAndFailsEveryCommit) {
    fs::create_directories(m_dir);
    // A plain file where the folder should be: nothing can be created below it.
    { std::ofstream blocker(m_dir / "blocker"); }
    SqlitePreferenceBackend backend(m_dir / "blocker" / SqlitePreferenceBackend::kFileName);
    EXPECT_FALSE(backend.IsOpen());
    EXPECT_TRUE(backend.LoadAll().empty());
    std::string error;
    EXPECT_FALSE(backend.Commit({.clearAll = false, .changes = {{"k", PreferenceValue(1)}}}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(m_log.Lines(LogLevel::Error).size(), 1u);
}

// A flush is one transaction: a process killed in the middle leaves all keys of one flush.
TEST_F(SqlitePreferenceBackendTest, ProcessKilledDuringFlushLeavesOneWholeGeneration) {
    constexpr int kKeys = 4000;
    const std::string padding(256, 'p');
    {
        PreferenceStore store;
        store.SetBackend(PreferenceStore::OpenSqlite(m_dir));
        for (int i = 0; i < kKeys; ++i) store.SetString("key" + std::to_string(i), "gen0" + padding);
        ASSERT_TRUE(store.Flush());
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        Log::SetDefaultSinkEnabled(false);
        PreferenceStore store;
        store.SetBackend(PreferenceStore::OpenSqlite(m_dir));
        for (int generation = 1;; ++generation) {
            std::string value = "gen" + std::to_string(generation) + padding;
            for (int i = 0; i < kKeys; ++i) store.SetString("key" + std::to_string(i), value);
            if (generation == 1) {
                char signal = 1;
                if (::write(pipeFds[1], &signal, 1) != 1) ::_exit(3);
            }
            store.Flush();
        }
    }
    ::close(pipeFds[1]);
    char signal = 0;
    ASSERT_EQ(::read(pipeFds[0], &signal, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    PreferenceStore store;
    store.SetBackend(PreferenceStore::OpenSqlite(m_dir));
    EXPECT_TRUE(m_log.Lines(LogLevel::Error).empty());
    std::string first = store.GetString("key0");
    ASSERT_EQ(first.rfind("gen", 0), 0u);
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(store.GetString("key" + std::to_string(i)), first) << i;
}

}  // namespace
