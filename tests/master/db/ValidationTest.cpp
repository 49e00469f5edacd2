/*
 * Checks that a MemoryDatabase reports repeated unique keys and that the table metadata describes
 * the same keys. DatabaseOf puts a few tables into a database, Validate collects the failures in a
 * report, and Messages reduces that report to its texts for comparison. The expected texts depend
 * on order: tables are checked in slot order, and the checks within a table in a fixed order. The
 * MetaDatabase tests need no data, since the descriptions are built without any.
 */
#include <gtest/gtest.h>

#include "MasterTestBytes.h"
#include "master/db/MemoryDatabase.h"
#include "master/db/TableNames.h"
#include "master/records/MasterCatalog.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;
using Testing::MakeRest;

// A database holding only the given tables; the other declared slots are empty tables.
template <class... TTables>
MemoryDatabase DatabaseOf(std::shared_ptr<const TTables>... tables) {
    MemoryDatabase::Slots slots;
    // The empty tables must go in first, because the fold below overwrites the slots of the given
    // tables; in the other order the loop would wipe them out again. A slot stays unset where the
    // catalog has no entry for it.
    for (std::size_t i = 0; i < kTableCount; ++i) {
        if (const auto* d = MasterCatalog().At(i)) slots[i] = d->makeEmpty();
    }
    ((slots[*TableSlot(TTables::Record::kTableName)] = tables), ...);
    // With no arguments the fold does nothing, so DatabaseOf<>() holds empty tables only.
    return MemoryDatabase(slots);
}

// Keeps the report's order, so a comparison also checks which failure came first.
std::vector<std::string> Messages(const ValidationReport& report) {
    std::vector<std::string> messages;
    for (const auto& f : report.Failures()) messages.push_back(f.message);
    return messages;
}

TEST(Validation, EmptyDatabaseGivesEmptyReport) {
    auto report = DatabaseOf<>().Validate();
    EXPECT_FALSE(report.IsFailed());
    EXPECT_EQ(report.FormatFailedResults(), "");
}

TEST(Validation, RepeatedIdGivesOneFailurePerRepeatOnTheLaterRecords) {
    // Three records share the ID A and give two failures, because the first one counts as the
    // original. They are kept in variables so that the report can be checked for the exact record
    // objects, which their equal IDs could not tell apart.
    auto a1 = MakeRest("A", 1), a2 = MakeRest("A", 2), a3 = MakeRest("A", 3);
    auto rest = std::make_shared<const RestTable>(std::vector{MakeRest("0"), a1, a2, a3, MakeRest("a")});
    auto report = DatabaseOf(rest).Validate();
    ASSERT_EQ(report.Failures().size(), 2u);  // "A" and "a" differ
    EXPECT_EQ(report.Failures()[0].message, "Unique failed: ID, value = A");
    EXPECT_EQ(report.Failures()[0].record, a2);
    EXPECT_EQ(report.Failures()[1].record, a3);
    EXPECT_EQ(report.Failures()[0].recordType, "Zelt::App::Mst::Class::Rest");
    EXPECT_EQ(report.FormatFailedResults(),
              "Zelt::App::Mst::Class::Rest - Unique failed: ID, value = A\n"
              "Zelt::App::Mst::Class::Rest - Unique failed: ID, value = A\n");
}

TEST(Validation, RepeatsAreFoundWhereTheStoredOrderIsBroken) {
    // The two A records are not neighbours, so comparing each record only with the one before it
    // would miss the repeat.
    auto rest = std::make_shared<const RestTable>(std::vector{MakeRest("A"), MakeRest("B"), MakeRest("A")});
    EXPECT_EQ(Messages(DatabaseOf(rest).Validate()),
              std::vector<std::string>{"Unique failed: ID, value = A"});
}

TEST(Validation, MapChecksOrderThenMapID) {
    auto map = [](const char* id, int order) { return std::make_shared<const Map>(Map::Fields{id, order}); };
    // Each table repeats one key and varies the other. The single expected message therefore also
    // shows that the varied key raised nothing.
    auto sameId = std::make_shared<const MapTable>(std::vector{map("m", 1), map("m", 2)});
    EXPECT_EQ(Messages(DatabaseOf(sameId).Validate()),
              std::vector<std::string>{"Unique failed: MapID, value = m"});
    auto sameOrder = std::make_shared<const MapTable>(std::vector{map("a", 1), map("b", 1)});
    EXPECT_EQ(Messages(DatabaseOf(sameOrder).Validate()),
              std::vector<std::string>{"Unique failed: Order, value = 1"});
}

TEST(Validation, CompositeAndEnumerationKeysNameTheirParts) {
    auto g = [](const char* id, const char* master, const char* lang) {
        return std::make_shared<const Glossary>(Glossary::Fields{id, master, lang, {}, {}, {}});
    };
    // The IDs differ, so only the pair (k, ja) repeats. A composite key is reported with its
    // property names and its values in parentheses.
    auto glossary = std::make_shared<const GlossaryTable>(std::vector{g("1", "k", "ja"), g("2", "k", "ja")});
    auto info = [](DifficultyType d) {
        return std::make_shared<const DifficultyInfo>(DifficultyInfo::Fields{d, {}});
    };
    // An enumeration key is reported by member name, here Easy. The tables are passed to
    // DatabaseOf in the reverse of the expected order, which shows that the slots decide the order
    // of the messages and not the arguments.
    auto difficulty = std::make_shared<const DifficultyInfoTable>(
        std::vector{info(DifficultyType::Easy), info(DifficultyType::Easy)});
    // Table order: DifficultyInfo before Glossary.
    EXPECT_EQ(Messages(DatabaseOf(glossary, difficulty).Validate()),
              (std::vector<std::string>{"Unique failed: Difficulty, value = Easy",
                                        "Unique failed: (MasterID, Laungage), value = (k, ja)"}));
}

TEST(Validation, NonUniqueTablesNeverFail) {
    auto page = [](const char* id) {
        return std::make_shared<const TutorialPage>(TutorialPage::Fields{id, 0, "ja", {}, {}, {}});
    };
    // The three rows are identical, so a unique key on this table would have to fail here.
    auto pages = std::make_shared<const TutorialPageTable>(std::vector{page("T"), page("T"), page("T")});
    EXPECT_FALSE(DatabaseOf(pages).Validate().IsFailed());
}

TEST(Validation, TutorialChecksNoThenTutorialID) {
    auto t = [](int no, const char* id) {
        return std::make_shared<const Tutorial>(Tutorial::Fields{no, id, "k", "s", {}, {}});
    };
    // Both rows are equal in every field, so both unique keys repeat and the messages show the
    // order of the checks. The repeated "k" and "s" add no message.
    auto table = std::make_shared<const TutorialTable>(std::vector{t(1, "x"), t(1, "x")});
    EXPECT_EQ(
        Messages(DatabaseOf(table).Validate()),
        (std::vector<std::string>{"Unique failed: No, value = 1", "Unique failed: TutorialID, value = x"}));
}

TEST(MetaDatabase, IsBuiltOnceInTableOrderWithoutData) {
    const MetaDatabase& meta = GetMetaDatabase();
    // Equal addresses show that both calls return one shared object.
    EXPECT_EQ(&meta, &GetMetaDatabase());
    ASSERT_EQ(meta.Count(), kTableCount);
    EXPECT_EQ(meta.Tables().front().tableName, kTableNames.front());
    EXPECT_EQ(meta.Tables().back().tableName, kTableNames.back());
}

TEST(MetaDatabase, DescribesPropertiesAndIndexes) {
    // The position in the index list matters here: index 0 is the primary key and the others
    // follow in a fixed order. The text key TutorialID is compared by "Ordinal", the primary key
    // by "Default".
    const MetaTable* tutorial = GetMetaDatabase().Find("Tutorial");
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->recordType, "Zelt::App::Mst::Class::Tutorial");
    EXPECT_EQ(tutorial->tableType, "Zelt::App::Mst::Tables::TutorialTable");
    std::vector<std::string> names;
    for (const auto& p : tutorial->properties) names.push_back(p.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"No", "TutorialID", "Key", "Scene", "Condition", "AfterCommand"}));
    ASSERT_EQ(tutorial->indexes.size(), 4u);
    EXPECT_TRUE(tutorial->indexes[0].isPrimary);
    EXPECT_TRUE(tutorial->indexes[0].isUnique);
    EXPECT_EQ(tutorial->indexes[0].comparer, "Default");
    EXPECT_EQ(tutorial->indexes[1].keyProperties, std::vector<std::string>{"TutorialID"});
    EXPECT_EQ(tutorial->indexes[1].comparer, "Ordinal");
    EXPECT_FALSE(tutorial->indexes[2].isUnique);
    const MetaTable* glossary = GetMetaDatabase().Find("Glossary");
    ASSERT_NE(glossary, nullptr);
    // The parts of a composite key keep their order and exact spelling, the same ones that the
    // validation message for this table prints.
    EXPECT_EQ(glossary->indexes[1].keyProperties, (std::vector<std::string>{"MasterID", "Laungage"}));
}

TEST(MetaDatabase, FindTableNameByRecordClass) {
    // The lookup takes the full class name with its namespaces and gives the short table name. An
    // unknown class gives no value instead of an empty name.
    EXPECT_EQ(FindTableName("Zelt::App::Mst::Class::Rest"), std::optional<std::string_view>("Rest"));
    EXPECT_EQ(FindTableName("Zelt::App::Mst::Class::Nothing"), std::nullopt);
}

}  // namespace
}  // namespace Zelt::App::Mst
