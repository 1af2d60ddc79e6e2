// The game shell: program entry, window, main sequence, start-up and shutdown,
// pause and resume of the world, and the small services every screen uses.
// RaceFinished and InitTimer belong to the race loop (race_loop.h).
#pragma once
#include "kx_bmap.h"
#include "kx_font.h"

extern i16 F1_ExitApp;       // 1: the game is to end
extern i16 QuitDemanded;     // the quit question is open (until the next resume)
extern i16 Code1, Code2, Code3;  // Space, Shift, Tab held
extern i16 F1_NetworkPause;  // asks a running race for its pause screen
extern KX_Bmap *F1_Offscreen;
extern i16 SCREENWIDTH, SCREENTRUEWIDTH, SCREENHEIGHT;
extern KX_Bmap *PauseBmapBack;
extern KX_Font *MyFont;  // the game font, FONT>FONT

int KX_Main(u32, u32);
void F1_InitAll();
void F1_Exit();
void DisposAll();
void MountFonts();
void ComputeScreenDimensions();
void MountAllGraphMessages();
void OpenDATAFiles();
void DebugMessage(const char *text);
void Error_Debug(const char *text);

// Window side (Windows layer).
void F1_InitSystemMenu();
void F1_RefreshSystemMenu();
u32 GetVBLCounter();
void CDEject(u16 code, const char *text);  // CD-audio error callback
void F1_InstallNetPlatform();  // the network transport of this platform
