// The opponents' cars: two pre-scaled line drawings per car, picked by the
// projected size and drawn segment by segment in the far-to-near pass.
#pragma once
#include "kx_types.h"
#include "render_types.h"

// Pushes the computer cars of the segment that left the road back toward it
// (PushCarsBack), then draws the cars that lie on it, farthest first.
void ManageF1(u8 *bits, i16 nearIndex, i16 farIndex);
void PushCarsBack(i16 nearIndex, i16 farIndex);
void DrawHere(u8 *bits, Point2D pos, u16 part, i32 size, i16 colourRecord, i32 shade);

// The line list DrawHere takes for a projected size (0 to 53).
i32 CarListForSize(i32 size);
// Surface code of circuit step `step`, wrapped into the circuit's steps 1..n;
// 0 when no circuit is loaded.
i16 CircuitStepSurface(i32 step);
