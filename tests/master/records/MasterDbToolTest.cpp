/*
 * Runs the masterdb commands in process and checks their status, output and error text. Tests
 * write JSON tables into a scratch "in" folder, build them into a binary file with "build", and
 * read that file back with "dump", "validate" or "describe". Status 0 means success, 1 that
 * validation found failures, and 2 that the input or the arguments could not be used. The first
 * test takes the real content through the whole circle and then loads the result through
 * MstMemoryManager.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "master/records/MasterCatalog.h"
#include "master/records/MasterDataSource.h"
#include "master/records/MasterDbTool.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Catches both streams apart, so a test can tell a report on the normal output from an error
// message.
ToolRun Masterdb(std::vector<std::string> args) {
    std::ostringstream out, err;
    int status = Tool::RunMasterDb(args, out, err);
    return {status, out.str(), err.str()};
}

// Falls back to the working directory, which then has to be the source root.
fs::path SourceDir() {
    const char* dir = std::getenv("ZELT_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::current_path();
}

// A scratch folder per test.
class MasterDbTool : public testing::Test {
protected:
    // Built files go into the root beside "in", so a later build of that folder does not meet them
    // as input.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(testing::TempDir()) / (std::string("masterdb_") + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "in");
    }
    void TearDown() override { fs::remove_all(root); }

    // Binary mode keeps the bytes as given on platforms that would otherwise translate line ends;
    // the malformed file below depends on that.
    void WriteText(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string File(const char* name) const { return (root / name).string(); }

    fs::path root;
};

// Dump output is valid build input: each table is written back as its own JSON file and built
// again. Equal bytes at the end show that the dump loses nothing and that the build is repeatable.
TEST_F(MasterDbTool, ContentBuildsDumpsAndRebuildsToIdenticalBytes) {
    ToolRun build = Masterdb({"build", (SourceDir() / "content/master").string(), "-o", File("first.bytes")});
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_EQ(Masterdb({"validate", File("first.bytes")}).status, 0);

    ToolRun dump = Masterdb({"dump", File("first.bytes")});
    ASSERT_EQ(dump.status, 0) << dump.err;
    auto json = Json::parse(dump.out);
    std::vector<std::string> tables;
    for (auto it = json.begin(); it != json.end(); ++it) {
        tables.push_back(it.key());
        WriteText(root / "in" / (it.key() + ".json"), it.value().dump());
    }
    // Every declared table, in table order.
    std::vector<std::string> declared;
    // Slots without a descriptor belong to no declared table, so the dump is not expected to have
    // them.
    for (std::size_t slot = 0; slot < kTableCount; ++slot) {
        if (MasterCatalog().At(slot)) declared.emplace_back(kTableNames[slot]);
    }
    EXPECT_EQ(tables, declared);
    // Enumerations dump as numbers; absent texts as null.
    EXPECT_EQ(json["DifficultyInfo"][0]["Difficulty"], 1);
    EXPECT_TRUE(json["Glossary"][0]["Icon"].is_null());

    ASSERT_EQ(Masterdb({"build", (root / "in").string(), "-o", File("second.bytes")}).status, 0);
    EXPECT_EQ(ReadFileBytes(File("first.bytes")), ReadFileBytes(File("second.bytes")));

    // The built file loads through the start-up path.
    auto& manager = MstMemoryManager::Instance();
    // The data source looks for Master/masterdata.bytes under this root. Setting it first is fine,
    // but the copy has to be in place before SetupTask runs.
    manager.SetDataSource(std::make_shared<FileMasterDataSource>(root));
    fs::create_directories(root / "Master");
    fs::copy_file(File("first.bytes"), root / "Master/masterdata.bytes");
    manager.SetupTask().Result();
    EXPECT_EQ(MstMemoryManager::Map()->FindByOrder(1)->MapID(), "map_spires");
    // 40 differs from the default of 999 passed in, so the value must have come from the loaded
    // row.
    EXPECT_EQ(MstMemoryManager::Setting()->GetData<std::int32_t>("MaxDeckCard", 999), 40);
    // The manager is shared by the whole process; without this reset, later tests would still see
    // this database and a source whose folder TearDown deletes.
    manager.SetDatabase(nullptr);
    manager.SetDataSource(nullptr);
}

// Both tables are given in the wrong order. "Easy" is read as 2 and so comes before the row with
// 3, and map "a" with Order 1 comes before "b" with Order 2.
TEST_F(MasterDbTool, BuildSortsByPrimaryKeyAndReadsEnumerationsByNameOrNumber) {
    WriteText(root / "in/Map.json", R"([{"MapID": "b", "Order": 2}, {"MapID": "a", "Order": 1}])");
    WriteText(root / "in/DifficultyInfo.json",
              R"([{"Difficulty": 3, "CharmID": "x"}, {"Difficulty": "Easy"}])");
    ASSERT_EQ(Masterdb({"build", (root / "in").string(), "-o", File("out.bytes")}).status, 0);
    auto json = Json::parse(Masterdb({"dump", File("out.bytes")}).out);
    EXPECT_EQ(json["Map"][0]["MapID"], "a");
    EXPECT_EQ(json["DifficultyInfo"][0]["Difficulty"], 2);
    EXPECT_TRUE(json["DifficultyInfo"][0]["CharmID"].is_null());
    EXPECT_EQ(json["DifficultyInfo"][1]["Difficulty"], 3);
    // A table without an input file is still built, as an empty one.
    EXPECT_EQ(json["Rest"], Json::array());
}

TEST_F(MasterDbTool, DumpOfOneTable) {
    WriteText(root / "in/Rest.json", R"([{"ID": "r", "FreeRestCureRate": 5}])");
    ASSERT_EQ(Masterdb({"build", (root / "in").string(), "-o", File("out.bytes")}).status, 0);
    ToolRun dump = Masterdb({"dump", File("out.bytes"), "--table", "Rest"});
    ASSERT_EQ(dump.status, 0);
    // Integers left out of the input come back as 0, whereas a text left out comes back as null.
    EXPECT_EQ(
        Json::parse(dump.out),
        Json::parse(R"({"Rest": [{"ID": "r", "Money": 0, "FreeRestCureRate": 5, "RestCureRate": 0}]})"));
    // Table names are matched with their case.
    EXPECT_EQ(Masterdb({"dump", File("out.bytes"), "--table", "rest"}).status, 2);
}

// Repeated keys do not stop a build; only validate reports them. The two "dup" rows give a single
// line, and "Dup" is another key because case counts.
TEST_F(MasterDbTool, ValidateReportsFailuresWithStatusOne) {
    WriteText(root / "in/Rest.json", R"([{"ID": "dup"}, {"ID": "dup"}, {"ID": "Dup"}])");
    ASSERT_EQ(Masterdb({"build", (root / "in").string(), "-o", File("out.bytes")}).status, 0);
    ToolRun validate = Masterdb({"validate", File("out.bytes")});
    EXPECT_EQ(validate.status, 1);
    EXPECT_EQ(validate.out, "Zelt::App::Mst::Class::Rest - Unique failed: ID, value = dup\n");
}

// The input folder is empty here, as the schema does not depend on there being any rows.
TEST_F(MasterDbTool, DescribeListsTheSchema) {
    ASSERT_EQ(Masterdb({"build", (root / "in").string(), "-o", File("out.bytes")}).status, 0);
    ToolRun describe = Masterdb({"describe", File("out.bytes")});
    ASSERT_EQ(describe.status, 0);
    auto json = Json::parse(describe.out);
    // Index 1 is the second one listed for Map, the lookup by MapID.
    EXPECT_EQ(json["Map"]["indexes"][1]["keys"], Json::parse(R"(["MapID"])"));
    EXPECT_EQ(json["Map"]["properties"][1]["name"], "Order");
    EXPECT_EQ(json.size(), kTableCount);
}

struct BadBuild {
    const char* name;
    const char* file;
    const char* text;
};

TEST_F(MasterDbTool, BadContentFailsTheBuildWithoutWritingAFile) {
    // Each case breaks one rule. An enumeration must be given, unlike an integer or a text, and
    // 3000000000 is above 2147483647, the largest 32-bit signed value.
    const BadBuild cases[] = {
        {"unknown property", "Rest.json", R"([{"ID": "r", "Cure": 5}])"},
        {"missing enumeration", "DifficultyInfo.json", R"([{"CharmID": "x"}])"},
        {"unknown member name", "DifficultyInfo.json", R"([{"Difficulty": "Hard"}])"},
        {"wrong type", "Map.json", R"([{"MapID": 3, "Order": 1}])"},
        {"int out of range", "Map.json", R"([{"MapID": "m", "Order": 3000000000}])"},
        {"not an array", "Map.json", R"({"MapID": "m"})"},
        {"broken JSON", "Map.json", R"([{"MapID": )"},
        {"undeclared table", "NoSuchTable.json", "[]"},
    };
    for (const auto& c : cases) {
        // Empties the folder so that the file of the case before cannot be the reason this build
        // fails.
        fs::remove_all(root / "in");
        fs::create_directories(root / "in");
        WriteText(root / "in" / c.file, c.text);
        ToolRun run = Masterdb({"build", (root / "in").string(), "-o", File("bad.bytes")});
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_NE(run.err.find("masterdb: error: "), std::string::npos) << c.name;
        // The first newline is also the last character, so the message is exactly one line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ": " << run.err;
        // A failed build must not leave a file that a later step could take for a good one.
        EXPECT_FALSE(fs::exists(File("bad.bytes"))) << c.name;
    }
}

TEST_F(MasterDbTool, MalformedOrMissingFilesGiveOneLineAndStatusTwo) {
    // The length is given as 7 to state the exact number of bytes: two, the four letters and one
    // more.
    WriteText(root / "bad.bytes", std::string("\x81\xa4Rest\xc0", 7));
    for (const char* command : {"validate", "dump", "describe"}) {
        for (const std::string& file : {File("bad.bytes"), File("missing.bytes")}) {
            ToolRun run = Masterdb({command, file});
            EXPECT_EQ(run.status, 2) << command << " " << file;
            // Nothing may be printed before the failure, or a caller could take part of a dump for
            // the whole.
            EXPECT_TRUE(run.out.empty());
            // A match at position 0 means that the message starts with this prefix.
            EXPECT_EQ(run.err.rfind("masterdb: error: ", 0), 0u) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        }
    }
}

// No command, an unknown command, a build without its output, an option without its value and a
// command without its file. Each gives status 2, which keeps 1 free for validation failures.
TEST_F(MasterDbTool, UsageErrors) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"frobnicate"}, {"build", "dir"}, {"dump", "f", "--table"}, {"validate"}}) {
        EXPECT_EQ(Masterdb(args).status, 2);
    }
}

}  // namespace
}  // namespace Zelt::App::Mst
