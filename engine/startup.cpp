// Library start-up and shutdown, the option flags, the resource counters and
// the entry points of error reports, messages and the exit.
#include <cstdio>

#include "kx_arena.h"
#include "kx_bmap.h"
#include "kx_dat.h"
#include "kx_erm.h"
#include "kx_file.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_list.h"
#include "kx_palette.h"
#include "kx_record.h"
#include "kx_sound.h"
#include "kx_stretch.h"
#include "kx_sys_error.h"
#include "kx_sys_graph.h"
#include "kx_sys_input.h"
#include "kx_sys_machine.h"

// Brings the library up in a fixed order, takes it down again and reports the counters that did
// not return to zero. KX_ShutDown ends recording and playback, lets KX_FreeAll close the
// subsystems, and only then reads the counters. KX_FreeAll tests the same option flags as
// KX_Startup to skip the steps that were skipped at the start, so those flags must not change in
// between. FL_ERROR silences both errors and messages, the shutdown report included.
u32 KX_Flags_Var;
i16 KX_NbBmap_Var, KX_NbFile_Var, KX_NbPal_Var, KX_NbFont_Var, KX_NbSound_Var,
    KX_NbBlock_Var, KX_NbAnim_Var, KX_NbScene_Var, KX_NbDat_Var, KX_NbMovie_Var,
    KX_NbZone_Var, KX_NbAdLibMod_Var, KX_NbDmaMod_Var;
i16 KX_MachineType_Var;
static i16 KX_ProcType_Var;

namespace {

struct Counter {
  const char *format;
  i16 *value;
};

// The shutdown report's order.
const Counter kCounters[] = {
    {"KX_NbBmap_Var: %d", &KX_NbBmap_Var},       {"KX_NbAlloc_Var: %d", &KX_NbAlloc_Var},
    {"KX_NbFile_Var: %d", &KX_NbFile_Var},       {"KX_NbPal_Var: %d", &KX_NbPal_Var},
    {"KX_NbFont_Var: %d", &KX_NbFont_Var},       {"KX_NbSound_Var: %d", &KX_NbSound_Var},
    {"KX_NbBlock_Var: %d", &KX_NbBlock_Var},     {"KX_NbAnim_Var: %d", &KX_NbAnim_Var},
    {"KX_NbScene_Var: %d", &KX_NbScene_Var},     {"KX_NbDat_Var: %d", &KX_NbDat_Var},
    {"KX_NbMovie_Var: %d", &KX_NbMovie_Var},     {"KX_NbZone_Var: %d", &KX_NbZone_Var},
    {"KX_NbAdLibMod_Var: %d", &KX_NbAdLibMod_Var}, {"KX_NbDmaMod_Var: %d", &KX_NbDmaMod_Var},
};

}  // namespace

i16 KX_Startup(u32 arenaBytes, u32 flags) {
  KX_Directory_Var[0] = '\0';
  // Runs before the memory manager starts, since KX_NbAlloc_Var is among the counters. The zone
  // counter is left out and keeps the value it had before start-up.
  for (const Counter &c : kCounters)
    if (c.value != &KX_NbZone_Var) *c.value = 0;
  KX_GradiantInProcess_Var = 0;
  KX_DataFile_Var = KX_BADHANDLE;
  KX_DataList_Var = nullptr;
  // Added to the flags already there, so those set by KX_InitParams survive.
  KX_Flags_Var |= flags;
  KX_ClipX1_Var = KX_NONE;
  KX_Sys_Randomize();
  KX_MachineType_Var = i16(KX_Sys_GetMachineType());
  KX_ProcType_Var = i16(KX_Sys_GetProcType());
  // KX_InitMemManager takes no argument; the requested size reaches it through this variable.
  KX_MemAsked_Var = arenaBytes;
  if (KX_InitMemManager() != 0) {
    KX_ShutMemManager();
    KX_Exit(1);
  }
  // The library directory is empty here: the name is taken from the current directory.
  KX_LoadErrorFile(KX_ERM_NAME);
  if (!(KX_Flags_Var & FL_ONLYTEX)) KX_Sys_InstallKbd();
  KX_Sys_InstallTimer();
  if (!(KX_Flags_Var & FL_ONLYTEX)) {
    KX_Sys_InitVideoCard();
    KX_Sys_InitMouse();
    KX_InitList();
    KX_InitJoystick();
    KX_InitSound();
  }
  if (!(KX_Flags_Var & FL_NOSTRETCH))
    KX_InitStretchSystem((KX_Flags_Var & FL_CALCSTRETCH) ? 1 : 0);
  KX_Sys_SpecificInit();
  return 1;
}

u8 KX_FreeAll() {
  KX_StopSound(0);
  KX_NoSound();
  if (!(KX_Flags_Var & FL_NOSTRETCH)) KX_ShutStretchSystem();
  KX_FreeErrorFile();
  KX_Sys_UninstallTimer();
  if (!(KX_Flags_Var & FL_ONLYTEX)) {
    KX_Sys_UninstallKbd();
    KX_ShutSound();
  }
  // Comes last because earlier steps, such as releasing the stretch tables, still give memory
  // back.
  KX_ShutMemManager();
  return 0;
}

i16 KX_ShutDown() {
  KX_Sys_SpecificShut();
  KX_StopRecording();
  KX_StopPlaying();
  KX_FreeAll();
  for (const Counter &c : kCounters) {
    if (*c.value == 0) continue;
    // The longest label takes 19 characters and an i16 at most 6, so 40 bytes hold every line.
    char text[40];
    snprintf(text, sizeof text, c.format, *c.value);
    KX_Message(text);
  }
  return 1;
}

void KX_Exit(u16 code) { KX_Sys_Exit(code); }

void KX_Error(u16 code, const char *detail) {
  if (KX_Flags_Var & FL_ERROR) return;
  KX_Sys_Error(code, detail);
}

void KX_Message(const char *text) {
  if (KX_Flags_Var & FL_ERROR) return;
  KX_Sys_Message(text);
}
