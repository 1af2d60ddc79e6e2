// The player's car: steering input and skid, car-to-car hits, barrier
// collisions (called back by the renderer), road-edge effects, jumps and
// pitch, driver controls with the gearbox, and the engine pitch value.
#include "player_car.h"

#include <cmath>
#include <cstdlib>

#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "ini.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "player_height.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_setup.h"
#include "road_ring.h"
#include "shell.h"

// Turns the driver's input, or a recorded demo, into the speed, revs, heading and slide of the
// player's car, and moves the road points to match. ReadDriverControls sets SteerAngle, the
// throttle and the gear; MoveMyF1 then runs steering, skid, car hits, road advance and pitch in a
// fixed order. DoBarrieresCollisions and DoRoadSideEffects add the effects of walls and verges.
// The parts share their state through these globals: whatever changes vt by a hit or drag calls
// F1_RevsFollowSpeed, so that regime keeps to the speed and gear.
i32 vt, regime, rapport, accY;
static i16 FAcc;
i32 ThrottleLoad, GripLost, SlipRevs;
i16 SteerAngle;
i32 mvL, bracage, BracageEffect = 1000, CarHeading, TrackHeading, Travers, OldTravers, SlideRate,
    derapage, MyX, MyVX, OldMyX;
static i32 SteerHeld, TraversDelta;
i32 Assiette, VctAss, AccAss, Decole, Decolage, DecolageVct, DecAngle;
i16 T;
i32 Vibrations, CameraShift;
i32 CurentOnde, OndeVct, OndeLvl;
i16 SND_who, EngineSoundValue, SkidSoundLevel;
i32 EngineSoundOffset;
i16 Colision;
i32 StepAtPlayer;
u16 F1_MouseButton;
i32 BrakeForce;
F1NetChoc F1_NetChoc[10];
i16 F1_ChocCount;
F1EngineChannel EngineChannel0;

namespace {

// While SND_who holds this value, neither F1_PlayCrash nor a landing starts a sound.
const i16 kUninterrupted = 100;
const i16 SND_SKID = 5;
enum : i16 { FX_CRASH_LIGHT = 2, FX_CRASH = 3, FX_CRASH_REAR = 4, FX_SKID = 28 };

// Special-key slot entries of the typed-character controls.
const u16 kEntrySteerRight = 226, kEntrySteerLeft = 227, kEntryAccel = 224;

// Driver controls (ReadDriverControls). Steering lock: kSteerLockStraight on
// a straight step; in a curve q^2 / kSteerLockSpeedDiv + |curvature| x
// kSteerLockPerCurve + (kCurveSteps - |curvature|) x kSteerLockCurveBase,
// with q = kSteerSpeedRef - speed / 16.
const i32 kSteerSpeedRef = 288;
const i32 kSteerLockStraight = 400, kSteerLockSpeedDiv = 160, kSteerLockPerCurve = 50;
const i32 kSteerLockCurveBase = 16, kCurveSteps = 6;
// Released, the wheel loses a sixth of its angle and 3 a tick, and snaps to
// the centre inside the dead zone.
const i32 kSteerDeadZone = 30, kSteerReturnDiv = 6, kSteerReturnPerTick = 3;
// Throttle load (0 to 100) gained a tick with the accelerator held, lost a tick.
const i32 kThrottleLoadGain = 8, kThrottleLoadLoss = 3;
// The horizon's height above which the accelerator pushes 4, 3 (1 between),
// and below which it pushes 2.
const i32 kHorizonPush4 = 7000, kHorizonPush3 = 3000, kHorizonPush2 = 1000;
// Revs: the rise a tick in neutral; in top gear the slip-driven rise below
// the knee and the slow climb towards the target above it.
const i32 kNeutralRevRise = 150, kTopGear = 6;
const i32 kTopGearKnee = 9101, kTopGearTarget = 9600, kTopGearClimbDiv = 500;
// Revs limits: kRevCeiling + push x kRevCeilingPerPush, and kRevFloor.
const i32 kRevCeiling = 9400, kRevCeilingPerPush = 50, kRevFloor = 3000;
// Automatic gearbox: up above kShiftUpRevs less kShiftUpPerGear a gear below
// the top; down below gear x 1000 + 1000 on the throttle, gear x 600 + 2200 off it.
const i32 kShiftUpRevs = 9500, kShiftUpPerGear = 400;
const i32 kShiftDownPerGear = 1000, kShiftDownRevs = 1000;
const i32 kLiftShiftDownPerGear = 600, kLiftShiftDownRevs = 2200;

inline i32 Sign(i32 v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Moves v by step towards target without passing it.
inline i32 Towards(i32 v, i32 target, i32 step) {
  // Towards(10, 0, 4) gives 6 and Towards(3, 0, 4) gives 0. The step must not be negative.
  if (v < target) return v + step > target ? target : v + step;
  if (v > target) return v - step < target ? target : v - step;
  return v;
}

bool Demo() { return AutoDemoMode != 0; }

// Null means the driver's own input counts. An index past the recording keeps using its last
// frame.
const AutoPlayPas *DemoFrame() {
  if (!Demo() || !MyAutoPlay) return nullptr;
  i32 i = Clamp(AutoPlayIndx, 0, kAutoPlayFrames - 1);
  return &MyAutoPlay->frames[i];
}

bool KeyDown(u16 key) { return key < 256 && KX_KeyMap(key) != 0; }

// A steering control: a key, its typed-character slot, or the digital joystick.
bool SteerHeldBy(u16 mode, u16 entry, u16 keyWord, u16 joy) {
  if (mode < MODE_MOUSERIGHT) return KeyDown(mode);
  if (mode == MODE_TYPED) return KX_KeyMap(entry) != 0;
  if (mode == MODE_JOYSTICK && F1_JoyType == -7) return (joy & keyWord) != 0;
  return false;
}

void Steer(i32 dir, i32 r, i32 q, i32 c) {
  // A wheel still turned the other way first loses two thirds of its angle: at -90, steering
  // right, it goes to -30 before the push is added.
  if (dir * SteerAngle < 0) {
    i32 cut = SteerAngle * 2 / 3;
    if (std::abs(cut) >= 1) SteerAngle = i16(SteerAngle - cut);
  }
  if (SteerAngle == 0)
    SteerAngle = i16(45 * dir);
  else
    SteerAngle = i16(SteerAngle + c * r / 3 + dir * (5 * r + (q * q / 5000) * r));
  SteerHeld = 1;
}

void GearUp() {
  if (rapport < 6) ++rapport;
  F1_RevsFollowSpeed();
}

void GearDown() {
  // There is no lower limit here, so callers must check that rapport is above 0.
  --rapport;
  F1_RevsFollowSpeed();
}

void SteeringInput() {
  // Once no sound is in progress the mark is cleared, which lets F1_PlayCrash play the same effect
  // again.
  if (!F1_RaceHooks.SoundInProcess()) SND_who = 0;
  i16 mx = 0, my = 0;
  F1_MouseButton = F1_RaceHooks.GetMouseCoordinates(&mx, &my);
  if (const AutoPlayPas *f = DemoFrame()) {
    mvL = f->steering;
  } else if (MyNBRTours < 0) {
    mvL = 0;
  } else if (Sts_KEY_VOLANTG == MODE_JOYSTICK && F1_JoyType == -4) {
    // The stick's range of 0 to 65535 becomes -400 to 400.
    mvL = i32(F1_RaceHooks.JoystickX()) * 800 / 65535 - 400;
  } else if (Sts_KEY_VOLANTG == MODE_MOUSESTEER || Sts_KEY_VOLANTD == MODE_MOUSESTEER) {
    i32 w = SCREENTRUEWIDTH > 0 ? SCREENTRUEWIDTH : 640;
    // The mouse steers by its distance from the middle of the screen, less at speed: on a width of
    // 640 the right edge gives 320 at rest and 270 at vt 3200.
    mvL = ((640 - vt / 32) * (mx - w / 2)) / w;
  } else {
    mvL = SteerAngle;
  }
  mvL = Clamp(mvL / VirageParm, -520, 520);
  // Skid compares this copy with its limit. mvL itself does not last the frame, as JumpAndPitch
  // puts VY into it.
  bracage = mvL;
  UpdateVolantSpot(i16(MyNBRTours < 0 ? VX / 80 : mvL / 5));
}

void Skid() {
  i32 r = RealTicks();
  if (!Demo()) {
    // Both headings take the same turn, so Travers is only the gap left between them from earlier
    // frames.
    CarHeading += mvL;
    TrackHeading += mvL;
    OldTravers = Travers;
    Travers = CarHeading - TrackHeading;
  } else {
    OldTravers = Travers = 0;
  }
  Travers = Clamp(Travers, -300, 300);
  SlipRevs = std::abs(Travers) / 5;
  BracageEffect = 1400 - Travers + ThrottleLoad / 2;
  SkidSoundLevel = i16(std::abs(Travers));
  TraversDelta = Travers - OldTravers;

  i32 s = vt >> 4;
  i32 q = (288 - s) * (288 - s);
  bool settle = true;
  if (s > F1_MaxVitesse) {
    if (std::abs(bracage) > F1_MaxBracage) {
      // Too fast and steering too hard, the slide builds up by 3 a tick while the settling below
      // still works against it. With less steering it fades by 8 a tick and the settling is
      // skipped.
      SlideRate += 3 * r * Sign(bracage);
    } else {
      if (std::abs(SlideRate) > 8 * r) SlideRate = Towards(SlideRate, 0, 8 * r);
      settle = false;
    }
  }
  if (settle) {
    // The slower the car, the faster a slide dies: q = 10000 takes off 2 a tick, q = 40000 takes
    // 5.
    i32 loss = (q / 10000 + 1) * r;
    if (SlideRate > r + 40)
      SlideRate -= loss;
    else if (SlideRate < -40 - MultForTime)
      SlideRate += loss;
    else
      SlideRate = Towards(SlideRate, 0, r);
  }
  SlideRate = Clamp(Towards(SlideRate, 0, 1), -F1_MaxDerap, F1_MaxDerap);
  if (Demo()) SlideRate = derapage = 0;

  // While this is set, ReadDriverControls adds no revs on the accelerator.
  GripLost = std::abs(Travers) >= F1_Decroche ? 1 : 0;

  i32 gap = CarHeading - TrackHeading;
  // The track follows the car's heading by a fortieth of the gap a tick, plus 1 so that small gaps
  // close too. A gap of 200 with r = 2 closes by 11 here and 2 more in the next line.
  TrackHeading += gap * r / 40 + Sign(gap);
  TrackHeading = Towards(TrackHeading, CarHeading, r);
  TrackHeading = Clamp(TrackHeading, CarHeading - 350, CarHeading + 350);
  // Comes after the clamp, so the slide can still carry the heading beyond 350.
  TrackHeading -= (SlideRate * r) >> 2;

  derapage = Towards(derapage, 0, std::abs(derapage * MultForTime) / 30);
  // The division above gives 0 for small values; this last step of 1 brings them to rest.
  derapage = Towards(derapage, 0, 1);
}

void JumpAndPitch() {
  i16 nearest = RingNext(n);
  // T keeps the last height that was not zero, and DecolageVct, the upward speed of a jump, is
  // taken from it.
  if (tabpt[nearest].y != 0) T = i16(tabpt[nearest].y);
  // Speed and slope together lift the car: at vt >> 4 = 200 a VY of 350 is not enough, 351 is.
  if ((vt >> 4) * VY > 70000) {
    Decole = 1;
    DecolageVct = T * 3 / 2;
  } else if (Decole) {
    DecAngle += 1600;
  }
  if (Decole) {
    EngineSoundOffset += 300 * MultForTime;
    if (EngineSoundOffset > 8000) EngineSoundOffset = 8000;
  } else {
    EngineSoundOffset = EngineSoundOffset > 0 ? EngineSoundOffset / 2 : 0;
  }
  if (DecAngle > 30000) DecAngle = 30000;
  mvL = VY;
  DecolageVct -= 8 * MultForTime;
  Decolage += DecolageVct * MultForTime;
  // Below the ground again: a car that was in the air sets off a wave sized by its angle, 1200
  // above 5000 and 800 above 2000, and the jump values return to zero.
  if (Decolage < 0) {
    if (Decole) {
      i32 a = std::abs(DecAngle);
      if (a > 5000)
        OndeLvl = 1200;
      else if (a > 2000)
        OndeLvl = 800;
      CurentOnde = 0;
      OndeVct = 2500;
      if (SndParm != 0 && SND_who != SND_SKID && SND_who != kUninterrupted) PlayDerapageSound();
    }
    Decole = DecolageVct = Decolage = 0;
    if (DecAngle > 0) DecAngle -= 1000 * MultForTime;
    if (DecAngle < 0) DecAngle -= (DecAngle / 5) * MultForTime;
  }
  // In 64 bits, as the products can pass 32. Each point then moves in height in proportion to its
  // depth, which tilts the road about the player; mvL holds VY here.
  i64 p = -i64(vt >> 4) * MultForTime * mvL;
  for (int i = 0; i <= Nbr_Points; ++i) tabpt[i].y += i32(i64(tabpt[i].z >> 5) * p / 234375);
  Horizon.y -= i32(i64(Horizon.z >> 5) * p / 234375);
}

// A barrier check of one collision table; returns the overshoot (0 none).
i32 BarrierCheck(int table, i16 code, i16 halfWidth) {
  if (code <= 0 || code >= kCollisionCodes || !TestTabMap) return 0;
  const CollisionEntry &e = TestTabMap->table[table][code];
  if (!e.set) return 0;
  // The overshoot keeps its side: at a limit of 5000, MyX 5300 gives 300 and -5300 gives -300.
  i32 limit = e.limit + halfWidth;
  i32 o;
  if (MyX < -limit)
    o = MyX + limit;
  else if (MyX > limit)
    o = MyX - limit;
  else
    return 0;
  vt -= vt / 8;
  Colision = 1;
  Align_to_Road = 1;
  AlignPercent = vt >> 5;
  i64 a = std::abs(i64(AngleAlign >> 7) * (AngleAlign >> 8));
  // The alignment term never raises the speed.
  i32 most = vt - 50 > 0 ? vt - 50 : 0;
  vt -= a > most ? most : i32(a);
  F1_RevsFollowSpeed();
  if (Assiette == 0) VctAss = GetRandom() * 5 + GetRandom() * 5 - 30;
  // The sign depends on the side of the hit, positive for MyX below 1 and negative otherwise, and
  // the size grows with the angle to the road.
  derapage = MyX < 1 ? std::abs(AngleAlign) / 200 + 20 : -20 - std::abs(AngleAlign) / 200;
  return o;
}

}  // namespace

bool F1_PedalHeld(u16 mode, u16 entry, i32 control, u16 joy) {
  // Mode 0 matches no branch, so a pedal without a control is never held.
  if (mode > 0 && mode < MODE_MOUSERIGHT) return KeyDown(mode);
  if (mode == MODE_TYPED) return KX_KeyMap(entry) != 0;
  if (mode == MODE_MOUSELEFT) return (F1_MouseButton & 1) != 0;
  if (mode == MODE_MOUSERIGHT) return (F1_MouseButton & 2) != 0;
  if (mode == MODE_JOYSTICK) return CircPrm && (joy & CircPrm->keys[control]) != 0;
  return false;
}

// The added 1 keeps a very short frame from counting as no time at all. A demo uses MultForTime
// instead.
i32 RealTicks() { return Demo() ? MultForTime : FrameMicros / kTickMicros + 1; }

i32 F1_PlayerGearFactor(i32 gear) { return BTVit[Clamp(gear, 0, 6)][0]; }

void F1_RevsFollowSpeed() {
  i32 b = F1_PlayerGearFactor(rapport);
  // Out of gear the revs are left as they are. With a factor of 50, a speed of 3000 gives 7500
  // revs.
  if (rapport != 0 && b != 0) regime = vt * 250 / b / 2;
}

void F1_PlayCrash(i16 effect) {
  if (SndParm == 0 || SND_who == effect || SND_who == kUninterrupted) return;
  F1_RaceHooks.PlayEffect(effect);
  SND_who = effect;
}

void PlayDerapageSound() {
  F1_RaceHooks.PlayEffect(FX_SKID);
  SND_who = SND_SKID;
}

void UpdateVolantSpot(i16 target) { F1_RaceHooks.UpdateVolantSpot(target); }

void SetSNDRegime(i32 v) {
  v = Clamp(v, 2400, 10600);
  F1EngineChannel &ch = EngineChannel0;
  i32 base = ch.baseRate;
  i32 w = 63;
  if (v >= 4500) {
    // The volume falls as the revs climb from 4500 to 9000: x drops from base to base - 1125, so w
    // goes from 63 to 0, with 31 at 6750.
    i32 x = base - (4 * (v < 9000 ? v : 9000) - 18000) / 16;
    i32 lo = base - 1125, hi = base;
    w = (Clamp(x, lo, hi) - lo) * 63 / (hi - lo);
  }
  ch.volume[0] = ch.volume[1] = w;
  // The rate starts from the former target, and the new one is set below: base - 100 at 2400 revs,
  // base - 4200 at 10600.
  ch.startRate = ch.targetRate;
  ch.targetRate = base - (8 * v - 17600) / 16;
  ch.stepCounter = 0;
}

void UpdateRegime() {
  SetSNDRegime(EngineSoundValue + F1_Random(50));
  F1_RaceHooks.UpdateRegimeDisplay();
}

void TestAllF1() {
  if (Demo() || Playing_Mode == PLAY_PRACTICE) return;
  F1_ChocCount = 0;
  // The distance the player covers this frame, by which the hit windows are shifted.
  i32 a = (vt * MultForTime) >> 4;
  for (int c = 0; c < BNR_FORMUL; ++c) {
    if (Playing_Mode == PLAY_NETWORK && c == MyF1Number) continue;
    F1Car &car = tabf1[c];
    if (car.z >= 1000 || std::abs(car.x + MyX) >= 1600) continue;
    // Only a slower car can be run into; a faster one is left out even when it is close.
    if (car.speed >= vt) continue;
    i32 d = std::abs(car.speed / 16 - vt / 16);
    bool hit;
    // At nearly equal speeds the other car's own movement this frame matters, so its next depth is
    // tested; otherwise its present depth is used.
    if (d < 151) {
      i32 cz = car.z + (car.speed >> 4) * MultForTime;
      hit = cz > a - 3100 && cz < a + 500;
    } else {
      hit = car.z > a - 3400 && car.z < a + 200;
    }
    if (!hit) continue;
    // A car beside or behind only makes the sound, and the search goes on.
    if (car.z < 0) {
      F1_PlayCrash(FX_CRASH_REAR);
      continue;
    }
    F1_PlayCrash(FX_CRASH);
    if (Assiette == 0) VctAss = -20 - F1_Random(40);
    OndeLvl = 500;
    if (F1_ChocCount < 10) {
      // The speed is recorded before the hit cuts it: behind a car doing 2000 the player drops to
      // 1600.
      F1_NetChoc[F1_ChocCount].speed = u16(vt);
      F1_NetChoc[F1_ChocCount].car = u8(c);
      ++F1_ChocCount;
    }
    vt = car.speed - car.speed / 5;
    F1_RevsFollowSpeed();
    derapage = F1_Random(4) * 10 + F1_Random(2) * 5;
    if (F1_Random(2) != 0) derapage = -derapage;
    return;
  }
}

i16 TestAllF1_Lateral(i16 dx) {
  if (Demo() || Playing_Mode == PLAY_PRACTICE) return 0;
  for (int c = 0; c < BNR_FORMUL; ++c) {
    if (Playing_Mode == PLAY_NETWORK && c == MyF1Number) continue;
    const F1Car &car = tabf1[c];
    if (car.z < -3399 || car.z > 199) continue;
    if (car.x > -1600 - MyX + dx && car.x < 1600 - MyX + dx) return 1;
  }
  return 0;
}

// SteeringInput must precede Skid, which uses mvL and bracage, and JumpAndPitch must follow it
// because it overwrites mvL. TestAllF1 may cut vt, so it runs before the road advances.
void MoveMyF1() {
  SteeringInput();
  Skid();
  TestAllF1();
  CameraShift -= CameraShift / 10;
  RoadAlign();
  StartLance += MultForTime;
  RoadAdvance();
  RoadWrapsAndLaps();
  RoadCountdown();
  AdvanceRoadPoints();
  JumpAndPitch();
  RoadRecentreHeight();
  RoadRecentreLateral();
}

void DoBarrieresCollisions(i16 far, RoadPoint *road) {
  i16 p = RingNext(far), q = RingNext(p);
  i32 zp = road[p].z;
  // Only the point at the player or up to one step behind him is used; for the rest the call does
  // nothing.
  if (zp < -kStepDepth || zp > 0) return;
  MyX = road[p].x;
  if (zp == 0) return;
  // Places the player between two points: with x 400 and 200 and zp = -1250, half of 2500, MyX is
  // about 300.
  MyX = i32(std::trunc(road[p].x + 0.0004 * zp * double(road[p].x - road[q].x)));
  i32 o = 0, hit;
  // Both tables are checked and each hit slows the car, but if both report one, the second
  // overshoot is the one used.
  if ((hit = BarrierCheck(1, road[p].object, road[p].halfWidth)) != 0) o = hit;
  if ((hit = BarrierCheck(0, road[p].surface, road[p].halfWidth)) != 0) o = hit;
  if (Colision && o != 0)
    for (int i = 0; i <= Nbr_Points; ++i) road[i].x -= road[i].x / 10 + o;
}

void DoRoadSideEffects() {
  pp = i16((n + 2) % (Nbr_Points + 1));
  pp2 = i16((n + 3) % (Nbr_Points + 1));
  // Negative at the start of the circuit, where the player is still on its last steps, so it is
  // wrapped.
  StepAtPlayer = RoadIndx - (Nbr_Points - 1);
  if (StepAtPlayer < 0) StepAtPlayer += F1_StepCount();
  Vibrations = 0;
  i32 s = vt >> 4;
  if (Colision) {
    if (s >= 1 && s <= 49)
      F1_PlayCrash(FX_CRASH_LIGHT);
    else if (s >= 52 && s <= 99)
      F1_PlayCrash(FX_CRASH_REAR);
    else if (s >= 102 && s <= 499)
      F1_PlayCrash(FX_CRASH);
  }
  const RoadPoint &a = tabpt[pp];
  i32 w = a.halfWidth;
  // Off the road begins 7000 beyond the half width. Drag acts only while s is above 50, so it does
  // not stop the car by itself.
  if (a.x > 7000 + w || a.x < -7000 - w) {
    Vibrations = F1_Random(6) * s;
    if (s > 50) {
      vt -= 8 * MultForTime;
      F1_RevsFollowSpeed();
    }
    // A car almost at rest off the road is moved 1500 back towards it, and the second pair of
    // tests turns it when the next point lies further out.
    if (s < 3) {
      if (Demo() && F1_EndDemonstration()) return;
      if (tabpt[pp].x > 3000 + w) {
        MoveRoad(-1500, 0, 0, 0, 0);
        F1_PlayCrash(FX_CRASH_LIGHT);
      } else if (tabpt[pp].x < -3000 - w) {
        MoveRoad(1500, 0, 0, 0, 0);
        F1_PlayCrash(FX_CRASH_LIGHT);
      }
      if (tabpt[pp].x > 0 && tabpt[pp].x < tabpt[pp2].x) {
        MoveRoad(0, 0, 0, 2000, 0);
        F1_PlayCrash(FX_CRASH_LIGHT);
      } else if (tabpt[pp].x < 0 && tabpt[pp].x > tabpt[pp2].x) {
        MoveRoad(0, 0, 0, -2000, 0);
        F1_PlayCrash(FX_CRASH_LIGHT);
      }
    }
  }
  if (Demo()) derapage = 0;
  AccAss = Clamp(Towards(AccAss, 0, 1), -2, 2);
  // A hit makes VctAss negative; it regains 5 a tick until Assiette rises past 0, where both stop
  // at 0.
  if (Assiette < 0)
    VctAss += 5 * MultForTime;
  else if (Assiette > 0)
    Assiette = VctAss = 0;
  Assiette += VctAss;
}

void ReadDriverControls() {
  i32 r = RealTicks();
  i32 s = vt >> 4;
  i32 q = kSteerSpeedRef - s;
  i32 c = F1_Step(StepAtPlayer).curvature;
  accY = 0;
  SteerHeld = 0;
  // With the accelerator held the net gain is 5 a tick: this loss of 3 against the 8 added below.
  ThrottleLoad = Clamp(ThrottleLoad - kThrottleLoadLoss * MultForTime, 0, 100);
  u16 joy = F1_RaceHooks.ReadJoystick();
  // Read through the packed record: its words need not be aligned.
  const CircParamBlock *keys = CircPrm;

  if (MyNBRTours >= 0) {
    if (SteerHeldBy(Sts_KEY_VOLANTG, kEntrySteerLeft, keys ? keys->keys[CTL_LEFT] : 0, joy))
      Steer(-1, r, q, c);
    if (SteerHeldBy(Sts_KEY_VOLANTD, kEntrySteerRight, keys ? keys->keys[CTL_RIGHT] : 0, joy))
      Steer(1, r, q, c);
  }
  // With q = 100 and a curvature of 2 the lock is 62 + 100 + 64 = 226, against 400 on a straight.
  i32 limit = c == 0 ? kSteerLockStraight
                     : q * q / kSteerLockSpeedDiv + std::abs(c) * kSteerLockPerCurve +
                           (kCurveSteps - std::abs(c)) * kSteerLockCurveBase;
  SteerAngle = i16(Clamp(SteerAngle, -limit, limit));
  if (!SteerHeld) {
    // From 60 with r = 1 the wheel returns to 47, and from below 30 it goes straight to 0.
    if (SteerAngle >= kSteerDeadZone)
      SteerAngle = i16(SteerAngle - SteerAngle / kSteerReturnDiv - kSteerReturnPerTick * r);
    else if (SteerAngle <= -kSteerDeadZone)
      SteerAngle = i16(SteerAngle - SteerAngle / kSteerReturnDiv + kSteerReturnPerTick * r);
    else
      SteerAngle = 0;
  }

  bool held = false;
  // After the finish or in the air the accelerator does not count, even in a demo.
  if (!AfterFinish && !Decole) {
    if (const AutoPlayPas *f = DemoFrame()) {
      held = f->accelerator != 0;
    } else {
      held = F1_PedalHeld(Sts_KEY_ACCL, kEntryAccel, CTL_ACCEL, joy);
    }
  }
  bool automatic = BVParm == 1;
  if (held) {
    accY = 1;
    ThrottleLoad += kThrottleLoadGain * MultForTime;
    if (Horizon.y > kHorizonPush4)
      FAcc = 4;
    else if (Horizon.y > kHorizonPush3)
      FAcc = 3;
    else if (Horizon.y < kHorizonPush2)
      FAcc = 2;
    else
      FAcc = 1;
    if (!GripLost) {
      i32 g = rapport;
      if (g == 0) {
        regime += kNeutralRevRise * MultForTime;
      } else if (g < kTopGear) {
        i32 gg = F1_PlayerGearFactor(g), g6 = F1_PlayerGearFactor(kTopGear);
        i32 below = kTopGear - g;
        // Lower gears rev up faster: with factors 40 in third and 60 in sixth, no slip and two
        // ticks, the rise is 31 x 2 x 3 / 2 = 93, plus FAcc for each tick.
        regime += ((g6 + 2 - gg + SlipRevs + below * below) * MultForTime * 3) / 2 +
                  FAcc * MultForTime;
      } else if (regime < kTopGearKnee) {
        regime += ((((SlipRevs + 2) * MultForTime / 12) * 3) >> 1) + FAcc * MultForTime;
      } else {
        regime +=
            (std::abs(kTopGearTarget - regime) / kTopGearClimbDiv) * MultForTime + MultForTime;
      }
    }
    // The ceiling runs from 9450 at a push of 1 to 9600 at 4.
    const i32 ceiling = FAcc * kRevCeilingPerPush + kRevCeiling;
    if (regime > ceiling) regime = ceiling;
    if (regime < kRevFloor) regime = kRevFloor;
    if (automatic && StartUp) {
      // Fifth shifts up above 9100 revs and first above 7500; neutral goes to first at once. On
      // the throttle, fifth drops back below 6000.
      if (rapport == 0 || regime > kShiftUpRevs - (kTopGear - rapport) * kShiftUpPerGear) {
        if (rapport < kTopGear) GearUp();
      } else if (regime < rapport * kShiftDownPerGear + kShiftDownRevs && rapport > 1) {
        GearDown();
      }
    }
  } else if (automatic && rapport > 0 &&
             regime < rapport * kLiftShiftDownPerGear + kLiftShiftDownRevs) {
    // Off the throttle fifth holds down to 5200, and first goes to neutral below 2800.
    GearDown();
  }
  F1_RaceHooks.HandleEvents();
}
