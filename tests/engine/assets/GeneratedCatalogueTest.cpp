// The optional catalogues written by build tools.
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine::Test {
namespace {

using GeneratedCatalogueTest = AssetRootFixture;

// The main catalogue, the generated one and the sound one are merged by a single Initialize; a
// joined key then loads like a hand-made one.
TEST_F(GeneratedCatalogueTest, EntriesJoinAfterTheHandMadeOnes) {
    Write("content/a.txt", "a");
    Write("content/Gen/b.txt", "b");
    WriteCatalogue(R"({"key":"A","type":"TextAsset","path":"a.txt"})");
    Write("content/catalogue.generated.json",
          R"({"entries":[{"key":"Gen/b","type":"TextAsset","path":"Gen/b.txt","labels":["Generated"]}]})");
    Write("content/catalogue.sound.json", R"({"entries":[{"key":"Sound.prefab","type":"TextAsset","path":"a.txt"}]})");
    Initialize();
    EXPECT_EQ(Stowage::Keys(), (std::vector<std::string>{"A", "Gen/b", "Sound.prefab"}));
    auto task = Stowage::LoadAsync<TextAsset>("Gen/b");
    EXPECT_EQ(Await(task)->Text(), "b");
}

// Joining is all or nothing: one bad fragment also keeps out the valid key A of the main
// catalogue.
TEST_F(GeneratedCatalogueTest, AClashOrAMalformedFragmentAddsNothing) {
    // The flag picks the expected error: true for a key the main catalogue already has, false for
    // entries that are a number instead of a list.
    const std::vector<std::pair<std::string, bool>> cases = {
        {R"({"entries":[{"key":"A","type":"TextAsset"}]})", true},
        {R"({"entries":5})", false},
    };
    // A key of the sound fragment that another catalogue has.
    Write("content/catalogue.sound.json", R"({"entries":[{"key":"A","type":"TextAsset"}]})");
    // Each attempt starts from a reset Stowage with its root set again, so nothing carries over
    // from the attempt before.
    Stowage::Reset();
    Stowage::SetRoot(m_root / "content");
    WriteCatalogue(R"({"key":"A","type":"TextAsset"})");
    // Empty but well formed, so the clash can come from the sound fragment alone.
    Write("content/catalogue.generated.json", R"({"entries":[]})");
    auto clash = Stowage::InitializeAsync();
    EXPECT_THROW(Await(clash), DuplicateKeyError);
    EXPECT_TRUE(Stowage::Keys().empty());
    // Emptied so that the cases below fail through the generated fragment and not through the
    // sound one.
    Write("content/catalogue.sound.json", R"({"entries":[]})");
    for (const auto& [fragment, duplicate] : cases) {
        SCOPED_TRACE(fragment);
        Stowage::Reset();
        Stowage::SetRoot(m_root / "content");
        WriteCatalogue(R"({"key":"A","type":"TextAsset"})");
        Write("content/catalogue.generated.json", fragment);
        auto task = Stowage::InitializeAsync();
        if (duplicate) {
            EXPECT_THROW(Await(task), DuplicateKeyError);
        } else {
            EXPECT_THROW(Await(task), AssetLoadError);
        }
        EXPECT_TRUE(Stowage::Keys().empty());
    }
}

}  // namespace
}  // namespace Zelt::Engine::Test
