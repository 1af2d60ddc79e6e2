// Keeps the colormap of the display's windows installed on an 8-bit display
// that has no window manager doing it: Wine gives its windows a colormap of
// their own, and an X server shows a window's colours only while its
// colormap is installed. Watches the top-level windows and installs the
// colormap of the topmost mapped one whose colormap is not the default,
// again whenever someone uninstalls it. Ends with the X server.
// Usage: xcmapkeep (on $DISPLAY)
#include <X11/Xlib.h>
#include <sys/select.h>
#include <unistd.h>

#include <cstdio>

namespace {

int OnError(Display *, XErrorEvent *) { return 0; }  // a window vanished under us
[[noreturn]] int OnIoError(Display *) { _exit(0); }  // the server has ended

// The colormap of the topmost mapped window (or its first child, for a
// window manager's frame) that is not the screen's default, or None.
Colormap Wanted(Display *d, Window root, Colormap def) {
  Window r, p, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, root, &r, &p, &kids, &n)) return None;
  Colormap found = None;
  for (unsigned i = n; i-- > 0 && found == None;) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
    if (a.colormap != None && a.colormap != def) {
      found = a.colormap;
      break;
    }
    Window r2, p2, *sub = nullptr;
    unsigned m = 0;
    if (XQueryTree(d, kids[i], &r2, &p2, &sub, &m)) {
      for (unsigned j = m; j-- > 0 && found == None;) {
        XWindowAttributes b;
        if (XGetWindowAttributes(d, sub[j], &b) && b.map_state == IsViewable && b.colormap != None &&
            b.colormap != def)
          found = b.colormap;
      }
      if (sub) XFree(sub);
    }
  }
  if (kids) XFree(kids);
  return found;
}

bool Installed(Display *d, Window root, Colormap c) {
  int n = 0;
  Colormap *list = XListInstalledColormaps(d, root, &n);
  bool yes = false;
  for (int i = 0; i < n; ++i) yes = yes || list[i] == c;
  if (list) XFree(list);
  return yes;
}

}  // namespace

int main() {
  Display *d = XOpenDisplay(nullptr);
  if (!d) {
    fprintf(stderr, "xcmapkeep: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(OnError);
  XSetIOErrorHandler(OnIoError);
  Window root = DefaultRootWindow(d);
  Colormap def = DefaultColormap(d, DefaultScreen(d));
  XSelectInput(d, root, SubstructureNotifyMask);
  for (;;) {
    Colormap c = Wanted(d, root, def);
    if (c != None && !Installed(d, root, c)) XInstallColormap(d, c);
    XSync(d, False);
    // Wake on any change of the windows, or a quarter second at the latest
    // (colormap changes of windows we do not watch send no event to us).
    int fd = ConnectionNumber(d);
    fd_set in;
    FD_ZERO(&in);
    FD_SET(fd, &in);
    timeval tv = {0, 250000};
    if (!XPending(d)) select(fd + 1, &in, nullptr, nullptr, &tv);
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
    }
  }
}
