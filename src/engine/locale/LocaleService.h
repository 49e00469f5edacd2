#pragma once
// LocaleService: the process-wide locale selection and its string tables. Selecting a locale starts its
// load, which completes in the operations step of a later frame; only a successful load makes it the
// current locale, swaps the tables and raises LocaleChanged, so a failed load leaves the old texts.
//
// Tables come from every "*.json" file under TablesRoot() (default: the asset root's "Locale"), read
// in file-name order: {"table": name, "entries": {key: {locale code: text, ...}, ...}}. Several files
// may add keys to one table; a key given twice keeps its first text and logs an error.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/locale/StringTable.h"
#include "engine/locale/SystemLanguage.h"
#include "engine/runtime/Signal.h"
#include "engine/task/Task.h"
#include "engine/text/Unicode.h"

namespace Zelt::Engine {

class LocaleService {
public:
    // "ja", "en-US", "zh-TW", "zh-CN".
    static const std::vector<std::string>& Locales();
    static bool IsKnownLocale(std::string_view code);

    // The locale last asked for (empty before the first selection).
    static const std::string& SelectedLocale();
    // The locale whose tables are loaded (empty before the first successful load).
    static const std::string& CurrentLocale();

    // Selects a locale and starts loading it; an unknown code: ArgumentError, nothing changed.
    static void SelectLocale(const std::string& code);
    // The load of the latest selection: completed when nothing was selected; faulted with
    // AssetLoadError when a table file is missing or malformed.
    static Task<> InitializationOperation();
    static Task<> SetLocaleAsync(const std::string& code);

    // Raised with the new current locale after its tables are in place.
    static Signal<const std::string&>& LocaleChanged();

    // The entry in the current locale, else in the fallback locale when one is set. Synchronous.
    static bool TryGetString(std::string_view table, std::string_view key, std::string& out);
    static const StringTable* FindTable(std::string_view table);
    // Empty (the default): no fallback.
    static void SetFallbackLocale(std::string code);

    static void SetTablesRoot(std::filesystem::path root);
    static std::filesystem::path TablesRoot();
    // TablesRoot() as loads read it: the default folder resolved under the asset root (a link leading
    // outside it: AssetLoadError). Every table file must resolve inside the folder it is listed in.
    static std::filesystem::path LoadRoot();

    // Reads every table file for one locale (what a load does). Malformed content: AssetLoadError.
    static std::map<std::string, StringTable, OrdinalComparer> ReadTables(const std::filesystem::path& root,
                                                                          const std::string& locale);

    // For tests: no selection, no tables, no fallback, the default root, no listeners.
    static void Reset();
};

}  // namespace Zelt::Engine
