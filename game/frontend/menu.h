// The game's front door: the introduction pictures, the main menu with its
// ways of playing, the attract mode that runs a demonstration drive when the
// menu stays idle, the title picture after a demonstration, and the game's
// own fatal exit. Also the picture and palette loads the screens share.
#pragma once
#include "cursor.h"
#include "kx_bmap.h"
#include "kx_palette.h"

// Main menu buttons in the order a click is tested.
enum MenuButton { MB_QUIT, MB_CREDITS, MB_CHAMPIONSHIP, MB_ARCADE, MB_PRACTICE, MB_NETWORK, MB_OPTIONS, MB_COUNT };
// The button under p, or MB_COUNT.
i32 F1_MenuButtonAt(MPoint p);

const i32 kIdlePolls = 1200;  // polls without a click before the attract mode

void Intro();
i16 F1_DrawLogo(const char *name, i16 ms);
void PrincipalMenu();
void DisplayTravoneScreen();
void AlertExit(i16 code);

// The recording and circuit of demonstration n (1 to 3).
struct DemoChoice {
  i16 recording;  // the number of its "Auto" file
  i16 circuit;
};
DemoChoice F1_DemoFor(i16 n);
// Sets up the next demonstration drive (rotating 1, 2, 3); ends the game when
// its recording cannot be loaded.
void F1_StartDemonstration();

// Picture (IMM) and palette (PAM) of a screen; a missing or damaged file ends
// the game with its name.
KX_Bmap *F1_LoadScreenPicture(const char *name, u16 kind);
KX_Palette *F1_LoadScreenPalette(const char *name);
// Fades the palette in while showing the picture at each step (the window
// maps a picture's colours when it is copied there).
void F1_FadeInShowing(KX_Palette *p, u16 ms, KX_Bmap *shown);
// Draws a language text centred on x at y into a bitmap (transparent).
void F1_DrawCentred(KX_Bmap *into, const char *text, i16 centreX, i16 y);
// The screen cleared.
void F1_ClearScreen();

// Plugs the menu, the title picture and the fatal exit into the race's calls.
void F1_PlugFrontEnd();
