// The X server asked directly, for the tests of real windows (Xvfb.h): kept out of the
// tests' own files, as Xlib's macros (None, Bool, Status) clash with names of ours.
#pragma once

#include <SDL.h>

#include <string>

namespace plat::test {

// What EWMH clients, SDL among them, take as a running window manager: the root window
// names a window that names itself. Here it is the root itself, and nothing handles the
// requests a manager would. False when the display cannot be opened.
bool ClaimWindowManager(const std::string& display);

// The window's client area as the X server has it; false when it cannot be asked.
bool XClientSize(SDL_Window* window, int* w, int* h);

}  // namespace plat::test
