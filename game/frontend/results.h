// The screens after a race: the championship results with the race table,
// the standings and the choice to store, go on or stop; the alert box; the
// ranking of a network race; and the end pictures with their music.
#pragma once
#include "cursor.h"
#include "kx_types.h"

// Buttons of the results screen; after the last race store and main menu are
// moved out of reach.
const MRect kStoreButton = {82, 397, 215, 425};
const MRect kContinueButton = {253, 397, 386, 425};
const MRect kMenuButton = {424, 397, 557, 425};
const i16 kOutOfReach = 1000;

extern i16 F1_ChampStandingRow;  // the player's standings row; 0: leading

i16 StopRacingAndDClsmt();
i16 DoDisplayClsmt();
i16 DoAlert(i16 x, i16 y);
i16 F1_NetDisplayClassment();
void F1_DisplayEndGameScreen(i16 kind);
void DisplayWinRaceScreen();
void DisplayVictoriScreen();
void DisplayDefaiteScreen();

// The end picture of a kind (1 race won, 2 championship won, 3 lost) and its
// palette for a car: the picture's name and the car number + 1 in hex.
const char *F1_EndPicture(i16 kind);
void F1_EndPalette(i16 kind, i16 car, char *out, u32 size);
i32 F1_EndMusic(i16 kind);

// The results screen's buttons in the race after which it is shown.
void F1_ResultButtons(i16 race, MRect *store, MRect *cont, MRect *menu);
