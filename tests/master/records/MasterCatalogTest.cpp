#include <gtest/gtest.h>

#include <string>

#include "master/records/DeclaredTables.h"
#include "master/records/MasterCatalog.h"

namespace Zelt::App::Mst {
namespace {

// The catalogue is compiled in parts: every declared table must come out of exactly one of them,
// under its own name and record class, and make its own table class.
TEST(MasterCatalogTest, EveryDeclaredTableHasItsDescriptor) {
    std::size_t declared = 0;
#define ZELT_TEST_CHECK(NAME)                                                      \
    {                                                                              \
        ++declared;                                                                \
        SCOPED_TRACE(#NAME);                                                       \
        const TableDescriptor* d = MasterCatalog().Find(#NAME);                    \
        ASSERT_NE(d, nullptr);                                                     \
        EXPECT_EQ(d->name, #NAME);                                                 \
        EXPECT_EQ(d->recordType, Tables::NAME##Table::Record::kTypeName);          \
        auto table = d->makeEmpty();                                               \
        ASSERT_NE(dynamic_cast<const Tables::NAME##Table*>(table.get()), nullptr); \
        EXPECT_EQ(table->Count(), 0u);                                             \
        EXPECT_EQ(d->createMetaTable().tableName, #NAME);                          \
    }
    ZELT_MST_DECLARED_TABLES(ZELT_TEST_CHECK)
#undef ZELT_TEST_CHECK
    std::size_t described = 0;
    for (std::size_t slot = 0; slot < kTableCount; ++slot) described += MasterCatalog().At(slot) != nullptr;
    EXPECT_EQ(described, declared);
}

}  // namespace
}  // namespace Zelt::App::Mst
