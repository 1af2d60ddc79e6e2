// The nine opponents: racing lines by profile, lane changes, gearbox,
// catch-up, blocking, collision prediction and pushing aside; the car
// searches and the depth order.
#include <cstdlib>

#include "cars.h"
#include "circprm.h"
#include "data_files.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "player_car.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_setup.h"
#include "road_ring.h"
#include "road_window.h"

namespace {

// Drives the opponents frame by frame and answers which car stands at a given spot of the road.
// ManageAllF1 walks TabOrder: the player's own network slot is copied from the player's state,
// network cars are fetched through a hook, and the others go through Drive, which sets speeds and
// lane changes. Where MyF1Number is 0, those driven cars are then checked for hits, moved and,
// once racing, pushed aside. Depth z is measured from the player, and car x runs opposite to MyX,
// so the player stands at x = -MyX, z = 0.
bool Skipped(int c, int own) {
  return c == own || (Playing_Mode == PLAY_NETWORK && c == MyF1Number);
}

// The sum x + MyX is the sideways distance from the player. With MyX 500 and width 1600, x = 900
// gives 1400 and matches, while 1100 gives 1600 and does not.
bool PlayerAt(i32 x, i32 z, i32 width) { return z >= -3399 && z < 200 && std::abs(x + MyX) < width; }

i32 Factor(const F1Car &c, i32 gear) { return BTVit[Clamp(gear, 0, 6)][Clamp(c.profile, 0, 9)]; }

// The inverse of SpeedFollowsRevs: with a factor of 40, 9000 revs give speed 2880, and 2880 gives
// 9000 revs again. A zero factor leaves the revs alone rather than dividing by it.
void RevsFollowSpeed(F1Car &c) {
  i32 b = Factor(c, c.gear);
  if (b != 0) c.revs = c.speed * 250 / b / 2;
}

void SpeedFollowsRevs(F1Car &c) { c.speed = (Factor(c, c.gear) * c.revs / 250) * 2; }

// A position along the circuit brought into 0 .. length - 1.
i32 Wrap(i32 pos, i32 length) {
  // The remainder keeps the sign of pos, hence the addition: -300 on a length of 1000 becomes 700.
  pos %= length;
  return pos < 0 ? pos + length : pos;
}

// Line target and speed of a profile from a racing-line record.
void LineFor(int profile, const VirRec &rec, i32 *x, i32 *speed) {
  // Each row picks two of a record's eight values, one for the line and one for the speed, and an
  // amount added to the speed. Profile 0 takes line[0], negated, and line[1] + 90.
  static const struct {
    u8 x, speed;
    i16 add;
  } kLine[10] = {{0, 1, 90}, {2, 3, 60}, {6, 7, 0}, {4, 1, 30}, {6, 5, 0},
                 {0, 3, 0},  {4, 3, 0},  {2, 5, 0}, {6, 7, 0},  {0, 5, 0}};
  const auto &l = kLine[Clamp(profile, 0, 9)];
  *x = -rec.line[l.x];
  *speed = rec.line[l.speed] + l.add;
}

const VirRec &LineRecord(i32 k) {
  static const VirRec kEmpty = {{0, 0, 0, 0, 0, 0, 0, 0}};
  // Without a usable record the zeros give target 0 and a very low speed, which FollowLine then
  // raises to its minimum.
  if (!TrajctTab || k < 0 || k >= kLinePathRecords) return kEmpty;
  return TrajctTab[k];
}

void TakePlayerState(F1Car &c, i32 length) {
  c.speed = vt;
  c.trackPos = rltvZ;
  if (c.trackPos >= length) {
    c.trackPos -= length;
    c.laps = u16(c.laps + 1);
    c.lapTicks = 0;
  }
  c.laps = u16(MyNBRTours);
  c.revs = regime;
  c.x = -MyX;
  c.z = 0;
  c.distance = MyDistanceFromStart;
}

// Revs up on a free road; behind a car, a lane change when one is free.
void FreeRoadOrOvertake(F1Car &c, i16 own, i32 t) {
  if (c.laneStep != 0) return;
  // Looks 1800 ahead at the same sideways place. When that is taken, the side at x + 800 is tried
  // before x - 800, and with both taken the car stays in its lane.
  if (FindAF1reltv(c.x, c.z + 1800, own) == -1) {
    if (c.gear == 0)
      c.revs += 200 * t;
    else
      c.revs += ((Factor(c, 6) + 1 - Factor(c, c.gear) + (6 - c.gear) * (6 - c.gear)) * t * 7) / 4;
    c.revs = Clamp(c.revs, 3000, 9900);
  } else if (c.laneChange && GetRandom() != 0) {
    if (FindAF1reltv(c.x + 800, c.z, own) == -1) {
      c.laneStep = 3;
      c.stepTicks = 15;
    } else if (FindAF1reltv(c.x - 800, c.z, own) == -1) {
      c.laneStep = -3;
      c.stepTicks = 15;
    }
  }
}

// A chance of a lane change in a bend; the draws are made on a straight too.
void ChangeLaneInBends(F1Car &c) {
  if (!c.laneChange || c.laneStep != 0) return;
  if (F1_Step(c.trackPos / kStepDepth).curvature != 0) {
    if (GetRandom() != 0) {
      c.laneStep = 2;
      c.stepTicks = 10;
    } else if (GetRandom() != 0) {
      c.laneStep = -2;
      c.stepTicks = 10;
    }
  } else {
    GetRandom();
    GetRandom();
  }
}

void StepLane(F1Car &c, i32 t) {
  if (c.laneStep == 0) return;
  switch (c.laneStep) {
    case 2: c.lateralSpeed += 30 * t; break;
    case 3: c.lateralSpeed += 45 * t; break;
    case -2: c.lateralSpeed -= 30 * t; break;
    case -3: c.lateralSpeed -= 45 * t; break;
    default: break;
  }
  // With t = 4, a step of 15 ticks lasts four frames (11, 7, 3, -1), so a laneStep of 3 adds 4 x
  // 180 = 720 to the sideways speed.
  c.stepTicks -= t;
  if (c.stepTicks < 1) {
    if (c.laneStep == 3 || c.laneStep == -3) c.laneChange = 1;
    c.laneStep = 0;
  }
}

// One gear at most a call, and none before StartUp. The revs are worked out again from the
// unchanged speed, so a shift does not make the car jump. Downshifts start from gears 4 to 6 only,
// so they never go below 3.
void ShiftGears(F1Car &c) {
  if (!StartUp) return;
  if (c.revs > 9500 && c.gear < 6) {
    ++c.gear;
    RevsFollowSpeed(c);
  } else if (c.gear == 6 && c.revs < 7400) {
    c.gear = 5;
    RevsFollowSpeed(c);
  } else if ((c.gear == 4 || c.gear == 5) && c.revs < 3200) {
    --c.gear;
    RevsFollowSpeed(c);
  }
}

// Steers towards the recorded line ahead; answers the line's speed there.
i32 FollowLine(F1Car &c, i32 t, i32 length) {
  // The record is read 10000 ahead, wrapped so that a car near the end of the circuit already
  // follows the first records.
  i32 k = Wrap(c.trackPos + 10000, length) / kStepDepth;
  i32 targetX, lineSpeed;
  LineFor(c.profile, LineRecord(k), &targetX, &lineSpeed);
  static const i32 kDivisor[3] = {88, 83, 80};
  // Slows the line for the lower settings: 2200 becomes 2000 at ConcParm 0 and stays 2200 at 2.
  lineSpeed = lineSpeed * 80 / kDivisor[Clamp(ConcParm, 0, 2)];
  if (lineSpeed < 1920) lineSpeed = 1920;

  i32 pull = F1_Step(k).curvature == 0 ? 10 * t : (c.speed >> 4) * t;
  if (c.x > targetX + 500)
    c.lateralSpeed -= pull;
  else if (c.x < targetX - 500)
    c.lateralSpeed += pull;
  // Damping waits for the end of a lane change, which it would otherwise work against. At a
  // sideways speed of 100 and t = 2 it takes off 10, then 1 more, leaving 89.
  if (c.laneStep == 0) {
    c.laneChange = 1;
    if (c.lateralSpeed > 20 || c.lateralSpeed < -20) {
      i32 damp = std::abs(c.lateralSpeed / 20) * t;
      c.lateralSpeed += c.lateralSpeed > 0 ? -damp : damp;
    }
    if (c.lateralSpeed > 0)
      --c.lateralSpeed;
    else if (c.lateralSpeed < 0)
      ++c.lateralSpeed;
  }
  c.lateralSpeed = Clamp(c.lateralSpeed, -1000, 1000);
  return lineSpeed;
}

// Speed from the revs, held under the line's speed; the rolling start's speed
// before the line.
void LimitSpeed(F1Car &c, i32 lineSpeed) {
  // startPhase rises to 1 after the start, so a negative phase allows extra revs at first: -4000
  // gives a cap of 9800.
  i32 revCap = 9600 - c.startPhase / 20;
  if (c.revs > revCap) c.revs = revCap;
  SpeedFollowsRevs(c);
  i32 cap = c.speedBonus / 10 + lineSpeed - VitMaxTab[Clamp(c.profile, 0, 9)];
  if (c.speed > cap) {
    c.speed = cap;
    RevsFollowSpeed(c);
  }
  if (MyNBRTours == -1) {
    c.speed = kRollingSpeed[Clamp(ConcParm, 0, 2)];
    RevsFollowSpeed(c);
  }
}

// Depth kept within the circuit around the player, lap clocks and laps.
void CountLaps(F1Car &c, i32 t, i32 length) {
  // Takes the shorter way round: on a circuit of 400000, a car 300000 ahead becomes one 100000
  // behind.
  if (c.z > length - 125000)
    c.z -= length;
  else if (c.z < -125000)
    c.z += length;
  if (StartUp) {
    c.lapTicks += t;
    c.startPhase += 4 * t;
    if (c.startPhase > 1) c.startPhase = 1;
  }
  if (c.trackPos >= length) {
    c.trackPos -= length;
    c.laps = u16(c.laps + 1);
    c.lapTicks = 0;
  }
  // A position out of the circuit (a damaged record) is brought back onto it.
  if (c.trackPos < 0 || c.trackPos >= length) c.trackPos = Wrap(c.trackPos, length);
}

// Profiles 2, 5 and 8 now and then move across in front of the player.
void BlockPlayer(F1Car &c, i32 t) {
  if (c.profile != 2 && c.profile != 5 && c.profile != 8) return;
  // The search matches the player only at depths -3599 to -1101. The -5000 test therefore means a
  // car 1401 to 3899 ahead of the player, the -7500 test one 3901 to 6399 ahead.
  if (F1_Random(5) == 1 && (FindAF1reltvLarge(c.x + 1600, c.z - 5000) == F1_PLAYER ||
                            FindAF1reltvLarge(c.x + 4800, c.z - 7500) == F1_PLAYER)) {
    c.laneStep = 3;
    c.stepTicks = 10;
    if (c.lateralSpeed < 0) c.lateralSpeed += 5 * t;
  } else if (F1_Random(5) == 1 && (FindAF1reltvLarge(c.x - 1600, c.z - 5000) == F1_PLAYER ||
                                   FindAF1reltvLarge(c.x - 4800, c.z - 7500) == F1_PLAYER)) {
    c.laneStep = -3;
    c.stepTicks = 10;
    if (c.lateralSpeed < 0) c.lateralSpeed -= 5 * t;
  }
}

// The speed bonus moves towards the target of the car's zone: how far it is
// ahead of or behind the player.
void KeepPace(F1Car &c, i32 t, i32 count) {
  if (c.startPhase <= 0) return;
  const i32 *z = F1_CmpParam[Clamp(c.profile, 0, 9)];
  // Both sides are distances over all laps, in 64 bits as the products may outgrow 32. Entries 0,
  // 1 and 3 of the row are zone limits in steps, 4 to 7 the targets, 8 and 9 the rates up and
  // down.
  i64 p = i64(count) * MyNBRTours * kStepDepth + rltvZ;
  i64 cc = i64(F1_CarLaps(c)) * count * kStepDepth + c.trackPos;
  i32 target;
  if (cc > p + i64(kStepDepth) * z[0])
    target = z[4];
  else if (cc > p + i64(kStepDepth) * z[1])
    target = z[5];
  else if (cc > p + i64(kStepDepth) * z[3])
    target = z[6];
  else
    target = z[7];
  if (c.speedBonus > target)
    c.speedBonus -= z[9] * t;
  else
    c.speedBonus += z[8] * t;
}

// One opponent's frame, in its phases.
void Drive(int ci, i32 t, i32 count, i32 length) {
  F1Car &c = tabf1[ci];
  if (StartUp) c.raceTicks += t;
  // Tells FinishTheQualif that a car was still driven in this call.
  AreF1NF = 1;
  FreeRoadOrOvertake(c, i16(ci), t);
  ChangeLaneInBends(c);
  StepLane(c, t);
  ShiftGears(c);
  // FollowLine runs first, as an argument, and also changes the sideways speed; LimitSpeed needs
  // the speed it returns.
  LimitSpeed(c, FollowLine(c, t, length));
  CountLaps(c, t, length);
  BlockPlayer(c, t);
  KeepPace(c, t, count);
  c.distance = F1_CarLaps(c) * length + c.trackPos;
}

}  // namespace

// Demo mode makes no draw and always gets 1, so these choices come out the same each time.
i16 GetRandom() { return AutoDemoMode ? 1 : i16(KX_Random(2)); }

i16 FindAF1reltv(i32 x, i32 z, i16 own) {
  if (PlayerAt(x, z, 1800)) return F1_PLAYER;
  i16 found = -1;
  // The last match stays, so with TabOrder sorted this answers the rearmost matching car, while
  // Collision returns the foremost.
  for (int i = BNR_FORMUL - 1; i >= 0; --i) {
    int c = TabOrder[i];
    if (c >= F1_CARS || Skipped(c, own)) continue;
    const F1Car &car = tabf1[c];
    if (std::abs(car.x - x) <= 1600 && std::abs(car.z - z) <= 1800) found = i16(c);
  }
  return found;
}

i16 FindAF1reltvLarge(i32 x, i32 z) {
  return (z >= -3599 && z < -1100 && std::abs(x + MyX) < 3000) ? F1_PLAYER : -1;
}

namespace {

i16 Collision(i32 x, i32 z, u16 own, bool predicted) {
  if (PlayerAt(x, z, 1600)) return F1_PLAYER;
  i32 t = MultForTime;
  for (int i = BNR_FORMUL - 1; i >= 0; --i) {
    int c = TabOrder[i];
    if (c >= F1_CARS || Skipped(c, own)) continue;
    const F1Car &car = tabf1[c];
    i32 cx = car.x, cz = car.z;
    // Moves the other car by the same formulas as ManageAllF1; the caller must already have moved
    // x and z of its own car.
    if (predicted) {
      cx += (car.lateralSpeed * t) >> 3;
      cz += (car.speed >> 4) * t;
    }
    if (std::abs(cx - x) <= 1600 && std::abs(cz - z) <= 1800) return i16(c);
  }
  return -1;
}

}  // namespace

i16 F1_Collision_FXZ(i32 x, i32 z, u16 own) { return Collision(x, z, own, true); }

i16 F1_Collision_A(i32 x, i32 z, u16 own) { return Collision(x, z, own, false); }

void RangerParOrdre() {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int i = 0; i + 1 < BNR_FORMUL; ++i) {
      // Sorts by rising depth. Only a strictly smaller z swaps, so cars at equal depth keep their
      // order and the loop ends.
      if (tabf1[TabOrder[i + 1] % F1_CARS].z < tabf1[TabOrder[i] % F1_CARS].z) {
        u16 t = TabOrder[i];
        TabOrder[i] = TabOrder[i + 1];
        TabOrder[i + 1] = t;
        swapped = true;
      }
    }
  }
}

void ManageAllF1() {
  if (StopAnims) return;
  F1_RaceHooks.NetManager();
  AreF1NF = 0;
  i32 t = MultForTime;
  i32 count = F1_StepCount();
  i32 length = F1_CircuitLength();
  bool network = Playing_Mode == PLAY_NETWORK;
  bool drivenHere[F1_CARS] = {};

  for (int i = 0; i < BNR_FORMUL; ++i) {
    int c = TabOrder[i] % F1_CARS;
    if (network && c == MyF1Number) {
      TakePlayerState(tabf1[c], length);
      continue;
    }
    if (tabf1[c].control == F1_CONTROL_NETWORK) {
      if (!(MyF1Number == 0 && c == 0)) F1_RaceHooks.GetFromNetworkF1(i16(c));
      continue;
    }
    Drive(c, t, count, length);
    drivenHere[c] = true;
  }
  if (MyF1Number != 0) return;

  // All hits are found before any car moves, so every car is judged from the same positions.
  // hitAhead includes the sideways move, hitCar is the same step straight on.
  for (int i = 0; i < BNR_FORMUL; ++i) {
    int c = TabOrder[i] % F1_CARS;
    if (!drivenHere[c]) continue;
    F1Car &car = tabf1[c];
    i32 z = car.z + (car.speed >> 4) * t;
    car.hitAhead = F1_Collision_FXZ(car.x + ((car.lateralSpeed * t) >> 3), z, u16(c));
    car.hitCar = F1_Collision_FXZ(car.x, z, u16(c));
  }
  bool racing = MyNBRTours >= 0;
  for (int i = 0; i < BNR_FORMUL; ++i) {
    int c = TabOrder[i] % F1_CARS;
    if (!drivenHere[c]) continue;
    F1Car &car = tabf1[c];
    i32 step = (car.speed >> 4) * t;
    // The step forward is taken even after a hit; only the sideways move is held back.
    car.z += step;
    car.trackPos += step;
    bool move;
    if (!racing) {
      move = car.hitAhead == -1 && car.hitCar == -1;
      car.hitCar = -1;
    } else if (car.hitAhead == -1) {
      move = true;
      car.hitCar = -1;
    } else {
      move = false;
      if (car.hitCar != -1)
        car.hitCar = (car.hitAhead == F1_PLAYER || car.hitCar == F1_PLAYER) ? F1_PLAYER
                                                                               : car.hitAhead;
    }
    if (move)
      car.x += (car.lateralSpeed * t) >> 3;
    else
      car.laneStep = car.lateralSpeed = 0;
  }
  if (!racing) return;
  for (int i = 0; i < BNR_FORMUL; ++i) {
    int c = TabOrder[i] % F1_CARS;
    if (!drivenHere[c]) continue;
    F1Car &car = tabf1[c];
    if (car.hitCar == -1) continue;
    i32 slot = car.trackPos / kStepDepth + n + 2;
    i32 w = slot > Nbr_Points ? 0 : tabpt[slot].halfWidth;
    if (car.hitCar == F1_PLAYER) {
      // The car goes 1600 to the side it is already on, or to the other side if that lies over
      // 6000 beyond the half width. With the player at 5000 and w = 500, 6600 passes 6500, so it
      // lands at 3400.
      if (car.x > -MyX)
        car.x = 1600 - MyX > 6000 + w ? -1600 - MyX : 1600 - MyX;
      else
        car.x = -1600 - MyX < -6000 - w ? 1600 - MyX : -1600 - MyX;
    } else {
      const F1Car &h = tabf1[car.hitCar % F1_CARS];
      car.x = car.x > h.x ? h.x + 1600 : h.x - 1600;
    }
  }
}

void FinishTheQualif() {
  // Stopped cars leave the flag as it was, so it is cleared before each call.
  for (int calls = 0; calls < 100000; ++calls) {
    AreF1NF = 0;
    ManageAllF1();
    if (!AreF1NF) break;
  }
  KX_Delay(2000);
  StartWithTime = 1;
}
