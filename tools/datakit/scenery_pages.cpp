// The texture pages of the roadside scenery (IMM/MCTXT, MCTXTRN, MCTXTSN: 32
// pages of 64 x 64, one after another), drawn as what the renderer shows
// with each page: walls, fences and tyre walls are read column by column
// (byte u * 64 + v for texel column u, row v), sprites, trees, tyres and
// building fronts row by row (v * 64 + u). Colour 0 is see-through in the
// sprites and the see-through walls. This writer runs after the game's
// pictures and replaces their pages.
#include <cstdlib>
#include <string>

#include "datakit.h"
#include "pixelfont.h"

namespace {

using pixelfont::Image;

const int kPages = 32;

uint32_t Noise(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Page p as a picture: wall pages are stored transposed so that they stand
// upright on the walls.
struct Page {
  Image &img;
  int p;
  bool wall;
  void Set(int u, int v, uint8_t c) {
    if (wall)
      img.Set(v, p * 64 + u, c);
    else
      img.Set(u, p * 64 + v, c);
  }
};

uint8_t Bricks(int u, int v, int set, bool windows, int tint) {
  const bool mortar = v % 8 == 0 || (u + (v / 8 % 2) * 8) % 16 == 0;
  uint8_t c = uint8_t(mortar ? 13 : 113 + (tint + set * 3 + (u / 16 + v / 8) % 4) % 14);
  if (windows && u % 16 >= 4 && u % 16 < 12 && v % 16 >= 3 && v % 16 < 12)
    c = uint8_t((u % 16 == 8 || v % 16 == 7) ? 13 : 82 + (u / 16 + v / 16 + tint) % 8);
  return c;
}

// A tree sprite: crown and trunk over see-through ground.
uint8_t Tree(int kind, int u, int v, int set) {
  const int dx = u - 32;
  const bool trunk = std::abs(dx) <= 3 && v >= 44;
  bool crown = false;
  if (kind == 1) {
    crown = dx * dx + (v - 24) * (v - 24) < 22 * 22 && v < 48;
  } else if (kind == 2) {  // fir: stacked triangles
    const int band = v % 14;
    crown = v < 52 && std::abs(dx) <= 4 + band + v / 5;
  } else {  // poplar: narrow and tall
    crown = dx * dx * 6 + (v - 26) * (v - 26) < 26 * 26 && v < 52;
  }
  if (crown) return uint8_t(96 + (Noise(u, v, kind + set) % 10) + (dx > 6 ? 0 : 4));
  if (trunk) return uint8_t(114 + set);
  return 0;
}

void DrawPage(Image &img, int p, int set) {
  const bool wall = (p <= 8 && p != 3) || p == 11 || (p >= 14 && p <= 17) || (p >= 21 && p <= 26);
  Page pg{img, p, wall};
  for (int v = 0; v < 64; ++v)
    for (int u = 0; u < 64; ++u) {
      uint8_t c = 0;
      const uint32_t n = Noise(u, v, p * 7 + set);
      switch (p) {
        case 0:  // low walls: plain bricks
          c = Bricks(u, v, set, false, 0);
          break;
        case 1: case 2: case 3: case 4: case 5: case 6: case 7:  // buildings: windows
          c = Bricks(u, v, set, true, p * 5);
          if (v < 3) c = 12;
          break;
        case 8: case 14: case 16:  // fences: posts, rails and mesh
          if (u % 32 < 3) c = 12;
          else if (v < 3 || v > 58 || (p == 16 && v % 20 < 2)) c = 11;
          else if ((u + v) % 8 == 0 || (u - v + 64) % 8 == 0) c = uint8_t(p == 8 ? 20 : 24);
          else c = uint8_t(p == 14 ? 100 + n % 3 : 6 + n % 2);
          break;
        case 9: c = Tree(1, u, v, set); break;
        case 18: c = Tree(2, u, v, set); break;
        case 19: c = Tree(3, u, v, set); break;
        case 10:  // sign board on a post
          if (v < 40) c = (u < 3 || u > 60 || v < 3 || v > 36) ? 212 : 246;
          else if (std::abs(u - 32) < 3) c = 12;
          break;
        case 11:  // crossing barrier: red and white rail, see-through below
          if (v < 24) c = ((u / 8) % 2) ? 212 : 246;
          else if (u % 32 < 3) c = 12;
          break;
        case 12:  // stack of tyres
          if (std::abs(u - 32) < 20) c = (v % 12 < 2) ? 4 : ((std::abs(u - 32) < 8) ? 2 : 6);
          break;
        case 13:  // bush
          if ((u - 32) * (u - 32) + (v - 44) * (v - 44) * 2 < 500) c = uint8_t(98 + n % 10);
          break;
        case 15: {  // tunnel wall: concrete panels with dark joints, a lamp on each
          const bool joint = v % 32 < 2 || u % 32 < 2;
          const bool lamp = v % 32 >= 13 && v % 32 < 19 && u % 32 >= 12 && u % 32 < 20;
          c = uint8_t(joint ? 6 : lamp ? 233 : 19 + (u / 32 + v / 32) % 2 * 2);
          break;
        }
        case 17:  // tyre wall: rows of tyres seen from the side
          c = ((u % 16 - 8) * (u % 16 - 8) + (v % 16 - 8) * (v % 16 - 8) < 12) ? 10
              : ((u % 16 - 8) * (u % 16 - 8) + (v % 16 - 8) * (v % 16 - 8) < 56) ? 2 : 4;
          break;
        case 20:  // chequered flag on a pole
          if (u < 3) c = 12;
          else if (v < 30) c = (((u / 8) + (v / 8)) % 2) ? 2 : 246;
          break;
        case 21: case 22: case 23: case 24: case 25: case 26: {  // see-through mesh
          static const uint8_t kMesh[6] = {18, 19, 20, 21, 24, 25};  // greys; 22 and 23 are the roofs'
          if (u % 16 < 2 || v < 2) c = 12;
          else if ((u + v) % 10 == 0 || (u - v + 70) % 10 == 0) c = kMesh[p - 21];
          break;
        }
        case 27: case 28: {  // a tyre from the side; the second turned a little
          const int du = u - 32, dv = v - 32, r = du * du + dv * dv;
          if (r < 30 * 30) c = r < 12 * 12 ? 10 : r < 16 * 16 ? 145 : 2;
          if (r >= 18 * 18 && r < 30 * 30 && ((du + dv + (p - 27) * 4) / 4) % 3 == 0) c = 4;
          break;
        }
        default:  // spare pages: earth
          c = uint8_t(129 + n % 12);
          break;
      }
      pg.Set(u, v, c);
    }
  if (p == 10) pixelfont::Draw(img, 8, p * 64 + 14, "KORVX", 2, 214);
}

void WritePages(const std::string &root) {
  static const char *const names[3] = {"MCTXT", "MCTXTRN", "MCTXTSN"};
  for (int set = 0; set < 3; ++set) {
    Image img(64, kPages * 64, 0);
    for (int p = 0; p < kPages; ++p) DrawPage(img, p, set);
    datakit::WriteFile(root, std::string("IMM/") + names[set] + ".IMM", pixelfont::Imm(img));
  }
}

datakit::Writer w("scenery_pages", WritePages);

}  // namespace
