// Windows graphics back ends: WinG bitmaps and the 8-bit blit to the window
// (WIN256_), the 15/16-bit GDI path (WIN32K_), the WinG DC and bitmaps (WING_),
// display detection, video modes with the colour-depth check, and the opening
// and closing of graphics.
#include <cstring>

#include "kx_arena.h"
#include "kx_errors.h"
#include "kx_lib.h"
#include "kx_pixels.h"
#include "kx_sys_error.h"
#include "kx_sys_graph.h"
#include "kx_sys_palette.h"
#include "kx_video.h"
#include "win_world.h"
#include "wing_api.h"

// Virtual bitmaps are created through WinG, so the pixel routines write straight into memory that
// Windows can also blit. The KX_Sys_ functions pick a path from KX_BmapDepth_Var and the bitmap's
// kind. At 8 bits the back bitmap keeps a copy of the window's picture; at 15 or 16 bits rows pass
// one at a time through a small GDI bitmap. WING_OpenGraph must have made the WinG DC before a
// virtual bitmap can exist, the back bitmap included. Stamps compared with WIN_PaletteCounter tell
// which bitmaps need a new colour table.
static HDC WinGWorld;
u32 WIN_PaletteCounter;
KX_Bmap *WIN_BackScreen;
// The bitmap last given to WING_CreateBmap; cleared when its creation fails or it is freed, so it
// does not dangle.
KX_Bmap *WIN_ScreenBis;
// 1 from WIN_OpenGraphics to WIN_CloseGraphics; makes a repeated open or close do nothing.
static u8 WIN_Graphics;
HDC hDC;
// One row of 640 pixels, kept selected in hDC; hoDC remembers the bitmap it displaced.
static HBITMAP hBmp;
static HGDIOBJ hoDC;
static HBITMAP ghBitmapMonochrome;
u32 WIN_ColorTableBuilds;

namespace {
// The colours must follow the header directly, because the struct is passed to WinG as a
// BITMAPINFO with a full 256-entry table.
struct WinGInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};
WinGInfo Info;
WING_Api g_wing;

// The DIB description read by WING_GetBmapStart and WING_GetBmapOrientation.
u8 *g_dibBase;
int g_dibPitch;
int g_dibHeight;
int g_dibTopDown = 1;

bool IsWinG(const KX_Bmap *b) {
  return b && b->kind == KX_BMAP_VIRTUAL && b->platform != nullptr;
}

// The platform record must exist: callers check IsWinG or the pointer first.
HBITMAP HandleOf(const KX_Bmap *b) {
  WING_Bmap rec;
  memcpy(&rec, b->platform, sizeof rec);
  return rec.handle;
}

// Colour table from the world palette: pixel values are palette indexes. The
// entries the system keeps at the top hold picture colours too (the game's
// colours past the middle entries): their table entries carry the colours
// the game means for them, which the blit matches to the display's nearest,
// so that they fade with the animated ones.
void BuildColorTable(RGBQUAD table[256]) {
  PALETTEENTRY pe[256];
  // Without a palette, or when reading it fails, the entries stay black instead of undefined.
  memset(pe, 0, sizeof pe);
  if (WinWorld.palette && GetPaletteEntries(WinWorld.palette, 0, 256, pe) != 256)
    KX_Printf("GetPaletteEntries failed\n");
  // RGBQUAD stores blue first and PALETTEENTRY red first, so the fields are copied by name.
  for (int i = 0; i < 256; ++i) table[i] = {pe[i].peBlue, pe[i].peGreen, pe[i].peRed, 0};
  table[0] = {0, 0, 0, 0};
  table[255] = {255, 255, 255, 0};
  if (!WinWorld.palette) return;
  // Half of the reserved entries lie at the top: a count of 20 covers 246 to 255, which also
  // replaces the white just put in entry 255.
  for (int i = 256 - WIN_GetNbEntryPalette() / 2; i < 256; ++i) {
    const KX_PalEntry &c = KX_KeptEntries_Var[i];
    table[i] = {c.blue, c.green, c.red, 0};
  }
}
}  // namespace

bool WING_LoadApi(WING_Api *api) {
  if (api->dll) return true;
  HMODULE dll = LoadLibraryA("WING32.DLL");
  if (!dll) {
    KX_Printf("WinG: WING32.DLL not found\n");
    return false;
  }
  // Filled locally and copied out only once all the entry points are found, so a failed load
  // leaves *api untouched and a later call tries again.
  WING_Api a = {};
  a.dll = dll;
  a.CreateDC = reinterpret_cast<decltype(a.CreateDC)>(
      reinterpret_cast<void *>(GetProcAddress(dll, "WinGCreateDC")));
  a.RecommendDIBFormat = reinterpret_cast<decltype(a.RecommendDIBFormat)>(
      reinterpret_cast<void *>(GetProcAddress(dll, "WinGRecommendDIBFormat")));
  a.CreateBitmap = reinterpret_cast<decltype(a.CreateBitmap)>(
      reinterpret_cast<void *>(GetProcAddress(dll, "WinGCreateBitmap")));
  a.SetDIBColorTable = reinterpret_cast<decltype(a.SetDIBColorTable)>(
      reinterpret_cast<void *>(GetProcAddress(dll, "WinGSetDIBColorTable")));
  a.BitBlt = reinterpret_cast<decltype(a.BitBlt)>(
      reinterpret_cast<void *>(GetProcAddress(dll, "WinGBitBlt")));
  if (!a.CreateDC || !a.RecommendDIBFormat || !a.CreateBitmap || !a.SetDIBColorTable ||
      !a.BitBlt) {
    KX_Printf("WinG: entry point missing\n");
    FreeLibrary(dll);
    return false;
  }
  *api = a;
  return true;
}

// ---- Bitmap services ----

u8 KX_Sys_InitVirtualBmap(KX_Bmap *b) {
  // Deeper displays get no virtual bitmap from here, and without the WinG DC there is nothing to
  // create one with.
  if (KX_BmapDepth_Var > 8 || !WinGWorld) return 0;
  // DIB rows are padded to 4 bytes. Making the width a multiple of 4, such as 318 to 320, lets it
  // serve as the row size too.
  b->width = i16((b->width + 3) & ~3);
  WING_Bmap *rec = static_cast<WING_Bmap *>(KX_GetMem(sizeof(WING_Bmap)));
  if (!rec) return 0;
  HBITMAP handle = WING_CreateBmap(b);
  if (!handle) {
    KX_Release(rec);
    if (WIN_ScreenBis == b) WIN_ScreenBis = nullptr;
    return 0;
  }
  // The current counter is the right stamp, since WING_CreateBmap has just built the colour table
  // from the present palette.
  WING_Bmap init = {handle, WIN_PaletteCounter};
  memcpy(static_cast<void *>(rec), &init, sizeof init);
  b->bytesPerRow = u16(b->width);
  b->platform = rec;
  KX_ClearBmap(b);
  return 1;
}

void KX_Sys_FreeVirtualBmap(KX_Bmap *b) {
  if (KX_BmapDepth_Var > 8 || !b->platform) return;
  // The handle is read from the platform record, so the bitmap must be deleted before the record
  // is released. The pixels belong to the bitmap and go with it.
  WING_FreeBmap(b);
  KX_Release(b->platform);
  b->platform = nullptr;
  b->pixels = nullptr;
  if (WIN_ScreenBis == b) WIN_ScreenBis = nullptr;
  if (WIN_BackScreen == b) WIN_BackScreen = nullptr;
}

void KX_Sys_InitRealBmap(KX_Bmap *b, u16 width, u16 height) {
  // A non-zero displayMode replaces the requested size with that of WinWorld.
  if (WinWorld.displayMode != 0) {
    width = WinWorld.width;
    height = WinWorld.height;
  }
  b->width = i16(width);
  b->height = i16(height);
  b->bytesPerRow = u16(u32(width) * (KX_BmapDepth_Var / 8u));
  b->pixels = nullptr;
}

void KX_Sys_AdaptSystemBmap(KX_Bmap *b) {
  if (WinWorld.paletteUse != SYSPAL_NOSTATIC) KX_PixShift8(b, 9);
}

void KX_Sys_RectFill(KX_Bmap *b, i16 x1, i16 y1, i16 x2, i16 y2, u16 colour) {
  if (KX_BmapDepth_Var == 8)
    WIN256_FillBmap(b, x1, y1, x2, y2, colour);
  else if (KX_BmapDepth_Var == 15 || KX_BmapDepth_Var == 16)
    WIN32K_FillBmap(b, x1, y1, x2, y2, colour);
}

void KX_Sys_InvertRect(KX_Bmap *b, i16 x1, i16 y1, i16 x2, i16 y2) {
  // A rectangle wholly past one side must leave here: clamping columns -20 to -5 would give 0 to 0
  // and invert the edge column.
  if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= b->width && x2 >= b->width) ||
      (y1 >= b->height && y2 >= b->height))
    return;
  auto clamp = [](i16 v, i16 size) { return v < 0 ? i16(0) : v >= size ? i16(size - 1) : v; };
  x1 = clamp(x1, b->width);
  x2 = clamp(x2, b->width);
  y1 = clamp(y1, b->height);
  y2 = clamp(y2, b->height);
  // The corners may come in either order; the pixel routine and the blit get them sorted.
  if (x2 < x1) { i16 t = x1; x1 = x2; x2 = t; }
  if (y2 < y1) { i16 t = y1; y1 = y2; y2 = t; }
  if (b == KX_Screen_Var || b->kind == KX_BMAP_REAL) {
    // The window keeps its picture in the back bitmap: invert that one.
    if (!WIN_BackScreen) return;
    KX_Sys_InvertRect(WIN_BackScreen, x1, y1, x2, y2);
    WIN_MoveBmapToScreen(WIN_BackScreen, x1, y1, x2, y2, x1, y1, 0);
    return;
  }
  KX_PixInvert8(b, x1, y1, x2, y2);
}

u16 KX_Sys_Point(KX_Bmap *, i16, i16) { return 0; }

void KX_Sys_Plot(KX_Bmap *b, i16 x, i16 y, u16 colour) {
  if (b->pixels) b->pixels[u32(y) * b->bytesPerRow + u32(x)] = KX_Sys_AdaptColToSys(colour);
}

void KX_Sys_Move(KX_Bmap *s, KX_Bmap *d, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy,
                 u16 transparent) {
  // The source is tested first, so a move from one real bitmap to another counts as a screen read,
  // which does nothing.
  if (s->kind == KX_BMAP_REAL)
    WIN_MoveScreenToBmap();
  else if (d->kind == KX_BMAP_REAL)
    WIN_MoveBmapToScreen(s, x1, y1, x2, y2, dx, dy, transparent);
  else
    WIN_MoveBmapToBmap(s, d, x1, y1, x2, y2, dx, dy, transparent);
}

void WIN_MoveBmapToBmap(KX_Bmap *s, KX_Bmap *d, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy,
                        u16 transparent) {
  if (KX_BmapDepth_Var == 8)
    WIN256_MoveBmapToBmap(s, d, x1, y1, x2, y2, dx, dy, transparent);
  else if (KX_BmapDepth_Var == 15 || KX_BmapDepth_Var == 16)
    WIN32K_MoveBmapToBmap(s, d, x1, y1, x2, y2, dx, dy, transparent);
}

void WIN_MoveBmapToScreen(KX_Bmap *s, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy,
                          u16 transparent) {
  if (KX_BmapDepth_Var == 8)
    WIN256_MoveBmapToScreen(s, x1, y1, x2, y2, dx, dy, transparent);
  else if (KX_BmapDepth_Var == 15 || KX_BmapDepth_Var == 16)
    WIN32K_MoveBmapToScreen(s, x1, y1, x2, y2, dx, dy, transparent);
}

void WIN_MoveScreenToBmap() {}
void WIN_32K_MoveScreenToBmap() {}

void WIN_ClearScreen() {
  if (!WinWorld.dc) return;
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(0));
  if (!brush) return;
  HGDIOBJ old = SelectObject(WinWorld.dc, brush);
  if (!PatBlt(WinWorld.dc, 0, 0, WinWorld.width, WinWorld.height, PATCOPY))
    KX_Printf("PatBlt failed\n");
  // GDI does not delete a brush that is still selected, so the old one goes back first.
  if (old) SelectObject(WinWorld.dc, old);
  DeleteObject(brush);
}

// ---- 8-bit back end ----

void WIN256_MoveBmapToBmap(KX_Bmap *s, KX_Bmap *d, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx,
                           i16 dy, u16 transparent) {
  KX_PixMove8(s, d, x1, y1, x2, y2, dx, dy, transparent);
}

// The colour table of the WinG bitmap selected into the WinG DC, brought up
// to the palette's last change: a bitmap shown after a palette change must
// show the new colours, whatever drew it.
static void SyncColorTable(KX_Bmap *s) {
  WING_Bmap rec;
  memcpy(&rec, s->platform, sizeof rec);
  if (rec.stamp == WIN_PaletteCounter) return;
  // The stamp is stored before the table is set, so a failed update is not tried again until the
  // counter next changes.
  rec.stamp = WIN_PaletteCounter;
  memcpy(s->platform, &rec, sizeof rec);
  RGBQUAD table[256];
  BuildColorTable(table);
  if (g_wing.SetDIBColorTable(WinGWorld, 0, 256, table) != 256)
    KX_Printf("WinGSetDIBColorTable failed\n");
  ++WIN_ColorTableBuilds;
}

void WIN256_MoveBmapToScreen(KX_Bmap *s, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy,
                             u16 transparent) {
  KX_Bmap *back = WIN_BackScreen;
  if (IsWinG(s) && s != back && IsWinG(back)) {
    // The back bitmap keeps what the screen shows, for repaints.
    i16 bx1 = x1, by1 = y1, bx2 = x2, by2 = y2, bdx = dx, bdy = dy;
    if (bdx < 0) { bx1 = i16(bx1 - bdx); bdx = 0; }
    if (bdy < 0) { by1 = i16(by1 - bdy); bdy = 0; }
    // With a back bitmap 640 wide, columns 0 to 99 at bdx 600 are cut to bx2 = 39, which lands on
    // column 639.
    if (bdx + bx2 - bx1 >= back->width) bx2 = i16(bx1 + back->width - 1 - bdx);
    if (bdy + by2 - by1 >= back->height) by2 = i16(by1 + back->height - 1 - bdy);
    if (bx1 <= bx2 && by1 <= by2)
      WIN_MoveBmapToBmap(s, back, bx1, by1, bx2, by2, bdx, bdy, transparent);
  }
  // A bitmap without a WinG handle cannot be selected into the WinG DC, so it reaches the window
  // only by way of the back bitmap.
  if (!IsWinG(s)) {
    if (!IsWinG(back)) return;
    // Stage the rectangle in the back bitmap (cut to its size), then show that.
    if (dx < 0) { x1 = i16(x1 - dx); dx = 0; }
    if (dy < 0) { y1 = i16(y1 - dy); dy = 0; }
    if (dx + x2 - x1 >= back->width) x2 = i16(x1 + back->width - 1 - dx);
    if (dy + y2 - y1 >= back->height) y2 = i16(y1 + back->height - 1 - dy);
    if (x1 > x2 || y1 > y2) return;
    WIN_MoveBmapToBmap(s, back, x1, y1, x2, y2, dx, dy, transparent);
    s = back;
    // The source is now the back bitmap, so the rectangle moves to where it was staged: 10 to 19
    // at dx 100 becomes 100 to 109. x2 and y2 come first because they need the old x1 and y1.
    x2 = i16(dx + x2 - x1);
    y2 = i16(dy + y2 - y1);
    x1 = dx;
    y1 = dy;
  }
  if (!WinWorld.dc || !WinGWorld) return;
  // The offsets apply to the window alone; the back bitmap holds the picture from its own origin,
  // so they are added after the copying.
  dx = i16(dx + WinWorld.offsetX);
  dy = i16(dy + WinWorld.offsetY);
  HGDIOBJ old = SelectObject(WinGWorld, HandleOf(s));
  if (!old) {
    KX_Printf("SelectObject failed\n");
    return;
  }
  // Must follow the selection, since WinG sets the table of whichever bitmap is selected in the
  // DC.
  SyncColorTable(s);
  if (!g_wing.BitBlt(WinWorld.dc, dx, dy, x2 - x1 + 1, y2 - y1 + 1, WinGWorld, x1, y1))
    KX_Printf("WinGBitBlt failed\n");
  // Leaves the bitmap deselected, without which WING_FreeBmap could not delete it.
  SelectObject(WinGWorld, old);
}

void WIN256_FillBmap(KX_Bmap *b, i16 x1, i16 y1, i16 x2, i16 y2, u16 colour) {
  if (b->kind == KX_BMAP_REAL) {
    if (!WIN_BackScreen) return;
    // Filling the back bitmap first keeps it equal to the window, and the blit then shows just
    // that rectangle.
    KX_Sys_RectFill(WIN_BackScreen, x1, y1, x2, y2, colour);
    WIN_MoveBmapToScreen(WIN_BackScreen, x1, y1, x2, y2, x1, y1, 0);
    return;
  }
  KX_PixFill8(b, x1, y1, x2, y2, KX_Sys_AdaptColToSys(colour));
}

// ---- 15/16-bit back end ----

void WIN32K_FillBmap(KX_Bmap *b, i16 x1, i16 y1, i16 x2, i16 y2, u16 colour) {
  u16 c = KX_Pix555To565(colour);
  if (b->kind == KX_BMAP_REAL) {
    // The window is filled through the back bitmap, which exists only on
    // 8-bit displays.
    if (!WIN_BackScreen || !WIN_BackScreen->pixels) return;
    KX_PixFill16(WIN_BackScreen, x1, y1, x2, y2, c);
    WIN_MoveBmapToScreen(WIN_BackScreen, x1, y1, x2, y2, x1, y1, 0);
    return;
  }
  KX_PixFill16(b, x1, y1, x2, y2, c);
}

void WIN32K_MoveBmapToBmap(KX_Bmap *s, KX_Bmap *d, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx,
                           i16 dy, u16 transparent) {
  KX_PixMove16(s, d, x1, y1, x2, y2, dx, dy, transparent);
}

void WIN32K_MoveBmapToScreen(KX_Bmap *s, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy, u16) {
  if (!s->pixels || !WinWorld.dc) return;
  // The row DC is made on first use; a failed attempt leaves it null, so the next move tries
  // again.
  if (!hDC) InitDC();
  if (!hDC || !hBmp) return;
  dx = i16(dx + WinWorld.offsetX);
  dy = i16(dy + WinWorld.offsetY);
  int w = x2 - x1 + 1;
  // hBmp holds 640 pixels, so longer rows are cut to that.
  if (w > 640) w = 640;
  for (int r = 0; r <= y2 - y1; ++r) {
    // Two bytes per pixel: x1 = 10 starts 20 bytes into the row.
    const u8 *row = s->pixels + u32(y1 + r) * s->bytesPerRow + u32(x1) * 2;
    // SetBitmapBits takes raw bits in the bitmap's own format, so the source pixels must already
    // match the display. A row that fails is skipped and the rest are still drawn.
    if (!SetBitmapBits(hBmp, DWORD(w * 2), row)) continue;
    StretchBlt(WinWorld.dc, dx, dy + r, w, 1, hDC, 0, 0, w, 1, SRCCOPY);
  }
}

void InitDC() {
  if (hDC || !WinWorld.dc) return;
  hDC = CreateCompatibleDC(WinWorld.dc);
  if (!hDC) {
    KX_Printf("CreateCompatibleDC failed\n");
    return;
  }
  hBmp = CreateCompatibleBitmap(WinWorld.dc, 640, 1);
  if (!hBmp) {
    KX_Printf("CreateCompatibleBitmap failed\n");
    // Drops the DC as well, so that hDC and hBmp are either both set or both null.
    DeleteDC(hDC);
    hDC = nullptr;
    return;
  }
  hoDC = SelectObject(hDC, hBmp);
}

static void FreeDC() {
  if (!hDC) return;
  // The displaced bitmap goes back first, because hBmp cannot be deleted while selected.
  if (hoDC) SelectObject(hDC, hoDC);
  if (hBmp) DeleteObject(hBmp);
  DeleteDC(hDC);
  hDC = nullptr;
  hBmp = nullptr;
  hoDC = nullptr;
}

// ---- WinG ----

void WING_OpenGraph() {
  WIN_PaletteCounter = 0;
  // On failure WinGWorld stays null, and KX_Sys_InitVirtualBmap then refuses each request.
  if (!WING_LoadApi(&g_wing)) return;
  WinGWorld = g_wing.CreateDC();
  if (!WinGWorld) KX_Printf("WinGCreateDC failed\n");
}

void WING_CloseGraph() {
  // The library stays loaded in g_wing, so opening again only has to create a DC.
  if (WinGWorld) DeleteDC(WinGWorld);
  WinGWorld = nullptr;
}

HBITMAP WING_CreateBmap(KX_Bmap *b) {
  WIN_ScreenBis = b;
  memset(&Info, 0, sizeof Info);
  Info.header.biSize = sizeof(BITMAPINFOHEADER);
  // Without a recommendation the format falls back to uncompressed 8-bit.
  if (!g_wing.RecommendDIBFormat(reinterpret_cast<BITMAPINFO *>(&Info))) {
    Info.header.biPlanes = 1;
    Info.header.biBitCount = 8;
    Info.header.biCompression = BI_RGB;
  }
  Info.header.biWidth = b->width;
  // A negative height makes the DIB top-down, whatever WinG recommended, so row y starts at pixels
  // + y * bytesPerRow.
  Info.header.biHeight = -b->height;
  Info.header.biClrUsed = 0;
  BuildColorTable(Info.colors);
  void *bits = nullptr;
  HBITMAP handle = g_wing.CreateBitmap(WinGWorld, reinterpret_cast<BITMAPINFO *>(&Info), &bits);
  if (!handle || !bits) {
    KX_Printf("WinGCreateBitmap failed\n");
    // A handle without pixel memory is of no use to the drawing routines, so it counts as a
    // failure and is deleted.
    if (handle) DeleteObject(handle);
    return nullptr;
  }
  b->pixels = static_cast<u8 *>(bits);
  return handle;
}

void WING_FreeBmap(KX_Bmap *b) {
  if (b->platform && !DeleteObject(HandleOf(b))) KX_Printf("DeleteObject failed\n");
}

// Shows part of the back bitmap. Unlike the move functions it takes a width and height, not an
// inclusive second corner.
void WING_SwapScreen(i16 sx, i16 sy, i16 dx, i16 dy, i16 w, i16 h) {
  if (!IsWinG(WIN_BackScreen) || !WinGWorld || !WinWorld.dc) return;
  HGDIOBJ old = SelectObject(WinGWorld, HandleOf(WIN_BackScreen));
  if (!old) return;
  SyncColorTable(WIN_BackScreen);
  if (!g_wing.BitBlt(WinWorld.dc, dx + WinWorld.offsetX, dy + WinWorld.offsetY, w, h, WinGWorld,
                     sx, sy))
    KX_Printf("WinGBitBlt failed\n");
  SelectObject(WinGWorld, old);
}

// The caller receives the DC with its bitmap selected. The g_dib values describe only the latest
// one made, so an earlier DC can no longer be addressed through WING_GetBmapStart.
HDC WIN_WinGDC(int w, int h) {
  if (!WING_LoadApi(&g_wing)) return nullptr;
  HDC dc = g_wing.CreateDC();
  if (!dc) return nullptr;
  WinGInfo info;
  memset(&info, 0, sizeof info);
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  if (!g_wing.RecommendDIBFormat(reinterpret_cast<BITMAPINFO *>(&info))) {
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biHeight = -1;
  }
  // Only the sign of the recommended height is kept: with h = 200, a negative one gives -200, a
  // top-down DIB.
  int orientation = info.header.biHeight < 0 ? -1 : 1;
  info.header.biWidth = w;
  info.header.biHeight = h * orientation;
  BuildColorTable(info.colors);
  void *bits = nullptr;
  HBITMAP bmp = g_wing.CreateBitmap(dc, reinterpret_cast<BITMAPINFO *>(&info), &bits);
  if (!bmp) {
    DeleteDC(dc);
    return nullptr;
  }
  // SelectObject returns the bitmap the new DC started with.
  ghBitmapMonochrome = static_cast<HBITMAP>(SelectObject(dc, bmp));
  g_dibBase = static_cast<u8 *>(bits);
  g_dibPitch = (w + 3) & ~3;
  g_dibHeight = h;
  g_dibTopDown = orientation < 0 ? 1 : 0;
  return dc;
}

u8 *WING_GetBmapStart(int x, int y) {
  if (g_dibTopDown == 1) return g_dibBase + y * g_dibPitch + x;
  // Bottom-up DIBs store the last row first: with a height of 200, y = 0 is found at row 199 in
  // memory.
  return g_dibBase + (g_dibHeight - y - 1) * g_dibPitch + x;
}

// The signed step from one picture row to the one below: for w = 321 it is 324 top-down and -324
// bottom-up.
int WING_GetBmapOrientation() { return (g_dibTopDown == 1 ? 1 : -1) * g_dibPitch; }

// ---- Video ----

void KX_Sys_InitVideoCard() {
  // Once graphics are open the depth and mode must not be reset under the existing bitmaps.
  if (WIN_Graphics) return;
  u16 depth = 0, height = 0;
  WIN_GetSystem(3, &depth);
  WIN_GetSystem(2, &height);
  KX_BmapDepth_Var = u8(depth);
  KX_VideoMode_Var = 2;
  KX_VideoInstalled_Var = KX_VideoModesFor(depth, height, &KX_PaletteMode_Var);
}

void KX_Sys_VideoMode(u16 mode) {
  KX_Printf("KX_VideoMode : %d\n", mode);
  // Set ahead of the comparison below, so a display of another depth gets the refusal, provided
  // KX_VideoOffsets accepts the mode.
  if (mode == 4) KX_BmapDepth_Var = 16;
  if (!KX_VideoOffsets(mode, WinWorld.width, WinWorld.height, &WinWorld.offsetX,
                       &WinWorld.offsetY))
    return;
  // In a window, maximised or not, the picture starts at the client area's
  // origin: centred on the screen it would sit below the client's top by
  // half the title bar, its bottom rows cut off.
  if (WinWorld.displayMode != 0) WinWorld.offsetX = WinWorld.offsetY = 0;
  if (KX_BmapDepth_Var != WinWorld.depth) {
    char text[96];
    KX_DepthRefusalText(GetSystemDefaultLangID(), KX_BmapDepth_Var, text, sizeof text);
    KX_Error(KX_ERR_COLOUR_DEPTH, text);
  }
}

void WIN_OpenGraphics() {
  if (WIN_Graphics) return;
  // Comes before the back bitmap, whose colour table is built from WinWorld.palette.
  WIN_OpenWorldPalette();
  if (KX_Pal_Var) KX_FreePalette(KX_Pal_Var);
  KX_Pal_Var = nullptr;
  if (KX_Screen_Var) KX_FreeBmap(KX_Screen_Var);
  KX_Screen_Var = nullptr;
  // At other depths it stays null, which the fill and invert paths test before using it.
  if (WinWorld.depth == 8) WIN_BackScreen = KX_InitBmap(WinWorld.width, WinWorld.height, 3);
  WIN_Graphics = 1;
}

void WIN_CloseGraphics() {
  if (!WIN_Graphics) return;
  KX_Printf("KX_VideoMode\n");
  // Clearing needs the window DC and palette, so it comes before they are given up.
  WIN_ClearScreen();
  if (WinWorld.depth == 8 && WIN_BackScreen) KX_FreeBmap(WIN_BackScreen);
  WIN_BackScreen = nullptr;
  FreeDC();
  WIN_CloseWorldPalette();
  WIN_Graphics = 0;
}
