// The parameter record CPrm128 (`CircParamBlock`, 1446 bytes, big-endian in the
// file): circuit records, control keys and modes, the player's settings and the
// championship state; its converter, factory defaults, load-time clamps, and
// the settings copied out of it.
//
//    0  CircuitParam[15] (56 bytes each: u16, u16, i32 lap record in ticks,
//       u32, 32 bytes kept as they are, u32, u32, u32)
//  840  u16 keys[7]    gear down, gear up, centring, brake, accelerator,
//                      steer right, steer left
//  854  u16 modes[7]   same order (virtual key, 65535 typed, 65532 joystick,
//                      65531/65530 mouse buttons, 65533 mouse steering)
//  868  language, sound, difficulty, gearbox, detail, buffer mode, sound
//       switch, music, arcade car (u16 each)
//  886  championship race (64536: none), car, positions[15] (65535: not run)
//  920  name[256], zero-terminated, not converted
// 1176  opponents' order [9 rows][15 races]
#pragma once
#include "kx_types.h"

#pragma pack(push, 1)
struct CircuitParam {
  u16 word0;
  u16 word2;
  i32 lapRecord;  // ticks of 1/60 second
  u32 reserved8;
  u8 reserved12[32];
  u32 reserved44;
  u32 reserved48;
  u32 reserved52;
};

const int kCircuits = 15;
const int kControls = 7;
struct CircParamBlock {
  CircuitParam circuits[kCircuits];
  u16 keys[kControls];
  u16 modes[kControls];
  u16 langue;
  u16 snd;
  u16 conc;
  u16 bv;
  u16 simplifie;
  u16 graphBufMode;
  u16 soundSwitch;
  u16 music;
  u16 timeExtdF1Nmr;
  u16 chmpRace;
  u16 chmpCar;
  u16 chmpPositions[kCircuits];
  char name[256];
  u16 chmpOrder[9][kCircuits];
};
#pragma pack(pop)

static_assert(sizeof(CircuitParam) == 56, "circuit record is 56 bytes");
static_assert(sizeof(CircParamBlock) == 1446, "parameter record is 1446 bytes");

// Control indexes in the key and mode arrays.
enum { CTL_GEARDOWN, CTL_GEARUP, CTL_CENTRE, CTL_BRAKE, CTL_ACCEL, CTL_RIGHT, CTL_LEFT };
const u16 MODE_TYPED = 65535, MODE_MOUSESTEER = 65533, MODE_JOYSTICK = 65532,
          MODE_MOUSELEFT = 65531, MODE_MOUSERIGHT = 65530;
const u16 kNoChampionship = 64536;  // -1000 as a word
const u16 kRaceNotRun = 65535;
const u32 kCircParamSize = sizeof(CircParamBlock);

void F1_FormatCircuitParamData(CircuitParam *rec);
void F1_FormatTabCircParamData(CircParamBlock *block);

// The factory record.
void F1_InitDefault(CircParamBlock *block);
// Brings every field used as an index or a choice into its range and
// terminates the name.
void F1_ClampCircParam(CircParamBlock *block);

// Loader and writer of the record. The loader always gives a full record:
// the file's, clamped, or the factory one when the file is missing or short.
CircParamBlock *LoadDATA_Alloc_Ptr_CircPrm(const char *prefix, int number);
// Writes through a temporary file and a rename; 1 on success, 0 reported.
u8 saveCircParam(CircParamBlock *record, const char *prefix, int number, u32 size);

extern CircParamBlock *CircPrm;
// Settings copied out of the record at start-up.
extern i16 LangueParm, SndParm, ConcParm, BVParm, simplifie, MusicParm, TimeExtdF1Nmr;
extern i32 GraphBufMode;

// The settings globals (language, sound, gearbox, detail, buffer mode, music...)
// from the loaded record.
void F1_TakeCircParams();
// Loads CPrm128 into CircPrm, makes the file writable and copies the
// settings out (the record part of the circuit-parameter start-up).
void F1_LoadCircParams();
