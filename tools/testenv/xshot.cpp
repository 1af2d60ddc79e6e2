// Captures the X screen as the X server shows it, into a PPM picture: on an
// 8-bit display each pixel through the colormap that is installed (what the
// monitor shows), not through the root window's own colormap.
// Usage: xshot <out.ppm> (on $DISPLAY)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <vector>

namespace {

// Counts the zero bits below the mask's lowest set bit: 0xF800 gives 11. A zero mask gives 0
// instead of looping forever.
int Shift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s;
}

// Scales a channel of any width to 0..255. With mask 0xF800 and pixel 0x8000, v is 16 and top is
// 31, giving 131. The early return for an empty mask avoids dividing by zero.
unsigned char Channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  unsigned long v = (pixel & mask) >> Shift(mask), top = mask >> Shift(mask);
  return (unsigned char)(v * 255 / top);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: xshot <out.ppm>\n");
    return 2;
  }
  Display *d = XOpenDisplay(nullptr);
  if (!d) {
    fprintf(stderr, "xshot: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(d);
  Window root = RootWindow(d, screen);
  XWindowAttributes ra;
  XGetWindowAttributes(d, root, &ra);
  const int w = ra.width, h = ra.height;
  XImage *img = XGetImage(d, root, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (!img) {
    fprintf(stderr, "xshot: no image of the screen\n");
    return 1;
  }
  Visual *v = DefaultVisual(d, screen);
  std::vector<unsigned char> rgb(size_t(w) * h * 3);
  // In these visual classes a pixel is an index into a colormap; in the others the colour is cut
  // out of the pixel with the visual's masks.
  if (v->c_class == PseudoColor || v->c_class == GrayScale || v->c_class == StaticColor ||
      v->c_class == StaticGray) {
    int n = 0;
    Colormap *list = XListInstalledColormaps(d, root, &n);
    // The first installed colormap is taken as the shown one, the default if the list is empty.
    Colormap shown = n > 0 ? list[0] : DefaultColormap(d, screen);
    if (list) XFree(list);
    const int cells = 1 << ra.depth;
    std::vector<XColor> table(static_cast<size_t>(cells));
    // XQueryColors reads each entry's pixel and fills in its colours, so the indices must be set
    // first. Depth 8 gives 256 entries.
    for (int i = 0; i < cells; ++i) table[size_t(i)].pixel = unsigned(i);
    XQueryColors(d, shown, table.data(), cells);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The modulo keeps the index inside the table.
        const XColor &c = table[XGetPixel(img, x, y) % unsigned(cells)];
        unsigned char *p = &rgb[(size_t(y) * w + x) * 3];
        // X colour components have 16 bits; the high byte is kept, so 0xFFFF becomes 255.
        p[0] = (unsigned char)(c.red >> 8);
        p[1] = (unsigned char)(c.green >> 8);
        p[2] = (unsigned char)(c.blue >> 8);
      }
  } else {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        unsigned long px = XGetPixel(img, x, y);
        unsigned char *p = &rgb[(size_t(y) * w + x) * 3];
        p[0] = Channel(px, v->red_mask);
        p[1] = Channel(px, v->green_mask);
        p[2] = Channel(px, v->blue_mask);
      }
  }
  XDestroyImage(img);
  XCloseDisplay(d);
  FILE *f = fopen(argv[1], "wb");
  if (!f) {
    fprintf(stderr, "xshot: cannot write %s\n", argv[1]);
    return 1;
  }
  fprintf(f, "P6\n%d %d\n255\n", w, h);
  bool ok = fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
  // fclose comes first in the condition so that it runs even after a short write; it also reports
  // errors from flushing buffered data.
  ok = fclose(f) == 0 && ok;
  return ok ? 0 : 1;
}
