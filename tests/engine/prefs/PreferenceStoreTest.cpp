/*
 * Exercises PreferenceStore against an in-memory backend, so that what the store holds and what
 * has reached the backend can be compared at each step. Setters and Delete change only the store's
 * memory; Flush hands the gathered changes over as one commit, and a failed one leaves them
 * pending for the next try. The fixture keeps a raw pointer to the backend it gave away and
 * captures the log to check error lines. The last test stands apart from the fixture and checks
 * how the data folder is chosen from the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"

using namespace Zelt::Engine;

namespace {

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::AddSink(&m_log);
        auto backend = std::make_unique<MemoryPreferenceBackend>();
        // Taken before the move, since the unique_ptr is null afterwards. The store owns the
        // backend, so this pointer must not be used once a test installs another one.
        m_backend = backend.get();
        m_store.SetBackend(std::move(backend));
    }
    void TearDown() override { Log::RemoveSink(&m_log); }

    CaptureSink m_log;
    PreferenceStore m_store;
    MemoryPreferenceBackend* m_backend = nullptr;
};

TEST_F(PreferenceStoreTest, EachKindReadsBackAndOtherKindsGiveTheDefault) {
    m_store.SetString("s", "text");
    m_store.SetInt("i", -42);
    m_store.SetFloat("f", 0.1f);

    EXPECT_EQ(m_store.GetString("s"), "text");
    EXPECT_EQ(m_store.GetInt("i"), -42);
    EXPECT_EQ(m_store.GetFloat("f"), 0.1f);
    // One kind per key: asking for another kind is the default, never a conversion.
    EXPECT_EQ(m_store.GetInt("s", 7), 7);
    EXPECT_EQ(m_store.GetString("i", "d"), "d");
    EXPECT_EQ(m_store.GetFloat("i", 2.5f), 2.5f);
    EXPECT_EQ(m_store.GetString("missing", "fallback"), "fallback");
    // Overwriting with another kind replaces the kind.
    m_store.SetInt("s", 3);
    EXPECT_EQ(m_store.GetInt("s"), 3);
    EXPECT_EQ(m_store.GetString("s", "none"), "none");
}

TEST_F(PreferenceStoreTest, ChangesReachTheBackendOnlyOnFlush) {
    m_store.SetString("a", "1");
    m_store.SetInt("b", 2);
    EXPECT_TRUE(m_store.HasPendingChanges());
    EXPECT_TRUE(m_backend->Values().empty());

    ASSERT_TRUE(m_store.Flush());
    EXPECT_FALSE(m_store.HasPendingChanges());
    EXPECT_EQ(m_backend->Values().size(), 2u);
    EXPECT_EQ(m_backend->CommitCount(), 1);

    m_store.Delete("a");
    // The deletion shows in the store at once, while the backend still holds "a" until the flush
    // below.
    EXPECT_FALSE(m_store.Has("a"));
    ASSERT_TRUE(m_store.Flush());
    EXPECT_EQ(m_backend->Values().count("a"), 0u);
    EXPECT_EQ(m_backend->Values().count("b"), 1u);
    // Nothing pending: no commit at all.
    ASSERT_TRUE(m_store.Flush());
    // Three successful flushes but only two commits: the third had nothing to send.
    EXPECT_EQ(m_backend->CommitCount(), 2);
}

// Each flush sends what changed since the one before and nothing of it: a key flushed earlier keeps
// the value it was last given.
TEST_F(PreferenceStoreTest, AFlushSendsOnlyTheChangesSinceTheLastOne) {
    // Forty characters outgrow the inline buffer of the usual std::string implementations, so the
    // text lives on the heap and damage to it after the first flush would show in the later
    // comparison.
    m_store.SetString("a", std::string(40, 'a'));
    m_store.SetString("b", "first");
    ASSERT_TRUE(m_store.Flush());
    m_store.SetString("b", "second");
    ASSERT_TRUE(m_store.Flush());
    EXPECT_EQ(std::get<std::string>(m_backend->Values().at("a")), std::string(40, 'a'));
    EXPECT_EQ(std::get<std::string>(m_backend->Values().at("b")), "second");
    // One flush now carries a change of kind, a deletion and a new key together, and still counts
    // as a single commit, the third.
    m_store.SetInt("a", 1);
    m_store.Delete("b");
    m_store.SetFloat("c", 0.5f);
    ASSERT_TRUE(m_store.Flush());
    EXPECT_EQ(std::get<int>(m_backend->Values().at("a")), 1);
    EXPECT_EQ(m_backend->Values().count("b"), 0u);
    EXPECT_EQ(std::get<float>(m_backend->Values().at("c")), 0.5f);
    EXPECT_EQ(m_backend->CommitCount(), 3);
}

// A text written again over a text is changed in place: it still reads back whole and still
// reaches the backend on the next flush, as does a text over another kind.
TEST_F(PreferenceStoreTest, TextWrittenAgainReadsBackAndIsFlushed) {
    const std::string longText(300, 'x');
    m_store.SetString("slot", longText);
    ASSERT_TRUE(m_store.Flush());
    // Starting from 300 characters, the text shrinks to 5, grows to 301 and ends empty. The "none"
    // default in the read below tells a stored empty text from a missing key.
    for (const std::string& text : {std::string("short"), longText + "y", std::string()}) {
        m_store.SetString("slot", text);
        EXPECT_TRUE(m_store.HasPendingChanges());
        EXPECT_EQ(m_store.GetString("slot", "none"), text);
        ASSERT_TRUE(m_store.Flush());
        EXPECT_EQ(std::get<std::string>(m_backend->Values().at("slot")), text);
    }
    m_store.SetInt("number", 4);
    m_store.SetString("number", "four");
    ASSERT_TRUE(m_store.Flush());
    EXPECT_EQ(m_store.GetString("number"), "four");
    EXPECT_EQ(std::get<std::string>(m_backend->Values().at("number")), "four");
}

TEST_F(PreferenceStoreTest, ClearThenSetKeepsOnlyTheNewKeys) {
    m_store.SetString("old", "x");
    ASSERT_TRUE(m_store.Flush());
    m_store.Clear();
    m_store.SetInt("new", 1);
    // The clear takes effect in memory before any flush. In the backend it has to be applied ahead
    // of the new key, or "new" would be wiped along with "old".
    EXPECT_FALSE(m_store.Has("old"));
    ASSERT_TRUE(m_store.Flush());
    EXPECT_EQ(m_backend->Values().size(), 1u);
    EXPECT_EQ(m_backend->Values().count("new"), 1u);
}

TEST_F(PreferenceStoreTest, FailedFlushIsReportedAndKeepsChangesPending) {
    std::vector<std::string> reasons;
    // The callback writes to reasons, which is declared first and so outlives the connection.
    auto connection = m_store.FlushFailed().Connect([&](const std::string& reason) { reasons.push_back(reason); });
    m_store.SetString("k", "v");
    // Only one flush is made to fail; the second call to Flush below goes through without any
    // reset.
    m_backend->FailNextFlush();

    EXPECT_FALSE(m_store.Flush());
    EXPECT_TRUE(m_store.HasPendingChanges());
    EXPECT_TRUE(m_backend->Values().empty());
    EXPECT_EQ(m_store.GetString("k"), "v");  // memory keeps the value
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(m_log.Lines(LogLevel::Error),
              std::vector<std::string>{"PreferenceStore: flush failed (simulated flush failure); the changes stay pending."});

    // The retry writes what the failed flush had.
    EXPECT_TRUE(m_store.Flush());
    EXPECT_FALSE(m_store.HasPendingChanges());
    EXPECT_EQ(std::get<std::string>(m_backend->Values().at("k")), "v");
}

TEST_F(PreferenceStoreTest, NewBackendLoadsItsValuesAndDropsPendingOnes) {
    m_store.SetString("pending", "x");
    // Unlike a reopened backend, which keeps pending changes, a replaced one discards them:
    // "pending" belonged to the old backend and must not leak into the new one.
    m_store.SetBackend(std::make_unique<MemoryPreferenceBackend>(
        std::map<std::string, PreferenceValue>{{"stored", PreferenceValue(5)}}));
    EXPECT_FALSE(m_store.Has("pending"));
    EXPECT_EQ(m_store.GetInt("stored"), 5);
    // Values loaded from a backend do not count as changes, so nothing would be written back.
    EXPECT_FALSE(m_store.HasPendingChanges());
}

TEST(PreferenceStorePathTest, DataFolderFollowsXdgThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate what getenv returned. From here on the
    // saved pointers serve only as a test for null, to tell an unset variable from an empty one.
    std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(PreferenceStore::DefaultDataDirectory(), std::filesystem::path("/data/xdg/Zelt"));
    ::setenv("XDG_DATA_HOME", "", 1);
    ::setenv("HOME", "/home/player", 1);
    // An empty XDG_DATA_HOME counts as unset, so the folder falls back to .local/share below HOME.
    EXPECT_EQ(PreferenceStore::DefaultDataDirectory(), std::filesystem::path("/home/player/.local/share/Zelt"));
    // A variable that was unset is removed again instead of being set to an empty text. The checks
    // above are EXPECTs, so a mismatch does not skip this restoring.
    if (savedXdg) ::setenv("XDG_DATA_HOME", xdg.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    if (savedHome) ::setenv("HOME", home.c_str(), 1); else ::unsetenv("HOME");
}

}  // namespace
