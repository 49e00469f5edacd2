/*
 * Checks the calculations behind the book screens: which neighbour a grid cell leads to, how far a
 * list scrolls to show a focused panel, and how a drag is scaled to a base screen height. The
 * tests share no state; fixed numbers go in and the result is compared. An empty optional means no
 * neighbour in a link and no scroll in a status list step. Normalized positions run from 1 at the
 * top to 0 at the bottom.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "books/model/BookGrid.h"

namespace Zelt::App::Book {
namespace {

// Ten charms in four columns fill 0 to 3, 4 to 7 and 8 to 9. Down from 6 aims at 10, which does
// not exist, so it lands on 9.
TEST(BookGridLinks, TenCharmsInFourColumnsGoDownIntoTheGapOfTheLastRowToTheLastCharm) {
    const auto links = CharmGridLinks(10, 4);
    ASSERT_EQ(links.size(), 10u);
    // Second row: columns 0 and 1 have a charm below, columns 2 and 3 land on the tenth.
    EXPECT_EQ(links[4].down, 8);
    EXPECT_EQ(links[5].down, 9);
    EXPECT_EQ(links[6].down, 9);
    EXPECT_EQ(links[7].down, 9);
    // No wrapping anywhere.
    EXPECT_EQ(links[0].up, std::nullopt);
    EXPECT_EQ(links[8].down, std::nullopt);
    EXPECT_EQ(links[3].right, std::nullopt);
    EXPECT_EQ(links[4].left, std::nullopt);
    EXPECT_EQ((links[9]), (GridLinks{5, std::nullopt, 8, std::nullopt}));
}

// With twelve panels, down from 7 aims at the missing 12 and gets the last, 11; with seven, down
// from 2 aims at the missing 7 and gets nothing.
TEST(BookGridLinks, GalleryPanelsWrapVerticallyByTheFirstRuleThatApplies) {
    struct Case {
        const char* name;
        int count;
        int from;
        std::optional<int> up, down;
    };
    const Case cases[] = {
        // Seven panels in five columns: rows 0 and 1.
        {"7: up from 2 over the gap goes to the last", 7, 2, 6, std::nullopt},
        {"7: up from 0 wraps to the bottom row", 7, 0, 5, 5},
        {"7: down from 5 wraps to the top", 7, 5, 0, 0},
        // Twelve panels: rows 0 to 2.
        {"12: down from 7 into the gap goes to the last", 12, 7, 2, 11},
        {"12: down from 10 wraps to the top", 12, 10, 5, 0},
        {"12: up from 4 over the gap goes to the last", 12, 4, 11, 9},
        // One row: up selects the panel itself, down does nothing.
        {"3: one row", 3, 1, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto links = GalleryGridLinks(c.count, 5);
        // Stops the test before the indexing below could read past a shorter vector.
        ASSERT_EQ(static_cast<int>(links.size()), c.count);
        EXPECT_EQ(links[static_cast<std::size_t>(c.from)].up, c.up);
        EXPECT_EQ(links[static_cast<std::size_t>(c.from)].down, c.down);
    }
    EXPECT_EQ(GalleryGridLinks(12, 5)[5].left, std::nullopt) << "left and right never wrap";
    EXPECT_EQ(GalleryGridLinks(12, 5)[9].right, std::nullopt);
}

TEST(BookGridLinks, EmptyGridsAndBadColumnCountsGiveSaneLinks) {
    EXPECT_TRUE(CharmGridLinks(0, 4).empty());
    EXPECT_TRUE(GalleryGridLinks(0, 5).empty());
    const auto column = GalleryGridLinks(3, 0);  // one column
    EXPECT_EQ(column[0].up, 2);
    EXPECT_EQ(column[2].down, 0);
    EXPECT_EQ(CharmGridLinks(1, 4)[0], GridLinks{});
}

TEST(BookScroll, FocusMovesTheListJustEnoughToShowTheWholePanel) {
    // Viewport 500, content 1500, panels 200 high, paddings 10 and 20.
    struct Case {
        const char* name;
        float offset;
        // Negative going down: -600 with height 200 covers 600 to 800, so the offset becomes 800 +
        // 20 - 500 = 320.
        float panelTop;
        float expectedOffset;
    };
    const Case cases[] = {
        {"already visible", 100.0f, -300.0f, 100.0f},
        {"above: its top at the top padding", 400.0f, -300.0f, 290.0f},
        {"below: its bottom at the bottom padding", 0.0f, -600.0f, 320.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FocusScroll f = FocusScrollFor(c.offset, {500.0f, 1500.0f, c.panelTop, 200.0f, 10.0f, 20.0f});
        EXPECT_FLOAT_EQ(f.offset, c.expectedOffset);
        // The scroll range is 1500 - 500 = 1000, so offset 320 gives 0.68.
        EXPECT_FLOAT_EQ(f.normalized, 1.0f - c.expectedOffset / 1000.0f);
    }
    // Out-of-range offsets are clamped: -50 would give 1.05 and 5000 would give -4.
    EXPECT_FLOAT_EQ(FocusScrollFor(-50.0f, {500.0f, 1500.0f, -100.0f, 200.0f, 0.0f, 0.0f}).normalized, 1.0f);
    EXPECT_FLOAT_EQ(FocusScrollFor(5000.0f, {500.0f, 1500.0f, -5200.0f, 200.0f, 0.0f, 0.0f}).normalized, 0.0f);
}

TEST(BookScroll, ContentNoTallerThanTheViewportNeverDividesByZero) {
    // The scroll range is 0 for the first height and -200 for the second; both must report the
    // top.
    for (float content : {500.0f, 300.0f}) {
        SCOPED_TRACE(content);
        const FocusScroll f = FocusScrollFor(0.0f, {500.0f, content, 0.0f, 200.0f, 0.0f, 0.0f});
        EXPECT_TRUE(std::isfinite(f.offset));
        EXPECT_FLOAT_EQ(f.normalized, 1.0f);
        EXPECT_FALSE(StatusListScrollStep(1.0f, 0.5f, content, 500.0f, 100.0f, 1.0f / 60).has_value());
    }
}

TEST(BookScroll, TheStatusListScrollerStaysInRange) {
    EXPECT_FLOAT_EQ(*StatusListScrollStep(1.0f, 0.5f, 1500.0f, 500.0f, 100.0f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(*StatusListScrollStep(-1.0f, 0.2f, 1500.0f, 500.0f, 100.0f, 0.5f), 0.0f);
    // At this rate a step of 0.5 from 0.2 would reach -0.3, hence the 0.0 expected above.
    EXPECT_FLOAT_EQ(*StatusListScrollStep(1.0f, 0.5f, 1500.0f, 500.0f, 100.0f, 0.01f), 0.51f);
}

TEST(BookDrag, ADragIsMeasuredOnTheBaseScreenHeight) {
    EXPECT_EQ(DragOnBaseResolution({100.0f, 40.0f}, 1440.0f), (Engine::Vector2{50.0f, 20.0f}));
    EXPECT_EQ(DragOnBaseResolution({100.0f, 40.0f}, 720.0f), (Engine::Vector2{100.0f, 40.0f}));
    // NaN fails every ordered comparison, so a plain "height <= 0" test would not catch it.
    for (float height : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const auto drag = DragOnBaseResolution({100.0f, 40.0f}, height);
        EXPECT_TRUE(std::isfinite(drag.x) && std::isfinite(drag.y));
    }
}

}  // namespace
}  // namespace Zelt::App::Book
