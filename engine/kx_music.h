// Korvex music: the MIDI file player and the CD-audio player, both driven
// through the platform's MCI service, with their completion notices handed in
// by the window procedure (KX_MidiEvent and WIN_EventCD on MM_MCINOTIFY).
#pragma once
#include "kx_types.h"

const u32 KX_MIDI_NAME_SIZE = 40;  // the file name, also the MCI alias

struct KX_Midi {
  char name[KX_MIDI_NAME_SIZE];
  u32 loop;  // plays left to start; 0 endless
};

extern u8 KX_MidiAvailable_Var;
extern u8 KX_MidiPaused_Var;
extern u32 KX_MidiDevice_Var;   // device id of the file opened last
extern i16 KX_NbMidi_Var;
extern KX_Midi *KX_CurrentPtrMidi;

void KX_InitMidiSystem();
void KX_ShutMidiSystem();
KX_Midi *KX_LoadMidiFile(const char *name);  // null when unavailable or the open fails
u8 KX_FreePtrMidi(KX_Midi *midi);
KX_Midi *KX_SetMidiLoop(KX_Midi *midi, u16 loops);
u8 KX_PlayMidi(KX_Midi *midi, u16 loops);    // loops 0 keeps the record's count
u8 KX_StopMidi(KX_Midi *midi);
u8 KX_PauseMidi();
u8 KX_ResumeMidi();
void KX_MidiEvent(u32 wParam, u32 lParam);

// CD-audio errors go to this callback with their context: 1 open, 2 play,
// 3 replay after a notice, 4 failure notice, 5 pause.
typedef void (*KX_CDErrorCallback)(u16 context, const char *text);
const u16 KX_CD_OPEN = 1, KX_CD_PLAY = 2, KX_CD_REPLAY = 3, KX_CD_FAILURE = 4, KX_CD_PAUSE = 5;

extern u8 CDaudio;
extern u8 CDPlay;
extern u8 CDPause;
extern u16 CDTrack;
extern u16 CDLoop;
extern KX_CDErrorCallback CDaudioErrorCallback;

u8 KX_InitCD(KX_CDErrorCallback callback);
void KX_SetErrorCDCallback(KX_CDErrorCallback callback);
u8 KX_PlayCD(u16 track, u16 loops);
u8 KX_StopCD();
u8 KX_PauseCD();
u8 KX_ResumeCD();
u8 KX_CloseCD();
u8 WIN_EventCD(u32 wParam, u32 lParam);
void KX_ErrorCD(u16 code, u16 context);
