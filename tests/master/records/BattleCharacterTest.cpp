/*
 * Checks which character and style count as the default, and how difficulty names and texts are
 * found. The character and style tests work on tables alone and need no published database. The
 * difficulty tests read the glossary through one, published by their fixtures, and the
 * missing-text test also uses the base fixture's language and log sink.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;
using Unlock = Character::CharacterUnlockType;

// The unlock value is fixed at "2", which GetDataFallsBackToTheDefault reads back as a number.
std::shared_ptr<const Character> Chara(const char* id, int order, Unlock unlock) {
    return std::make_shared<const Character>(Character::Fields{id, order, unlock, "2"});
}

TEST(BattleCharacters, DefaultIsTheLowestOrderAmongDefaultCharacters) {
    // Only characters with Unlock::Default compete, and the lowest order wins. In the third case b
    // has the order -1 but is view-only, so c wins with 9. Without a candidate the ID is absent.
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<const Character>> rows;  // in ID order
        MstString expected;
    } cases[] = {
        {"equal order: lower ID", {Chara("a", 2, Unlock::Default), Chara("b", 2, Unlock::Default)}, "a"},
        {"lower ID loses to lower order",
         {Chara("a", 5, Unlock::Default), Chara("b", 1, Unlock::Default)},
         "b"},
        {"DLC and view-only never default",
         {Chara("a", 0, Unlock::DLC), Chara("b", -1, Unlock::ViewOnly), Chara("c", 9, Unlock::Default)},
         "c"},
        {"no default", {Chara("a", 0, Unlock::DLC)}, MstString()},
        {"empty", {}, MstString()},
    };
    for (const auto& c : cases) {
        CharacterTable table(c.rows);
        EXPECT_EQ(table.DefaultID(), c.expected) << c.name;
        // The repeated call checks that asking again gives the same answer, also when there is no
        // default.
        EXPECT_EQ(table.DefaultID(), c.expected) << c.name;
    }
}

TEST(BattleCharacters, GetDataFallsBackToTheDefault) {
    CharacterTable table({Chara("a", 3, Unlock::ViewOnly), Chara("b", 1, Unlock::Default)});
    // A known ID is returned whatever its unlock type; the default only stands in for unknown or
    // absent IDs.
    EXPECT_EQ(table.GetData("a")->ID(), "a");
    EXPECT_EQ(table.GetData("zzz")->ID(), "b");
    EXPECT_EQ(table.GetData(MstString())->ID(), "b");
    CharacterTable none({Chara("a", 3, Unlock::DLC)});
    // With no default character there is nothing to fall back to, so the result is null and
    // callers have to check for it.
    EXPECT_EQ(none.GetData("zzz"), nullptr);
    EXPECT_EQ(none.GetData("a")->ParseUnlockValue<std::int32_t>(0), 2);
}

TEST(BattleCharacters, DefaultStyleIsTheLowestID) {
    StyleTable empty(std::vector<StyleTable::Ptr>{});
    // An empty table gives null, not an error.
    EXPECT_EQ(empty.DefaultStyle(), nullptr);
    StyleTable styles({std::make_shared<const Style>(Style::Fields{"style_a"}),
                       std::make_shared<const Style>(Style::Fields{"style_b"})});
    EXPECT_EQ(styles.DefaultStyle()->ID(), "style_a");
}

class BattleDifficultyTexts : public Testing::PublishedDatabaseTest {
protected:
    void SetUp() override {
        MemoryDatabase::Slots slots;
        // The row's name is empty and only its description is filled, so a text read from the
        // wrong field would show up.
        slots[*TableSlot("Glossary")] = std::make_shared<const GlossaryTable>(std::vector{
            std::make_shared<const Glossary>(Glossary::Fields{"g1", "Difficulty_Easy", "ja", "", "やさしい"})});
        Publish(std::move(slots));
    }
};

// Adds no rows of its own; its test publishes what it needs.
class DifficultyNames : public Testing::PublishedDatabaseTest {};

TEST_F(DifficultyNames, TheNameIsTheGlossarysNameAndTheTextItsDescription) {
    MemoryDatabase::Slots slots;
    slots[*TableSlot("Glossary")] = std::make_shared<const GlossaryTable>(std::vector{
        std::make_shared<const Glossary>(Glossary::Fields{"g1", "Difficulty_Normal", "ja", "ふつう", "歯ごたえのある旅。"})});
    Publish(std::move(slots));
    // The glossary key is "Difficulty_" followed by the member name.
    EXPECT_EQ(DifficultyInfo::GetName(DifficultyType::Normal), "ふつう");
    EXPECT_EQ(DifficultyInfo::GetText(DifficultyType::Normal), "歯ごたえのある旅。");
    EXPECT_EQ(DifficultyInfo::GetName(DifficultyType::Easy), "");
}

TEST_F(BattleDifficultyTexts, TextByMemberNameAndAnErrorNamingTheLanguageWhenMissing) {
    EXPECT_EQ(DifficultyInfo::GetText(DifficultyType::Easy), "やさしい");
    EXPECT_EQ(DifficultyInfo({DifficultyType::Easy, "c"}).Text(), "やさしい");
    EXPECT_TRUE(sink.Lines(Engine::LogLevel::Error).empty());
    // The next call already uses the new language, for which the glossary has no row.
    language = "en_US";
    EXPECT_EQ(DifficultyInfo::GetText(DifficultyType::Easy), "");
    // 9 has no member name, so the error shows the number in its place. Each failed lookup logs
    // one line, and the successful ones before the switch logged none.
    EXPECT_EQ(DifficultyInfo::GetText(static_cast<DifficultyType>(9)), "");
    EXPECT_EQ(sink.Lines(Engine::LogLevel::Error),
              (std::vector<std::string>{"難易度テキスト(Easy,en_US)がありません", "難易度テキスト(9,en_US)がありません"}));
}

}  // namespace
}  // namespace Zelt::App::Mst
