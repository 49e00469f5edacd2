#include "engine/prefs/SqlitePreferenceBackend.h"

#include <sqlite3.h>

#include <system_error>
#include <utility>

#include "engine/runtime/Log.h"

namespace Zelt::Engine {

namespace {

enum class Kind : int { String = 0, Int = 1, Float = 2 };

// A prepared statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return m_rc == SQLITE_OK && m_stmt != nullptr; }
    sqlite3_stmt* Get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// The single text a pragma answers with.
bool PragmaText(sqlite3* db, const char* sql, std::string& out, std::string& error) {
    Statement statement(db, sql);
    if (!statement.Ok()) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int rc = sqlite3_step(statement.Get());
    if (rc != SQLITE_ROW) {
        error = sqlite3_errmsg(db);
        return false;
    }
    const unsigned char* text = sqlite3_column_text(statement.Get(), 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    return true;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

}  // namespace

SqlitePreferenceBackend::SqlitePreferenceBackend(std::filesystem::path file) : m_file(std::move(file)) {
    std::error_code ec;
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
    std::string error;
    if (TryOpen(error)) return;
    Close();
    std::error_code existsError;
    if (std::filesystem::exists(m_file, existsError)) {
        Quarantine();
        Log::Error("PreferenceStore: " + m_file.string() + " could not be opened (" + error + "); moved to " +
                   m_quarantined.string() + " and started empty.");
        error.clear();
        if (TryOpen(error)) return;
        Close();
    }
    Log::Error("PreferenceStore: " + m_file.string() + " cannot be used (" + error +
               "); preferences will not be kept.");
}

SqlitePreferenceBackend::~SqlitePreferenceBackend() { Close(); }

bool SqlitePreferenceBackend::TryOpen(std::string& error) {
    int rc = sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_busy_timeout(m_db, 1000);
    std::string answer;
    if (!PragmaText(m_db, "PRAGMA quick_check", answer, error)) return false;
    if (answer != "ok") {
        error = "quick_check: " + answer;
        return false;
    }
    if (!PragmaText(m_db, "PRAGMA journal_mode=WAL", answer, error)) return false;
    if (answer != "wal") {
        error = "journal mode stays " + answer;
        return false;
    }
    if (!Exec(m_db, "PRAGMA synchronous=FULL", error)) return false;
    return Exec(m_db,
                "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                error);
}

void SqlitePreferenceBackend::Close() {
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqlitePreferenceBackend::Quarantine() {
    std::error_code ec;
    for (int n = 1;; ++n) {
        auto target = WithSuffix(m_file, ".corrupt-" + std::to_string(n));
        if (std::filesystem::exists(target, ec)) continue;
        std::filesystem::rename(m_file, target, ec);
        // The journal belongs to the damaged file: it must not be replayed into the new one.
        auto wal = WithSuffix(m_file, "-wal");
        if (std::filesystem::exists(wal, ec)) std::filesystem::rename(wal, WithSuffix(target, "-wal"), ec);
        std::filesystem::remove(WithSuffix(m_file, "-shm"), ec);
        m_quarantined = target;
        return;
    }
}

std::map<std::string, PreferenceValue> SqlitePreferenceBackend::LoadAll() {
    std::map<std::string, PreferenceValue> values;
    if (!m_db) return values;
    Statement statement(m_db, "SELECT key, kind, value FROM prefs");
    if (!statement.Ok()) {
        Log::Error(std::string("PreferenceStore: reading failed (") + sqlite3_errmsg(m_db) + ").");
        return values;
    }
    sqlite3_stmt* s = statement.Get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(s, 0);
        std::string key = keyText ? reinterpret_cast<const char*>(keyText) : "";
        switch (static_cast<Kind>(sqlite3_column_int(s, 1))) {
            case Kind::String: {
                const unsigned char* text = sqlite3_column_text(s, 2);
                int bytes = sqlite3_column_bytes(s, 2);
                values.insert_or_assign(key, std::string(text ? reinterpret_cast<const char*>(text) : "",
                                                         static_cast<std::size_t>(bytes)));
                break;
            }
            case Kind::Int:
                values.insert_or_assign(key, sqlite3_column_int(s, 2));
                break;
            case Kind::Float:
                values.insert_or_assign(key, static_cast<float>(sqlite3_column_double(s, 2)));
                break;
            default:
                Log::Warning("PreferenceStore: the key " + key + " has an unknown kind and is skipped.");
                break;
        }
    }
    if (rc != SQLITE_DONE)
        Log::Error(std::string("PreferenceStore: reading failed (") + sqlite3_errmsg(m_db) + ").");
    return values;
}

bool SqlitePreferenceBackend::Commit(const PreferenceCommit& commit, std::string& error) {
    if (!m_db) {
        error = "the preference file is not open";
        return false;
    }
    if (!Exec(m_db, "BEGIN IMMEDIATE", error)) return false;
    auto fail = [&](const std::string& reason) {
        error = reason;
        std::string ignored;
        Exec(m_db, "ROLLBACK", ignored);
        return false;
    };
    if (commit.clearAll && !Exec(m_db, "DELETE FROM prefs", error)) return fail(error);
    Statement upsert(m_db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)");
    Statement remove(m_db, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.Ok() || !remove.Ok()) return fail(sqlite3_errmsg(m_db));
    for (const auto& change : commit.changes) {
        sqlite3_stmt* s = change.value ? upsert.Get() : remove.Get();
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        sqlite3_bind_text(s, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_TRANSIENT);
        if (change.value) {
            if (const auto* text = std::get_if<std::string>(&*change.value)) {
                sqlite3_bind_int(s, 2, static_cast<int>(Kind::String));
                sqlite3_bind_text(s, 3, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            } else if (const auto* number = std::get_if<int>(&*change.value)) {
                sqlite3_bind_int(s, 2, static_cast<int>(Kind::Int));
                sqlite3_bind_int(s, 3, *number);
            } else {
                sqlite3_bind_int(s, 2, static_cast<int>(Kind::Float));
                sqlite3_bind_double(s, 3, static_cast<double>(std::get<float>(*change.value)));
            }
        }
        if (sqlite3_step(s) != SQLITE_DONE) return fail(sqlite3_errmsg(m_db));
    }
    if (!Exec(m_db, "COMMIT", error)) return fail(error);
    return true;
}

}  // namespace Zelt::Engine
