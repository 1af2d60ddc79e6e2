// Platform multimedia control (MCI): command strings and the two commands the
// MIDI player sends as structures, all with the main window as the window
// that gets the completion notices. Error results are MCI error codes, 0 done.
#pragma once
#include "kx_types.h"

// wParam of a completion notice.
const u32 KX_MCI_NOTIFY_SUCCESSFUL = 1;
const u32 KX_MCI_NOTIFY_SUPERSEDED = 2;
const u32 KX_MCI_NOTIFY_ABORTED = 4;
const u32 KX_MCI_NOTIFY_FAILURE = 8;
// Hardware error of the device: the code a failure notice is reported with.
const u32 KX_MCIERR_HARDWARE = 262;

struct KX_Sys_Mci {
  u16 (*midiOutputs)();                        // MIDI output devices the system has
  u32 (*command)(const char *text);            // a command string; error code
  // Opens path under alias, the device type chosen by the file's extension;
  // *device gets the new device id on success. Error code.
  u32 (*openFile)(const char *path, const char *alias, u32 *device);
  u32 (*playFromStart)(u32 device);            // play from position 0, with notice; error code
  u32 (*deviceId)(const char *alias);          // 0 when no such device is open
  void (*errorText)(u32 code, char *out, u32 size);  // always terminated; "" when unknown
};

// The platform's own services; the music players call them through KX_Mci_Var.
extern const KX_Sys_Mci KX_Sys_MciPort;
extern const KX_Sys_Mci *KX_Mci_Var;
