/*
 * Translates single SDL events into calls on the shared Ui::PointerInput instance and keeps no
 * state of its own. Button events set the position before the press or release, and positions are
 * turned from SDL's y-down to the UI's y-up.
 */
#include "engine/app/SdlPointerFeed.h"

#include <SDL.h>

#include "engine/ui/EventSystem.h"

namespace Zelt::Engine {

namespace {

// Leaves out untouched and returns false for other buttons, such as the side ones; those still
// move the pointer but press nothing.
bool ToButton(Uint8 sdlButton, Ui::PointerButton& out) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: out = Ui::PointerButton::Left; return true;
        case SDL_BUTTON_RIGHT: out = Ui::PointerButton::Right; return true;
        case SDL_BUTTON_MIDDLE: out = Ui::PointerButton::Middle; return true;
        default: return false;
    }
}

// With a height of 720, SDL's y of 100 becomes 620.
Vector2 ToScreen(int x, int y, float screenHeight) {
    return {static_cast<float>(x), screenHeight - static_cast<float>(y)};
}

}  // namespace

void SdlPointerFeed::Feed(const SDL_Event& event, float screenHeight) {
    auto& pointer = Ui::PointerInput::Instance();
    Ui::PointerButton button{};
    switch (event.type) {
        case SDL_MOUSEMOTION:
            pointer.MoveTo(ToScreen(event.motion.x, event.motion.y, screenHeight));
            break;
        case SDL_MOUSEBUTTONDOWN:
            pointer.MoveTo(ToScreen(event.button.x, event.button.y, screenHeight));
            if (ToButton(event.button.button, button)) pointer.Press(button);
            break;
        case SDL_MOUSEBUTTONUP:
            pointer.MoveTo(ToScreen(event.button.x, event.button.y, screenHeight));
            if (ToButton(event.button.button, button)) pointer.Release(button);
            break;
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports its values with opposite sign, so 1.5 arrives as -1.5 and is
            // turned back here.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            pointer.Scroll(Vector2{event.wheel.preciseX, event.wheel.preciseY} * flip);
            break;
        }
        default:
            break;
    }
}

}  // namespace Zelt::Engine
