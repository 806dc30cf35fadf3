/* iconify NAME: does to the X window titled NAME what a window manager does when
 * the player minimises it (marks it hidden and unmaps it), so tools/bench.sh can
 * measure a minimised game on an Xvfb display that has no window manager.
 * Exits 1 when no such window exists. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <string.h>

static Window Find(Display* d, Window w, const char* name) {
  char* title = NULL;
  if (XFetchName(d, w, &title) && title) {
    int same = strcmp(title, name) == 0;
    XFree(title);
    if (same) return w;
  }
  Window root, parent, *kids = NULL;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = Find(d, kids[i], name);
    if (kids) XFree(kids);
  }
  return found;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: iconify WINDOW-TITLE\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "iconify: no display\n");
    return 2;
  }
  Window w = Find(d, DefaultRootWindow(d), argv[1]);
  if (!w) {
    fprintf(stderr, "iconify: no window titled \"%s\"\n", argv[1]);
    return 1;
  }
  Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  Atom hidden = XInternAtom(d, "_NET_WM_STATE_HIDDEN", False);
  XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace, (unsigned char*)&hidden, 1);
  Atom wmState = XInternAtom(d, "WM_STATE", False);
  long iconic[2] = {IconicState, None};
  XChangeProperty(d, w, wmState, wmState, 32, PropModeReplace, (unsigned char*)iconic, 2);
  XUnmapWindow(d, w);
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
