// The cockpit displays of a race: the composition of the race picture
// (RefreshGameArea), the cockpit's top edge over the road, the top-bar
// numbers (times, laps, place), the cockpit counters (revs, speed, gear, rev
// bar, steering mark), the rev dial of the enlarged modes, the front wheels
// (cockpit_wheels.cpp) and the small rectangle helpers of the front end.
// Digits and sprites come from CHIFFRES in KX_BMap7:
//
//   y   0..22   top-bar digits 12 wide at 12 d; separator x 121..133;
//               colon/point x 134..139; blank cell x 144..156
//   y  23..56   large counter digits 19 wide at 19 d
//   y  57..78   small counter digits 10 wide at 10 d
//   y  79..89   tiny digits 6 wide at 6 d (drawn into the buffer)
//   y 103..131  rev bar lit, y 135..163 unlit, x 0..108
//   x 113..123, y 123..133  steering mark
#pragma once
#include "kx_types.h"

struct KX_Bmap;

const int kCockOptRows = 40;
const i32 kRevBarMax = 108;

extern u32 TabCockOpt[kCockOptRows][2];  // start column, length of the opaque span
extern i32 oldGraphRegime;               // rev-bar length drawn last (0 forces a redraw)
extern u32 tRegime;                      // time of the last counter update, ms
extern i16 WheelSpot, WheelSpotShown;
extern i32 LowResTicks[13];  // buffer offsets of the dial's ticks
extern i32 radarMode;        // 0 mini-map, 1 radar, 2 nothing

// Race picture.
void RefreshGameArea();
void FixColumns();
void RefreshGM();
void F1_InitCockOpt(KX_Bmap *cockpit);
void F1_DisplayCockOpt(KX_Bmap *cockpit, KX_Bmap *buffer);

// Counters (the display part of UpdateRegime) and the steering mark (the
// work of UpdateVolantSpot).
void UpdateRegimeDisplay();
void DisplayVolantSpot(i16 target);
void InitLowResolutionCounter();
void DisplayLowResolutionCounter(i32 v);
void DrawCounterNeedle(i32 x0, i32 y0, i32 x1, i32 y1, i32 colour);

// Numbers. DisplayTBDBNum's size: 1 the large digits, 2 the small ones;
// intoBuffer 1 draws the tiny digits masked into the render buffer.
void DisplayTheNum(i32 value, i32 x, i32 y, int cells = 2);
void DisplayTBDBNum(i32 value, i32 x, i32 y, i32 size, i32 digits, i32 intoBuffer);
void DisplayTheNumByTimePDixiem(i32 tenths, i32 x, i32 y);
void DisplayTheNumByTime(i32 seconds, i32 x, i32 y);
u16 F1_ReadJoystick();

// Layout of the top-bar numbers: the cells drawn, left to right.
enum : i16 { GLYPH_SEPARATOR = 10, GLYPH_COLON = 11, GLYPH_BLANK = 12 };
struct CockpitGlyph {
  i16 code;  // digit 0..9 or a GLYPH_ value
  i16 x;
};
const int kMaxGlyphs = 16;
// A number ends at x + 11 and is drawn over `cells` cells: blank cells follow
// its digits where it is shorter (clearing the digits of a longer former value).
int F1_NumGlyphs(i32 value, i32 x, CockpitGlyph out[kMaxGlyphs], int cells = 2);
// The arcade race clock's cells: it climbs past 100 with time extensions.
const int kClockCells = 3;
int F1_TimeTenthsGlyphs(i32 tenths, i32 x, CockpitGlyph out[kMaxGlyphs]);
int F1_TimeGlyphs(i32 seconds, i32 x, CockpitGlyph out[kMaxGlyphs]);
// The n digits of a zero-padded counter, most significant first.
void F1_PaddedDigits(i32 value, i32 n, i16 *digits);

// Speeds shown: on the cockpit counter and on the enlarged display.
i32 F1_CockpitSpeed(i32 speed, bool english);
i32 F1_EnlargedSpeed(i32 speed, bool english);

// One rev-bar update: the CHIFFRES columns [from, to) of row band `sourceY`
// go to the screen at column 244 + from; none when from == to.
struct RevBarCopy {
  i32 from, to, sourceY;
};
RevBarCopy F1_RevBarStep(i32 v, i32 *old);

// Rectangles of four i16; points carry x in the low 16 bits, y in the high.
struct MRect {
  i16 left, top, right, bottom;
};
MRect *MySetRect(MRect *r, i16 left, i16 top, i16 right, i16 bottom);
void OffsetMyRect(MRect *r, i16 dx, i16 dy);
void AddRects(const MRect *a, const MRect *b, MRect *out);
void Set2PointRect(MRect *r, u32 p1, u32 p2);
i16 SPtInMRect(u32 p, const MRect *r);
void MFrameRect(const MRect *r);
void MFillRect(const MRect *r);

// Cockpit wheels (cockpit_wheels.cpp).
const int kWheelCos = 256, kWheelBounce = 199, kWheelClipRows = 200;
const i32 kWheelExtraRows = 62;
extern i16 WheelCos[kWheelCos];
extern i16 WheelBounce[kWheelBounce];
extern i16 WheelClipLeft[kWheelClipRows], WheelClipRight[kWheelClipRows];
extern i32 cockpitTrueHeight;
extern i32 WheelSteer;
extern u32 WheelRotation;

void InitWheelTables();
i16 BuildTheWheelsClipTable();
void SetWheel(i32 steering, i32 wave, i32 waveLevel);
void DisplayWheels();
void DisplayLeftWheel(i32 x0, i32 y0, i32 a);
void DisplayRightWheel(i32 x0, i32 y0, i32 a);
void DisplaySubWheels();
// The vertical shift of one wheel from the common base and its two draws.
i32 F1_WheelShift(i32 base, i32 speed, i32 r1, i32 r2);

// Start-up of the cockpit displays (fixed tables, radar off; after the race
// tables' needle and steering points).
void F1_InitCockpitTables();
// Plugs the race's calls into the messages, counters and picture. The calls
// that mount the race pictures and build the renderer's tables keep what was
// plugged before and add the cockpit's work after it (the cockpit's scans of
// the pictures and the circuit's map; the cockpit's tables): plug after the
// renderer's wiring and before the start-up builds the tables.
void F1_PlugCockpitHooks();
