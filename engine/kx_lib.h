// Korvex start-up, shutdown, error reports, option flags, resource counters,
// the small text reader and utilities.
#pragma once
#include "kx_types.h"

// The library's trace output: at most 255 characters a line; 0.
int KX_Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// v limited to lo..hi.
inline i32 Clamp(i32 v, i32 lo, i32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// Option flags, ORed into KX_Flags_Var by KX_Startup.
enum : u32 {
  FL_MEM = 0x1, FL_BMAP = 0x2, FL_FILE = 0x4, FL_PAL = 0x8, FL_ERROR = 0x10,
  FL_FONT = 0x20, FL_SOUND = 0x40, FL_ADLIBMOD = 0x80, FL_MUSIC = 0x100,
  FL_FROMRUNNER = 0x200, FL_DAT = 0x400, FL_DMEXT = 0x800, FL_DMAMOD = 0x1000,
  FL_NODMA = 0x2000, FL_MOD = 0x4000, FL_BLK = 0x8000, FL_ANIM = 0x10000,
  FL_SCENE = 0x20000, FL_ONLYTEX = 0x40000, FL_NOSTRETCH = 0x80000,
  FL_CALCSTRETCH = 0x100000, FL_DRAWRECT = 0x200000, FL_MOVIE = 0x400000,
  FL_PEOPLE = 0x800000, FL_MAP = 0x1000000, FL_ZONE = 0x2000000,
};

extern u32 KX_Flags_Var;

// Resource counters, reported by KX_ShutDown in this order when not zero.
extern i16 KX_NbBmap_Var, KX_NbFile_Var, KX_NbPal_Var, KX_NbFont_Var,
    KX_NbSound_Var, KX_NbBlock_Var, KX_NbAnim_Var, KX_NbScene_Var, KX_NbDat_Var,
    KX_NbMovie_Var, KX_NbZone_Var, KX_NbAdLibMod_Var, KX_NbDmaMod_Var;
// (KX_NbAlloc_Var lives in kx_arena.h.)

// Error-text table loaded from KORVEX.ERM.
extern u16 KX_MaxErrNum_Var;
extern u16 KX_ErrNum_Var;
extern u16 *KX_ErrNbr_Var;
extern char **KX_ErrTxt_Var;

extern i16 KX_MachineType_Var;

i16 KX_Startup(u32 arenaBytes, u32 flags);  // 1; ends the program on failure
u8 KX_FreeAll();                             // 0
i16 KX_ShutDown();                           // 1; reports counters left
void KX_Exit(u16 code);                      // 0 returns; else fatal box and exit(code)
void KX_Error(u16 code, const char *detail); // fatal unless FL_ERROR
void KX_Message(const char *text);           // trace "Message : ..." unless FL_ERROR

void KX_LoadErrorFile(const char *name);  // a missing or empty file leaves the table empty
void KX_FreeErrorFile();
// The fatal text of an error: "< ERROR: ... >\n" for a code in the table, else
// the detail (or "< ERROR: code >\n" without one); truncated to size.
void KX_ErrorText(u16 code, const char *detail, char *out, u32 size);

// Text reader over a loaded text image, bounded by its end: past the end a
// number reads as -1 and a text as empty.
extern const char *KX_FilePtr_Var;  // the reader's cursor
const u32 KX_READSTR_SIZE = 80;     // a text holds at most 79 characters
void KX_InitReader(const char *image, u32 size);
i16 KX_ReadNum();
i32 KX_ReadNumL();
void KX_ReadStr(char *buffer);  // buffer of at least KX_READSTR_SIZE bytes
void KX_ReadLine();

u16 KX_Random(u16 n);                    // 0..n, n only when the draw is 32767
i32 KX_ExtToLong(const u8 *ext);         // integer part of an 80-bit extended
void KX_Sync();
void KX_MemCpy(void *dst, const void *src, u32 n);
void KX_StrUpper(char *text);
void KX_GiveExtension(char *name, const char *ext);  // name must have room for ext
