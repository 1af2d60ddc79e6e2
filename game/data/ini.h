// The initialisation file "data\Travone.ini": machine settings read once at
// start-up (engine-sound buffering, network port and protocol, MIDI kind,
// music source, joystick type), and making a data file writable.
#pragma once
#include "kx_types.h"

extern i32 F1_CpuSpeed, F1_NetPort, F1_MidiType, F1_Protocol, F1_MusicType, F1_JoyType;
// Engine-sound wave-out buffers: count and bytes each.
extern i32 F1_NbBufferEngine, kDoubleBufferSize;

extern const char kIniFile[];  // "data\Travone.ini"

// Reads one key like GetPrivateProfileString: the value or the default,
// copied into out (bounded, terminated); returns the characters copied.
typedef u32 (*F1_ProfileReader)(const char *section, const char *key, const char *def,
                                char *out, u32 outSize, const char *file);
// The platform's reader (GetPrivateProfileString on Windows).
u32 F1_ReadProfileString(const char *section, const char *key, const char *def, char *out,
                         u32 outSize, const char *file);

void F1_InitINI();
// The same through any reader, from any file (tests).
void F1_InitINIFrom(F1_ProfileReader reader, const char *file);
// Buffering by machine speed class; other values leave the counts as they are.
void F1_SetEngineBuffering(i32 speed);

// Mode 2 makes the file (library path under the current directory) readable
// and writable; other modes do nothing. A missing file is not reported.
void F1_Attrib(const char *name, i32 mode);
