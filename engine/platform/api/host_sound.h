// The host build's stand-in wave output: a device that records what it was
// asked to play. A sample ends at the next query unless a test holds it.
#pragma once
#include "kx_sound.h"

struct HOST_Sound {
  u8 device;        // 1: the wave output answers at start-up
  u8 hold;          // 1: a sample plays until HOST_SoundDone
  u8 on;            // sound usable (the start-up found the device)
  u8 open;          // the device was opened by a first sample
  u8 playing;
  u16 deviceRate;   // rate of the first sample played
  u16 askedRate;    // rate of the last sample, after the raise to 5000
  u32 loops;        // loop count of the last sample (0xFFFFFFFF without end)
  const KX_Sound *sample;  // the last sample played
  u32 plays, stops;        // samples started, and stops of a playing one
};
extern HOST_Sound HOST_Sound_Var;

void HOST_ResetSound();  // device present, nothing held, closed
void HOST_SoundDone();   // the playing sample comes to its end
