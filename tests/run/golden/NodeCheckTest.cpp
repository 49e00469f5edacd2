// The scene player's check after each node: the deck against the node's logged gains and removals,
// and HP on the way back to the map.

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

}  // namespace
}  // namespace Zelt::Tests::RunPlay
