/*
 * Runs the SQLite preference backend against real files in a temporary folder, partly through
 * PreferenceStore and partly directly. The tests share one pattern: write a store, close it,
 * disturb the file, then open it again and check the values, the copies set aside and the captured
 * error lines. The disturbance comes from plain file writes, a killed child process, or RawDb, a
 * second SQLite connection that locks the file or edits its tables. Two outcomes are kept apart
 * throughout: damaged content is moved aside and replaced, while a locked or unreachable file is
 * left as it is and the backend stays closed.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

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
        // The process id keeps test processes running at the same time out of each other's
        // folders. The folder is only named and emptied here, not created: a test that writes raw
        // files first has to create it, while opening a store creates it by itself.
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
    // A store holding "kept" = 5, closed again.
    void MakeStore() {
        // The store is local so that its connection is closed on return; the callers then lock,
        // edit or reopen the file without a second handle of their own in the way.
        PreferenceStore store;
        store.SetBackend(PreferenceStore::OpenSqlite(m_dir));
        store.SetInt("kept", 5);
        ASSERT_TRUE(store.Flush());
    }
    bool HasCorruptCopy() const {
        fs::path copy = File();
        // += appends to the file name, where / would add a path component.
        copy += ".corrupt-1";
        return fs::exists(copy);
    }

    fs::path m_dir;
    CaptureSink m_log;
};

TEST_F(SqlitePreferenceBackendTest, ValuesOfEveryKindSurviveReopening) {
    {
        PreferenceStore store;
        // Neither m_dir nor "nested" exists yet, so opening has to create both levels.
        store.SetBackend(PreferenceStore::OpenSqlite(m_dir / "nested"));
        store.SetString("text", "caf\xC3\xA9 {\"json\":1}");
        store.SetString("empty", "");
        // The lowest int, written as a subtraction because 2147483648 does not fit an int literal
        // and so cannot simply be negated.
        store.SetInt("int", -2147483647 - 1);
        store.SetFloat("float", 3.4028235e38f);
        // 1e-45f rounds to the smallest positive float, a subnormal. With the largest float above,
        // it shows that both ends of the range come back bit for bit.
        store.SetFloat("small", 1e-45f);
        store.SetString("gone", "x");
        ASSERT_TRUE(store.Flush());
        // "gone" has already been written by the first flush, so this deletion must remove a
        // stored row rather than just drop a pending change.
        store.Delete("gone");
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store;
    store.SetBackend(PreferenceStore::OpenSqlite(m_dir / "nested"));
    EXPECT_EQ(store.GetString("text"), "caf\xC3\xA9 {\"json\":1}");
    // Has is checked as well as the text, because a lost key and a stored empty text must not be
    // confused.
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
            // 4096 bytes of 'Z' have no SQLite header, so the file is not recognised as a
            // database. In round 2 they overwrite the fresh store that round 1 left under the same
            // name.
            out << std::string(4096, 'Z');
        }
        SqlitePreferenceBackend backend(File());
        ASSERT_TRUE(backend.IsOpen());
        fs::path expected = File();
        // Round 2 finds .corrupt-1 taken and must move to .corrupt-2, so the earlier copy
        // survives.
        expected += ".corrupt-" + std::to_string(round);
        EXPECT_EQ(backend.QuarantinedFile(), expected);
        EXPECT_TRUE(fs::exists(expected));
        EXPECT_TRUE(backend.LoadAll().empty());
        std::string error;
        // The replacement must be a working store and not just an open file: it takes a commit and
        // reads it back.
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
    // The one line comes from opening. The failed commit gives its reason through error and adds
    // nothing to the log.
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
        // The loop has no exit, so the child ends only by SIGKILL or by _exit. It must not return
        // into gtest, where it would run the parent's teardown and delete the folder.
        for (int generation = 1;; ++generation) {
            std::string value = "gen" + std::to_string(generation) + padding;
            for (int i = 0; i < kKeys; ++i) store.SetString("key" + std::to_string(i), value);
            // The byte goes out once generation 1 is set but not yet flushed, so the kill lands
            // around that flush or a later one. Sent any earlier, it could let the kill strike
            // before any flush had begun.
            if (generation == 1) {
                char signal = 1;
                if (::write(pipeFds[1], &signal, 1) != 1) ::_exit(3);
            }
            store.Flush();
        }
    }
    ::close(pipeFds[1]);
    char signal = 0;
    // Blocks until the child has its first generation ready.
    ASSERT_EQ(::read(pipeFds[0], &signal, 1), 1);
    ::kill(child, SIGKILL);
    // Waiting for the child before the store is opened again makes sure the process is gone and
    // its file locks with it.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    // A child that left through _exit(3) has exited normally and fails here, instead of passing as
    // a killed one.
    ASSERT_TRUE(WIFSIGNALED(status));

    PreferenceStore store;
    store.SetBackend(PreferenceStore::OpenSqlite(m_dir));
    EXPECT_TRUE(m_log.Lines(LogLevel::Error).empty());
    // Which generation survives depends on timing, so key0 sets the expectation. If the kill hits
    // the flush of generation 3, all keys must read gen2, or all gen3 if its commit was complete;
    // a mixture fails.
    std::string first = store.GetString("key0");
    ASSERT_EQ(first.rfind("gen", 0), 0u);
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(store.GetString("key" + std::to_string(i)), first) << i;
}

// A connection of "another program" on the store file.
class RawDb {
public:
    explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &m_db); }
    ~RawDb() { Close(); }
    void Close() {
        if (m_db) sqlite3_close(m_db);
        // Cleared so that the destructor does nothing after an explicit Close.
        m_db = nullptr;
    }
    void Exec(const std::string& sql) {
        char* message = nullptr;
        int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
        // The message is allocated by SQLite and must be released by it; null is accepted.
        sqlite3_free(message);
    }
    // typeof(value) and the value's bytes of the kept copy `name`; empty when there is none.
    std::pair<std::string, std::string> Kept(const std::string& name, int* kind = nullptr) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT typeof(value), value, kind FROM prefs_kept WHERE name = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        std::pair<std::string, std::string> result;
        if (sqlite3_step(s) == SQLITE_ROW) {
            result.first = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            // The blob is fetched before its length, so the length belongs to the form just read.
            // Assigning with that length keeps zero bytes, which a C string would cut off.
            const void* bytes = sqlite3_column_blob(s, 1);
            result.second.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
            if (kind) *kind = sqlite3_column_int(s, 2);
        }
        // Finalizing invalidates the column pointers, so the result has copied everything by now.
        // It also has to happen before Close, because sqlite3_close refuses while a statement is
        // open.
        sqlite3_finalize(s);
        return result;
    }

private:
    sqlite3* m_db = nullptr;
};

// Busy is not damage: a store another program holds is never set aside, and nothing is written to it.
TEST_F(SqlitePreferenceBackendTest, LockedStoreIsKeptUnchangedAndTheRunSavesNothing) {
    MakeStore();
    RawDb holder(File());
    // In exclusive locking mode the connection keeps its file lock after COMMIT. The value 6 is
    // therefore stored, yet the file stays locked until the holder closes.
    holder.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 6; COMMIT;");
    {
        // Short waits keep the test quick, as the lock is not released during this scope.
        SqlitePreferenceBackend backend(File(), {.busyTimeoutMs = 20, .openAttempts = 2});
        EXPECT_FALSE(backend.IsOpen());
        EXPECT_TRUE(backend.QuarantinedFile().empty());
        EXPECT_FALSE(HasCorruptCopy());
        std::string error;
        // Even a commit that asks to clear everything must leave the locked file untouched; the 6
        // read at the end proves it.
        EXPECT_FALSE(backend.Commit({.clearAll = true, .changes = {{"kept", PreferenceValue(0)}}}, error));
        EXPECT_NE(error.find("locked by another program"), std::string::npos) << error;
        auto errors = m_log.Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("is locked by another program"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("nothing will be saved this run"), std::string::npos) << errors[0];
    }
    holder.Close();
    SqlitePreferenceBackend backend(File());
    ASSERT_TRUE(backend.IsOpen());
    EXPECT_EQ(std::get<int>(backend.LoadAll().at("kept")), 6);
}

// A lock given up while the store waits is only a delay.
TEST_F(SqlitePreferenceBackendTest, LockReleasedWhileWaitingOpensTheStore) {
    MakeStore();
    auto holder = std::make_unique<RawDb>(File());
    holder->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 7; COMMIT;");
    std::thread release([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder->Close();
    });
    // The single attempt may wait 10 seconds, far longer than the 100 ms after which the thread
    // lets go.
    SqlitePreferenceBackend backend(File(), {.busyTimeoutMs = 10000, .openAttempts = 1});
    // Joined before the ASSERT: returning from the test with a joinable thread would terminate the
    // process.
    release.join();
    ASSERT_TRUE(backend.IsOpen());
    EXPECT_EQ(std::get<int>(backend.LoadAll().at("kept")), 7);
    EXPECT_TRUE(m_log.Lines(LogLevel::Error).empty());
}

// A store it cannot reach tells why, so that its caller does not take it for a new one; and once it
// is free again, Reopen reads it, with the changes made meanwhile kept over what was stored.
TEST_F(SqlitePreferenceBackendTest, AStoreThatCannotBeReachedSaysWhyAndReopensOnceFree) {
    MakeStore();
    {
        fs::create_directories(m_dir / "blocker");
        { std::ofstream blocker(m_dir / "blocker" / "file"); }
        SqlitePreferenceBackend unusable(m_dir / "blocker" / "file" / SqlitePreferenceBackend::kFileName);
        EXPECT_NE(unusable.Unavailable().find("cannot be opened"), std::string::npos) << unusable.Unavailable();
        EXPECT_FALSE(unusable.Reopen());
    }
    auto holder = std::make_unique<RawDb>(File());
    holder->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 8; COMMIT;");
    PreferenceStore store;
    store.SetBackend(std::make_unique<SqlitePreferenceBackend>(File(), SqlitePreferenceOptions{.busyTimeoutMs = 20, .openAttempts = 1}));
    EXPECT_NE(store.Unavailable().find("is locked by another program"), std::string::npos) << store.Unavailable();
    // "kept" is in the file but could not be loaded; Unavailable is what tells this apart from a
    // store that never had it.
    EXPECT_FALSE(store.Has("kept"));
    store.SetInt("new", 1);
    // Still locked. The failed attempt must not lose the pending "new", which is flushed further
    // down.
    EXPECT_FALSE(store.Reopen());
    holder.reset();
    EXPECT_TRUE(store.Reopen());
    EXPECT_TRUE(store.Unavailable().empty());
    // The 8 was written by the holder, so it can only come from reading the file at Reopen.
    EXPECT_EQ(store.GetInt("kept"), 8);
    EXPECT_TRUE(store.HasPendingChanges());
    ASSERT_TRUE(store.Flush());
    // A second backend reads the file itself, so the check does not rest on the store's memory.
    SqlitePreferenceBackend reread(File());
    EXPECT_EQ(std::get<int>(reread.LoadAll().at("new")), 1);
    EXPECT_EQ(std::get<int>(reread.LoadAll().at("kept")), 8);
}

// Every flush runs on the main loop: a lock taken by another program after opening fails a commit
// after a brief wait, not the opening's two seconds (which stalled every save retry's frame).
TEST_F(SqlitePreferenceBackendTest, ACommitOnAStoreHeldSinceOpeningFailsWithoutAStall) {
    MakeStore();
    SqlitePreferenceBackend backend(File());
    ASSERT_TRUE(backend.IsOpen());
    RawDb holder(File());
    // BEGIN IMMEDIATE takes the write lock and keeps it until COMMIT, and the backend is already
    // open by then, so only its commit meets the lock.
    holder.Exec("BEGIN IMMEDIATE; UPDATE prefs SET value = 9;");
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(backend.Commit({.clearAll = false, .changes = {{"kept", PreferenceValue(1)}}}, error));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(waited, 0.5) << error;
    EXPECT_FALSE(error.empty());
    holder.Exec("COMMIT;");
    // The same backend recovers without being reopened once the lock is free.
    EXPECT_TRUE(backend.Commit({.clearAll = false, .changes = {{"kept", PreferenceValue(2)}}}, error)) << error;
}

// Rows the store cannot read move aside with their bytes and types; defaults then cannot overwrite them.
TEST_F(SqlitePreferenceBackendTest, UnreadableRowsAreKeptByteForByteUnderFreshNames) {
    MakeStore();
    {
        RawDb raw(File());
        // Each row fails in its own way: 'odd' has kind 7, 'words' holds text under the kind that
        // 'wide' uses for a number, 'wide' is 2^32 and too large for a 32-bit int, 'num' holds a
        // number under kind 0, and 'huge' is far above the float maximum of about 3.4e38.
        raw.Exec("INSERT INTO prefs VALUES('odd', 7, x'00FF41'), ('words', 1, 'abc'), ('wide', 1, 4294967296),"
                 " ('num', 0, 12), ('huge', 2, 1e300)");
    }
    {
        PreferenceStore store;
        store.SetBackend(std::make_unique<SqlitePreferenceBackend>(File()));
        EXPECT_EQ(store.GetInt("kept"), 5);
        for (const char* key : {"odd", "words", "wide", "num", "huge"}) {
            EXPECT_FALSE(store.Has(key)) << key;
            // Absent, but not as a key never stored: the save store tells a lost entry from a new one.
            EXPECT_TRUE(store.WasSetAside(key)) << key;
        }
        EXPECT_FALSE(store.WasSetAside("kept"));
        // Writes a default under a damaged key. It lands in prefs as a new row, while the old
        // bytes stay in prefs_kept.
        store.SetInt("odd", 1);
        ASSERT_TRUE(store.Flush());
    }
    auto errors = m_log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 5u);
    // Relies on rows being reported in the order they were inserted, which puts huge last.
    EXPECT_EQ(errors.back(),
              "PreferenceStore: the key huge cannot be read (the number is out of range); its value is kept "
              "unchanged as huge.corrupt-1 in the table prefs_kept.");
    {
        RawDb raw(File());
        int kind = 0;
        // The literal is split because \xFFA would be read as one hex escape. The length 3 is
        // given because the text starts with a zero byte.
        EXPECT_EQ(raw.Kept("odd.corrupt-1", &kind), (std::pair<std::string, std::string>{"blob", std::string("\0\xFF" "A", 3)}));
        EXPECT_EQ(kind, 7);
        EXPECT_EQ(raw.Kept("words.corrupt-1").second, "abc");
        EXPECT_EQ(raw.Kept("wide.corrupt-1").first, "integer");
        EXPECT_EQ(raw.Kept("num.corrupt-1").first, "integer");
        // A second damage of the same key never replaces the first copy.
        raw.Exec("UPDATE prefs SET kind = 9, value = 'second' WHERE key = 'odd'");
    }
    // Opening alone moves the damaged row aside; no flush is needed before the checks below.
    SqlitePreferenceBackend again(File());
    RawDb raw(File());
    EXPECT_EQ(raw.Kept("odd.corrupt-1").second, std::string("\0\xFF" "A", 3));
    EXPECT_EQ(raw.Kept("odd.corrupt-2").second, "second");
}

// A table of the wrong shape would fail every flush: the file is set aside at opening instead.
TEST_F(SqlitePreferenceBackendTest, StoreOfTheWrongShapeIsSetAsideAtOpening) {
    struct Case {
        const char* name;
        const char* sql;
    };
    // Each change leaves a valid SQLite file with something named prefs in it, so only a check of
    // its shape, or a trial write, can tell it from a good store.
    const Case cases[] = {
        {"missing column", "DROP TABLE prefs; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value)"},
        {"view", "ALTER TABLE prefs RENAME TO old; CREATE VIEW prefs AS SELECT * FROM old"},
        {"aborting trigger",
         "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END"},
        {"unique index on values", "CREATE UNIQUE INDEX one_value ON prefs(value)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the copies and log lines of the one before; otherwise
        // HasCorruptCopy and the count of one error would reflect earlier cases.
        fs::remove_all(m_dir);
        m_log.Clear();
        MakeStore();
        { RawDb(File()).Exec(c.sql); }
        SqlitePreferenceBackend backend(File());
        ASSERT_TRUE(backend.IsOpen());
        EXPECT_TRUE(HasCorruptCopy());
        std::string error;
        // Both keys carry the value 1 on purpose: a unique index on values that survived would
        // reject the second.
        EXPECT_TRUE(backend.Commit({.clearAll = false, .changes = {{"a", PreferenceValue(1)}, {"b", PreferenceValue(1)}}}, error))
            << error;
        // Two entries and not three: "kept" went aside with the old file.
        EXPECT_EQ(backend.LoadAll().size(), 2u);
        auto errors = m_log.Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("and started empty."), std::string::npos) << errors[0];
    }
}

// Keys from the file reach the log escaped.
TEST_F(SqlitePreferenceBackendTest, KeysAreLoggedEscaped) {
    MakeStore();
    { RawDb(File()).Exec("INSERT INTO prefs VALUES('a' || char(10) || '[error] forged' || char(27), 5, 1)"); }
    SqlitePreferenceBackend backend(File());
    auto errors = m_log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The doubled backslashes stand for the characters \n and \x1B as text, not for a real line
    // break and escape. Only the start of the line is compared, so the stated reason is left open.
    EXPECT_EQ(errors[0].rfind("PreferenceStore: the key a\\n[error] forged\\x1B cannot be read", 0), 0u) << errors[0];
}

}  // namespace
