/*
 * Plain arithmetic for moving the focus and scrolling in the book's grids and lists. Cells are
 * numbered row by row from the left; the link functions first take the direct neighbours, then
 * fill some of the missing up and down links by their own rules. The scroll functions work in
 * normalized positions, where FocusScrollFor gives 1 for the top of the content.
 */
#include "books/model/BookGrid.h"

#include <algorithm>
#include <cmath>

namespace Zelt::App::Book {

namespace {

constexpr float k_baseResolutionV = 720.0f;

struct Grid {
    int count;
    int columns;
    int rows;
    // With 3 columns, column 1 of row 2 is index 7. The count check also leaves out the gap in a
    // partly filled last row, so no link leads to a cell without an item.
    std::optional<int> At(int column, int row) const {
        if (column < 0 || column >= columns || row < 0 || row >= rows) return std::nullopt;
        const int index = row * columns + column;
        if (index >= count) return std::nullopt;
        return index;
    }
};

// At least one column keeps the divisions by columns valid, and a negative count becomes an empty
// grid. Seven items in 3 columns make 3 rows.
Grid MakeGrid(int count, int columns) {
    count = std::max(count, 0);
    columns = std::max(columns, 1);
    return Grid{count, columns, count / columns + (count % columns > 0 ? 1 : 0)};
}

GridLinks Neighbours(const Grid& grid, int index) {
    const int column = index % grid.columns;
    const int row = index / grid.columns;
    return GridLinks{grid.At(column, row - 1), grid.At(column, row + 1), grid.At(column - 1, row), grid.At(column + 1, row)};
}

}  // namespace

std::vector<GridLinks> CharmGridLinks(int count, int columns) {
    const Grid grid = MakeGrid(count, columns);
    std::vector<GridLinks> links;
    for (int i = 0; i < grid.count; ++i) {
        GridLinks link = Neighbours(grid, i);
        // Cells above the gap go down to the last cell: with 7 cells in 3 columns, 4 and 5 lead to
        // 6.
        if (i / grid.columns == grid.rows - 2 && !link.down) link.down = grid.count - 1;
        links.push_back(link);
    }
    return links;
}

// Adds a vertical wrap to the gap rule. With 7 cells in 3 columns, up from 0 or 1 leads to 6 and
// down from 6 leads to 0. In a single row each cell's up link is the cell itself and down stays
// empty.
std::vector<GridLinks> GalleryGridLinks(int count, int columns) {
    const Grid grid = MakeGrid(count, columns);
    const int last = grid.rows - 1;
    std::vector<GridLinks> links;
    for (int i = 0; i < grid.count; ++i) {
        GridLinks link = Neighbours(grid, i);
        const int column = i % grid.columns;
        const int row = i / grid.columns;
        // Only the first rule that applies: on two rows the top row's rule wins over the gap's.
        if (row == 0 && !link.up) link.up = grid.At(column, last).value_or(grid.count - 1);
        else if (row == grid.rows - 2 && !link.down) link.down = grid.count - 1;
        else if (row == grid.rows - 1 && !link.down) link.down = grid.At(column, 0);
        links.push_back(link);
    }
    return links;
}

// Scrolls just far enough to show the panel plus padding; panelTop is negative below the content's
// top. With offset 0, viewport 400, panelTop -500, panel height 100 and bottom padding 20 the
// offset becomes 220. If the content is 1000 high, that is 220 of 600, so the position is about
// 0.63. Only the position is clamped, not the offset.
FocusScroll FocusScrollFor(float offset, const FocusGeometry& g) {
    float s = offset;
    if (g.panelTop + s > 0.0f) s -= g.panelTop + s + g.topPadding;
    else if (g.viewportHeight + g.panelTop + s - g.panelHeight < 0.0f)
        s -= g.viewportHeight + g.panelTop + s - g.panelHeight - g.bottomPadding;
    const float range = g.contentHeight - g.viewportHeight;
    // Content that fits has nothing to scroll and stays at the top; the negated test also catches
    // NaN.
    if (!(range > 0.0f)) return FocusScroll{s, 1.0f};
    const float ratio = s / range;
    return FocusScroll{s, ratio < 0.0f ? 1.0f : 1.0f - std::min(ratio, 1.0f)};
}

std::optional<float> StatusListScrollStep(float value, float position, float contentHeight, float viewportHeight,
                                          float scrollDPS, float deltaTime) {
    const float scrollSize = contentHeight - viewportHeight;
    if (!(scrollSize > 0.0f)) return std::nullopt;
    // Turns a distance into a share of the scroll range, so longer lists move by a smaller
    // fraction. Value 1, scrollDPS 60, range 600 and 0.1 seconds move the position by 0.1.
    const float speed = scrollDPS / scrollSize;
    return std::clamp(value * 10.0f * speed * deltaTime + position, 0.0f, 1.0f);
}

// Both axes use the height's scale: at height 1440 a drag of (10, 4) becomes (5, 2). A height that
// is zero, negative or not finite leaves the drag unchanged.
Engine::Vector2 DragOnBaseResolution(Engine::Vector2 drag, float screenHeight) {
    if (!(screenHeight > 0.0f) || !std::isfinite(screenHeight)) return drag;
    const float scale = screenHeight / k_baseResolutionV;
    return Engine::Vector2{drag.x / scale, drag.y / scale};
}

}  // namespace Zelt::App::Book
