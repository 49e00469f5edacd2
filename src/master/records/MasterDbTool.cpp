/*
 * Runs the masterdb commands: RunMasterDb picks one by its first argument and turns what it throws
 * into a message on err and status 2. The build command reads a folder of JSON tables into a
 * DatabaseBuilder and writes one file. The validate, dump and describe commands start from
 * LoadFile, which parses a built file against the compiled-in catalogue. The check command works
 * on the JSON folder itself. Results go to out, warnings and errors to err.
 */
#include "master/records/MasterDbTool.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/runtime/Errors.h"
#include "master/records/ContentCheck.h"
#include "master/records/EventPoolCheck.h"
#include "master/records/MasterCatalog.h"
#include "master/records/MasterDataSource.h"
#include "master/records/StyleLevelCheck.h"

namespace Zelt::App::Mst::Tool {
namespace {

constexpr const char* kUsage =
    "usage: masterdb build DIR -o FILE | check DIR | validate FILE | dump FILE [--table NAME] | describe FILE";

// A type of its own so that RunMasterDb can print the usage text without the "masterdb: error:"
// prefix. Its handler has to stand before the one for std::exception, which is its base and would
// otherwise take it.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps an error on one line of err even when the message has several, as a list of problems may.
// Each line break character becomes one space, so "\r\n" gives two.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// The read stays outside the try because its errors already name the path; parse errors get the
// path put in front here.
std::shared_ptr<const MemoryDatabase> LoadFile(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    try {
        return MemoryDatabase::FromBytes(bytes, MasterCatalog());
    } catch (const std::exception& e) {
        throw Engine::FormatError(path + ": " + e.what());
    }
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Written beside the target first, so a failed write never leaves half a file behind.
    std::filesystem::path temp = path;
    // Appending to the whole name keeps the temporary file in the target's folder ("a/x.bytes"
    // gives "a/x.bytes.tmp"), so the rename does not have to cross file systems.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw Engine::InvalidOperationError("Cannot write '" + temp.string() + "'.");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw Engine::InvalidOperationError("Cannot write '" + temp.string() + "'.");
    }
    // The block above ends first so that the stream is closed before the file takes the target's
    // name. An existing target is replaced.
    std::filesystem::rename(temp, path);
}

// The command name counts as args[0], so "build DIR -o FILE" makes four entries, in that order
// only. The whole file is built in memory before anything is written, so a folder that fails to
// build leaves an existing FILE as it was.
int Build(const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 4 || args[2] != "-o") throw UsageError(kUsage);
    auto bytes = BuildFromDirectory(args[1]);
    WriteFileBytes(args[3], bytes);
    out << "Wrote " << args[3] << " (" << bytes.size() << " bytes)\n";
    return 0;
}

// Only the problems decide the status: none of them and three warnings still gives 0. The two
// kinds go to different streams, so out holds nothing but problems. A checker that throws ends in
// status 2, not 1.
int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) throw UsageError(kUsage);
    auto problems = CheckContentDirectory(args[1]);
    for (auto& line : DryEventPools(args[1])) problems.push_back(std::move(line));
    for (const auto& line : problems) out << line << '\n';
    // Unused battle classes never fail the build: content grows towards them.
    for (const auto& line : UnusedBattleClasses(args[1])) err << "warning: " << line << '\n';
    for (const auto& line : InertBattleRows(args[1])) err << "warning: " << line << '\n';
    for (const auto& line : UnreachableProgress(args[1])) err << "warning: " << line << '\n';
    for (const auto& line : StoriesAfterLevelsWithoutBattle(args[1])) err << "warning: " << line << '\n';
    for (const auto& line : ClasslessStatusTypes(args[1])) err << "warning: " << line << '\n';
    for (const auto& line : UnreachedContentKinds(args[1])) err << "warning: " << line << '\n';
    for (const auto& line : InertStyleLevels(args[1])) err << "warning: " << line << '\n';
    return problems.empty() ? 0 : 1;
}

// Silent on success. A file that cannot be parsed is not a validation failure: LoadFile throws,
// and the status is 2 rather than 1.
int Validate(const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 2) throw UsageError(kUsage);
    auto report = LoadFile(args[1])->Validate();
    if (!report.IsFailed()) return 0;
    out << report.FormatFailedResults();
    return 1;
}

int Dump(const std::vector<std::string>& args, std::ostream& out) {
    std::string table;
    if (args.size() == 4 && args[2] == "--table") {
        table = args[3];
    } else if (args.size() != 2) {
        throw UsageError(kUsage);
    }
    auto db = LoadFile(args[1]);
    out << DumpDatabase(*db, table.empty() ? nullptr : &table).dump(2, ' ', false) << '\n';
    return 0;
}

int Describe(const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 2) throw UsageError(kUsage);
    // Loaded only to refuse a file that does not parse; the result is dropped, since the schema
    // printed below comes from the compiled-in catalogue.
    LoadFile(args[1]);
    out << DescribeSchema().dump(2, ' ', false) << '\n';
    return 0;
}

}  // namespace

// Passes over the folder's names first, then appends the tables in slot order, so the order in
// which the folder lists its files does not matter. Subfolders are not searched.
std::vector<std::uint8_t> BuildFromDirectory(const std::filesystem::path& dir) {
    if (!std::filesystem::is_directory(dir)) {
        throw Engine::InvalidOperationError("'" + dir.string() + "' is not a directory.");
    }
    // Every JSON file must name a declared table, so no authored data is silently left out.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string();
        if (!MasterCatalog().Find(name)) {
            throw Engine::InvalidOperationError(entry.path().string() +
                                                ": no declared master table is named '" + name + "'.");
        }
    }
    DatabaseBuilder builder;
    for (std::size_t slot = 0; slot < kTableCount; ++slot) {
        const TableDescriptor* descriptor = MasterCatalog().At(slot);
        // A slot may have no table declared for it.
        if (!descriptor) continue;
        std::filesystem::path path = dir / (std::string(descriptor->name) + ".json");
        // A declared table without a file is still appended, as an empty array. A file of zero
        // bytes is different: parsing empty text throws, and the error names the file.
        Json array = Json::array();
        if (std::filesystem::exists(path)) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            if (!in) throw Engine::InvalidOperationError("Cannot read '" + path.string() + "'.");
            try {
                array = Json::parse(text.str());
            } catch (const Json::exception& e) {
                throw Engine::FormatError(path.string() + ": " + e.what());
            }
        }
        try {
            descriptor->appendFromJson(builder, array);
        } catch (const std::exception& e) {
            throw Engine::FormatError(path.string() + ": " + e.what());
        }
    }
    return builder.Build();
}

// A null onlyTable dumps every table. An unknown name is refused up front, because the loop would
// otherwise match nothing and give an empty object that looks like a valid dump.
Json DumpDatabase(const MemoryDatabase& db, const std::string* onlyTable) {
    Json dump = Json::object();
    if (onlyTable && !db.GetTable(*onlyTable)) {
        throw Engine::InvalidOperationError("No table '" + *onlyTable + "' in this database.");
    }
    for (const auto& table : db.Tables()) {
        if (!table || (onlyTable && table->TableName() != *onlyTable)) continue;
        dump[std::string(table->TableName())] = table->ToJson();
    }
    return dump;
}

Json DescribeSchema() {
    Json schema = Json::object();
    for (const MetaTable& table : GetMetaDatabase().Tables()) {
        Json properties = Json::array();
        // The JSON library makes an object of a brace list whose items are all pairs starting with
        // a string, so each entry becomes {"name": ..., "type": ...} and not nested arrays.
        for (const auto& p : table.properties) properties.push_back({{"name", p.name}, {"type", p.typeName}});
        Json indexes = Json::array();
        for (const auto& index : table.indexes) {
            indexes.push_back({{"keys", index.keyProperties},
                               {"primary", index.isPrimary},
                               {"unique", index.isUnique},
                               {"comparer", index.comparer}});
        }
        schema[table.tableName] = {{"recordType", table.recordType},
                                   {"tableType", table.tableType},
                                   {"properties", properties},
                                   {"indexes", indexes}};
    }
    return schema;
}

// A command's own return value is 0 or 1; both handlers fall through to the 2 at the end. An empty
// argument list is tested first because args[0] is read right after it.
int RunMasterDb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        if (args.empty()) throw UsageError(kUsage);
        const std::string& command = args[0];
        if (command == "build") return Build(args, out);
        if (command == "check") return Check(args, out, err);
        if (command == "validate") return Validate(args, out);
        if (command == "dump") return Dump(args, out);
        if (command == "describe") return Describe(args, out);
        throw UsageError(kUsage);
    } catch (const UsageError& e) {
        err << e.what() << '\n';
    } catch (const std::exception& e) {
        err << "masterdb: error: " << OneLine(e.what()) << '\n';
    }
    return 2;
}

}  // namespace Zelt::App::Mst::Tool
