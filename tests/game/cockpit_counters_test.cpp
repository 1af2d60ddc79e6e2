// The cockpit's numbers and counters: top-bar layouts of numbers and times,
// zero-padded counters, speeds, the rev bar, the update period, the steering
// mark, the cockpit edge over the road, the rev dial and the rectangles.
#include <string>

#include "cockpit_testlib.h"

namespace {

using namespace cockpittest;

// Writes glyphs as text, each as its character, an @ and its x, so that a whole layout is compared
// as one string and a failure shows every cell.
std::string Layout(const CockpitGlyph *g, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    switch (g[i].code) {
      case GLYPH_SEPARATOR: s += '/'; break;
      case GLYPH_COLON: s += ':'; break;
      case GLYPH_BLANK: s += '_'; break;
      // Digit glyphs have their own value as code; the special glyphs are taken out by the cases
      // above.
      default: s += char('0' + g[i].code); break;
    }
    s += '@' + std::to_string(g[i].x);
  }
  return s;
}

// The first digit stands 12 pixels left of the given x and the others follow 12 apart, so 123 at
// 100 takes 88, 100 and 112. The values 32768 and -32768 are not numbers here but ask for a single
// glyph.
TEST(CockpitNumbers, TopBarNumberLayout) {
  struct Case {
    i32 value;
    const char *layout;
  } cases[] = {
      {7, "7@88 _@100"},            // one digit, and the cell after it blanked
      {15, "1@88 5@100"},
      {123, "1@88 2@100 3@112"},
      {0, "0@88 _@100"},
      {32768, "_@88"},             // the blank value
      {-32768, "/@88"},            // the separator
  };
  for (const Case &c : cases) {
    CockpitGlyph g[kMaxGlyphs];
    EXPECT_EQ(c.layout, Layout(g, F1_NumGlyphs(c.value, 100, g))) << c.value;
  }
}

// Digits are 12 pixels wide and colons 6. 754 tenths are 75 seconds and 4 tenths, so 1, 15 and 4
// with colons at 12 and 42. From ten minutes on, a second minutes digit moves the rest right by
// 12; the layout without tenths has two minutes digits even for 59 seconds.
TEST(CockpitNumbers, TimeLayouts) {
  struct Case {
    bool tenths;
    i32 value;
    const char *layout;
  } cases[] = {
      {true, 754, "1@0 :@12 1@18 5@30 :@42 4@48"},  // 1:15.4
      {true, 95, "0@0 :@12 0@18 9@30 :@42 5@48"},   // 0:09.5
      {true, 0, "0@0 :@12 0@18 0@30 :@42 0@48"},
      {true, 6000, "1@0 0@12 :@24 0@30 0@42 :@54 0@60"},  // 10:00.0
      {false, 65, "0@0 1@12 :@24 0@30 5@42"},              // 01:05
      {false, 600, "1@0 0@12 :@24 0@30 0@42"},             // 10:00
      {false, 59, "0@0 0@12 :@24 5@30 9@42"},
  };
  for (const Case &c : cases) {
    CockpitGlyph g[kMaxGlyphs];
    int n = c.tenths ? F1_TimeTenthsGlyphs(c.value, 0, g) : F1_TimeGlyphs(c.value, 0, g);
    EXPECT_EQ(c.layout, Layout(g, n)) << c.value;
  }
}

// Digits come highest first and the array is filled to n. A number too long loses its high digits,
// as 123456 in five cells becomes 23456, and a negative one shows as zeros.
TEST(CockpitNumbers, PaddedCounterDigits) {
  struct Case {
    i32 value, n;
    std::string digits;
  } cases[] = {{42, 3, "042"}, {5, 1, "5"}, {14600, 5, "14600"}, {123456, 5, "23456"},
               {-5, 2, "00"},  {0, 3, "000"}};
  for (const Case &c : cases) {
    i16 d[10];
    F1_PaddedDigits(c.value, c.n, d);
    std::string s;
    for (int i = 0; i < c.n; ++i) s += char('0' + d[i]);
    EXPECT_EQ(c.digits, s) << c.value;
  }
}

// Both start from vt >> 4, so 1609 gives 100 and anything below 16 gives 0. With english set the
// cockpit multiplies by 6 where the enlarged display divides by 1.609, so at 22400 they show 1050
// and 1087.
TEST(CockpitNumbers, SpeedsShown) {
  struct Case {
    i32 vt;
    bool english;
    i32 cockpit, enlarged;
  } cases[] = {
      {1609, true, 75, 77},    // 100 x 6 >> 3; 100 x 10000 / 1609 = 621 >> 3
      {1609, false, 125, 125},
      {0, true, 0, 0},
      {22400, false, 1750, 1750},
      {22400, true, 1050, 1087},
      {15, false, 0, 0},  // below one unit of vt >> 4
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.cockpit, F1_CockpitSpeed(c.vt, c.english)) << c.vt;
    EXPECT_EQ(c.enlarged, F1_EnlargedSpeed(c.vt, c.english)) << c.vt;
  }
}

// The value is cut to a multiple of 4 and held within 0 to 108. The copy covers the span between
// the old length and the new one, from source row 103 when the bar grows and 135 when it shrinks.
TEST(CockpitNumbers, RevBarRedrawsOnlyTheChangedPartInStepsOfFour) {
  struct Step {
    i32 v;
    RevBarCopy copy;
  } steps[] = {
      {50, {0, 48, 103}},    // from nothing: the lit part up to 48
      {51, {48, 48, 103}},   // same multiple of 4: nothing
      {70, {48, 68, 103}},   // longer: lit 48..68
      {30, {28, 68, 135}},   // shorter: unlit 28..68
      {200, {28, 108, 103}}, // capped at 108
      {-5, {0, 108, 135}},
  };
  // The length drawn last is carried from step to step, so the order of the table matters: 30 is
  // cut to 28 and unlights 28 to 68 only because 70 had lit the bar up to 68.
  i32 old = 0;
  for (const Step &s : steps) {
    RevBarCopy c = F1_RevBarStep(s.v, &old);
    // An empty span copies nothing, so where it lies and which row it names do not matter.
    if (s.copy.from == s.copy.to) {
      EXPECT_EQ(c.from, c.to) << s.v;
    } else {
      EXPECT_EQ(s.copy.from, c.from) << s.v;
      EXPECT_EQ(s.copy.to, c.to) << s.v;
      EXPECT_EQ(s.copy.sourceY, c.sourceY) << s.v;
    }
  }
}

TEST(CockpitRects, Helpers) {
  MRect r;
  // The arguments are left, top, right, bottom, and the call returns the rectangle it was given.
  EXPECT_EQ(&r, MySetRect(&r, 10, 20, 30, 40));
  OffsetMyRect(&r, 5, -5);
  EXPECT_EQ(15, r.left);
  EXPECT_EQ(15, r.top);
  EXPECT_EQ(35, r.right);
  EXPECT_EQ(35, r.bottom);
  MRect a = {0, 50, 10, 60}, u;
  // The union takes the outermost edge on each side: r is 15, 15, 35, 35 by now, so left and
  // bottom come from a, top and right from r.
  AddRects(&r, &a, &u);
  EXPECT_EQ(0, u.left);
  EXPECT_EQ(15, u.top);
  EXPECT_EQ(35, u.right);
  EXPECT_EQ(60, u.bottom);
  // Packs a point with x in the low half and y in the high half. The cast to u16 comes first
  // because a negative x would otherwise spread its sign bits over y.
  auto pt = [](int x, int y) { return u32(u16(x)) | (u32(u16(y)) << 16); };
  // The corners may come in any order: left and top get the smaller values, here -2 from the
  // second point and -4 from the first.
  Set2PointRect(&r, pt(30, -4), pt(-2, 8));
  EXPECT_EQ(-2, r.left);
  EXPECT_EQ(-4, r.top);
  EXPECT_EQ(30, r.right);
  EXPECT_EQ(8, r.bottom);
  MRect box = {10, 10, 20, 20};
  struct Case {
    int x, y, inside;
  } cases[] = {{15, 15, 1}, {10, 15, 0}, {20, 15, 0}, {15, 10, 0}, {15, 20, 0}, {11, 19, 1}, {-15, 15, 0}};
  // The edges count as outside, so 10 and 20 both miss while 11 and 19 hit.
  for (const Case &c : cases) EXPECT_EQ(c.inside, SPtInMRect(pt(c.x, c.y), &box)) << c.x << "," << c.y;
}

// ---- drawing ----

using CockpitDraw = Cockpit;

// Each glyph in the test pictures has a pixel value of its own, so single pixels tell which digit
// was copied. The two corners checked, 88,2 and 99,24, span a cell of 12 by 23.
TEST_F(CockpitDraw, TopBarDigitsGoToTheScreen) {
  DisplayTheNum(7, 100, 2);
  EXPECT_EQ(kTopDigit + 7, Screen(88, 2));
  EXPECT_EQ(kTopDigit + 7, Screen(99, 24));
  EXPECT_EQ(kBlank, Screen(100, 2));  // the former second digit is cleared
  EXPECT_EQ(0, Screen(87, 2));
  // The number drawn first overlaps the time's cells and must go.
  ClearScreen();
  DisplayTheNumByTimePDixiem(754, 100, 2);
  // The layout of 754 tenths, moved right by the 100 given as x.
  const int xs[] = {100, 112, 118, 130, 142, 148};
  const u8 want[] = {kTopDigit + 1, kColon, kTopDigit + 1, kTopDigit + 5, kColon, kTopDigit + 4};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(want[i], Screen(xs[i], 10)) << i;
}

// The last argument picks the target, 0 for the screen and 1 for the buffer. The columns checked
// show the widths: large digits are 19 apart, so 286 + 18 is the last column of the third, small
// ones 10 and tiny ones 6.
TEST_F(CockpitDraw, PaddedCountersOnScreenAndMaskedInTheBuffer) {
  DisplayTBDBNum(42, 248, 318, 1, 3, 0);
  EXPECT_EQ(kLargeDigit + 0, Screen(248, 318));
  EXPECT_EQ(kLargeDigit + 4, Screen(267, 318));
  EXPECT_EQ(kLargeDigit + 2, Screen(286 + 18, 318 + 33));
  DisplayTBDBNum(3, 394, 330, 2, 1, 0);
  EXPECT_EQ(kSmallDigit + 3, Screen(394, 330));
  EXPECT_EQ(kSmallDigit + 3, Screen(403, 351));
  Mode(4);
  DisplayTBDBNum(125, 278, 182, 1, 3, 1);
  EXPECT_EQ(kTinyDigit + 1, Buf(278, 182));
  EXPECT_EQ(kTinyDigit + 2, Buf(284, 192));
  EXPECT_EQ(kTinyDigit + 5, Buf(295, 182));
}

TEST_F(CockpitDraw, CountersUpdateAtMostEvery250Milliseconds) {
  EngineSoundValue = 5000;
  vt = 1609;
  rapport = 3;
  ClockMs() = 1000;
  UpdateRegimeDisplay();
  EXPECT_EQ(kSmallDigit + 0, Screen(312, 317));  // 09000: revs + 4000
  EXPECT_EQ(kSmallDigit + 9, Screen(322, 317));
  EXPECT_EQ(kLargeDigit + 1, Screen(248, 318));  // 125
  EXPECT_EQ(kLargeDigit + 2, Screen(267, 318));
  EXPECT_EQ(kSmallDigit + 3, Screen(394, 330));
  EXPECT_EQ(kRevLit, Screen(244, 287));  // bar lit up to 48
  EXPECT_EQ(kRevLit, Screen(244 + 47, 287));
  EXPECT_EQ(0, Screen(244 + 48, 287));
  EngineSoundValue = 2000;
  // Only 100 ms after the last drawing, so the call leaves the old 9 standing although the revs
  // have changed.
  ClockMs() = 1100;
  UpdateRegimeDisplay();
  EXPECT_EQ(kSmallDigit + 9, Screen(322, 317)) << "redrawn within 250 ms";
  // Exactly 250 ms after the first drawing is enough. The counter shows 2000 + 4000, so its second
  // digit is 6.
  ClockMs() = 1250;
  UpdateRegimeDisplay();
  EXPECT_EQ(kSmallDigit + 6, Screen(322, 317));
  EXPECT_EQ(kRevUnlit, Screen(244 + 20, 287));  // shortened to 20
  EXPECT_EQ(kRevLit, Screen(244 + 19, 287));
}

TEST_F(CockpitDraw, EnlargedModesDrawTheDialEveryFrame) {
  Mode(5);
  EngineSoundValue = 5000;
  UpdateRegimeDisplay();
  // LowResTicks holds offsets into a buffer 320 pixels wide here, so adding 320 goes one row down.
  // The four pixels form one tick of 2 by 2.
  const int o = LowResTicks[0];
  EXPECT_EQ(22, KX_BMap0->pixels[o]);
  EXPECT_EQ(21, KX_BMap0->pixels[o + 1]);
  EXPECT_EQ(23, KX_BMap0->pixels[o + 320]);
  EXPECT_EQ(22, KX_BMap0->pixels[o + 321]);
  // Entry 50 belongs to 5000 revs. The table is relative to the dial, which lies at 274,173 in the
  // buffer, and the needle adds 9 to the colour it is given.
  const PointI16 tip = ComptTPts[50];
  EXPECT_EQ(13 + 9, Buf(tip.x + 274, tip.y + 173)) << "the needle's last stroke";
  EXPECT_EQ(0, Screen(312, 317)) << "no cockpit counters in the enlarged modes";
}

TEST_F(CockpitDraw, NeedleLines) {
  Mode(4);
  // The needle is drawn row by row, so a line with no height has no row to draw.
  DrawCounterNeedle(10, 20, 40, 20, 12);
  EXPECT_EQ(0, BufferCount()) << "a horizontal needle draws nothing";
  DrawCounterNeedle(50, 30, 50, 10, 12);  // vertical, given bottom first
  for (int y = 10; y <= 30; ++y) EXPECT_EQ(21, Buf(50, y)) << y;
  // Rows 10 to 30 inclusive with one pixel each make 21 pixels; that the colour 12 + 9 is also 21
  // is chance.
  EXPECT_EQ(21, BufferCount());
  // The step is 90 / 3 = 30, so the rows are met at x 0, 30 and 60 and the end x of 90 is not
  // reached.
  DrawCounterNeedle(0, 0, 90, 2, 3);  // 3 rows, 30 columns a row
  EXPECT_EQ(12, Buf(0, 0));
  EXPECT_EQ(12, Buf(30, 1));
  EXPECT_EQ(12, Buf(60, 2));
}

// The spots close 35 percent of the gap at each call, rounded up in size. From 0 to 30 that is
// 10.5, so 11; then 19 are left and 6.65 gives 7. Rounding up lets the mark reach its target
// instead of stopping one short.
TEST_F(CockpitDraw, SteeringMarkFollowsItsTarget) {
  struct Step {
    i16 target;
    i16 spot;
  } steps[] = {{30, 11}, {30, 18}, {30, 23}, {30, 26}, {30, 28}, {30, 29}, {30, 30}, {30, 30},
               {-30, 9}, {0, 5}};
  // Both spots live on between calls and must start from the centre for the table to hold.
  WheelSpot = WheelSpotShown = 0;
  for (const Step &s : steps) {
    DisplayVolantSpot(s.target);
    EXPECT_EQ(s.spot, WheelSpot) << s.target;
    EXPECT_EQ(s.spot, WheelSpotShown);
  }
  // The steering value is 60 percent of the spot, cut to a whole number: 5 gives 3.
  EXPECT_EQ(5 * 60 / 100, WheelSteer);
  // Spots can be negative, so the table's centre is entry 100.
  const PointI16 p = VolantPts[100 + 5];
  EXPECT_EQ(kMark, Screen(p.x, p.y - 20));
  // The mark drawn before is covered with the cockpit picture again.
  const PointI16 before = VolantPts[100 + 9];
  EXPECT_EQ(kCockpit, Screen(before.x + 5, before.y - 15));
  Mode(4);
  // The far target 99 would move the spot clearly if this mode took it in.
  DisplayVolantSpot(99);
  EXPECT_EQ(5, WheelSpotShown) << "no mark in the enlarged modes";
}

TEST_F(CockpitDraw, CockpitEdgeOverTheRoad) {
  // Finds, for each row of the cockpit picture, where its opaque part starts and how long it is.
  // 140 and 372 mean columns 140 to 511.
  F1_InitCockOpt(KX_BMap2);
  EXPECT_EQ(140u, TabCockOpt[0][0]);
  EXPECT_EQ(372u, TabCockOpt[0][1]);
  EXPECT_EQ(140u, TabCockOpt[38][0]) << "only columns 140 to 511 are scanned";
  EXPECT_EQ(372u, TabCockOpt[38][1]);
  // A length of 0 makes the drawing skip the row.
  EXPECT_EQ(0u, TabCockOpt[39][1]);
  // Picture row 0 goes to buffer row 201, so the last row with a span, 38, lands on 239.
  F1_DisplayCockOpt(KX_BMap2, KX_BMap0);
  EXPECT_EQ(kCockpit, Buf(140, 201));
  EXPECT_EQ(kCockpit, Buf(511, 201));
  EXPECT_EQ(0, Buf(139, 201));
  EXPECT_EQ(kCockpit, Buf(140, 239));
  EXPECT_EQ(0, Buf(139, 239));
  EXPECT_EQ(0, Buf(300, 240)) << "row 39 has no span";
}

TEST_F(CockpitDraw, FixColumnsCopiesTheInnerColumns) {
  for (int y = 0; y < KX_BMap0->height; ++y) {
    // Each row gets its own value, so a copy from the wrong row would show. The values wrap in a
    // byte: row 301 holds 302 - 256 = 46.
    KX_BMap0->pixels[y * 640 + 1] = u8(y + 1);
    KX_BMap0->pixels[y * 640 + 638] = u8(y + 2);
  }
  FixColumns();
  for (int y : {0, 100, 301}) {
    EXPECT_EQ(u8(y + 1), Buf(0, y));
    EXPECT_EQ(u8(y + 2), Buf(639, y));
  }
}

TEST_F(CockpitDraw, RefreshShowsTheRoadAreaBelowTheTopBar) {
  Fill(KX_BMap0, 0, 0, 639, 239, 77);
  F1_InitCockOpt(KX_BMap2);
  // The buffer is shown 25 rows further down. Its row 201, where the cockpit edge begins, appears
  // on row 226, and its row 239 on 264.
  RefreshGameArea();
  EXPECT_EQ(0, Screen(320, 24));
  EXPECT_EQ(77, Screen(320, 25));
  EXPECT_EQ(77, Screen(320, 225));
  EXPECT_EQ(kCockpit, Screen(320, 226)) << "the cockpit's top edge laid over the road";
  EXPECT_EQ(kCockpit, Screen(140, 264));
  EXPECT_EQ(77, Screen(139, 264));
}

TEST_F(CockpitDraw, PluggedHooksDrawTheRaceNumbers) {
  F1_PlugCockpitHooks();
  // The x given to the hook decides the format: at 330 the value is laid out as a time, at 470 as
  // a plain number that starts 12 pixels further left.
  F1_RaceHooks.DrawNumber(95, 330);  // the lap clock, a time in tenths
  EXPECT_EQ(kTopDigit + 0, Screen(330, 2));
  EXPECT_EQ(kColon, Screen(342, 2));
  F1_RaceHooks.DrawNumber(4, 470);  // the place
  EXPECT_EQ(kTopDigit + 4, Screen(458, 2));
  EXPECT_EQ(kBlank, Screen(470, 2));
  F1_RaceHooks.DrawLapRecord(754);
  EXPECT_EQ(kTopDigit + 1, Screen(100, 2));
}

// The arcade clock at 342 shown one value after another, as the race does:
// each value covers the clock's three cells, so no digit of a longer former
// value stays behind.
TEST_F(CockpitDraw, RaceClockCoversItsThreeCells) {
  F1_PlugCockpitHooks();
  struct Step {
    i32 seconds;
    const char *cells;  // 330, 342, 354: digit or _ for blank
  } steps[] = {
      {100, "100"}, {99, "99_"}, {95, "95_"}, {9, "9__"}, {0, "0__"},
      {12, "12_"},  {105, "105"},  // a time extension takes it past 100 again
      {98, "98_"},
  };
  // The screen is not cleared between steps, so after 100 a forgotten third cell would leave 99
  // reading 990.
  for (const Step &s : steps) {
    F1_RaceHooks.DrawNumber(s.seconds, 342);
    std::string shown;
    for (int x : {330, 342, 354}) {
      // Samples a point well inside the cell, away from its edges.
      const u8 c = Screen(x + 5, 10);
      // Turns the pixel back into a character; anything neither blank nor a digit becomes ? and
      // fails the comparison.
      shown += c == kBlank ? '_' : c >= kTopDigit && c < kTopDigit + 10 ? char('0' + c - kTopDigit) : '?';
    }
    EXPECT_EQ(s.cells, shown) << s.seconds;
  }
}

// The hook is a plain function pointer and can carry no state, so the count is kept in a static
// here.
int &Mounts() {
  static int n;
  return n;
}
// Returns 7, a value the clip table does not give, so the test can tell whose answer comes back.
u16 CountMount() {
  ++Mounts();
  return 7;
}

TEST_F(CockpitDraw, PluggedHooksAddTheCockpitToPicturesAndTables) {
  Mounts() = 0;
  // This must be in place before plugging, because the cockpit's hook calls the one it finds
  // there.
  F1_RaceHooks.MountBitMapDATA = CountMount;
  F1_PlugCockpitHooks();
  F1_PlugCockpitHooks();  // plugging again keeps one chain
  EXPECT_EQ(1, F1_RaceHooks.MountBitMapDATA()) << "the wheels' clip table answers";
  // A second plugging that wrapped the cockpit's own hook would mount twice or call itself without
  // end.
  EXPECT_EQ(1, Mounts());
  EXPECT_EQ(372u, TabCockOpt[0][1]);
  EXPECT_EQ(48, cockpitTrueHeight);
  radarMode = 0;
  // -1 is a marker that shows whether the tick table was filled in.
  LowResTicks[0] = -1;
  F1_RaceHooks.InitRendererTables();
  EXPECT_EQ(2, radarMode);
  EXPECT_NE(-1, LowResTicks[0]);
}

}  // namespace
