/*
 * Resizes a full-screen X window directly through Xlib when no window manager is there to do it.
 * The work is done only in builds with ZELT_HAVE_X11; others always answer false.
 */
#include "engine/app/X11WindowFit.h"

#include <SDL.h>

#if ZELT_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace Zelt::Engine {

#if ZELT_HAVE_X11
namespace {

// A running window manager names its check window on the root (EWMH).
bool WindowManagerRuns(Display* display) {
    // True means look up only: if no client ever created the atom, no window manager has announced
    // itself.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data);
    // Xlib can allocate data even for an empty result, so it is freed before the outcome is
    // judged.
    if (data) XFree(data);
    return status == Success && count > 0;
}

}  // namespace
#endif

bool FitFullScreenWindow(SDL_Window* window) {
#if ZELT_HAVE_X11
    SDL_SysWMinfo info;
    // SDL needs the caller's version filled in before it will fill the rest.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    if (WindowManagerRuns(display)) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    XWindowAttributes attributes{};
    if (w <= 0 || h <= 0 || !XGetWindowAttributes(display, xwindow, &attributes)) return false;
    SDL_Rect bounds{};
    // Without known bounds, the window goes to the origin.
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) bounds = SDL_Rect{};
    // Position counts as well as size, so a window already in place is left alone and a repeated
    // call returns false.
    if (attributes.width == w && attributes.height == h && attributes.x == bounds.x && attributes.y == bounds.y)
        return false;
    XMoveResizeWindow(display, xwindow, bounds.x, bounds.y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XRaiseWindow(display, xwindow);
    // Waits until the server has handled the requests; False keeps queued events for SDL.
    XSync(display, False);
    return true;
#else
    (void)window;
    return false;
#endif
}

}  // namespace Zelt::Engine
