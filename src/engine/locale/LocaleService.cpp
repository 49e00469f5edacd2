/*
 * Keeps one process-wide locale state and fills it from JSON files, one map of string tables for
 * the current locale and one for the fallback. A selection records the code at once and posts the
 * file reading to FrameLoop, so the tables change only when that posted call runs. The call reads
 * both sets into locals, moves them into the state, then raises the change signal and completes
 * the task. Lookups read the loaded maps and touch no files. Root and fallback settings only store
 * a value, which the next load to run picks up.
 */
#include "engine/locale/LocaleService.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/AssetKey.h"
#include "engine/assets/Stowage.h"
#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/FrameLoop.h"
#include "engine/task/TaskCompletionSource.h"

namespace Zelt::Engine {
namespace {

using Tables = std::map<std::string, StringTable, OrdinalComparer>;

struct State {
    // Set as soon as a locale is asked for, while current waits for the load; after a failed
    // switch from "ja" to "en-US" they read "en-US" and "ja".
    std::string selected;
    std::string current;
    std::string fallback;
    std::filesystem::path root;  // empty: the asset root's "Locale"
    Tables tables;
    // Empty when no fallback is set or when the fallback is the selected locale itself.
    Tables fallbackTables;
    // Null until the first selection; replaced by each later one.
    std::shared_ptr<TaskCompletionSource<>> pending;
    Signal<const std::string&> changed;
};

State& S() {
    static State state;
    return state;
}

[[noreturn]] void Malformed(const std::filesystem::path& file, const std::string& what) {
    throw AssetLoadError("String table file " + LogEscape(file.generic_string()) + ": " + what);
}

// Adds one file's texts for a single locale to tables. Entries are added as they are read, so
// tables may be partly filled when this throws; ReadTables then drops its local map.
void ReadFile(const std::filesystem::path& file, const std::string& locale, Tables& tables) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Malformed(file, "cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string error;
    auto json = Json::Parse(buffer.str(), error);
    if (!json) Malformed(file, "not JSON (" + error + ")");
    if (!json->is_object()) Malformed(file, "not an object");
    auto tableIt = json->find("table");
    if (tableIt == json->end() || !tableIt->is_string() || tableIt->get<std::string>().empty()) {
        Malformed(file, "no table name");
    }
    auto entriesIt = json->find("entries");
    if (entriesIt == json->end() || !entriesIt->is_object()) Malformed(file, "no entries object");
    const std::string name = tableIt->get<std::string>();
    // Builds a table only for a new name; a second file with the same "table" value gets the
    // existing one and adds its keys there.
    auto [it, added] = tables.try_emplace(name, name, locale);
    StringTable& table = it->second;
    for (const auto& [key, texts] : entriesIt->items()) {
        if (!texts.is_object()) Malformed(file, "entry " + LogEscape(key) + " is not an object");
        // Texts of every locale are checked, not just the requested one, so a number under "zh-TW"
        // also fails a load of "ja".
        for (const auto& [code, text] : texts.items()) {
            if (!text.is_string()) Malformed(file, "entry " + LogEscape(key) + " has a text that is not a string");
        }
        auto textIt = texts.find(locale);
        // A key without a text for this locale stays out of the table, which lets TryGetString go
        // on to the fallback.
        if (textIt == texts.end()) continue;
        if (!table.Add(key, textIt->get<std::string>())) {
            Log::Error("String table " + LogEscape(name) + ": the key " + LogEscape(key) + " is given twice (" +
                       LogEscape(file.generic_string()) + "); the first text stays.");
        }
    }
}

}  // namespace

const std::vector<std::string>& LocaleService::Locales() {
    static const std::vector<std::string> locales{"ja", "en-US", "zh-TW", "zh-CN"};
    return locales;
}

bool LocaleService::IsKnownLocale(std::string_view code) {
    const auto& locales = Locales();
    return std::find(locales.begin(), locales.end(), code) != locales.end();
}

const std::string& LocaleService::SelectedLocale() { return S().selected; }
const std::string& LocaleService::CurrentLocale() { return S().current; }

Tables LocaleService::ReadTables(const std::filesystem::path& root, const std::string& locale) {
    // With the error_code overload a failed file status query does not throw; it counts as no
    // directory and ends in the AssetLoadError below.
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        throw AssetLoadError("String table folder " + root.generic_string() + " does not exist.");
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory iteration has no specified order. Sorting makes the winner of a duplicate key
    // stable: "a.json" is read before "b.json", so its text stays.
    std::sort(files.begin(), files.end());
    Tables tables;
    for (const auto& file : files) {
        // A link may not lead a table file out of its folder.
        std::filesystem::path resolved;
        try {
            resolved = AssetKeys::ResolveUnder(root, file.filename().string());
        } catch (const InvalidKeyError&) {
            Malformed(file, "leads outside " + LogEscape(root.generic_string()));
        }
        ReadFile(resolved, locale, tables);
    }
    return tables;
}

void LocaleService::SelectLocale(const std::string& code) {
    // Checked before any state changes, and thrown straight to the caller rather than through the
    // task.
    if (!IsKnownLocale(code)) throw ArgumentError("Unknown locale: " + code);
    auto& state = S();
    state.selected = code;
    // Each selection gets its own source, which the posted call also holds, so a task from an
    // earlier selection still completes after pending is replaced.
    auto source = std::make_shared<TaskCompletionSource<>>();
    state.pending = source;
    FrameLoop::Post([source, code] {
        auto& s = S();
        try {
            const std::filesystem::path root = LoadRoot();
            Tables tables = ReadTables(root, code);
            Tables fallback;
            // Both locales must load before anything is assigned; a malformed file throws here and
            // the old tables and current locale remain.
            if (!s.fallback.empty() && s.fallback != code) fallback = ReadTables(root, s.fallback);
            s.tables = std::move(tables);
            s.fallbackTables = std::move(fallback);
            s.current = code;
        } catch (...) {
            source->TrySetException(std::current_exception());
            return;
        }
        // Listeners run before the task completes, and they already see the new tables and
        // CurrentLocale.
        s.changed.Invoke(code);
        source->TrySetResult();
    });
}

Task<> LocaleService::InitializationOperation() {
    auto& state = S();
    if (!state.pending) return Task<>::Completed();
    return state.pending->Task();
}

// SelectLocale has just replaced pending, so the task returned belongs to this selection.
Task<> LocaleService::SetLocaleAsync(const std::string& code) {
    SelectLocale(code);
    return InitializationOperation();
}

Signal<const std::string&>& LocaleService::LocaleChanged() { return S().changed; }

// The pointer refers into the loaded map: do not keep it past the next successful load or Reset,
// which destroy the tables. The fallback tables are not searched.
const StringTable* LocaleService::FindTable(std::string_view table) {
    auto& tables = S().tables;
    auto it = tables.find(table);
    return it == tables.end() ? nullptr : &it->second;
}

bool LocaleService::TryGetString(std::string_view table, std::string_view key, std::string& out) {
    auto& state = S();
    // The current locale goes first. A stored empty text counts as found and stops the search; out
    // is left untouched when neither map has the key.
    for (const Tables* tables : {&state.tables, &state.fallbackTables}) {
        auto it = tables->find(table);
        if (it == tables->end()) continue;
        if (const std::string* value = it->second.Find(key)) {
            out = *value;
            return true;
        }
    }
    return false;
}

void LocaleService::SetFallbackLocale(std::string code) {
    if (!code.empty() && !IsKnownLocale(code)) throw ArgumentError("Unknown locale: " + code);
    // Loads nothing by itself; lookups keep using the fallback tables already in place until
    // another locale load succeeds.
    S().fallback = std::move(code);
}

void LocaleService::SetTablesRoot(std::filesystem::path root) { S().root = std::move(root); }

// The default folder is an asset path: resolved like one, so a link cannot lead it out of the assets.
std::filesystem::path LocaleService::LoadRoot() {
    // A root that was set explicitly is returned as given; only the default folder goes through
    // ResolveUnder.
    if (!S().root.empty()) return S().root;
    try {
        return AssetKeys::ResolveUnder(Stowage::Root(), "Locale");
    } catch (const InvalidKeyError& e) {
        throw AssetLoadError(std::string("String table folder: ") + e.what());
    }
}

// Joins the path without resolving links, unlike LoadRoot.
std::filesystem::path LocaleService::TablesRoot() {
    const auto& root = S().root;
    return root.empty() ? Stowage::Root() / "Locale" : root;
}

void LocaleService::Reset() {
    auto& state = S();
    state.selected.clear();
    state.current.clear();
    state.fallback.clear();
    state.root.clear();
    state.tables.clear();
    state.fallbackTables.clear();
    state.pending.reset();
    state.changed.DisconnectAll();
}

}  // namespace Zelt::Engine
