// The player's car: steering with its skid model, car-to-car hits, barrier
// collisions, road edges, jumps, driver controls, gearbox, revs and the engine
// pitch. The car stands at the camera; its driving moves the road window.
#pragma once
#include "kx_types.h"
#include "road_window.h"

extern i32 vt, regime, rapport, accY;
extern i32 ThrottleLoad, GripLost, SlipRevs;
extern i16 SteerAngle;
extern i32 mvL, bracage, BracageEffect, CarHeading, TrackHeading, Travers, OldTravers, SlideRate,
    derapage, MyX, MyVX, OldMyX;
extern i32 Assiette, VctAss, AccAss, Decole, Decolage, DecolageVct, DecAngle;
extern i32 Vibrations, CameraShift;
extern i32 CurentOnde, OndeVct, OndeLvl;
extern i16 SND_who, EngineSoundValue, SkidSoundLevel;
extern i32 EngineSoundOffset;
extern i16 Colision;
extern i32 StepAtPlayer;
extern u16 F1_MouseButton;
extern i32 BrakeForce;

struct F1NetChoc {
  u16 speed;
  u8 car;
};
extern F1NetChoc F1_NetChoc[10];
extern i16 F1_ChocCount;

// Channel 0 of the engine-sound mixer as the revs set it.
struct F1EngineChannel {
  i32 baseRate;
  i32 volume[2];
  i32 startRate, targetRate, stepCounter;
};
extern F1EngineChannel EngineChannel0;

void MoveMyF1();
void DoRoadSideEffects();
void ReadDriverControls();
void TestAllF1();
i16 TestAllF1_Lateral(i16 dx);
void DoBarrieresCollisions(i16 far, RoadPoint *road);
void SetSNDRegime(i32 v);
void UpdateRegime();
void UpdateVolantSpot(i16 target);
void PlayDerapageSound();

// Ticks for the skid: FrameMicros / 16666 + 1, MultForTime in a demonstration.
i32 RealTicks();
// The gear factor of the player's car (column 0), and the revs that follow
// the speed in the current gear.
i32 F1_PlayerGearFactor(i32 gear);
void F1_RevsFollowSpeed();
// A pedal (accelerator or brake) held through its control mode: a key, the
// typed-character slot `entry`, a mouse button, or the joystick bit of
// control `control` in `joy`.
bool F1_PedalHeld(u16 mode, u16 entry, i32 control, u16 joy);
// Plays an effect unless it or an uninterruptible sound is already playing.
void F1_PlayCrash(i16 effect);
