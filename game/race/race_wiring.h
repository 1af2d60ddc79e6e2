// The race loop joined to the renderer and the race pictures: the race's
// calls plugged into F1_RaceHooks (pictures, buffer mode, renderer tables,
// the frame at the current detail level, the palette of a race start, the
// copy of the picture to the window) and the renderer's calls into the race
// game. Also the race that runs until the front end can choose one.
#pragma once
#include "kx_types.h"
#include "road_window.h"

// Plugs every call above into F1_RaceHooks and RenderRaceCalls (the fatal
// debug stop stays the caller's to plug). Call before F1_InitTables, which
// builds the renderer's tables through the hooks.
void F1_PlugRaceWiring();

// The hooks' functions, open to tests.
u16 F1_MountRacePictures();
void F1_ReleaseRacePictures();
void F1_ApplyBufMode(i32 mode);
void F1_InitRendererTables();
void F1_ReleaseRendererTables();
void F1_RenderRoad(i16 level, i16 far, RoadPoint *road, i32 height, i32 lateral, i32 pitch);
void F1_RaceFadeIn();
// Shows the picture rendered last: the render buffer's road area blitted to
// the screen at (0, 25), or enlarged into F1_Offscreen in modes 4 and 5. The
// cockpit displays plug their own composition in place of it.
void F1_ShowRenderBuffer();

// Frames rendered since the stand-in race was set up, and a function called
// after each one with its number (1 for the first); null calls nothing.
extern i32 F1_RenderedFrames;
extern void (*F1_AfterRender)(i32 frame);

// The way of playing and the circuit that the parameter record gives: its
// championship race when it holds one, else an arcade race on circuit 0. The
// player's car follows from the record as in any race.
struct StandInRace {
  i32 mode;
  i16 circuit;
};
StandInRace F1_StandInChoice();
// Sets up that race as the front end would: InstalBuffer(1), InitForPlay(10)
// and ChangeBufMode. Boucle then runs it.
void F1_SetUpStandInRace();
