// The renderer's test world.
#include "render_world.h"
#include "bufmode.h"
#include "car_draw.h"
#include "mappers.h"
#include "picture_dump.h"
#include "race_link.h"
#include "scanline.h"
#include <cstdlib>
#include <cstring>

namespace rtest {

// Scrambles the bits with shifts and wrapping unsigned multiplications. The same input always
// gives the same value, so the texture noise, and with it the frame CRCs, repeat from run to run.
static u32 Hash(u32 x) {
  x ^= x >> 16;
  x *= 0x7feb352d;
  x ^= x >> 15;
  x *= 0x846ca68b;
  x ^= x >> 16;
  return x;
}

static void MakeTextures(RenderWorld *w) {
  // 32 pages: a different pattern of bricks per page, texel 0 left for the
  // transparent gaps of the sprites.
  w->pages.assign(32 * TEXTURE_PAGE_BYTES, 0);
  for (int p = 0; p < 32; p++)
    for (int u = 0; u < 64; u++)
      for (int v = 0; v < 64; v++) {
        // Joints run every 16 texels both ways, and every second row of bricks is shifted by 8: in
        // rows 17 to 31 the upright joints fall at u = 8, 24, 40 and 56.
        const bool mortar = (v % 16 == 0) || ((u + (v / 16 % 2) * 8) % 16 == 0);
        u8 c = mortar ? u8(200 + p % 8) : u8(192 + (p * 5 + u / 16 + v / 16) % 40);
        const bool sprite = p == 9 || p == 12 || p == 18 || p == 19 || p == 27 || p == 28;
        // Sprite pages keep only a disc of radius 30 around (32, 40). Brick and mortar colours
        // start at 192, so 0 appears nowhere but in these gaps.
        if (sprite && ((u - 32) * (u - 32) + (v - 40) * (v - 40) > 900)) c = 0;
        // Pages are stored column by column: v runs through 64 neighbouring bytes and u steps over
        // 64.
        w->pages[p * TEXTURE_PAGE_BYTES + u * 64 + v] = c;
      }
  // Strip: road variants in rows 80..639, tunnel roof 640..719, verges
  // 720..799, scenery 800..880.
  const int rows = 881;
  w->strip.assign(size_t(rows) * STRIP_WIDTH, 0);
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < STRIP_WIDTH; c++) {
      u8 v;
      const u32 noise = Hash(u32(r * 400 + c)) & 3;
      if (r < 640) {
        // A dashed centre line: the first 40 rows of each 80-row variant carry it, the other 40 do
        // not.
        const bool line = (c >= 196 && c <= 204) && (r % 80) < 40;
        // Each variant is 3 shades lighter than the one before, plus 0 to 3 of noise: rows 80 to
        // 159 get 43 to 46.
        v = line ? 255 : u8(40 + (r / 80) * 3 + noise);
      } else if (r < 720) {
        v = u8(34 + noise + ((c / 20 + r / 20) % 2) * 3);
      } else {
        if (c < 30)
          v = ((c / 6 + r / 10) % 2) ? 255 : 200;  // kerb border
        else
          v = u8(70 + ((c / 8) % 2) * 4 + noise + (r < 760 ? 8 : 0));
      }
      w->strip[size_t(r) * STRIP_WIDTH + c] = v;
    }
  w->low.assign(256 * LOW_STRIP_WIDTH, 0);
  for (int r = 0; r < 256; r++)
    for (int c = 0; c < 256; c++) w->low[r * 256 + c] = u8(48 + ((r / 8 + c / 8) % 2) * 6);
  // Sky: 120 rows, blue to pale with a hill line.
  SkyHeight = 120;
  w->sky.assign(size_t(SkyHeight) * SKY_WIDTH, 0);
  for (int r = 0; r < SkyHeight; r++)
    for (int c = 0; c < SKY_WIDTH; c++) {
      // The hill line stays between rows 75 and 102: a step of 0 to 12 is added to 90, then a ramp
      // of 0 to 15 is taken off. Rows below it take hill colours 100 to 103; above it the sky
      // starts at 130 and gains one every three rows.
      const int hill = 90 + int(12 * ((c * 7 / 97) % 5) / 4) - (c % 300 < 150 ? (c % 150) / 10 : (150 - c % 150) / 10);
      w->sky[size_t(r) * SKY_WIDTH + c] = r > hill ? u8(100 + r % 4) : u8(130 + r * 40 / SkyHeight);
    }
}

// Car drawings: list L is a body of rows whose width falls with L.
static void MakeCars(RenderWorld *w) {
  w->carLists.clear();
  for (int part = 0; part < 2; part++)
    for (int l = 0; l < kCarListsG; l++) {
      // List 0 has size 120 and 31 rows; each further list is 2 smaller.
      const int size = 120 - 2 * l;
      const int rows = size / 4 + 1;
      std::vector<u8> bytes(2 + 8 * (rows + 1));
      LineList *list = reinterpret_cast<LineList *>(bytes.data());
      list->count = u16(rows + 1);
      PasLine *pas = list->pas;
      pas[0] = {0, 0, 0, 0};
      for (int r = 0; r < rows; r++) {
        // The top third cycles through codes 2 to 5, the four body colours; below it every third
        // row uses code 30 and the others code 3.
        const i16 code = i16(r < rows / 3 ? 2 + r % 4 : (r % 3 == 0 ? 30 : 3));
        const int half = part == 0 ? size / 2 - r / 3 : size / 3;
        pas[r + 1] = {i16(-half), i16(part == 0 ? -rows + r : -rows / 2 + r), code, i16(2 * half)};
      }
      w->carLists.push_back(bytes);
    }
  for (int l = 0; l < kCarListsG; l++) {
    // Points at the stored copies, since the local bytes are gone after each turn. The first
    // kCarListsG lists serve TabLinG, the rest TabLinB.
    TabLinG[l] = reinterpret_cast<LineList *>(w->carLists[l].data());
    TabLinB[l] = reinterpret_cast<LineList *>(w->carLists[kCarListsG + l].data());
  }
  for (int c = 0; c < F1_CARS; c++) {
    // Drawing takes the 32 off again, leaving 20 + 16 * c + 3 * b, so cars differ by 16 and the
    // shades of one car by 3.
    for (int b = 0; b < 4; b++) tabcolorsF1[c].body[b] = u16(32 + 20 + c * 16 + b * 3);
    std::snprintf(tabcolorsF1[c].name, sizeof tabcolorsF1[c].name, "Car %d", c);
  }
  for (int c = 0; c < BNR_FORMUL; c++) TabAtribF1Colors[c] = u16(c + 1);
}

// Order matters: the mode decides the buffer size, and the globals may take their pointers only
// after the vectors have been filled, because assign can move the storage. It may be called again
// on the same world for another mode.
void RenderWorld::Setup(int mode, int detail) {
  GraphBufMode = mode;
  simplifie = i16(detail);
  ApplyBufMode(mode);
  width = Buffer_Largeure;
  height = Buffer_Hauteur;
  // Everything starts as guard bytes; Clear then opens the drawable rows, so whatever it leaves
  // alone serves as the guard.
  buffer.assign(size_t(kGuardBytes) * 2 + size_t(width) * (height + BUFFER_EXTRA_ROWS), kGuard);
  OffscreenBits = buffer.data() + kGuardBytes;
  Clear(0);
  MakeTextures(this);
  OffscreenBits6 = pages.data();
  TexturePageCount = 32;
  OffscreenBits9 = strip.data();
  TextureStripRows = i32(strip.size() / STRIP_WIDTH);
  LowTextureBits = low.data();
  LowTextureRows = 256;
  SkyBits = sky.data();
  SkyStride = SKY_WIDTH;
  InitMULTIPLICATIONTables();
  LongPalSystemUse = 0;
  InitLongPal();
  MakeCars(this);
  BottomMax = i16(height);
  Horizon = {1, 20, 40000, 0};
  Playing_Mode = 1;
  MultForTime = 1;
  MyF1Number = 0;
  for (int c = 0; c < F1_CARS; c++) {
    tabf1[c] = F1Car{};
    tabf1[c].z = -100000;  // behind the camera: not drawn
    tabf1[c].control = F1_CONTROL_LOCAL;
  }
}

// The globals point into this object's vectors, so they are reset before that memory goes.
RenderWorld::~RenderWorld() {
  OffscreenBits = nullptr;
  OffscreenBits6 = OffscreenBits9 = LowTextureBits = SkyBits = nullptr;
  for (int l = 0; l < kCarListsG; l++) TabLinG[l] = TabLinB[l] = nullptr;
}

void RenderWorld::Clear(u8 colour) {
  // Covers one row more than the height, because drawing may reach the clip row itself.
  std::memset(buffer.data() + kGuardBytes, colour, size_t(width) * (height + 1));
}

bool RenderWorld::Intact(std::string *why) const {
  for (int i = 0; i < kGuardBytes; i++)
    if (buffer[i] != kGuard) {
      *why = "guard before the buffer at " + std::to_string(i);
      return false;
    }
  // The rear guard begins after that additional row and runs to the end of the buffer. The first
  // changed byte is reported counted from the first pixel, so dividing by the width gives its row.
  const size_t from = kGuardBytes + size_t(width) * (height + 1);
  for (size_t i = from; i < buffer.size(); i++)
    if (buffer[i] != kGuard) {
      *why = "byte " + std::to_string(i - kGuardBytes) + " past row " + std::to_string(height);
      return false;
    }
  return true;
}

// Makes no range check; y may equal height, which reads the additional row.
u8 RenderWorld::At(int x, int y) const { return buffer[kGuardBytes + size_t(y) * width + x]; }

u32 RenderWorld::RoadAreaCrc() const {
  // Leaves the additional row out, so pixels there do not affect the CRC.
  return Crc32(0, buffer.data() + kGuardBytes, u32(width * height));
}

bool RenderWorld::DumpPng(const std::string &path) const {
  return WritePng8(path.c_str(), buffer.data() + kGuardBytes, width, height, width, TestPalette());
}

void StraightWindow(RoadPoint *road, int last, i32 firstZ, i16 surface, i16 object, u16 marking) {
  // The last index is included, so road needs last + 1 entries. Points are 2500 apart: from -1000,
  // point 2 lies at 4000. Variants cycle from 1 to 7.
  for (int i = 0; i <= last; i++) {
    road[i] = RoadPoint{};
    road[i].x = 0;
    road[i].y = 0;
    road[i].z = firstZ + 2500 * i;
    road[i].surface = surface;
    road[i].object = object;
    road[i].marking = marking;
    road[i].variant = u16(1 + i % 7);
    road[i].step = u16(i);
  }
}

const u8 *TestPalette() {
  static u8 rgb[768];
  static bool ready = false;
  // Filled on the first call; later calls return the same static table of 256 RGB triples.
  if (!ready) {
    for (int i = 0; i < 256; i++) {
      int r, g, b;
      if (i == 0) {
        r = g = b = 0;
      } else if (i < 32) {  // saturated colours
        r = (i * 97) % 256;
        g = (i * 57) % 256;
        b = (i * 151) % 256;
      } else if (i < 64) {  // greys: road shades
        r = g = b = 60 + (i - 32) * 4;
      } else if (i < 100) {  // greens: ground and verges
        r = 30 + (i - 64);
        g = 90 + (i - 64) * 3;
        b = 30;
      } else if (i < 130) {  // hills
        r = 60 + (i - 100);
        g = 110;
        b = 70;
      } else if (i < 192) {  // sky blues
        r = 80 + (i - 130);
        g = 140 + (i - 130);
        b = 230;
      } else if (i < 255) {  // browns and reds: walls, cars
        r = 150 + (i - 192) % 64;
        g = 70 + (i - 192) % 40;
        b = 40 + ((i - 192) * 3) % 50;
      } else {
        r = g = b = 255;
      }
      rgb[3 * i] = u8(r);
      rgb[3 * i + 1] = u8(g);
      rgb[3 * i + 2] = u8(b);
    }
    ready = true;
  }
  return rgb;
}

std::string OutputDir() {
  // Falls back to a folder under the current directory when the variable is unset. The folder is
  // not created here; the caller has to do that before writing.
  const char *dir = std::getenv("KX_BINARY_DIR");
  std::string out = dir ? std::string(dir) + "/render_frames" : std::string("render_frames");
  return out;
}

}  // namespace rtest
