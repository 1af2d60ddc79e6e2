// The race game's data files of DATA: record layouts shared by the loaders and
// the data kit's writers, the in-place byte-order converters, and the loaders.
// Every number in these files is big-endian; a converter swaps the numbers of
// its record in place and is its own inverse. Records are packed: loaded
// blocks carry no alignment guarantee.
//
//   ROAD<n>   CircuitRoad, 24016 bytes: u16 steps n, u16 scenery set 1..3,
//             then 2001 RoadStep of six i16 (curvature, slope, surface,
//             object, marking, extra half-width); steps 1..n in use
//   TmEx<n>   15 TimeRecord of four u16 (reserved, seconds, laps, reserved)
//   TRJT<n>   VirRec of eight i16 per step: four lines of (lateral x, speed)
//   Auto<n>   AutoPlay, 8002 bytes: u16 reserved, 1000 AutoPlayPas
//   OCmp<n>   line list: u16 count, count PasLine (x, y, colour, length)
//   F1?.LIN   line lists, each after its byte length as a u32
#pragma once
#include "kx_types.h"

#pragma pack(push, 1)
struct RoadStep {
  i16 curvature;
  i16 slope;
  i16 surface;
  i16 object;
  i16 marking;
  i16 extraHalfWidth;
};

const int kRoadSteps = 2001;
struct CircuitRoad {
  u16 stepCount;
  u16 scenery;
  RoadStep steps[kRoadSteps];
};

struct TimeRecord {
  u16 reserved0;
  u16 seconds;  // starting time of the arcade race
  u16 laps;
  u16 reserved3;
};

const int kTimeRecords = 15;
const u32 kTimeBlockSize = 128;  // the loader's block; the file holds 120 bytes
const u32 kTimeFileSize = kTimeRecords * sizeof(TimeRecord);

// One racing-line record: four lines of (lateral x, speed).
struct VirRec {
  i16 line[8];
};

struct AutoPlayPas {
  i16 steering;
  u16 accelerator;  // 1 or 0
  u16 gearChange;   // 1 up, 65535 down, 0 none
  u16 brake;        // 1 or 0
};

const int kAutoPlayFrames = 1000;
struct AutoPlay {
  u16 reserved;
  AutoPlayPas frames[kAutoPlayFrames];
};

struct PasLine {
  i16 x;
  i16 y;
  i16 colour;
  i16 length;
};

// A line list as loaded: the count, then count records; record 0 is not drawn.
struct LineList {
  u16 count;
  PasLine pas[1];
};
#pragma pack(pop)

static_assert(sizeof(RoadStep) == 12, "RoadStep is 12 bytes");
static_assert(sizeof(CircuitRoad) == 24016, "CircuitRoad is 24016 bytes");
static_assert(sizeof(TimeRecord) == 8, "time record is 8 bytes");
static_assert(sizeof(VirRec) == 16, "racing-line record is 16 bytes");
static_assert(sizeof(AutoPlay) == 8002, "recorded drive is 8002 bytes");
static_assert(sizeof(PasLine) == 8, "span record is 8 bytes");

const int kMinSteps = 31;     // shortest circuit the loader accepts
const int kMaxSteps = 1996;   // longest: the road window reads 4 steps beyond
const int kLinePathRecords = kRoadSteps;  // racing-line block, one record per step
const int kSavedPathRecords = 500;        // records written by the line recorder
const i16 kStartLineSpeed = 3840;         // speeds of racing-line records 0..2
const u16 kFinishMarking = 1000;
const int kCarListsG = 55, kCarListsB = 55, kCarListsR = 23;
const int kGraphMessages = 30, kGraphMessageFiles = 23;

// Converters: swap the numbers of the record in place (file order <-> machine).
void F1_FormatTabPasData(RoadStep *step);
void F1_FormatRoadData(CircuitRoad *road);
void F1_FormatOneTimeExtendData(TimeRecord *rec);
void F1_FormatAllTimeExtendRecData(TimeRecord *recs);  // the 15 records
void F1_FormatVirRecData(VirRec *rec);
void F1_FormatPasLineData(PasLine *pas);
// A line list: the count, then records 0 .. count - 1. The count is read in
// whichever order the list is in; the caller has checked it against the block.
void F1_FormatGraphData(LineList *list, bool toMachine);
void F1_FormatAutoPlayPasData(AutoPlayPas *pas);
void F1_FormatAutoPlayData(AutoPlay *rec);

// The step patches MountCircDATA applies after a load: finish-line marking on
// steps 1 and 2, steps n + 1, n + 2 and step 0 filled from steps 2 and 1.
void F1_PatchRoadSteps(CircuitRoad *road);
// What the road arithmetic carries: the window is built by adding curvature
// x 450 and slope x 30 twice over, barriers are looked up by code, the road
// edge lies at 6000 + extra half-width.
const int kMaxCurvature = 127;      // either way
const int kMaxSlope = 127;          // either way
const int kMaxStepCode = 399;       // surface and object codes 0 .. 399
const int kMaxMarking = 1000;       // markings 0 .. 1000
const int kMinExtraHalfWidth = -5000;
const int kMaxExtraHalfWidth = 16000;
// 1 when a step holds values in those ranges.
bool F1_RoadStepValid(const RoadStep &step);
// 1 when a circuit image of `size` bytes holds a usable course: the file's
// whole length, a step count in range and steps 0 .. n + 4 valid.
bool F1_RoadImageValid(const CircuitRoad *road, u32 size);
// 1 when a racing-line file of `size` bytes holds whole records, at least as
// many as the line recorder writes.
bool F1_PathSizeValid(u32 size);
// Bytes of a line list whose count fits `size`; 0 when not even the count fits.
u32 F1_LineListBytes(u32 count, u32 size);

// Loaded data (arena blocks, null when not loaded).
extern CircuitRoad *TheEdit;
extern TimeRecord *AllTime;
extern VirRec *TrajctTab;
extern u32 TrajctRecords;  // records read from the file
extern AutoPlay *MyAutoPlay;
extern LineList *TabLinG[kCarListsG];
extern LineList *TabLinB[kCarListsB];
extern LineList *TabLinR[kCarListsR];
extern LineList *GraphMessage[kGraphMessages];
extern i16 AutoDemoMode;  // a demonstration drive runs (race loop)

// Loaders (library paths; each makes DATA the current directory first).
void LoadDATA(const char *prefix, int number, void *buffer, u32 size);
void *LoadDATA_Alloc_Ptr(const char *prefix, int number);  // missing: fatal
void *LoadDATA_Alloc_Ptr_AutoPL(const char *prefix, int number);
void *LoadDATA_Alloc_Ptr_Rand(const char *prefix, int number);
void *LoadDATAAlloc(const char *prefix, int number);  // null when missing
AutoPlay *LoadDATA_Alloc_Ptr_AutoPlay(const char *prefix, int number);
// Writers return 1 when the whole block reached the file.
u8 saveThisPtr(const void *block, const char *prefix, int number, u32 size);
u8 SaveAutoPlayRec(int number);
void MountPlayRec();
void MountCircDATA(int road);
LineList *MountGraphMessageDATA(int number);
void F1_LoadPath(int road);
// Fills `count` slots of `table` from a loaded .LIN image; lists the image
// lacks or spoils become empty lists.
void F1_LoadLine(const u8 *image, u32 size, LineList **table, int count);
void F1_LoadCars();
void F1_ReleaseCars();
void F1_ReleaseCircData();  // TheEdit, AllTime, TrajctTab
u16 F1_Random(u16 n);

// Real path of a file of the library's current directory, named as KX_Open
// names it (upper case).
void F1_RealPath(const char *name, char *out, u32 size);

// Fatal end for a missing or damaged data file: message, exit code 1. A file
// of a fixed size counts as damaged when it is shorter (the circuit also when
// it is longer; a longer record file gives its record).
void F1_DataFault(const char *name);
