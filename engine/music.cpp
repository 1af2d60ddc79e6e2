// MIDI and CD-audio players over the platform's MCI service. A failing MIDI
// command switches MIDI off for the run; a failing CD command is traced and
// handed to the game's callback, and the CD stays in use.
#include "kx_music.h"

#include <cstdio>
#include <cstring>

#include "kx_arena.h"
#include "kx_file.h"
#include "kx_sys_error.h"
#include "kx_sys_file.h"
#include "kx_sys_mci.h"

// Sends commands through the MCI port behind this pointer and keeps the state of two separate
// players. The MIDI player has a single current record, and its loading and playing calls refuse
// work while KX_MidiAvailable_Var is 0, so KX_InitMidiSystem comes first; KX_InitCD opens the way
// for the CD through CDaudio. Repeats are driven by end-of-play notices: KX_MidiEvent and
// WIN_EventCD receive them, keep the loop counts and start the music again.
const KX_Sys_Mci *KX_Mci_Var = &KX_Sys_MciPort;

u8 KX_MidiAvailable_Var;
u8 KX_MidiPaused_Var;
u32 KX_MidiDevice_Var;
i16 KX_NbMidi_Var;
KX_Midi *KX_CurrentPtrMidi;

u8 CDaudio;
u8 CDPlay;
u8 CDPause;
u16 CDTrack;
// Repeats still to come after the current play, not plays in total.
u16 CDLoop;
KX_CDErrorCallback CDaudioErrorCallback;

namespace {

const u32 COMMAND_SIZE = 128;
const u32 ERROR_TEXT_SIZE = 256;

// One MIDI command string on the record's alias; an error switches MIDI off.
bool MidiCommand(const char *format, const KX_Midi *midi) {
  char text[COMMAND_SIZE];
  snprintf(text, sizeof text, format, midi->name);
  if (KX_Mci_Var->command(text) == 0) return true;
  // From here on the other MIDI commands give up early until KX_InitMidiSystem runs again.
  KX_MidiAvailable_Var = 0;
  return false;
}

// For track 3 the text is "play cdaudio from 3 to 4 notify": play ends where track 4 begins, and
// notify asks for the message that WIN_EventCD answers.
u32 PlayTrack() {
  char text[COMMAND_SIZE];
  snprintf(text, sizeof text, "play cdaudio from %u to %u notify", unsigned(CDTrack),
           unsigned(CDTrack) + 1);
  return KX_Mci_Var->command(text);
}

}  // namespace

void KX_InitMidiSystem() {
  KX_MidiAvailable_Var = KX_Mci_Var->midiOutputs() > 0 ? 1 : 0;
  KX_MidiPaused_Var = 0;
  KX_NbMidi_Var = 0;
  KX_CurrentPtrMidi = nullptr;
}

void KX_ShutMidiSystem() { KX_StopMidi(KX_CurrentPtrMidi); }

KX_Midi *KX_LoadMidiFile(const char *name) {
  if (!KX_MidiAvailable_Var || !name) return nullptr;
  // The name is also the alias of later command strings: it must fit whole
  // and be one word of them.
  size_t length = strlen(name);
  if (length == 0 || length >= KX_MIDI_NAME_SIZE || strpbrk(name, " \t\"")) return nullptr;
  KX_Midi *midi = static_cast<KX_Midi *>(KX_GetMem(sizeof(KX_Midi)));
  if (!midi) return nullptr;
  snprintf(midi->name, sizeof midi->name, "%s", name);
  midi->loop = 1;
  KX_NbMidi_Var++;
  char path[260];
  snprintf(path, sizeof path, "%s%s", KX_Directory_Var, name);
  KX_Sys_KX2RealPath(path);
  u32 device = 0;
  u32 error = KX_Mci_Var->openFile(path, midi->name, &device);
  if (error != 0) {
    char text[ERROR_TEXT_SIZE];
    KX_Mci_Var->errorText(error, text, sizeof text);
    KX_NbMidi_Var--;
    KX_Release(midi);
    return nullptr;
  }
  KX_MidiDevice_Var = device;
  return midi;
}

// When this returns 0 the record has not been released and still belongs to the caller.
u8 KX_FreePtrMidi(KX_Midi *midi) {
  if (!KX_MidiAvailable_Var || !midi) return 0;
  KX_StopMidi(midi);
  // A failing stop switches MIDI off, so the flag is read again before the close.
  if (!KX_MidiAvailable_Var || !MidiCommand("close %s wait", midi)) return 0;
  KX_NbMidi_Var--;
  KX_Release(midi);
  return 1;
}

KX_Midi *KX_SetMidiLoop(KX_Midi *midi, u16 loops) {
  if (midi) midi->loop = loops;
  return midi;
}

u8 KX_PlayMidi(KX_Midi *midi, u16 loops) {
  if (!KX_MidiAvailable_Var || !midi) return 0;
  // 0 keeps the record's own count, which lets KX_MidiEvent replay without resetting it.
  if (loops != 0) midi->loop = loops;
  if (KX_CurrentPtrMidi && !KX_StopMidi(KX_CurrentPtrMidi)) return 0;
  if (KX_Mci_Var->playFromStart(KX_MidiDevice_Var) != 0) {
    KX_MidiAvailable_Var = 0;
    return 0;
  }
  KX_CurrentPtrMidi = midi;
  return 1;
}

u8 KX_StopMidi(KX_Midi *midi) {
  if (!KX_MidiAvailable_Var || !midi || midi != KX_CurrentPtrMidi) return 0;
  // Resuming first clears the pause flag, which would otherwise stay set for the next piece.
  if (KX_MidiPaused_Var) KX_ResumeMidi();
  if (!KX_MidiAvailable_Var || !MidiCommand("stop %s wait", midi)) return 0;
  KX_CurrentPtrMidi = nullptr;
  return 1;
}

// Returns 0 on success too; KX_MidiPaused_Var tells whether the pause took hold.
u8 KX_PauseMidi() {
  if (KX_MidiAvailable_Var && KX_CurrentPtrMidi && MidiCommand("pause %s", KX_CurrentPtrMidi))
    KX_MidiPaused_Var = 1;
  return 0;
}

u8 KX_ResumeMidi() {
  if (KX_MidiAvailable_Var && KX_CurrentPtrMidi && KX_MidiPaused_Var &&
      MidiCommand("resume %s", KX_CurrentPtrMidi))
    KX_MidiPaused_Var = 0;
  return 0;
}

void KX_MidiEvent(u32 wParam, u32 lParam) {
  KX_Midi *midi = KX_CurrentPtrMidi;
  if (!midi || lParam != KX_MidiDevice_Var || wParam != KX_MCI_NOTIFY_SUCCESSFUL) return;
  // A loop of 3 goes to 2, then to 1, with a replay each time, and ends here: three plays in all.
  if (midi->loop == 1) return;
  // 0 plays for ever and is never counted down.
  if (midi->loop != 0) midi->loop--;
  KX_PlayMidi(midi, 0);
}

u8 KX_InitCD(KX_CDErrorCallback callback) {
  u32 error = KX_Mci_Var->command("open cdaudio wait");
  if (error != 0) {
    KX_ErrorCD(u16(error), KX_CD_OPEN);
    return 0;
  }
  // With tmsf the bare numbers in the seek and play commands are tracks.
  error = KX_Mci_Var->command("set cdaudio time format tmsf");
  if (error != 0) KX_ErrorCD(u16(error), KX_CD_OPEN);
  KX_Printf("cd audio device = %d\n", int(KX_Mci_Var->deviceId("cdaudio")));
  CDaudio = 1;
  CDaudioErrorCallback = callback;
  return 1;
}

void KX_SetErrorCDCallback(KX_CDErrorCallback callback) { CDaudioErrorCallback = callback; }

u8 KX_PlayCD(u16 track, u16 loops) {
  if (!CDaudio) return 0;
  char text[COMMAND_SIZE];
  snprintf(text, sizeof text, "seek cdaudio to %u", unsigned(track));
  u32 error = KX_Mci_Var->command(text);
  if (error == 0) {
    // Stored only after the seek has worked, and before PlayTrack, which reads it.
    CDTrack = track;
    error = PlayTrack();
  }
  if (error != 0) {
    KX_ErrorCD(u16(error), KX_CD_PLAY);
    return 0;
  }
  // loops = 3 leaves 2 repeats after this play; 0 wraps to 65535.
  CDLoop = u16(loops - 1);
  CDPlay = 1;
  return 1;
}

u8 KX_StopCD() {
  if (CDaudio) KX_Mci_Var->command("stop cdaudio");
  CDPlay = 0;
  return 1;
}

u8 KX_PauseCD() {
  CDPause = 0;
  if (!CDPlay) return 0;
  u32 error = KX_Mci_Var->command("pause cdaudio");
  if (error != 0) KX_ErrorCD(u16(error), KX_CD_PAUSE);
  CDPause = 1;
  return 1;
}

u8 KX_ResumeCD() {
  if (!CDPause) return 0;
  CDPause = 0;
  return KX_PlayCD(CDTrack, CDLoop);
}

u8 KX_CloseCD() {
  KX_StopCD();
  if (CDaudio) KX_Mci_Var->command("close cdaudio");
  CDaudio = 0;
  return 1;
}

u8 WIN_EventCD(u32 wParam, u32) {
  KX_Printf("Boucle %d %d %d\n", int(CDTrack), int(CDTrack) + 1, int(CDLoop));
  if (wParam == KX_MCI_NOTIFY_FAILURE) KX_ErrorCD(u16(KX_MCIERR_HARDWARE), KX_CD_FAILURE);
  // Only a track that is playing is repeated: notices of other devices or
  // of a stopped track start nothing.
  if (wParam == KX_MCI_NOTIFY_SUCCESSFUL && CDPlay) {
    if (CDLoop == 0) {
      CDPlay = 0;
    } else {
      u32 error = PlayTrack();
      if (error != 0) {
        KX_ErrorCD(u16(error), KX_CD_REPLAY);
        return 0;
      }
      // Lowered only once the replay has started, so a failed one does not use up a repeat.
      CDLoop--;
    }
  }
  return 1;
}

void KX_ErrorCD(u16 code, u16 context) {
  char text[ERROR_TEXT_SIZE];
  KX_Mci_Var->errorText(code, text, sizeof text);
  KX_Printf("Error CD (%d) : %s\n", int(context), text);
  // The text is a local buffer: a callback that wants it later must copy it.
  if (CDaudioErrorCallback) CDaudioErrorCallback(context, text);
}
