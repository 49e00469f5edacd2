// The scene player's check after each node (the deck against the node's logged gains and removals,
// HP on the way back to the map) and its reading of the game's log lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/golden/ScenePlayer.h"

namespace Zelt::Tests::RunPlay {
namespace {

TEST(NodeCheckTest, TheDeckMustBeTheDeckBeforeWithTheLoggedChanges) {
    const std::vector<std::string> before = {"card_strike", "card_guard", "card_strike"};
    struct Case {
        const char* name;
        NodeOutcome node;
        std::vector<std::string> reasons;
    };
    const Case cases[] = {
        {"a reward and a removal, in another order", {before, {"card_strike", "card_hush", "card_guard"}, {"card_hush"}, {"card_strike"}, 30, 70, true}, {}},
        {"an enhancement keeps the card", {before, {"card_strike+1", "card_guard", "card_strike"}, {}, {}, 30, 70, true}, {}},
        {"a logged gain that never reached the deck", {before, before, {"card_hush"}, {}, 30, 70, true},
         {"the deck is card_guard,card_strike,card_strike, the log makes it card_guard,card_hush,card_strike,card_strike"}},
        {"a card that left without a log line", {before, {"card_strike", "card_guard"}, {}, {}, 30, 70, true},
         {"the deck is card_guard,card_strike, the log makes it card_guard,card_strike,card_strike"}},
        {"a card that came without a log line", {before, {"card_strike", "card_guard", "card_strike", "card_echo"}, {}, {}, 30, 70, true},
         {"the deck is card_echo,card_guard,card_strike,card_strike, the log makes it card_guard,card_strike,card_strike"}},
        {"a logged removal of a card the deck lacked", {before, before, {}, {"card_echo"}, 30, 70, true},
         {"the logged removal of card_echo was not in the deck"}},
        {"no HP left on the way to the map", {before, before, {}, {}, 0, 70, true}, {"HP 0/70 on the way back to the map"}},
        {"more HP than the most", {before, before, {}, {}, 71, 70, true}, {"HP 71/70 on the way back to the map"}},
        {"full HP", {before, before, {}, {}, 70, 70, true}, {}},
        {"no HP at the run's end", {before, before, {}, {}, 0, 70, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckNode(c.node), c.reasons);
    }
}

// The game's own lines, as they are logged: only a card that reached the deck counts as a gain.
TEST(NodeCheckTest, TheLogLinesOfRewardsPurchasesAndRemovalsAreRead) {
    using Kind = LogLine::Kind;
    using Engine::LogLevel;
    struct Case {
        LogLevel level;
        const char* text;
        Kind kind;
        const char* id;
        const char* plain;
    };
    const Case cases[] = {
        {LogLevel::Info, "<color=red>[Reward]card:</color> [card_hush]", Kind::Gain, "card_hush", "[Reward]card: [card_hush]"},
        {LogLevel::Info, "<color=red>[Reward]card:</color> 最大所持しているため取得失敗", Kind::Note, "", "[Reward]card: 最大所持しているため取得失敗"},
        {LogLevel::Info, "<color=red>[Reward]SpecialCard:</color> [sp_moth]", Kind::Note, "", "[Reward]SpecialCard: [sp_moth]"},
        {LogLevel::Info, "<color=red>[Reward]item:</color> [お金（15）]", Kind::Note, "", "[Reward]item: [お金（15）]"},
        {LogLevel::Info, "<color=red>[Shop]card:</color> [card_tumble]", Kind::Gain, "card_tumble", "[Shop]card: [card_tumble]"},
        {LogLevel::Info, "<color=red>[Deck]removed:</color> [card_omen_sight]", Kind::Removal, "card_omen_sight", "[Deck]removed: [card_omen_sight]"},
        {LogLevel::Info, "<color=cyan>Placeholder scene: Ending</color>", Kind::Failure, "", "Placeholder scene: Ending"},
        {LogLevel::Error, "<color=red>Buff=x:Turnは使用できません。</color>", Kind::Failure, "", "error logged: Buff=x:Turnは使用できません。"},
        {LogLevel::Exception, "boom", Kind::Failure, "", "error logged: boom"},
        {LogLevel::Warning, "<color=red>[Reward]</color> a reward without contents is left out: [r]", Kind::Note, "", "[Reward] a reward without contents is left out: [r]"},
        {LogLevel::Info, "ChangeScene(Map) done.", Kind::None, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const LogLine read = ReadLogLine({c.level, c.text});
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.id, c.id);
        EXPECT_EQ(read.text, c.plain);
    }
}

}  // namespace
}  // namespace Zelt::Tests::RunPlay
