// The scene player's check after each node (the deck against the node's logged gains and removals,
// HP on the way back to the map) and its reading of the game's log lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/golden/ScenePlayer.h"

namespace Zelt::Tests::RunPlay {
namespace {

// CheckNode cuts each card ID at its "+", adds the logged gains to the deck before, sorts, then
// erases one entry for each logged removal. What remains must equal the sorted deck after, so
// order never matters but the number of copies does.
TEST(NodeCheckTest, TheDeckMustBeTheDeckBeforeWithTheLoggedChanges) {
    // card_strike is held twice, so a removal has to take one copy and leave the other.
    const std::vector<std::string> before = {"card_strike", "card_guard", "card_strike"};
    struct Case {
        const char* name;
        // Filled by position: deck before, deck after, gains, removals, HP, max HP, and whether
        // the run goes back to the map.
        NodeOutcome node;
        // Compared whole, so wording and order count; an empty list means the node passes.
        std::vector<std::string> reasons;
    };
    // In the first case the deck before sorts to guard, strike, strike; the gain adds hush and the
    // removal takes one strike, leaving guard, hush, strike, which is the deck after once sorted.
    // A removal that finds no card changes nothing in the expected deck, so it gives its own
    // reason and no deck mismatch. HP must lie from 1 to the maximum, both included, and is
    // checked only on the way back to the map: 0/70 passes when the last field is false.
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
        // Names the case in a failure message; EXPECT_EQ does not stop the loop, so the later
        // cases still run.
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
        // Empty except for gains and removals, the two kinds whose ID goes into the deck check.
        const char* id;
        // The line without its colour tags; errors get a prefix, tutorial lines are reworded, and
        // a line of kind None leaves it empty.
        const char* plain;
    };
    // The level is tested first, so an Error or Exception is a failure whatever its text says,
    // while a placeholder scene fails even at Info. A card line is a gain only if a bracketed ID
    // follows its prefix: the refused reward has none and falls through to a note. An [Event] line
    // is kept only when "resumed:" follows the tag.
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
        {LogLevel::Info, "Begin Tutorial:tut_map", Kind::Note, "", "tutorial tut_map shown"},
        {LogLevel::Info, "End Tutorial:tut_map", Kind::Note, "", "tutorial tut_map completed"},
        {LogLevel::Info, "<color=cyan>[Event]</color> resumed: the money change was saved before, not applied again", Kind::Note, "",
         "[Event] resumed: the money change was saved before, not applied again"},
        {LogLevel::Info, "<color=cyan>[Event]</color> text box shown", Kind::None, "", ""},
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

// An event's effect as the trace writes it: the numbers that moved, the cards and charms gained and
// lost as multisets (a second copy lost is a loss), an enhanced card as a different card.
TEST(NodeCheckTest, TheRunChangeNamesWhatMovedBetweenTwoStates) {
    // The special cards stay empty in all states here, so no expected text has a "special" part.
    RunState before;
    before.hp = 40;
    before.maxHp = 70;
    before.money = 172;
    before.deck = {"card_a", "card_a", "card_b"};
    before.charms = {"charm_x"};
    struct Case {
        const char* name;
        RunState after;
        const char* expected;
    };
    // Each call changes its own copy, so the cases don't affect one another; before must be filled
    // in by this point.
    auto with = [&before](auto change) {
        RunState after = before;
        change(after);
        return after;
    };
    // Parts come in a fixed order: hp, max hp, money, cards, charms, with gains ahead of losses.
    // Money from 172 to 142 gives -30, and HP from 40 to 75 gives +35. Unlike CheckNode, RunChange
    // keeps the level mark, so card_a turned into card_a+1 reads as one card gained and one lost.
    const Case cases[] = {
        {"nothing", before, "no change"},
        {"paid and lost a copy", with([](RunState& s) { s.money = 142; s.deck = {"card_a", "card_b"}; }), "money -30 cards -card_a"},
        {"healed past the old max", with([](RunState& s) { s.hp = 75; s.maxHp = 78; }), "hp +35 max hp +8"},
        {"enhanced and traded a charm", with([](RunState& s) { s.deck = {"card_a", "card_a+1", "card_b"}; s.charms = {"charm_y"}; }),
         "cards +card_a+1 -card_a charms +charm_y -charm_x"},
        {"reordered", with([](RunState& s) { s.deck = {"card_b", "card_a", "card_a"}; }), "no change"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunChange(before, c.after), c.expected);
    }
}

}  // namespace
}  // namespace Zelt::Tests::RunPlay
