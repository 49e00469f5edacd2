/*
 * Serves reads and writes from a map in memory and hands the backend only what changed. The first
 * use loads a backend if none was set; a write then changes the map and marks its key, and Flush
 * turns the marks into one commit by looking up what each marked key holds at that moment. The
 * marks go away once the backend has accepted the commit, so a failed flush can simply be
 * repeated.
 */
#include "engine/prefs/PreferenceStore.h"

#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/prefs/SqlitePreferenceBackend.h"
#include "engine/runtime/Log.h"

namespace Zelt::Engine {

namespace {

template <class T>
T GetAs(const std::map<std::string, PreferenceValue, std::less<>>& values, std::string_view key, T fallback) {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    // The kinds are not converted into each other: an int 3 read as a float gives the fallback,
    // not 3.0.
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return fallback;
}

PreferenceStore* g_boundStore = nullptr;

}  // namespace

PreferenceStore& PreferenceStore::Instance() {
    if (g_boundStore) return *g_boundStore;
    static PreferenceStore instance;
    return instance;
}

// The pointer is not owned: the caller keeps the store alive while it is bound, and hands the
// returned pointer back to Bind to restore the one before.
PreferenceStore* PreferenceStore::Bind(PreferenceStore* store) { return std::exchange(g_boundStore, store); }

std::filesystem::path PreferenceStore::DefaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / "Zelt";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "Zelt";
    return std::filesystem::path("Zelt");
}

std::unique_ptr<IPreferenceBackend> PreferenceStore::OpenSqlite(const std::filesystem::path& directory) {
    return std::make_unique<SqlitePreferenceBackend>(directory / SqlitePreferenceBackend::kFileName);
}

void PreferenceStore::SetBackend(std::unique_ptr<IPreferenceBackend> backend) {
    m_backend = std::move(backend);
    m_values.clear();
    ForgetDirty();
    m_clearPending = false;
    m_unreached = false;
    // With no backend the store stays empty, and its next use opens the default SQLite file
    // through EnsureBackend.
    if (!m_backend) return;
    for (auto& [key, value] : m_backend->LoadAll()) m_values.emplace(key, std::move(value));
    m_unreached = !m_backend->Unavailable().empty();
}

// Const because the getters call it, which is why the backend, the values and m_unreached are
// mutable. The map is still empty here, since writers call this before they touch it.
void PreferenceStore::EnsureBackend() const {
    if (m_backend) return;
    m_backend = OpenSqlite(DefaultDataDirectory());
    for (auto& [key, value] : m_backend->LoadAll()) m_values.emplace(key, std::move(value));
    m_unreached = !m_backend->Unavailable().empty();
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    EnsureBackend();
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::string(defaultValue);
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::string(defaultValue);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    EnsureBackend();
    return GetAs<int>(m_values, key, defaultValue);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    EnsureBackend();
    return GetAs<float>(m_values, key, defaultValue);
}

// Marks the key changed; a key marked already makes no new node.
void PreferenceStore::MarkDirty(std::string_view key) {
    if (m_dirty.find(key) != m_dirty.end()) return;
    if (m_spareDirty.empty()) {
        m_dirty.emplace(key);
        return;
    }
    auto node = std::move(m_spareDirty.back());
    m_spareDirty.pop_back();
    // A key may be rewritten only while its node is outside the set; inside, that would break the
    // order.
    node.value().assign(key);
    m_dirty.insert(std::move(node));
}

void PreferenceStore::ForgetDirty() {
    while (!m_dirty.empty()) m_spareDirty.push_back(m_dirty.extract(m_dirty.begin()));
}

void PreferenceStore::Set(std::string_view key, PreferenceValue value) {
    EnsureBackend();
    if (auto it = m_values.find(key); it != m_values.end())
        it->second = std::move(value);
    else
        m_values.emplace(std::string(key), std::move(value));
    // Marked even when the new value equals the old one; nothing compares them.
    MarkDirty(key);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    EnsureBackend();
    // A text written again over a text (a save slot, most often) reuses the buffer of the one before.
    if (auto it = m_values.find(key); it != m_values.end()) {
        if (auto* text = std::get_if<std::string>(&it->second)) {
            text->assign(value);
            MarkDirty(key);
            return;
        }
    }
    Set(key, std::string(value));
}
void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }

std::optional<PreferenceValue> PreferenceStore::GetValue(std::string_view key) const {
    EnsureBackend();
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

bool PreferenceStore::Has(std::string_view key) const {
    EnsureBackend();
    return m_values.find(key) != m_values.end();
}

void PreferenceStore::Delete(std::string_view key) {
    EnsureBackend();
    auto it = m_values.find(key);
    if (it == m_values.end()) return;
    m_values.erase(it);
    // The mark without a map entry is what tells Flush to remove the key from the storage.
    MarkDirty(key);
}

void PreferenceStore::Clear() {
    EnsureBackend();
    m_values.clear();
    // The wipe covers the changes made so far, and only later ones are marked again: set a, clear,
    // set b flushes as a wipe followed by b.
    ForgetDirty();
    m_clearPending = true;
}

std::string PreferenceStore::Unavailable() const {
    EnsureBackend();
    std::string reason = m_backend->Unavailable();
    // Usable by now, but what it stores has not been read yet: that takes Reopen.
    if (reason.empty() && m_unreached) reason = "it could not be read when it was opened";
    return reason;
}

bool PreferenceStore::WasSetAside(std::string_view key) const {
    EnsureBackend();
    for (const auto& kept : m_backend->SetAsideKeys())
        if (kept == key) return true;
    return false;
}

bool PreferenceStore::Reopen() {
    EnsureBackend();
    if (!m_unreached) return true;
    if (!m_backend->Reopen()) return false;
    m_unreached = false;
    // What was stored comes in under the changes made while the storage could not be reached.
    for (auto& [key, value] : m_backend->LoadAll()) {
        // Asks the marks and not the map, because a key deleted meanwhile has no entry left and
        // would otherwise come back.
        if (m_clearPending || m_dirty.count(key)) continue;
        m_values.insert_or_assign(key, std::move(value));
    }
    return true;
}

bool PreferenceStore::Flush() {
    EnsureBackend();
    if (!HasPendingChanges()) return true;
    PreferenceCommit& commit = m_commit;
    commit.clearAll = m_clearPending;
    // Copied over the entries of the flush before, so that a save slot written again reuses its buffer.
    commit.changes.resize(m_dirty.size());
    std::size_t at = 0;
    // One entry per key, however often it was written: setting a key to 1, 2 and 3 commits just
    // the 3. The entries follow the order of the set, not that of the writes.
    for (const auto& key : m_dirty) {
        auto& change = commit.changes[at++];
        change.key.assign(key);
        auto it = m_values.find(key);
        if (it == m_values.end())
            change.value.reset();
        else
            change.value = it->second;
    }
    std::string error;
    if (!m_backend->Commit(commit, error)) {
        if (error.empty()) error = "unknown error";
        Log::Error("PreferenceStore: flush failed (" + error + "); the changes stay pending.");
        // Stored before the signal fires, so that a handler already finds the reason in
        // LastFlushError and the changes still pending.
        m_lastFlushError = error;
        m_flushFailed.Invoke(error);
        return false;
    }
    ForgetDirty();
    m_clearPending = false;
    m_lastFlushError.clear();
    return true;
}

}  // namespace Zelt::Engine
