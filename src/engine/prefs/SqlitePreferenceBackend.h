#pragma once
// Preferences in one SQLite file (WAL, synchronous=FULL): each flush is one transaction, so a crash
// or power loss leaves either the previous flush or the new one, never a mix.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceBackend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Zelt::Engine {

struct SqlitePreferenceOptions {
    // How long one opening attempt waits for another program's lock, and how many attempts are made.
    int busyTimeoutMs = 2000;
    int openAttempts = 3;
    // How long a commit (and a Reopen) waits for a lock: the main loop waits with it, so it stays
    // short; a failed flush is tried again later by its caller.
    int commitBusyTimeoutMs = 5;
};

class SqlitePreferenceBackend final : public IPreferenceBackend {
public:
    // Opens or creates the file (and its folder). A damaged file (not a database, failing
    // quick_check, or holding other tables, views, triggers or columns than the store makes) is
    // renamed "<file>.corrupt-<n>" and replaced by an empty store; both are logged. A file that stays
    // locked by another program, or cannot be opened for another reason, is kept unchanged: the
    // backend then reads as empty and every commit fails, with the reason logged once here.
    // Rows the store cannot read are moved, unchanged, to the table "prefs_kept" under
    // "<key>.corrupt-<n>" (a name no earlier copy has), each with an error logged.
    explicit SqlitePreferenceBackend(std::filesystem::path file, SqlitePreferenceOptions options = {});
    ~SqlitePreferenceBackend() override;
    SqlitePreferenceBackend(const SqlitePreferenceBackend&) = delete;
    SqlitePreferenceBackend& operator=(const SqlitePreferenceBackend&) = delete;

    std::map<std::string, PreferenceValue> LoadAll() override;
    bool Commit(const PreferenceCommit& commit, std::string& error) override;

    bool IsOpen() const { return m_db != nullptr; }
    const std::filesystem::path& File() const { return m_file; }
    // Where the damaged file went when it was set aside at opening; empty otherwise.
    const std::filesystem::path& QuarantinedFile() const { return m_quarantined; }

    // Why the file is kept unopened (locked by another program, its folder cannot be written, it
    // cannot be opened); empty while it is open. Commits fail with it as their error.
    std::string Unavailable() const override { return m_unavailable; }
    std::vector<std::string> SetAsideKeys() const override { return m_setAsideKeys; }
    // One more opening attempt (waiting commitBusyTimeoutMs for a lock); logged like the first.
    bool Reopen() override;

    static constexpr const char* kFileName = "prefs.sqlite3";
    static constexpr const char* kKeptTable = "prefs_kept";

private:
    enum class OpenResult { Open, Busy, Damaged, Unusable };
    void Open(int attempts, int busyTimeoutMs);
    OpenResult TryOpen(std::string& error, int busyTimeoutMs);
    bool CheckShape(std::string& error);
    bool SetAsideUnreadableRows(std::string& error);
    static std::string Unreadability(sqlite3_stmt* row);
    void Close();
    void Quarantine();

    std::filesystem::path m_file;
    SqlitePreferenceOptions m_options;
    std::filesystem::path m_quarantined;
    std::string m_unavailable;
    int m_systemErrno = 0;  // of the last failed opening step
    sqlite3* m_db = nullptr;
    std::vector<std::string> m_setAsideKeys;
};

}  // namespace Zelt::Engine
