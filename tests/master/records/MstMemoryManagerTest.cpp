/*
 * Drives the process-wide master data manager through loads that succeed, fail or are refused, and
 * checks which database it holds afterwards. A load starts with SetupTask, which asks the data
 * source for bytes; the test then completes the source by hand, and task.Result() returns or
 * rethrows the outcome. The manager is a singleton, so the fixture clears its database and source
 * before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Errors.h"
#include "engine/task/TaskCompletionSource.h"
#include "master/db/DatabaseBuilder.h"
#include "master/records/MissionLevel.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;
using Bytes = std::vector<std::uint8_t>;

// Hands out bytes through a completion source, so a test decides when the load finishes.
class ScriptedSource final : public IMasterDataSource {
public:
    // A completed source cannot serve a second load, so each request gets a fresh one. SetupTask
    // has to reach this call before it returns, because tests complete pending right after it.
    Engine::Task<std::vector<std::uint8_t>> LoadAsync(std::string_view address) override {
        addresses.emplace_back(address);
        pending = Engine::TaskCompletionSource<std::vector<std::uint8_t>>();
        return pending.Task();
    }
    std::vector<std::string> addresses;
    Engine::TaskCompletionSource<std::vector<std::uint8_t>> pending;
};

// The int lands in the third field, which reads back as FreeRestCureRate: {"R1", 30} gives record
// R1 with a rate of 30.
Bytes FileWithRests(std::initializer_list<std::pair<const char*, int>> rests) {
    std::vector<std::shared_ptr<const Rest>> records;
    for (auto [id, cure] : rests)
        records.push_back(std::make_shared<const Rest>(Rest::Fields{id, 0, cure, 0}));
    DatabaseBuilder builder;
    builder.Append<RestTable>(records);
    return builder.Build();
}

class MstMemoryManagerTest : public testing::Test {
protected:
    void SetUp() override {
        manager.SetDatabase(nullptr);
        manager.SetDataSource(source);
    }
    void TearDown() override {
        manager.SetDatabase(nullptr);
        manager.SetDataSource(nullptr);
    }
    // The order is fixed: SetupTask replaces pending, so a result set earlier would go to the
    // previous completion source. Result() rethrows a failed load, which then fails the test here.
    void Load(const Bytes& bytes) {
        auto task = manager.SetupTask();
        source->pending.TrySetResult(bytes);
        task.Result();
    }

    MstMemoryManager& manager = MstMemoryManager::Instance();
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
};

TEST_F(MstMemoryManagerTest, SetupTaskLoadsTheMasterDataAsset) {
    EXPECT_FALSE(manager.IsDatabaseAvailable());
    auto task = manager.SetupTask();
    EXPECT_FALSE(task.IsDone());
    EXPECT_FALSE(manager.IsDatabaseAvailable());
    source->pending.TrySetResult(FileWithRests({{"R1", 30}}));
    task.Result();
    EXPECT_EQ(source->addresses, std::vector<std::string>{"Master/masterdata.bytes"});
    EXPECT_TRUE(manager.IsDatabaseAvailable());
    EXPECT_EQ(MstMemoryManager::Rest()->FindByID("R1")->FreeRestCureRate(), 30);
    EXPECT_EQ(MstMemoryManager::Glossary()->Count(), 0u);  // missing from the file: empty
}

TEST_F(MstMemoryManagerTest, AccessorsBeforeAnyLoadAreAnError) {
    EXPECT_THROW(MstMemoryManager::Rest(), Engine::InvalidOperationError);
}

TEST_F(MstMemoryManagerTest, ReloadReplacesWhileOldTablesAndRecordsStayValid) {
    Load(FileWithRests({{"R1", 30}}));
    auto oldTable = MstMemoryManager::Rest();
    auto oldRecord = oldTable->FindByID("R1");
    Load(FileWithRests({{"R2", 50}}));
    EXPECT_EQ(MstMemoryManager::Rest()->FindByID("R1"), nullptr);
    EXPECT_EQ(MstMemoryManager::Rest()->FindByID("R2")->FreeRestCureRate(), 50);
    // The reload swaps in a new database and leaves the old tables as they were, so the handles
    // taken above still reach them.
    EXPECT_EQ(oldTable->FindByID("R1"), oldRecord);
    EXPECT_EQ(oldRecord->FreeRestCureRate(), 30);
}

TEST_F(MstMemoryManagerTest, FailedReloadLeavesTheFirstDatabase) {
    Load(FileWithRests({{"R1", 30}}));
    auto before = manager.DB();
    auto task = manager.SetupTask();
    // The source delivers normally here; it is the decoding of these bytes that fails, and the
    // FormatError surfaces at Result().
    source->pending.TrySetResult(Bytes{0x81, 0xa4, 'R', 'e', 's', 't', 0xc0});
    EXPECT_THROW(task.Result(), Engine::FormatError);
    EXPECT_TRUE(manager.IsDatabaseAvailable());
    EXPECT_EQ(manager.DB(), before);
}

TEST_F(MstMemoryManagerTest, FailedFirstLoadLeavesNoDatabase) {
    auto task = manager.SetupTask();
    // Here the source itself fails, and its exception reaches the caller with its type unchanged.
    source->pending.TrySetException(std::make_exception_ptr(Engine::AssetLoadError("no asset")));
    EXPECT_THROW(task.Result(), Engine::AssetLoadError);
    EXPECT_FALSE(manager.IsDatabaseAvailable());
}

TEST_F(MstMemoryManagerTest, RunDataThatWouldBreakANodeIsRefusedAtLoad) {
    Load(FileWithRests({{"R1", 30}}));
    auto before = manager.DB();
    DatabaseBuilder builder;
    // The level names a node group for which the file has no rows, so the bytes decode but the
    // load is still refused.
    builder.Append<MissionLevelTable>(
        {std::make_shared<const MissionLevel>(MissionLevel::Fields{"lv_1", "m1", 0, 0, "ng_missing", ""})});
    auto task = manager.SetupTask();
    source->pending.TrySetResult(builder.Build());
    // The message is checked as well as the type, so the catch is written out; ADD_FAILURE covers
    // a load that throws nothing.
    try {
        task.Result();
        ADD_FAILURE() << "the load went through";
    } catch (const Engine::InvalidOperationError& e) {
        EXPECT_NE(std::string(e.what()).find("MissionLevel 'lv_1': the node group 'ng_missing' has no candidate"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(manager.DB(), before);
}

TEST_F(MstMemoryManagerTest, FileSourceReadsUnderItsRootAndReportsMissingFiles) {
    manager.SetDataSource(std::make_shared<FileMasterDataSource>("/nonexistent-master-root"));
    auto task = manager.SetupTask();
    EXPECT_THROW(task.Result(), Engine::AssetLoadError);
    EXPECT_FALSE(manager.IsDatabaseAvailable());
}

}  // namespace
}  // namespace Zelt::App::Mst
