/*
 * Keeps preferences in the table prefs of an SQLite file, one row per key with the number of its
 * kind and its value. Opening checks the file, moves unreadable rows aside and ends in one of
 * several results; only damage makes the file be renamed and a new one started. Once opening has
 * ended, m_db is set exactly when it succeeded, and loading, committing and reopening go by that;
 * otherwise m_unavailable holds the reason. Opening and loading judge rows by the same test, and
 * changes to rows run in transactions that are rolled back when a step fails.
 */
#include "engine/prefs/SqlitePreferenceBackend.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/runtime/Log.h"

namespace Zelt::Engine {

namespace {

// These numbers are stored in the kind column, so changing one would make existing rows read as
// another kind.
enum class Kind : int { String = 0, Int = 1, Float = 2 };

// A prepared statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Both tests are needed: SQLite reports success with a null statement when the SQL holds
    // nothing to run.
    bool Ok() const { return m_rc == SQLITE_OK && m_stmt != nullptr; }
    sqlite3_stmt* Get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // The message belongs to SQLite, so it is copied before being freed; freeing a null one does
    // nothing.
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
    // Copied because the text lives only until the statement is finalised, which happens on
    // return.
    out = text ? reinterpret_cast<const char*>(text) : "";
    return true;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path result = file;
    // Appends to the file name itself, where the / operator would add a folder level:
    // prefs.sqlite3 with -wal gives prefs.sqlite3-wal.
    result += suffix;
    return result;
}

// Damage is what the file's content says about itself; busy, locked, permission or disk errors say
// nothing about the data, so such a file is kept as it is.
bool IsDamage(int rc) {
    // Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xFF is 11, SQLITE_CORRUPT.
    int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsBusy(int rc) {
    int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string ColumnBytes(sqlite3_stmt* s, int column) {
    const void* bytes = sqlite3_column_blob(s, column);
    // The size comes from SQLite and not from a terminating zero, so texts with zero bytes inside
    // are kept whole. An empty value may give a null pointer, which the next line catches.
    int size = sqlite3_column_bytes(s, column);
    if (!bytes || size <= 0) return {};
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

const char* TypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real";
        case SQLITE_TEXT: return "a text";
        case SQLITE_BLOB: return "a blob";
        default: return "a null";
    }
}

// The columns of a table in order, with whether each is part of the primary key; empty when the
// table does not exist.
std::vector<std::pair<std::string, bool>> Columns(sqlite3* db, const char* table) {
    std::vector<std::pair<std::string, bool>> columns;
    std::string sql = std::string("PRAGMA table_info(") + table + ")";
    Statement statement(db, sql.c_str());
    if (!statement.Ok()) return columns;
    while (sqlite3_step(statement.Get()) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(statement.Get(), 1);
        // Column 1 of the answer is the name, column 5 the position within the primary key, which
        // is 0 for columns outside it.
        columns.emplace_back(name ? reinterpret_cast<const char*>(name) : "", sqlite3_column_int(statement.Get(), 5) != 0);
    }
    return columns;
}

}  // namespace

SqlitePreferenceBackend::SqlitePreferenceBackend(std::filesystem::path file, SqlitePreferenceOptions options)
    : m_file(std::move(file)), m_options(options) {
    // A failure does not throw: the object then exists without a database, Unavailable tells why,
    // and Reopen may try again.
    Open(m_options.openAttempts, m_options.busyTimeoutMs);
}

bool SqlitePreferenceBackend::Reopen() {
    if (m_db) return true;
    // A single attempt with the short wait of commits, as the program is already running by now.
    Open(1, m_options.commitBusyTimeoutMs);
    return m_db != nullptr;
}

void SqlitePreferenceBackend::Open(int attempts, int busyTimeoutMs) {
    m_unavailable.clear();
    m_systemErrno = 0;
    std::error_code ec;
    // The error is not looked at here: without the folder, opening the file fails below and is
    // reported there.
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
    std::string error;
    OpenResult result = TryOpen(error, busyTimeoutMs);
    // Another program may be writing the file; wait a little longer before giving up on it.
    for (int attempt = 1; result == OpenResult::Busy && attempt < attempts; ++attempt) {
        // A failed open can still leave a handle, which the next TryOpen would overwrite. The
        // attempts include the first: 3 means one try and at most two repeats.
        Close();
        error.clear();
        result = TryOpen(error, busyTimeoutMs);
    }
    if (result == OpenResult::Open) return;
    // Releases the file before it is renamed, and leaves m_db null, the sign of a storage that
    // cannot be used.
    Close();
    std::error_code existsError;
    if (result == OpenResult::Damaged && std::filesystem::exists(m_file, existsError)) {
        Quarantine();
        Log::Error("PreferenceStore: " + LogEscape(m_file.string()) + " could not be opened (" + LogEscape(error) +
                   "); moved to " + LogEscape(m_quarantined.string()) + " and started empty.");
        error.clear();
        // The new file can fail in its own way, busy included, so the result goes through the same
        // checks below as that of the first try.
        result = TryOpen(error, busyTimeoutMs);
        if (result == OpenResult::Open) return;
        Close();
    }
    if (result == OpenResult::Busy) {
        m_unavailable = "the preference file " + LogEscape(m_file.string()) + " is locked by another program";
        Log::Error("PreferenceStore: " + LogEscape(m_file.string()) + " is locked by another program (" +
                   LogEscape(error) + "); it is kept unchanged and nothing will be saved this run.");
        return;
    }
    // A folder that refuses writing says so in the system's error, not in SQLite's.
    const int why = m_systemErrno;
    // The number was saved by TryOpen because Close has since dropped the handle it came from.
    if (why == EACCES || why == EPERM || why == EROFS) {
        m_unavailable = "the folder of the preference file " + LogEscape(m_file.string()) + " cannot be written (" +
                        std::strerror(why) + ")";
    } else {
        m_unavailable = "the preference file " + LogEscape(m_file.string()) + " cannot be opened (" + LogEscape(error) +
                        (why != 0 ? std::string(", ") + std::strerror(why) : std::string()) + ")";
    }
    Log::Error("PreferenceStore: " + LogEscape(m_file.string()) + " cannot be used (" + LogEscape(error) +
               "); preferences will not be kept.");
}

SqlitePreferenceBackend::~SqlitePreferenceBackend() { Close(); }

SqlitePreferenceBackend::OpenResult SqlitePreferenceBackend::TryOpen(std::string& error, int busyTimeoutMs) {
    // A missing file is created empty and passes the checks below, as it has no tables yet. Even
    // when opening fails, m_db is usually set and carries the error; it is null when SQLite could
    // not allocate it.
    int rc = sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        m_systemErrno = m_db ? sqlite3_system_errno(m_db) : 0;
        return IsDamage(rc) ? OpenResult::Damaged : IsBusy(rc) ? OpenResult::Busy : OpenResult::Unusable;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // Reads the latest error of the connection, so it has to be called directly after the step
    // that failed.
    auto failed = [this]() {
        int code = sqlite3_errcode(m_db);
        m_systemErrno = sqlite3_system_errno(m_db);
        return IsDamage(code) ? OpenResult::Damaged : IsBusy(code) ? OpenResult::Busy : OpenResult::Unusable;
    };
    std::string answer;
    // The content and the tables are checked before the first statement that writes, so a damaged
    // file is set aside as it was found.
    if (!PragmaText(m_db, "PRAGMA quick_check", answer, error)) return failed();
    if (answer != "ok") {
        error = "quick_check: " + answer;
        return OpenResult::Damaged;
    }
    if (!CheckShape(error)) return OpenResult::Damaged;
    if (!PragmaText(m_db, "PRAGMA journal_mode=WAL", answer, error)) return failed();
    if (answer != "wal") {
        error = "journal mode stays " + answer;
        return OpenResult::Unusable;
    }
    // In WAL mode FULL syncs the log at each commit, so that a finished commit survives a power
    // cut; NORMAL could lose the latest ones.
    if (!Exec(m_db, "PRAGMA synchronous=FULL", error)) return failed();
    // The column value has no declared type, so SQLite stores integers, reals and texts as they
    // are bound, without converting them.
    if (!Exec(m_db,
              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
              error))
        return failed();
    if (!SetAsideUnreadableRows(error)) return failed();
    // From here on the main loop waits for every commit: a lock held elsewhere fails it quickly.
    sqlite3_busy_timeout(m_db, m_options.commitBusyTimeoutMs);
    return OpenResult::Open;
}

// Only the store writes this file, and it makes nothing but its two tables: anything else (a view,
// a trigger, an extra index, other columns) would make every flush fail, so the file counts as damaged.
bool SqlitePreferenceBackend::CheckShape(std::string& error) {
    Statement objects(m_db, "SELECT type, name FROM sqlite_master");
    if (!objects.Ok()) {
        error = sqlite3_errmsg(m_db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(objects.Get())) == SQLITE_ROW) {
        const unsigned char* typeText = sqlite3_column_text(objects.Get(), 0);
        const unsigned char* nameText = sqlite3_column_text(objects.Get(), 1);
        std::string type = typeText ? reinterpret_cast<const char*>(typeText) : "";
        std::string name = nameText ? reinterpret_cast<const char*>(nameText) : "";
        // SQLite makes the sqlite_autoindex_ entries itself for the text primary keys; without
        // this exception the backend would reject its own files.
        bool ours = (type == "table" && (name == "prefs" || name == kKeptTable)) ||
                    (type == "index" && name.rfind("sqlite_autoindex_", 0) == 0);
        if (!ours) {
            error = "unexpected " + type + " " + name + " in the file";
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(m_db);
        return false;
    }
    using Shape = std::vector<std::pair<std::string, bool>>;
    auto prefs = Columns(m_db, "prefs");
    // No columns means no table yet, which is fine as it is created later. Otherwise names, order
    // and key membership must all match.
    if (!prefs.empty() && prefs != Shape{{"key", true}, {"kind", false}, {"value", false}}) {
        error = "the table prefs has the wrong columns";
        return false;
    }
    auto kept = Columns(m_db, kKeptTable);
    if (!kept.empty() && kept != Shape{{"name", true}, {"key", false}, {"kind", false}, {"value", false}}) {
        error = std::string("the table ") + kKeptTable + " has the wrong columns";
        return false;
    }
    return true;
}

// A row the store cannot read (an unknown kind, a value of another type, a number out of range) would
// be skipped and then overwritten by defaults: move it, bytes and types unchanged, to the kept table
// under a name no earlier copy has.
bool SqlitePreferenceBackend::SetAsideUnreadableRows(std::string& error) {
    // Rows are identified by rowid, because the key itself may be what is wrong, for instance a
    // blob.
    struct Unreadable {
        sqlite3_int64 rowid;
        std::string key;
        std::string why;
    };
    std::vector<Unreadable> unreadable;
    {
        // The rows are collected first and moved later, so the table does not change under a
        // running SELECT; the inner block finalises it before the transaction begins.
        Statement rows(m_db, "SELECT rowid, key, kind, value FROM prefs");
        if (!rows.Ok()) {
            error = sqlite3_errmsg(m_db);
            return false;
        }
        sqlite3_stmt* s = rows.Get();
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::string why = Unreadability(s);
            if (!why.empty()) unreadable.push_back({sqlite3_column_int64(s, 0), ColumnBytes(s, 1), std::move(why)});
        }
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(m_db);
            return false;
        }
    }
    // The usual case ends here, without a transaction and without creating the kept table.
    if (unreadable.empty()) return true;
    // Takes the write lock at once, so that a lock held elsewhere shows here and not halfway
    // through the moves.
    if (!Exec(m_db, "BEGIN IMMEDIATE", error)) return false;
    auto fail = [&](const std::string& reason) {
        error = reason;
        std::string ignored;
        // The result of the rollback goes to a string of its own, so that it cannot replace the
        // reason of the failure.
        Exec(m_db, "ROLLBACK", ignored);
        return false;
    };
    std::string create = std::string("CREATE TABLE IF NOT EXISTS ") + kKeptTable +
                         "(name TEXT PRIMARY KEY NOT NULL, key, kind, value)";
    if (!Exec(m_db, create.c_str(), error)) return fail(error);
    std::string taken = std::string("SELECT 1 FROM ") + kKeptTable + " WHERE name = ?1";
    std::string copy = std::string("INSERT INTO ") + kKeptTable +
                       "(name, key, kind, value) SELECT ?1, key, kind, value FROM prefs WHERE rowid = ?2";
    // Prepared after the CREATE, since SQLite resolves table names when it prepares a statement.
    Statement exists(m_db, taken.c_str());
    Statement insert(m_db, copy.c_str());
    Statement remove(m_db, "DELETE FROM prefs WHERE rowid = ?1");
    if (!exists.Ok() || !insert.Ok() || !remove.Ok()) return fail(sqlite3_errmsg(m_db));
    std::vector<std::string> names;
    for (const auto& row : unreadable) {
        std::string name;
        // Counts up to the first free name: if volume.corrupt-1 is taken, the row becomes
        // volume.corrupt-2. Rows inserted earlier in this transaction are seen too, so two rows
        // with the same key bytes get different names.
        for (int n = 1;; ++n) {
            name = row.key + ".corrupt-" + std::to_string(n);
            sqlite3_reset(exists.Get());
            sqlite3_bind_text(exists.Get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            int rc = sqlite3_step(exists.Get());
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) return fail(sqlite3_errmsg(m_db));
        }
        // A statement must be reset before it can be bound and run again.
        sqlite3_reset(insert.Get());
        sqlite3_bind_text(insert.Get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert.Get(), 2, row.rowid);
        // The copy runs inside SQLite and never passes through C++ types, which keeps bytes and
        // types unchanged. It comes before the delete, and both share the transaction, so a row is
        // not lost between the tables.
        if (sqlite3_step(insert.Get()) != SQLITE_DONE) return fail(sqlite3_errmsg(m_db));
        sqlite3_reset(remove.Get());
        sqlite3_bind_int64(remove.Get(), 1, row.rowid);
        if (sqlite3_step(remove.Get()) != SQLITE_DONE) return fail(sqlite3_errmsg(m_db));
        names.push_back(std::move(name));
    }
    if (!Exec(m_db, "COMMIT", error)) return fail(error);
    // Recorded only after the commit: a rolled back move leaves the rows in prefs, and they must
    // not be reported as set aside.
    for (const auto& row : unreadable) m_setAsideKeys.push_back(row.key);
    for (std::size_t i = 0; i < unreadable.size(); ++i)
        Log::Error("PreferenceStore: the key " + LogEscape(unreadable[i].key) + " cannot be read (" +
                   unreadable[i].why + "); its value is kept unchanged as " + LogEscape(names[i]) +
                   " in the table " + kKeptTable + ".");
    return true;
}

// Why a row of (rowid, key, kind, value) cannot be loaded; empty when it can.
std::string SqlitePreferenceBackend::Unreadability(sqlite3_stmt* s) {
    // Callers must select the four columns in this order. Types are asked before values are read,
    // since the sqlite3_column functions convert silently, a text read as an integer included.
    if (sqlite3_column_type(s, 1) != SQLITE_TEXT) return std::string("the key is ") + TypeName(sqlite3_column_type(s, 1));
    if (sqlite3_column_type(s, 2) != SQLITE_INTEGER) return "the kind is not a number";
    // Read in 64 bits so that a large kind is not cut down to a known one: 4294967296 would become
    // 0 in 32 bits and pass as a string.
    sqlite3_int64 kind = sqlite3_column_int64(s, 2);
    int type = sqlite3_column_type(s, 3);
    switch (kind) {
        case static_cast<int>(Kind::String):
            if (type == SQLITE_TEXT) return {};
            break;
        case static_cast<int>(Kind::Int): {
            if (type != SQLITE_INTEGER) break;
            sqlite3_int64 value = sqlite3_column_int64(s, 3);
            // With a 32-bit int, 2147483647 is accepted and 2147483648 is not; LoadAll would
            // otherwise cut it to another number.
            if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) return {};
            return "the number is out of range";
        }
        case static_cast<int>(Kind::Float): {
            // An integer is accepted too: a stored 2 loads as 2.0f.
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) break;
            double value = sqlite3_column_double(s, 3);
            // A finite 1e39 is beyond the largest float, about 3.4e38, and converting it would be
            // undefined. Infinity is let through because float has it as well.
            if (std::isinf(value) || std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()))
                return {};
            return "the number is out of range";
        }
        default:
            return "unknown kind " + std::to_string(kind);
    }
    // Reached by the breaks above, when the kind is known but the value has another type, as in
    // "kind 1 holds a text".
    return std::string("kind ") + std::to_string(kind) + " holds " + TypeName(type);
}

void SqlitePreferenceBackend::Close() {
    if (m_db) sqlite3_close_v2(m_db);
    // Makes a second Close harmless: failed openings call it, and so does the destructor.
    m_db = nullptr;
}

void SqlitePreferenceBackend::Quarantine() {
    std::error_code ec;
    for (int n = 1;; ++n) {
        auto target = WithSuffix(m_file, ".corrupt-" + std::to_string(n));
        // Skips names in use, because a rename onto an existing file would replace a copy set
        // aside earlier.
        if (std::filesystem::exists(target, ec)) continue;
        std::filesystem::rename(m_file, target, ec);
        // The journal belongs to the damaged file: it must not be replayed into the new one.
        auto wal = WithSuffix(m_file, "-wal");
        // The log takes the matching name, as in prefs.sqlite3.corrupt-1-wal, so it still belongs
        // to the moved database. The -shm file is only an index of the log that SQLite can
        // rebuild, so it is removed.
        if (std::filesystem::exists(wal, ec)) std::filesystem::rename(wal, WithSuffix(target, "-wal"), ec);
        std::filesystem::remove(WithSuffix(m_file, "-shm"), ec);
        m_quarantined = target;
        return;
    }
}

std::map<std::string, PreferenceValue> SqlitePreferenceBackend::LoadAll() {
    std::map<std::string, PreferenceValue> values;
    // An empty map here does not mean that nothing is stored; Unavailable tells the two cases
    // apart.
    if (!m_db) return values;
    Statement statement(m_db, "SELECT rowid, key, kind, value FROM prefs");
    if (!statement.Ok()) {
        Log::Error(std::string("PreferenceStore: reading failed (") + sqlite3_errmsg(m_db) + ").");
        return values;
    }
    sqlite3_stmt* s = statement.Get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        // Unreadable rows were moved aside at opening; one appearing since is left where it is.
        if (!Unreadability(s).empty()) continue;
        std::string key = ColumnBytes(s, 1);
        // The cast meets only the three known numbers, as Unreadability has turned away the
        // others; the int and float reads below rely on its range checks in the same way.
        switch (static_cast<Kind>(sqlite3_column_int(s, 2))) {
            case Kind::String:
                values.insert_or_assign(key, ColumnBytes(s, 3));
                break;
            case Kind::Int:
                values.insert_or_assign(key, sqlite3_column_int(s, 3));
                break;
            case Kind::Float:
                values.insert_or_assign(key, static_cast<float>(sqlite3_column_double(s, 3)));
                break;
        }
    }
    if (rc != SQLITE_DONE)
        Log::Error(std::string("PreferenceStore: reading failed (") + sqlite3_errmsg(m_db) + ").");
    return values;
}

bool SqlitePreferenceBackend::Commit(const PreferenceCommit& commit, std::string& error) {
    if (!m_db) {
        error = m_unavailable.empty() ? "the preference file is not open" : m_unavailable;
        return false;
    }
    if (!Exec(m_db, "BEGIN IMMEDIATE", error)) return false;
    auto fail = [&](const std::string& reason) {
        error = reason;
        std::string ignored;
        Exec(m_db, "ROLLBACK", ignored);
        return false;
    };
    // Part of the transaction, so the old rows come back if a later change fails.
    if (commit.clearAll && !Exec(m_db, "DELETE FROM prefs", error)) return fail(error);
    Statement upsert(m_db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)");
    // Removing a key that has no row also ends in SQLITE_DONE, so it does not count as a failure.
    Statement remove(m_db, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.Ok() || !remove.Ok()) return fail(sqlite3_errmsg(m_db));
    for (const auto& change : commit.changes) {
        sqlite3_stmt* s = change.value ? upsert.Get() : remove.Get();
        // Both statements are reused for all changes: the reset allows a new run, and clearing the
        // bindings keeps values of the previous change out.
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
                // Every finite float fits a double exactly, so loading gives back the same float.
                sqlite3_bind_double(s, 3, static_cast<double>(std::get<float>(*change.value)));
            }
        }
        if (sqlite3_step(s) != SQLITE_DONE) return fail(sqlite3_errmsg(m_db));
    }
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then be refused;
    // the rollback in fail ends it.
    if (!Exec(m_db, "COMMIT", error)) return fail(error);
    return true;
}

}  // namespace Zelt::Engine
