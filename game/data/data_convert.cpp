// Byte-order converters of the game's data records and the circuit checks and
// step patches: pure functions over records in memory.
#include <cstring>

#include "circprm.h"
#include "data_files.h"
#include "kx_file.h"

// Reads the big-endian value at p and stores it back in machine order; on a
// little-endian machine this is a swap, so it also turns machine order back.
static void Swap16(void *p) {
  u16 v = KX_ReadMLWord(p);
  memcpy(p, &v, 2);
}

static void Swap32(void *p) {
  u32 v = KX_ReadMLLong(p);
  memcpy(p, &v, 4);
}

static void SwapWords(void *p, int count) {
  u8 *b = static_cast<u8 *>(p);
  for (int i = 0; i < count; ++i) Swap16(b + 2 * i);
}

void F1_FormatTabPasData(RoadStep *step) { SwapWords(step, 6); }

void F1_FormatRoadData(CircuitRoad *road) {
  SwapWords(road, 2);
  for (int i = 0; i < kRoadSteps; ++i) F1_FormatTabPasData(&road->steps[i]);
}

void F1_FormatOneTimeExtendData(TimeRecord *rec) { SwapWords(rec, 4); }

void F1_FormatAllTimeExtendRecData(TimeRecord *recs) {
  for (int i = 0; i < kTimeRecords; ++i) F1_FormatOneTimeExtendData(&recs[i]);
}

void F1_FormatVirRecData(VirRec *rec) { SwapWords(rec, 8); }

void F1_FormatPasLineData(PasLine *pas) { SwapWords(pas, 4); }

void F1_FormatGraphData(LineList *list, bool toMachine) {
  u8 *b = reinterpret_cast<u8 *>(list);
  u16 count = toMachine ? KX_ReadMLWord(b) : KX_ReadLMWord(b);
  Swap16(b);
  for (u32 i = 0; i < count; ++i) SwapWords(b + 2 + 8 * i, 4);
}

void F1_FormatAutoPlayPasData(AutoPlayPas *pas) { SwapWords(pas, 4); }

void F1_FormatAutoPlayData(AutoPlay *rec) {
  SwapWords(rec, 1);
  for (int i = 0; i < kAutoPlayFrames; ++i) F1_FormatAutoPlayPasData(&rec->frames[i]);
}

void F1_FormatCircuitParamData(CircuitParam *rec) {
  u8 *b = reinterpret_cast<u8 *>(rec);
  Swap16(b + 0);
  Swap16(b + 2);
  Swap32(b + 4);
  Swap32(b + 8);
  Swap32(b + 44);
  Swap32(b + 48);
  Swap32(b + 52);
}

void F1_FormatTabCircParamData(CircParamBlock *block) {
  u8 *b = reinterpret_cast<u8 *>(block);
  for (int off = 840; off <= 884; off += 2) Swap16(b + off);
  for (int i = 0; i < kCircuits; ++i) F1_FormatCircuitParamData(&block->circuits[i]);
  Swap16(b + 886);
  Swap16(b + 888);
  SwapWords(b + 890, 15);
  SwapWords(b + 1176, 135);
}

bool F1_RoadStepValid(const RoadStep &s) {
  auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  return in(s.curvature, -kMaxCurvature, kMaxCurvature) && in(s.slope, -kMaxSlope, kMaxSlope) &&
         in(s.surface, 0, kMaxStepCode) && in(s.object, 0, kMaxStepCode) &&
         in(s.marking, 0, kMaxMarking) && in(s.extraHalfWidth, kMinExtraHalfWidth, kMaxExtraHalfWidth);
}

bool F1_RoadImageValid(const CircuitRoad *road, u32 size) {
  // A course file of another length is cut off or has something appended.
  if (size != sizeof(CircuitRoad)) return false;
  int n = road->stepCount;
  if (n < kMinSteps || n > kMaxSteps) return false;
  // Steps 0 .. n + 4 are read by the road window.
  for (int k = 0; k <= n + 4; ++k)
    if (!F1_RoadStepValid(road->steps[k])) return false;
  return true;
}

bool F1_PathSizeValid(u32 size) {
  return size % sizeof(VirRec) == 0 && size >= kSavedPathRecords * sizeof(VirRec);
}

void F1_PatchRoadSteps(CircuitRoad *road) {
  RoadStep *s = road->steps;
  int n = road->stepCount;
  s[1].marking = i16(kFinishMarking);
  s[2].marking = i16(kFinishMarking);
  if (n < 498) {
    // The road window reads a few steps beyond the end and before the start;
    // a checkpoint is never copied.
    for (int k = n + 1; k <= n + 2; ++k) {
      s[k].object = s[2].object;
      if (s[2].surface != 11) s[k].surface = s[2].surface;
    }
    s[0].object = s[1].object;
    if (s[1].surface != 11) s[0].surface = s[1].surface;
  }
}

u32 F1_LineListBytes(u32 count, u32 size) {
  if (size < 2) return 0;
  u32 fit = (size - 2) / sizeof(PasLine);
  if (count > fit) count = fit;
  return 2 + count * u32(sizeof(PasLine));
}
