/*
 * Both functions talk Xlib directly, the first over a connection it opens and closes itself, the
 * second over the one SDL already holds for the window.
 */
#include "XServer.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace plat::test {

bool ClaimWindowManager(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  Window root = DefaultRootWindow(d);
  XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&root), 1);
  XSync(d, False);
  XCloseDisplay(d);
  return true;
}

bool XClientSize(SDL_Window* window, int* w, int* h) {
  SDL_SysWMinfo info;
  // SDL checks this version against the struct's layout, so it is filled before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes a;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) == 0) return false;
  *w = a.width;
  *h = a.height;
  return true;
}

}  // namespace plat::test
