// The selection screens: the car of an arcade or practice race, the circuit
// (free choice, or the coming race of a championship shown blinking) and the
// championship entry with its name, car and stored championship. Their
// grids, and the seam through which the screens read the mouse.
#pragma once
#include "cursor.h"

// Circuit grid: 3 rows of 5 cells, 121 by 129 pixels apart from (22, 44).
const MRect kCircuitGrid = {22, 44, 627, 431};
// Car grid: 2 rows of 5 cells of 124 by 63 from (10, 210).
const MRect kCarGrid = {10, 210, 630, 336};
const MRect kCarView = {121, 29, 519, 156};
const MRect kNameField = {193, 163, 447, 202};
const MRect kStartButton = {278, 371, 361, 431};
const MRect kBackButton = {496, 371, 579, 431};
const MRect kLoadButton = {36, 371, 119, 431};
const MRect kCircuitBack = {509, 413, 611, 434};
// The car image in CARS: car k at rows 100 k to 100 k + 99.
const i16 kCarImageWidth = 395, kCarImageHeight = 100;
const i16 kCarImageX = 123, kCarImageY = 49;

// The cell index under a point of the grid (the point is inside the grid;
// a border line belongs to the cell right of it or below it).
i16 F1_CircuitCellAt(MPoint p);
i16 F1_CarCellAt(MPoint p);
// Cell rectangles: a circuit of the free choice, the frame of a championship
// race (mode 1: one pixel further left per row), a car.
MRect F1_CircuitCell(i16 circuit);
MRect F1_CircuitFrame(i16 race);
MRect F1_CarCell(i16 car);

// Where the screens read the mouse (picture coordinates) and its buttons;
// GetMouseCoordinates unless a test scripts it.
extern u16 (*F1_ScreenMouse)(MPoint *p);
// Waits until no mouse button is down.
void F1_WaitRelease();
// Waits for a mouse button, the cursor following the mouse meanwhile; false
// when the game quits first.
bool F1_WaitPress(MPoint *p);

// Puts the real selection screens into the race's calls.
void F1_PlugSelection();
