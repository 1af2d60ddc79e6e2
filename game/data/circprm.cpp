// The parameter record CPrm128: factory values, load-time clamps, the loader
// that always yields a full record, and the writer through a temporary file.
#include "circprm.h"

#include <cstdio>
#include <cstring>

#include "data_files.h"
#include "ini.h"
#include "kx_arena.h"
#include "kx_file.h"
#include "kx_lib.h"

// Keeps the player's settings, keys, records and championship state in one block that is
// big-endian on disk and in the machine's order in memory. F1_LoadCircParams is the start-up path:
// it loads and clamps the block, or fills in factory values, then copies the common settings into
// globals. Those globals are copies, so a later change to the block reaches them only through
// F1_TakeCircParams. saveCircParam writes the block back.
CircParamBlock *CircPrm;
i16 LangueParm, SndParm, ConcParm, BVParm, simplifie, MusicParm, TimeExtdF1Nmr;
i32 GraphBufMode;

// Lap records of the fifteen circuits in tenths of a second.
static const u16 kLapTenths[kCircuits] = {400, 830, 700, 540, 520, 470, 310, 450,
                                          420, 460, 390, 460, 600, 460, 380};
// Down, Up, none, Ctrl, Space, Right, Left.
static const u16 kDefaultKeys[kControls] = {40, 38, 0, 17, 32, 39, 37};

void F1_InitDefault(CircParamBlock *b) {
  memset(b, 0, sizeof(*b));
  // Tenths of a second times 6 gives ticks of 1/60 second: 400 is 40 seconds, or 2400 ticks.
  for (int i = 0; i < kCircuits; ++i) b->circuits[i].lapRecord = i32(kLapTenths[i]) * 6;
  // A mode below 256 is itself a virtual-key code, so the same value serves as key and mode.
  for (int c = 0; c < kControls; ++c) b->keys[c] = b->modes[c] = kDefaultKeys[c];
  b->langue = 0;
  b->snd = 3;
  b->conc = 2;
  b->bv = 1;
  b->simplifie = 3;
  b->graphBufMode = 3;
  b->soundSwitch = 2;
  b->music = 3;
  b->timeExtdF1Nmr = 0;
  b->chmpRace = kNoChampionship;
  b->chmpCar = 0;
  for (int r = 0; r < kCircuits; ++r) b->chmpPositions[r] = kRaceNotRun;
  // Row j holds car j + 1 in all races, which leaves car 0 for the player, as set in chmpCar
  // above.
  for (int j = 0; j < 9; ++j)
    for (int r = 0; r < kCircuits; ++r) b->chmpOrder[j][r] = u16(j + 1);
}


static bool ModeValid(u16 mode, u16 key) {
  switch (mode) {
    case MODE_TYPED:
      // A typed control is known by its character alone, so zero is refused here, while the
      // default case accepts it for a control without a key.
      return key > 0 && key < 256;
    case MODE_JOYSTICK:
    case MODE_MOUSELEFT:
    case MODE_MOUSERIGHT:
    case MODE_MOUSESTEER:
      return true;
    default:
      // A virtual-key code indexes the 256-entry key map; its key word is
      // also taken as a character for the special-key slots.
      return mode < 256 && key < 256;
  }
}

void F1_ClampCircParam(CircParamBlock *b) {
  for (int c = 0; c < kControls; ++c) {
    // Key and mode are replaced together, since the meaning of one depends on the other.
    if (!ModeValid(b->modes[c], b->keys[c])) b->keys[c] = b->modes[c] = kDefaultKeys[c];
  }
  if (b->langue > 4) b->langue = 0;
  b->snd = Clamp(b->snd, 0, 3);
  b->conc = Clamp(b->conc, 0, 3);
  b->bv = Clamp(b->bv, 1, 2);
  b->simplifie = Clamp(b->simplifie, 0, 3);
  b->graphBufMode = Clamp(b->graphBufMode, 1, 5);
  b->soundSwitch = Clamp(b->soundSwitch, 0, 9);
  b->music = Clamp(b->music, 0, 3);
  b->timeExtdF1Nmr = Clamp(b->timeExtdF1Nmr, 0, 9);
  if (b->chmpRace != kNoChampionship && b->chmpRace >= kCircuits) b->chmpRace = kNoChampionship;
  b->chmpCar = Clamp(b->chmpCar, 0, 9);
  for (int r = 0; r < kCircuits; ++r) {
    u16 p = b->chmpPositions[r];
    // A bad place becomes "not run" instead of the nearest valid one, which would pass for a real
    // result.
    if (p != kRaceNotRun && (p < 1 || p > 10)) b->chmpPositions[r] = kRaceNotRun;
  }
  for (int j = 0; j < 9; ++j)
    for (int r = 0; r < kCircuits; ++r) b->chmpOrder[j][r] = Clamp(b->chmpOrder[j][r], 0, 9);
  b->name[sizeof(b->name) - 1] = 0;
}

static void DataName(char *out, size_t size, const char *prefix, int number) {
  snprintf(out, size, "%s%d", prefix, number);
}

CircParamBlock *LoadDATA_Alloc_Ptr_CircPrm(const char *prefix, int number) {
  char name[64];
  KX_SetDirectory("DATA");
  DataName(name, sizeof(name), prefix, number);
  CircParamBlock *b = static_cast<CircParamBlock *>(KX_GetMem(kCircParamSize));
  if (!b) return nullptr;
  bool loaded = false;
  // A longer file is accepted, and only its first 1446 bytes are read.
  if (KX_FileSize(name) >= kCircParamSize) {
    u16 h = KX_Open(name, 0);
    if (h != KX_BADHANDLE) {
      loaded = KX_Read(h, b, kCircParamSize) == i32(kCircParamSize);
      KX_Close(h);
    }
  }
  if (loaded) {
    // The byte order is converted before clamping; clamping unconverted words would throw out good
    // settings, as a stored 3 would read as 768. Factory values are already in memory order and
    // skip this.
    F1_FormatTabCircParamData(b);
    F1_ClampCircParam(b);
  } else {
    KX_Message("CPrm: missing or short, factory settings used");
    F1_InitDefault(b);
  }
  return b;
}

u8 saveCircParam(CircParamBlock *record, const char *prefix, int number, u32 size) {
  char name[64], temp[80], realName[300], realTemp[300];
  if (size > kCircParamSize) size = kCircParamSize;
  KX_SetDirectory("DATA");
  DataName(name, sizeof(name), prefix, number);
  snprintf(temp, sizeof(temp), "%s.TMP", name);
  F1_RealPath(name, realName, sizeof(realName));
  F1_RealPath(temp, realTemp, sizeof(realTemp));

  // The caller's record is converted in place, so it must not be read until the second call below
  // restores it. That call runs whether or not the write succeeded.
  F1_FormatTabCircParamData(record);
  bool ok = false;
  u16 h = KX_Open(temp, KX_CREATE);
  if (h != KX_BADHANDLE) {
    ok = KX_Write(h, record, size) == i32(size);
    KX_Close(h);
  }
  F1_FormatTabCircParamData(record);

  // The rename is tried only after a complete write, so a short write never replaces the existing
  // file.
  if (ok && KX_Rename(realTemp, realName) != 0) {
    // Renaming onto an existing file is refused on some systems.
    F1_Attrib(name, 2);
    KX_Delete(realName);
    ok = KX_Rename(realTemp, realName) == 0;
  }
  if (!ok) {
    KX_Delete(realTemp);
    KX_Message("CPrm: the settings could not be saved");
  }
  return ok ? 1 : 0;
}

void F1_TakeCircParams() {
  // CircPrm must already be loaded, as it is not tested here.
  LangueParm = i16(CircPrm->langue);
  SndParm = i16(CircPrm->snd);
  ConcParm = i16(CircPrm->conc);
  BVParm = i16(CircPrm->bv);
  simplifie = i16(CircPrm->simplifie);
  GraphBufMode = CircPrm->graphBufMode;
  MusicParm = i16(CircPrm->music);
  TimeExtdF1Nmr = i16(CircPrm->timeExtdF1Nmr);
}

void F1_LoadCircParams() {
  CircPrm = LoadDATA_Alloc_Ptr_CircPrm("CPrm", 128);
  // The loader gives null only when memory runs out; the globals then keep their values.
  if (!CircPrm) return;
  KX_SetDirectory("DATA");
  F1_Attrib("CPrm128", 2);
  F1_TakeCircParams();
  // The record may hold 3, which the clamp allows. Only the global is lowered, so a later save
  // keeps the stored value.
  if (ConcParm > 2) ConcParm = 2;
}
