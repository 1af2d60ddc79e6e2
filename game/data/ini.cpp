// Keys of the initialisation file, their defaults and what they set.
#include "ini.h"

#include <cstdlib>

#include "kx_lib.h"

// Turns settings text into the 32-bit globals declared here. F1_InitINI passes the platform's
// reader and kIniFile to F1_InitINIFrom, which fetches its keys through ReadKey. The speed value
// also goes to F1_SetEngineBuffering, which picks the number and size of the sound buffers.
i32 F1_CpuSpeed, F1_NetPort, F1_MidiType, F1_Protocol, F1_MusicType, F1_JoyType;
i32 F1_NbBufferEngine = 30, kDoubleBufferSize = 200;

const char kIniFile[] = "data\\Travone.ini";

// The default counts only where the reader supplies it. atol turns a value without a leading
// number into 0, so Speed=fast selects case 0, 20 buffers of 600 bytes.
static i32 ReadKey(F1_ProfileReader reader, const char *file, const char *section,
                   const char *key, const char *def) {
  char value[30];
  value[0] = 0;
  reader(section, key, def, value, sizeof(value), file);
  // Ends the text even when a reader fills all 30 bytes.
  value[sizeof(value) - 1] = 0;
  return i32(atol(value));
}

void F1_SetEngineBuffering(i32 speed) {
  switch (speed) {
    case 0: F1_NbBufferEngine = 20; kDoubleBufferSize = 600; break;
    case 1: F1_NbBufferEngine = 10; kDoubleBufferSize = 1000; break;
    case 2: F1_NbBufferEngine = 20; kDoubleBufferSize = 300; break;
    case 3: F1_NbBufferEngine = 30; kDoubleBufferSize = 200; break;
    default: break;
  }
}

void F1_InitINIFrom(F1_ProfileReader reader, const char *file) {
  F1_CpuSpeed = ReadKey(reader, file, "Engine", "Speed", "3");
  F1_SetEngineBuffering(F1_CpuSpeed);
  F1_NetPort = ReadKey(reader, file, "Port", "Port", "3452");
  F1_MidiType = ReadKey(reader, file, "Midi", "Midi", "0");
  F1_Protocol = ReadKey(reader, file, "Network", "Protocol", "0");
  F1_MusicType = ReadKey(reader, file, "Music", "Type", "0");
  // The joystick calibration (JOY1, JOY2) is read here once the joystick
  // driver exists.
  F1_JoyType = ReadKey(reader, file, "Joystick", "Type", "-4");
}

void F1_InitINI() {
  F1_InitINIFrom(F1_ReadProfileString, kIniFile);
  KX_Printf("Cpu = %d\n", int(F1_CpuSpeed));
  KX_Printf("Port = %d\n", int(F1_NetPort));
  KX_Printf("Midi = %d\n", int(F1_MidiType));
}
