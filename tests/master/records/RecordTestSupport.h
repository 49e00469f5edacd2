#pragma once
// Small tables built in memory for record tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Log.h"
#include "master/db/MemoryDatabase.h"
#include "master/db/TableNames.h"
#include "master/records/DeclaredTables.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst::Testing {

template <class TTable>
std::shared_ptr<const TTable> MakeTable(std::vector<typename TTable::Record::Fields> rows) {
    std::vector<typename TTable::Ptr> records;
    for (auto& fields : rows)
        records.push_back(std::make_shared<const typename TTable::Record>(std::move(fields)));
    return std::make_shared<const TTable>(std::move(records));
}

// Every declared table present and empty, so that lookups in tables a test does not fill find nothing.
MemoryDatabase::Slots EmptyTableSlots();

// Publishes a database for the test's duration, read in the language the test sets, with the log
// captured.
class PublishedDatabaseTest : public testing::Test {
protected:
    void Publish(MemoryDatabase::Slots slots) {
        MasterLanguage::SetProvider([this] { return language; });
        MstMemoryManager::Instance().SetDatabase(std::make_shared<const MemoryDatabase>(std::move(slots)));
        Engine::Log::AddSink(&sink);
    }
    void TearDown() override {
        Engine::Log::RemoveSink(&sink);
        MasterLanguage::ResetProvider();
        MstMemoryManager::Instance().SetDatabase(nullptr);
    }

    std::string language = "ja";
    Engine::CaptureSink sink;
};

}  // namespace Zelt::App::Mst::Testing
