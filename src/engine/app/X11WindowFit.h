#pragma once
// Full screen under X11 without a window manager: nobody answers SDL's request, so the X window keeps its
// old size while SDL (and its renderer) take the display mode's size; the picture comes out cropped and
// shifted and clicks land beside what is drawn. FitFullScreenWindow gives the X window SDL's size itself.

struct SDL_Window;

namespace Zelt::Engine {

// Moves the X window to its display's corner with the size SDL reports, when no window manager runs and
// the two sizes differ. Returns whether it did; elsewhere (a window manager, another video driver, a build
// without X11) it does nothing.
bool FitFullScreenWindow(SDL_Window* window);

}  // namespace Zelt::Engine
