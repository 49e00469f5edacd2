#pragma once
// The books' grids without views: the focus links between the entries of a fixed-column grid, and the
// scroll arithmetic of their lists and of the character stage's drag.

#include <optional>
#include <vector>

#include "engine/runtime/MathVector.h"

namespace Zelt::App::Book {

// The neighbours of one grid entry, as indexes into the entry list; none where focus stays.
struct GridLinks {
    std::optional<int> up, down, left, right;
    friend bool operator==(const GridLinks&, const GridLinks&) = default;
};

// Plain neighbours; an entry of the second-to-last row with none below goes down to the last entry.
// Entry i sits at column i mod columns, row i div columns; columns below 1 count as 1.
std::vector<GridLinks> CharmGridLinks(int count, int columns);

// As the charm grid, and vertically wrapping: up from the top row goes to the bottom row's entry of
// that column (the last entry where the bottom row has none), down from the bottom row goes to the top.
std::vector<GridLinks> GalleryGridLinks(int count, int columns);

// Focusing a panel in a vertical list: the content offset s (grows as the list scrolls down) moved
// just enough to show the whole panel, and the normalized position (1 = top) for it.
struct FocusScroll {
    float offset = 0.0f;
    float normalized = 1.0f;
};
struct FocusGeometry {
    float viewportHeight = 0.0f;
    float contentHeight = 0.0f;
    float panelTop = 0.0f;  // the panel's top edge below the content's top: 0 at the top, negative below
    float panelHeight = 0.0f;
    float topPadding = 0.0f;
    float bottomPadding = 0.0f;
};
// A content no taller than its viewport has nothing to scroll: the list stays at the top.
FocusScroll FocusScrollFor(float offset, const FocusGeometry& geometry);

// One frame of the play status list's scroller: the new normalized position, or none while the
// content does not exceed the viewport.
std::optional<float> StatusListScrollStep(float value, float position, float contentHeight, float viewportHeight,
                                          float scrollDPS, float deltaTime);

// A pointer drag measured on a screen of the base height (720): halved on a 1440-pixel screen. A
// screen without a height (not open yet) leaves the drag as it is.
Engine::Vector2 DragOnBaseResolution(Engine::Vector2 drag, float screenHeight);

}  // namespace Zelt::App::Book
