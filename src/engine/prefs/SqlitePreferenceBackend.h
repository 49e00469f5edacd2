#pragma once
// Preferences in one SQLite file (WAL, synchronous=FULL): each flush is one transaction, so a crash
// or power loss leaves either the previous flush or the new one, never a mix.

#include <filesystem>
#include <map>
#include <string>

#include "engine/prefs/PreferenceBackend.h"

struct sqlite3;

namespace Zelt::Engine {

class SqlitePreferenceBackend final : public IPreferenceBackend {
public:
    // Opens or creates the file (and its folder). A file that fails to open or to pass quick_check
    // is renamed "<file>.corrupt-<n>" and replaced by an empty store; both are logged. When even an
    // empty store cannot be made, the backend reads as empty and every commit fails.
    explicit SqlitePreferenceBackend(std::filesystem::path file);
    ~SqlitePreferenceBackend() override;
    SqlitePreferenceBackend(const SqlitePreferenceBackend&) = delete;
    SqlitePreferenceBackend& operator=(const SqlitePreferenceBackend&) = delete;

    std::map<std::string, PreferenceValue> LoadAll() override;
    bool Commit(const PreferenceCommit& commit, std::string& error) override;

    bool IsOpen() const { return m_db != nullptr; }
    const std::filesystem::path& File() const { return m_file; }
    // Where the damaged file went when it was set aside at opening; empty otherwise.
    const std::filesystem::path& QuarantinedFile() const { return m_quarantined; }

    static constexpr const char* kFileName = "prefs.sqlite3";

private:
    bool TryOpen(std::string& error);
    void Close();
    void Quarantine();

    std::filesystem::path m_file;
    std::filesystem::path m_quarantined;
    sqlite3* m_db = nullptr;
};

}  // namespace Zelt::Engine
