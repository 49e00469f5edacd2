/*
 * Edits an in-memory master database through ImmutableBuilder and checks that the edits show up
 * only in what Build returns. The fixture makes one original database with a few Rest and Map
 * rows, and each test starts a builder of its own on it. Remove, Diff and ReplaceAll swap whole
 * tables inside the builder, while untouched tables stay shared with the original. Many checks
 * compare shared pointers, so they ask whether it is the same object and not merely equal content.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Errors.h"
#include "master/db/ImmutableBuilder.h"
#include "master/records/DeclaredTables.h"
#include "master/records/MasterCatalog.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;

// Only the ID and the free cure rate vary; the rate lets a test tell a replaced record from the
// one it replaced.
std::shared_ptr<const Rest> R(const char* id, int cure = 0) {
    return std::make_shared<const Rest>(Rest::Fields{id, 0, cure, 0});
}
std::shared_ptr<const Map> M(const char* id, int order) {
    return std::make_shared<const Map>(Map::Fields{id, order});
}

class ImmutableBuilderTest : public testing::Test {
protected:
    void SetUp() override {
        MemoryDatabase::Slots slots;
        // Gives each declared table an empty instance, so that edits and lookups find a table even
        // where the test has no rows. A slot without a descriptor stays null.
        for (std::size_t i = 0; i < kTableCount; ++i) {
            if (const auto* d = MasterCatalog().At(i)) slots[i] = d->makeEmpty();
        }
        slots[*TableSlot("Rest")] =
            std::make_shared<const RestTable>(std::vector{R("A", 1), R("B", 2), R("C", 3)});
        slots[*TableSlot("Map")] = std::make_shared<const MapTable>(std::vector{M("m1", 1), M("m2", 2)});
        original = std::make_shared<const MemoryDatabase>(slots);
    }

    // Renders the rows in table order as "ID=rate", so one comparison covers which rows are there,
    // their order and their values.
    static std::vector<std::string> RestIds(const MemoryDatabase& db) {
        std::vector<std::string> ids;
        for (const auto& r : db.Get<RestTable>()->All())
            ids.push_back(r->ID().Str() + "=" + std::to_string(r->FreeRestCureRate()));
        return ids;
    }

    std::shared_ptr<const MemoryDatabase> original;
};

// Without an edit no new database is made: the pointer handed back is the one passed in.
TEST_F(ImmutableBuilderTest, BuildBeforeAnyEditIsTheOriginal) {
    ImmutableBuilder editor(original);
    EXPECT_EQ(editor.Build(), original);
}

TEST_F(ImmutableBuilderTest, RemoveTakesKeysAndSharesTheOtherTables) {
    ImmutableBuilder editor(original);
    // A key without a row and a key given twice are both passed over without an error.
    editor.Remove<RestTable>({"B", "nope", "B"});
    auto edited = editor.Build();
    EXPECT_EQ(RestIds(*edited), (std::vector<std::string>{"A=1", "C=3"}));
    EXPECT_EQ(RestIds(*original), (std::vector<std::string>{"A=1", "B=2", "C=3"}));
    // The same table objects, not copies: an edit to Rest costs nothing for the other tables.
    EXPECT_EQ(edited->Get<MapTable>(), original->Get<MapTable>());
    EXPECT_EQ(edited->Get<GlossaryTable>(), original->Get<GlossaryTable>());
    editor.Remove<MapTable>({2});  // map orders, not map IDs
    EXPECT_EQ(editor.Build()->Get<MapTable>()->Count(), 1u);
    // The builder goes on from its last state after a Build, but a database it has already handed
    // out keeps its two maps.
    EXPECT_EQ(edited->Get<MapTable>()->Count(), 2u);
}

// "B" exists and is replaced, while "AA" is new and lands between "A" and "B" instead of at the
// end.
TEST_F(ImmutableBuilderTest, DiffReplacesAndAddsInKeyOrder) {
    ImmutableBuilder editor(original);
    auto replacement = R("B", 20);
    editor.Diff<RestTable>({R("AA", 5), replacement});
    auto table = editor.Build()->Get<RestTable>();
    EXPECT_EQ(RestIds(*editor.Build()), (std::vector<std::string>{"A=1", "AA=5", "B=20", "C=3"}));
    // The table holds the very record object that was passed in.
    EXPECT_EQ(table->FindByID("B"), replacement);
}

// Two replacements for one existing row leave no way to choose, so Diff throws before it touches
// the builder.
TEST_F(ImmutableBuilderTest, DiffWithTwoRecordsForOneExistingKeyFailsAndChangesNothing) {
    ImmutableBuilder editor(original);
    EXPECT_THROW(editor.Diff<RestTable>({R("B", 7), R("B", 8)}), Engine::DuplicateKeyError);
    EXPECT_EQ(editor.Build(), original);
    // Two of one new key are both added; validation reports them.
    editor.Diff<RestTable>({R("N", 1), R("N", 2)});
    EXPECT_EQ(editor.Build()->Validate().Failures().size(), 1u);
}

// Even a Diff with no records counts as an edit: the content is equal but the table object is new.
TEST_F(ImmutableBuilderTest, EmptyDiffRebuildsTheTableAsANewObject) {
    ImmutableBuilder editor(original);
    editor.Diff<RestTable>({});
    EXPECT_NE(editor.Build()->Get<RestTable>(), original->Get<RestTable>());
    EXPECT_EQ(RestIds(*editor.Build()), RestIds(*original));
}

// The table is ordered by ID, which repeats here. Input pages 0, 1, 2, 3 carry b, a, b, a, so the
// a rows come first as 1, 3 and then the b rows as 0, 2, each pair in its input order.
TEST_F(ImmutableBuilderTest, ReplaceAllSortsNonUniqueKeysStably) {
    ImmutableBuilder editor(original);
    auto page = [](const char* id, int n) {
        return std::make_shared<const TutorialPage>(TutorialPage::Fields{id, n, "ja", {}, {}, {}});
    };
    editor.ReplaceAll<TutorialPageTable>({page("b", 0), page("a", 1), page("b", 2), page("a", 3)});
    std::vector<int> order;
    for (const auto& p : editor.Build()->Get<TutorialPageTable>()->All()) order.push_back(p->Page());
    EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2}));
}

TEST_F(ImmutableBuilderTest, NullRecordsAreRefusedBeforeAnyChange) {
    ImmutableBuilder editor(original);
    // The valid record ahead of the null must not get in either; the last check sees that the
    // builder still returns the original.
    EXPECT_THROW(editor.ReplaceAll<RestTable>({R("A"), nullptr}), Engine::ArgumentError);
    EXPECT_THROW(editor.Diff<RestTable>({nullptr}), Engine::ArgumentError);
    EXPECT_EQ(editor.Build(), original);
}

}  // namespace
}  // namespace Zelt::App::Mst
