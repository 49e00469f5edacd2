#pragma once
// SdlPointerFeed: SDL mouse events into the UI's pointer input. The window renderer's logical size makes
// SDL report mouse positions in layout pixels (y down), so a position only needs flipping to the UI's
// y-up screen. Touches arrive as the mouse events SDL makes from them (SDL_HINT_TOUCH_MOUSE_EVENTS).

union SDL_Event;

namespace Zelt::Engine {

class SdlPointerFeed {
public:
    // `screenHeight`: the UI layout screen's height. Events other than mouse ones are ignored.
    static void Feed(const SDL_Event& event, float screenHeight);
};

}  // namespace Zelt::Engine
