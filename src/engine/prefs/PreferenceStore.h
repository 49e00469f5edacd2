#pragma once
// The process-wide key-value preference store. Values live in memory from the start and are visible
// at once; Flush() writes every change since the last successful flush in one atomic commit.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PreferenceBackend.h"
#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

class PreferenceStore {
public:
    PreferenceStore() = default;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Without a backend set beforehand, the first use opens the SQLite file in DefaultDataDirectory().
    static PreferenceStore& Instance();
    // Instance() gives this store from now on (nullptr: the process's own again); returns the store
    // bound before (nullptr: the process's own). A run session binds a store of its own while it runs.
    static PreferenceStore* Bind(PreferenceStore* store);

    // Takes the backend and loads its values; changes not yet flushed to the old backend are dropped.
    void SetBackend(std::unique_ptr<IPreferenceBackend> backend);
    IPreferenceBackend* Backend() { return m_backend.get(); }

    // $XDG_DATA_HOME/Zelt, else $HOME/.local/share/Zelt, else ./Zelt.
    static std::filesystem::path DefaultDataDirectory();
    // The SQLite backend on "prefs.sqlite3" in `directory`.
    static std::unique_ptr<IPreferenceBackend> OpenSqlite(const std::filesystem::path& directory);

    // A key read as another kind than it holds gives the default.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    // The value under the key whatever its kind (nullopt: none), and its setter: for copying a value
    // that the caller cannot read as the kind it expected.
    std::optional<PreferenceValue> GetValue(std::string_view key) const;
    void SetValue(std::string_view key, PreferenceValue value) { Set(key, std::move(value)); }
    bool Has(std::string_view key) const;
    void Delete(std::string_view key);
    void Clear();

    // The backend's Unavailable(): why nothing stored can be read or written; empty while it can.
    std::string Unavailable() const;
    // Whether the backend moved the value under the key aside when it was opened (unreadable there):
    // the key then reads as absent although something was stored.
    bool WasSetAside(std::string_view key) const;
    // Tries an unavailable backend again; when it opens, its values are loaded, and changes made
    // meanwhile stay pending over them. True when the backend is usable.
    bool Reopen();

    // Writes the pending changes in one commit. On failure: logs, fires FlushFailed with the reason,
    // keeps the changes pending and returns false.
    bool Flush();
    bool HasPendingChanges() const { return m_clearPending || !m_dirty.empty(); }
    Signal<const std::string&>& FlushFailed() { return m_flushFailed; }
    // Why the last flush failed; empty once a flush has succeeded.
    const std::string& LastFlushError() const { return m_lastFlushError; }

private:
    void EnsureBackend() const;
    void Set(std::string_view key, PreferenceValue value);
    void MarkDirty(std::string_view key);
    // Empties the pending keys, keeping their nodes for the keys marked next.
    void ForgetDirty();

    mutable std::unique_ptr<IPreferenceBackend> m_backend;
    mutable std::map<std::string, PreferenceValue, std::less<>> m_values;
    std::set<std::string, std::less<>> m_dirty;
    // Nodes of keys flushed before: a key marked again takes one over instead of a node and a text of its own.
    std::vector<std::set<std::string, std::less<>>::node_type> m_spareDirty;
    // The last flush's commit, emptied: its entries keep their texts' buffers for the next one.
    PreferenceCommit m_commit;
    bool m_clearPending = false;
    mutable bool m_unreached = false;  // the backend was unavailable when its values were loaded
    Signal<const std::string&> m_flushFailed;
    std::string m_lastFlushError;
};

}  // namespace Zelt::Engine
