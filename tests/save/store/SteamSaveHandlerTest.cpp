/*
 * Checks the key and value table behind SteamSaveHandler, first alone and then as the place where
 * the save slots are kept.
 */
#include <gtest/gtest.h>

#include "engine/data/Json.h"
#include "save/SaveTestSupport.h"
#include "save/store/SteamSaveHandler.h"

namespace Zelt::App::Save::Test {
namespace {

using SteamSaveHandlerTest = SaveTest;

TEST_F(SteamSaveHandlerTest, DictionaryReadsPairsByIndexAndTheFirstDuplicateWins) {
    struct Case { const char* text; std::vector<std::pair<std::string, std::string>> entries; };
    // Pairs are matched by index: the second "a" is ignored, so "1" stays, and a key with no value
    // at its index, like "c", is dropped.
    for (const Case& c : {Case{"{\"keys\":[\"a\",\"b\",\"a\"],\"values\":[\"1\",\"2\",\"3\"]}", {{"a", "1"}, {"b", "2"}}},
                          Case{"{\"keys\":[\"a\",\"b\",\"c\"],\"values\":[\"1\",\"2\"]}", {{"a", "1"}, {"b", "2"}}},
                          Case{"{}", {}}}) {
        SCOPED_TRACE(c.text);
        auto dictionary = Engine::Json::FromJson<SerializableDictionary>(c.text);
        ASSERT_TRUE(dictionary);
        EXPECT_EQ(dictionary->Entries(), c.entries);
    }
    SerializableDictionary dictionary;
    dictionary.Set("k", "v");
    // Set replaces the value and keeps the key's place.
    dictionary.Set("k", "w");
    dictionary.Set("j", "x");
    EXPECT_EQ(Engine::Json::ToJson(dictionary), "{\"keys\":[\"k\",\"j\"],\"values\":[\"w\",\"x\"]}");
}

TEST_F(SteamSaveHandlerTest, SlotsLiveInTheTableAndTheFlagStillFollowsTheThrottle) {
    // The table is shared, so it is emptied before the test and again after it.
    SteamFileUtility::Table() = SerializableDictionary{};
    User().SetHandlerFactory([] { return std::make_shared<Handler::SteamSaveHandler>(); });
    User().Initialize();
    EXPECT_TRUE(SteamFileUtility::HasKey("PlayerParameter"));
    // The slots go to this table instead of the usual store.
    EXPECT_FALSE(Store().Has("PlayerParameter"));
    EXPECT_TRUE(User().IsSavingRp().Value());
    m_app.StepFrames(60);
    EXPECT_FALSE(User().IsSavingRp().Value());
    EXPECT_EQ(SteamFileUtility::GetString("missing"), "");
    SteamFileUtility::Table() = SerializableDictionary{};
}

}  // namespace
}  // namespace Zelt::App::Save::Test
