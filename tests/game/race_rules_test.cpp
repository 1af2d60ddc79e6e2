// The race's rules on synthetic circuits: ticks and pacing, the stopwatch
// across a pause, gearbox tables, the grid, the road window, checkpoints,
// laps, steering, skid, car hits, barriers, the opponents and the places.
#include <cstdlib>

#include "race_testlib.h"
#include "road_ring.h"

namespace {

using racetest::Race;
using racetest::Recorded;

// ---- ticks, pacing and the stopwatch ----

// The largest values a circuit may hold keep every product of the road
// window, the barriers and the alignment in range (the sanitizers watch).
TEST_F(Race, CircuitAtItsLimitsRunsWithoutOverflow) {
  struct Case {
    const char *what;
    i16 curvature, slope, halfWidth;
    bool alternate;
  } const kCases[] = {
      {"hard right, climbing, wide", kMaxCurvature, kMaxSlope, kMaxExtraHalfWidth, false},
      {"hard left, falling, narrow", -kMaxCurvature, -kMaxSlope, kMinExtraHalfWidth, false},
      {"zigzag", kMaxCurvature, kMaxSlope, 0, true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    // The steps run four past kSteps, and those extra entries are filled too, so whatever reads
    // beyond the lap's end meets the same extreme values.
    for (int k = 0; k <= kSteps + 4; ++k) {
      // In the zigzag the sign flips every three steps: steps 0 to 2 are positive, 3 to 5
      // negative, 6 to 8 positive again. The other two cases keep the sign at 1.
      i16 sign = c.alternate && (k / 3) % 2 ? -1 : 1;
      RoadStep st = {i16(sign * c.curvature), i16(sign * c.slope), 0, 1, 2, c.halfWidth};
      TheEdit->steps[k] = st;
    }
    // The circuit has to pass the loader's check first; otherwise the run would prove nothing
    // about values a real circuit may hold.
    ASSERT_TRUE(F1_RoadImageValid(TheEdit, sizeof(CircuitRoad)));
    Start();
    const u16 keys[] = {Sts_KEY_ACCL, Sts_KEY_VOLANTG, Sts_KEY_VOLANTD};
    int frames = 0;
    for (; frames < 1500 && !F1_ExitApp; ++frames) {
      WIN_SetKeyMap(Sts_KEY_ACCL, 1);
      WIN_SetKeyMap(keys[1 + (frames / 40) % 2], u16(frames % 80 < 60));
      F1_RaceFrame();
    }
    WIN_ClearKeyMap();
    // An early exit request ends the loop, so anything below 1500 means the race stopped by
    // itself.
    EXPECT_EQ(1500, frames);
    EXPECT_GT(MyDistanceFromStart, 10 * kStepDepth) << "the car has moved on along the road";
    // A request left standing would end the next case's loop before its first frame.
    F1_ExitApp = 0;
  }
}

// A tick is about 16666 microseconds. In the arcade race 33333 gives 2 ticks, 5000 is raised to
// the minimum of 1, and 150000, which would be 9, is held at 6. The network race takes 4 and the
// demonstration 3, however long the frame was.
TEST_F(Race, TickRuleFromTheFrameLength) {
  struct Case {
    int mode;
    i16 demo;
    i32 micros;
    i32 ticks;
  } cases[] = {
      {PLAY_ARCADE, 0, 5000, 1},    {PLAY_ARCADE, 0, 16666, 1},  {PLAY_ARCADE, 0, 33333, 2},
      {PLAY_ARCADE, 0, 50000, 3},   {PLAY_ARCADE, 0, 150000, 6}, {PLAY_NETWORK, 0, 5000, 4},
      {PLAY_NETWORK, 0, 90000, 4},  {PLAY_DEMO, 1, 5000, 3},     {PLAY_DEMO, 1, 150000, 3},
  };
  for (const Case &c : cases) {
    Playing_Mode = c.mode;
    AutoDemoMode = c.demo;
    // The totals carry over from call to call, so each case starts them at zero to be judged on
    // its own frame length.
    TotalMicros = 0;
    TotalTicks = 0;
    EXPECT_EQ(c.ticks, F1_TicksForFrame(c.micros)) << c.mode << " " << c.micros;
  }
}

TEST_F(Race, FastFramesAreNotPaidBackLater) {
  // Totals in step: ten 5 ms frames count 10 ticks for 50 ms, so the next
  // slow frame is not given extra ticks beyond its own time.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(1, F1_TicksForFrame(5000));
  // 20 ms holds one whole tick.
  EXPECT_EQ(1, F1_TicksForFrame(20000));
}

TEST_F(Race, FramesWaitForTheirTicksWorthOfTime) {
  struct Case {
    int mode;
    i16 demo;
    u32 least;  // microseconds
  } cases[] = {{PLAY_ARCADE, 0, 16666}, {PLAY_DEMO, 1, 49998}, {PLAY_NETWORK, 0, 66664}};
  // The least time is the mode's tick count times 16666: one tick for the arcade race, 3 x 16666 =
  // 49998 for the demonstration, 4 x 16666 = 66664 for the network race.
  for (const Case &c : cases) {
    Playing_Mode = c.mode;
    AutoDemoMode = c.demo;
    Start();
    // With zero here the ticks follow the recorded clock, which the test moves by hand.
    F1_FixedTicks = 0;
    u64 before = Recorded().clockUs;
    // The arcade frame must then wait for the remaining 11666 microseconds, and the slower modes
    // for longer.
    Recorded().clockUs += 5000;  // the frame's own work took 5 ms
    F1_RaceFrame();
    EXPECT_GE(Recorded().clockUs - before, c.least) << c.mode;
    EXPECT_FALSE(Recorded().waits.empty());
    EXPECT_GE(FrameMicros, i32(c.least));
    // Waits left over from one case would satisfy the next case's check that a wait took place.
    Recorded().waits.clear();
  }
}

TEST_F(Race, PausedTimeIsNotRaceTime) {
  Start();
  F1_FixedTicks = 0;
  F1_RaceFrame();
  i64 totalBefore = TotalMicros;
  i32 ticksBefore = TotalTicks;
  Recorded().clockUs += 10000000;  // ten seconds in the pause screen
  // The stopwatch now counts from this moment, so the ten seconds above drop out of the next
  // frame's length.
  F1_RestartStopwatch();
  // 17000 is just over one tick, so the frame has no time left to wait for and the total grows by
  // exactly this amount.
  Recorded().clockUs += 17000;
  F1_RaceFrame();
  EXPECT_EQ(1, MultForTime);
  EXPECT_EQ(17000, TotalMicros - totalBefore);
  EXPECT_EQ(1, TotalTicks - ticksBefore);
}

// Waits end late (a millisecond clock, a busy system), and frames take their
// own varied time: the frames still come at 60 a second on average, since
// what one frame overran is taken off the next one.
TEST_F(Race, PacingKeepsTheTicksRealTime) {
  for (u32 overshoot : {0u, 700u, 1500u}) {
    Playing_Mode = PLAY_ARCADE;
    AutoDemoMode = 0;
    Start();
    F1_FixedTicks = 0;
    Recorded().waitOvershootUs = overshoot;
    const u64 start = Recorded().clockUs;
    const int frames = 600;
    for (int i = 0; i < frames; ++i) {
      // The product modulo 9000 scatters the work times but gives the same ones on each run. All
      // stay below a tick's 16666, so a frame on schedule still has time to wait.
      Recorded().clockUs += 3000 + u64(i * 7919 % 9000);  // the frame's work: 3 to 12 ms
      F1_RaceFrame();
      F1_ExitApp = 0;
    }
    const double seconds = double(Recorded().clockUs - start) / 1e6;
    // 600 frames should take ten seconds. If an overshoot of 1500 were not taken off the next
    // frame, each would last about 18166 microseconds, or 55 a second, far outside the tolerance
    // of 0.2.
    EXPECT_NEAR(60.0, frames / seconds, 0.2) << overshoot;
  }
}

// ---- tables ----

TEST_F(Race, GearboxTablesByDifficulty) {
  struct Case {
    i16 difficulty;
    i16 gear6Car0, gear1Car1, gear5Car7;
  } cases[] = {{0, 54, 10, 44}, {1, 57, 11, 47}, {2, 60, 12, 49}, {3, 60, 12, 49}};
  // Speeds rise with the difficulty up to 2, and 3 gives the same figures as 2. The first index of
  // BTVit is the gear, the second the car.
  for (const Case &c : cases) {
    InitBoiteDeVitesse(c.difficulty);
    EXPECT_EQ(0, BTVit[0][3]);
    EXPECT_EQ(c.gear6Car0, BTVit[6][0]) << c.difficulty;
    EXPECT_EQ(c.gear1Car1, BTVit[1][1]) << c.difficulty;
    EXPECT_EQ(c.gear5Car7, BTVit[5][7]) << c.difficulty;
    // From here on the expected numbers are the same on each pass: these tables do not depend on
    // the difficulty.
    EXPECT_EQ(509, VitMaxTab[0]);
    EXPECT_EQ(581, VitMaxTab[1]);
    EXPECT_EQ(727, VitMaxTab[9]);
    EXPECT_EQ(-8000, F1_CmpParam[7][4]);
    EXPECT_EQ(10, F1_CmpParam[8][0]);
  }
}

// ---- the grid ----

TEST_F(Race, GridForFirstAndLastPlace) {
  Playing_Mode = PLAY_PRACTICE;  // no shuffle of the grid
  struct Case {
    int place;
    i32 stepsBefore, startLance, xStart;
  } cases[] = {{10, 30, -375, 2000}, {1, 21, -262, -2000}};
  for (const Case &c : cases) {
    Start(c.place);
    // Both cases fit 20 steps plus the place: place 10 stands 30 steps before the line, at -75000,
    // and place 1 stands 21 steps before it, at -52500.
    EXPECT_EQ(-c.stepsBefore * 2500, MyDistanceFromStart);
    // The position on the track counts from the line, so a car waiting before it is near the end
    // of the circuit, while its distance is still negative.
    EXPECT_EQ(kSteps * 2500 - c.stepsBefore * 2500, rltvZ);
    EXPECT_EQ(kSteps - c.stepsBefore, RoadIndxM32);
    EXPECT_EQ(c.startLance, StartLance);
    EXPECT_EQ(c.xStart, xStart);
    // The lap count stays at -1 until the line is first crossed, which makes it 0.
    EXPECT_EQ(-1, MyNBRTours);
    // Cars alternate sides, 2500 apart; the one level with the player
    // stands on the other side.
    for (int i = 0; i < BNR_FORMUL; ++i) {
      const F1Car &car = tabf1[TabPositions[i]];
      // From place 10 the nine cars are all ahead, from 22500 down to 2500. From place 1 the first
      // is level at 0 and the last is 20000 behind, so only that case reaches the check for a
      // level car.
      i32 depth = (c.place - 1) * 2500 - i * 2500;
      EXPECT_EQ(depth - 1600, car.z);
      EXPECT_EQ(6, car.gear);
      EXPECT_EQ(F1_NO_LAP, car.laps);
      EXPECT_EQ(-(i * 200 + 3800), car.startPhase);
      if (i > 0) {
        EXPECT_EQ(-tabf1[TabPositions[i - 1]].x, car.x);
      }
      if (depth == 0) {
        EXPECT_EQ(-xStart, car.x);
      }
    }
    EXPECT_EQ(-xStart, tabpt[RingNext(n)].x + 0 * xStart) << "road centre at the player";
  }
}

// ---- the road window ----

TEST_F(Race, RecycledPointsFollowTheSecondDifferences) {
  Playing_Mode = PLAY_PRACTICE;
  Steps(0, kSteps + 4, RoadStep{2, 3, 1, 0, 0, 0});
  Start();
  for (int frame = 0; frame < 3; ++frame) {
    // n is the farthest point of the ring and the slot after it the nearest, so recycling turns
    // the nearest slot into the new far end.
    i16 far = n;
    i16 before = RingPrev(far);
    i32 step = RoadIndx + 1;
    // Push the nearest point behind the player.
    i16 slot = RingNext(n);
    for (int i = 0; i <= Nbr_Points; ++i) tabpt[i].z -= 2500 + tabpt[slot].z;
    AdvanceRoadPoints();
    EXPECT_EQ(slot, n);
    EXPECT_EQ(tabpt[far].z + 2500, tabpt[slot].z);
    // The new point continues the last difference and adds the step's bend. Curvature 2 makes the
    // x difference grow by 900, and slope 3 takes 90 off the y difference.
    EXPECT_EQ(2 * tabpt[far].x - tabpt[before].x + 2 * 450, tabpt[slot].x);
    EXPECT_EQ(2 * tabpt[far].y - tabpt[before].y - 30 * 3, tabpt[slot].y);
    EXPECT_EQ(u16(step), tabpt[slot].step);
    // VX is the sideways run between the two points that are nearest after the recycling.
    EXPECT_EQ(tabpt[RingNext(RingNext(n))].x - tabpt[RingNext(n)].x, VX);
  }
}

TEST_F(Race, SlotZeroTakesItsDepthFromTheLastSlot) {
  Start();
  // With the far end in the last slot, the next one wraps round to slot 0. Its depth must come
  // from slot Nbr_Points, 37500 + 2500 = 40000, and not from an index before the array.
  n = Nbr_Points;
  tabpt[0].z = -2600;
  tabpt[Nbr_Points].z = 37500;
  AdvanceRoadPoints();
  EXPECT_EQ(40000, tabpt[0].z);
  EXPECT_EQ(0, n);
}

TEST_F(Race, TextureVariantBySurface) {
  struct Case {
    i16 surface;
    u16 variant;
  } cases[] = {{10, 5}, {9, 6}, {8, 7}, {45, 7}, {46, 7}, {54, 7}};
  for (const Case &c : cases) {
    // The whole circuit gets the surface, so the recycled point carries it whichever step it is
    // filled from.
    Steps(0, kSteps + 4, RoadStep{0, 0, c.surface, 0, 0, 0});
    Start();
    i16 slot = RingNext(n);
    // A step is 2500 deep, so -2600 puts the point fully behind the player and the next call
    // recycles it.
    tabpt[slot].z = -2600;
    AdvanceRoadPoints();
    EXPECT_EQ(c.variant, tabpt[slot].variant) << c.surface;
  }
}

TEST_F(Race, CheckpointsAddTimeAfterTheFirst) {
  struct Case {
    i16 surface;
    i32 added;
  } cases[] = {{4, 153600}, {5, 230400}, {11, 307200}, {3, 0}};
  for (const Case &c : cases) {
    // Starting again for each case brings back the state in which the first checkpoint gives no
    // time.
    Start();
    RaceFinished = 0;
    auto pass = [&](i16 surface) {
      i16 slot = RingNext(n);
      // The surface is put on the point about to be passed: the time is granted for the old
      // contents of the slot, before a new step fills it.
      tabpt[slot].surface = surface;
      tabpt[slot].z = -2600;
      i32 before = TimeExtend;
      AdvanceRoadPoints();
      return TimeExtend - before;
    };
    EXPECT_EQ(0, pass(c.surface)) << "the first checkpoint gives nothing";
    EXPECT_EQ(c.surface == 3 ? 0 : 0, 0);
    i32 second = pass(c.surface);
    if (c.surface == 3) {
      EXPECT_EQ(0, second);
      continue;
    }
    EXPECT_EQ(c.added, second) << c.surface;
    EXPECT_EQ(1, std::count(Recorded().messages.begin(), Recorded().messages.end(), 5));
    Recorded().messages.clear();
  }
}

TEST_F(Race, NoCheckpointTimeOutsideTheArcadeRace) {
  Playing_Mode = PLAY_CHAMPIONSHIP;
  Start();
  RaceFinished = 0;
  FirstTmExt = 0;
  i16 slot = RingNext(n);
  // Surface 11 is the one that adds the most in the arcade race, 307200, so a grant in this mode
  // could not go unnoticed.
  tabpt[slot].surface = 11;
  tabpt[slot].z = -2600;
  i32 before = TimeExtend;
  AdvanceRoadPoints();
  EXPECT_EQ(before, TimeExtend);
}

TEST_F(Race, LapsAndLapRecordOnAShortCircuit) {
  Playing_Mode = PLAY_PRACTICE;
  // The last place on the grid stands 30 steps before the line, so 31 steps still hold the whole
  // run-up within one lap.
  TheEdit->stepCount = 31;
  Start();
  WIN_SetKeyMap(CircPrm->modes[CTL_ACCEL], 1);
  i32 record = CircPrm->circuits[0].lapRecord;
  RunToLine();
  ASSERT_EQ(0, MyNBRTours);
  EXPECT_EQ(record, CircPrm->circuits[0].lapRecord) << "the first crossing sets no record";
  i32 lineDistance = MyDistanceFromStart;
  i32 frames = 0;
  while (MyNBRTours < 1 && frames++ < 20000) F1_RaceFrame();
  ASSERT_EQ(1, MyNBRTours);
  // A lap is the circuit's 31 steps, give or take one frame's advance.
  EXPECT_NEAR(31 * 2500, MyDistanceFromStart - lineDistance, 400);
  // The first full lap beats the record the circuit started with, so the stored record and the
  // player's own must both take its time.
  EXPECT_EQ(LastLapTime, CircPrm->circuits[0].lapRecord);
  EXPECT_EQ(LastLapTime, MyLapRecor);
  EXPECT_LT(LastLapTime, record);
  EXPECT_LT(rltvZ, 31 * 2500);
}

TEST_F(Race, StepIndexesStayInTheCircuit) {
  Steps(1, kSteps, RoadStep{1, 0, 0, 0, 0, 0});
  const RoadStep *first = &TheEdit->steps[0];
  // The indexes lie before the circuit, at its ends, just past the last filled step and far
  // beyond; each must still lead to an entry of the array.
  for (i32 k : {-5000, -1, 0, 1, kSteps, kSteps + 4, kSteps + 5, 2001, 70000}) {
    const RoadStep *s = &F1_Step(k);
    EXPECT_GE(s - first, 0) << k;
    EXPECT_LE(s - first, kSteps + 4) << k;
  }
  Start();
  // One car is put before the line and the other three whole laps on, so a single call must bring
  // both back into range.
  tabf1[0].trackPos = -777;
  tabf1[1].trackPos = kSteps * 2500 * 3;
  StartUp = 1;
  MyNBRTours = 0;
  ManageAllF1();
  for (int c : {0, 1}) {
    EXPECT_GE(tabf1[c].trackPos, 0);
    EXPECT_LT(tabf1[c].trackPos, kSteps * 2500 + 2000);
  }
}

// ---- the player's car ----

class Steering : public Race {
 protected:
  // The angle the wheel reaches with a steering key held for 200 frames on a
  // circuit of one curvature at one speed; the other key must reach the same
  // angle the other way.
  i32 SteeringLimit(i16 curvature, i32 speed);
};

i32 Steering::SteeringLimit(i16 curvature, i32 speed) {
  Steps(0, kSteps + 4, RoadStep{curvature, 0, 0, 0, 0, 0});
  Start();
  // Before the first crossing the steering keys are ignored, so the lap count must be 0 for the
  // wheel to turn.
  MyNBRTours = 0;
  StepAtPlayer = 5;
  i32 reached[2] = {};
  for (int side : {0, 1}) {
    WIN_ClearKeyMap();
    // 39 and 37 are the Windows codes of the right and left arrow keys; right gives a positive
    // angle.
    WIN_SetKeyMap(side == 0 ? 39 : 37, 1);
    i32 most = 0;
    for (int i = 0; i < 200; ++i) {
      // The speed is put back before each reading, since the limit depends on it and the controls
      // may change it.
      vt = speed;
      ReadDriverControls();
      most = std::max(most, i32(std::abs(SteerAngle)));
    }
    // Held to the end, the wheel stays at the most it reached.
    EXPECT_EQ(most, std::abs(SteerAngle)) << curvature << " " << speed;
    EXPECT_EQ(side == 0, SteerAngle > 0) << curvature << " " << speed;
    reached[side] = most;
  }
  EXPECT_EQ(reached[0], reached[1]) << "not symmetric: " << curvature << " " << speed;
  return reached[0];
}

TEST_F(Steering, Limits) {
  struct Case {
    i16 curvature;
    i32 speed;
    i32 limit;
  } cases[] = {{0, 4000, 400}, {0, 100, 400}, {3, 4000, 207}, {-6, 1000, 619}};
  // A curve's limit can lie on either side of the straight's 400: curvature 3 at speed 4000 allows
  // only 207, curvature -6 at speed 1000 allows 619.
  for (const Case &c : cases) EXPECT_EQ(c.limit, SteeringLimit(c.curvature, c.speed)) << c.curvature << " " << c.speed;
}

TEST_F(Steering, LimitGrowsWithTheCurveAndFallsWithSpeed) {
  // A straight holds 400 at any speed.
  for (i32 speed : {100, 2000, 4600}) EXPECT_EQ(400, SteeringLimit(0, speed)) << speed;
  // On a curve: a wider wheel on a tighter curve, a narrower one at speed,
  // and the same either way the curve turns.
  const i32 speeds[] = {800, 2400, 4000, 4600};
  for (i16 c : {1, 3, 6}) {
    i32 last = 1 << 30;
    for (i32 v : speeds) {
      const i32 limit = SteeringLimit(c, v);
      EXPECT_LT(limit, last) << c << " " << v;
      EXPECT_EQ(limit, SteeringLimit(i16(-c), v)) << c << " " << v;
      // Curvature 1 is left out because the step below it is a straight, whose fixed 400 can
      // exceed a curve's limit, as the 207 for curvature 3 at speed 4000 shows.
      if (c > 1) {
        EXPECT_GT(limit, SteeringLimit(i16(c - 1), v)) << c << " " << v;
      }
      last = limit;
    }
  }
}

TEST_F(Race, SteeringBeforeTheLineIsIgnoredAndReversalCutsTwoThirds) {
  Start();
  WIN_SetKeyMap(39, 1);
  ReadDriverControls();
  EXPECT_EQ(0, SteerAngle);
  MyNBRTours = 0;
  // The wheel is set to the right by hand while the left key goes down, which makes the next
  // reading a reversal.
  SteerAngle = 300;
  WIN_ClearKeyMap();
  WIN_SetKeyMap(37, 1);
  vt = 288 * 16;
  FrameMicros = 0;
  ReadDriverControls();
  // Two thirds of 300 go, then one step of 5 to the left.
  EXPECT_EQ(95, SteerAngle);
}

TEST_F(Race, SkidBuildsPastTheSteeringLimitAndSettles) {
  Start();
  RunToLine();
  WIN_ClearKeyMap();
  FrameMicros = 16666;  // two ticks for the skid
  vt = 4000;
  SteerAngle = 400;
  i32 peak = 0;
  for (int i = 0; i < 60; ++i) {
    // Speed and wheel are set again in each frame, so the slide builds under constant conditions
    // even if the move changes them.
    vt = 4000;
    SteerAngle = 400;
    MoveMyF1();
    peak = std::max(peak, SlideRate);
    ASSERT_LE(std::abs(SlideRate), F1_MaxDerap);
  }
  // The slide must reach its limit exactly, while the check in the loop shows it never goes past
  // it.
  EXPECT_EQ(F1_MaxDerap, peak);
  EXPECT_NE(0, Travers);
  // With the wheel straight, the slide has to die away to exactly zero within 60 frames, not hover
  // around it.
  for (int i = 0; i < 60; ++i) {
    vt = 4000;
    SteerAngle = 0;
    MoveMyF1();
  }
  EXPECT_EQ(0, SlideRate);
}

TEST_F(Race, OneCarHitPerFrameAndHitsFromBehindOnlySound) {
  Start();
  MyNBRTours = 0;
  MyX = 0;
  vt = 4000;
  MultForTime = 1;
  // All cars are first moved far ahead, out of reach, so only those placed by hand below can touch
  // the player.
  for (int c = 0; c < BNR_FORMUL; ++c) tabf1[c].z = 50000 + c * 5000;
  tabf1[2].x = tabf1[5].x = 0;
  tabf1[2].speed = tabf1[5].speed = 3000;
  tabf1[2].z = 100;
  // Two cars are now within reach on the player's own line, but only one hit may count.
  tabf1[5].z = 300;
  TestAllF1();
  EXPECT_EQ(1, F1_ChocCount);
  // The car hit does 3000, and 3000 - 600 = 2400.
  EXPECT_EQ(2400, vt);  // the car's speed less a fifth
  EXPECT_EQ(1, Recorded().effects[3]);

  vt = 4000;
  tabf1[2].z = tabf1[5].z = 50000;
  tabf1[7].x = 0;
  tabf1[7].z = -500;
  tabf1[7].speed = 3900;
  SND_who = 0;
  TestAllF1();
  EXPECT_EQ(4000, vt);
  EXPECT_EQ(1, Recorded().effects[4]);
  // Nothing here clears the count after the first hit, so the zero shows that each call counts
  // afresh.
  EXPECT_EQ(0, F1_ChocCount);
}

TEST_F(Race, BarrierHitsByCodeTable) {
  struct Case {
    i16 surface, object;
    i32 myX;
    bool hit;
  } cases[] = {{8, 0, 4700, true},  {8, 0, 4600, false}, {0, 40, -5200, true},
               {0, 40, -5100, false}, {12, 0, 12700, true}, {0, 0, 20000, false},
               {0, 2, 4651, true}};
  for (const Case &c : cases) {
    Start();
    i16 p = RingNext(n), q = RingNext(p);
    tabpt[p].surface = c.surface;
    tabpt[p].object = c.object;
    tabpt[p].halfWidth = 0;
    tabpt[p].z = 0;
    tabpt[p].x = c.myX;
    // Both ends of the stretch get the same x, so the road runs straight past the car and its
    // sideways offset is the same at any depth between them.
    tabpt[q].x = c.myX;
    tabpt[p].z = -1;
    vt = 4000;
    Colision = 0;
    // Without an angle to the road the alignment costs nothing, which leaves the plain loss of an
    // eighth: 4000 - 500 = 3500.
    AngleAlign = 0;
    DoBarrieresCollisions(n, tabpt);
    EXPECT_EQ(c.hit ? 1 : 0, Colision) << c.surface << "/" << c.object << " " << c.myX;
    EXPECT_EQ(c.hit ? 3500 : 4000, vt);
  }
}

TEST_F(Race, BarrierHitLeavesTheSpeedFloor) {
  struct Case {
    i32 speed, expected;
  } cases[] = {{4000, 50}, {60, 53 - 3}, {40, 35}};
  for (const Case &c : cases) {
    Start();
    i16 p = RingNext(n), q = RingNext(p);
    tabpt[p].surface = 8;
    tabpt[p].halfWidth = 0;
    tabpt[p].x = tabpt[q].x = 9000;
    tabpt[p].z = -1;
    vt = c.speed;
    AngleAlign = 40000;  // a sharp turn: the alignment term is large
    DoBarrieresCollisions(n, tabpt);
    // An eighth goes first, then the alignment term, which stops at 50. From 60, 7 go to leave 53,
    // and the term takes only 3 more. From 40, 5 go to leave 35, already under the floor, which is
    // neither lowered further nor raised to 50.
    EXPECT_EQ(c.expected, vt) << c.speed;
  }
}

// ---- the opponents ----

TEST_F(Race, ProfilesPickTheirRacingLine) {
  struct Case {
    int profile;
    i32 lineSpeed;
  } cases[] = {{0, 3001 + 90}, {1, 3003 + 60}, {2, 3007}, {3, 3001 + 30}, {4, 3005},
               {5, 3003},      {6, 3003},      {7, 3005}, {8, 3007},      {9, 3005}};
  for (const Case &c : cases) {
    Start();
    MyNBRTours = 0;
    StartUp = 0;
    // Even entries hold sideways positions, odd ones the speeds 3001, 3003, 3005 and 3007, so the
    // speed a car ends up with tells which of the four lines it followed.
    for (int k = 0; k < kSteps; ++k)
      for (int w = 0; w < 8; ++w) TrajctTab[k].line[w] = i16(w % 2 ? 3000 + w : 100 * (w + 1));
    for (int i = 0; i < BNR_FORMUL; ++i) tabf1[i].z = 90000 + i * 9000;
    F1Car &car = tabf1[0];
    car.profile = c.profile;
    car.z = -60000;
    car.trackPos = 10 * 2500;
    car.gear = 6;
    car.revs = 9900;
    car.speedBonus = 5000;
    car.startPhase = -1000;
    ManageAllF1();
    // For profile 0 this is 500 + 3091 - 509 = 3082, for profile 9 it is 500 + 3005 - 727 = 2778.
    i32 expected = 500 + c.lineSpeed - VitMaxTab[c.profile];
    EXPECT_NEAR(expected, car.speed, 2) << c.profile;
  }
}

TEST_F(Race, CatchUpSlowsCarsFarAheadAndSpeedsCarsFarBehind) {
  struct Case {
    i32 stepsAhead;
    i32 change;  // sign of the bonus change
  } cases[] = {{40, -1}, {20, -1}, {12, 1}, {0, 1}, {-20, 1}};
  for (const Case &c : cases) {
    // With 200 steps and the player at step 50, the cars stand between steps 30 and 90, so no gap
    // reaches across the line.
    TheEdit->stepCount = 200;
    Start();
    MyNBRTours = 0;
    rltvZ = 50 * 2500;
    F1Car &car = tabf1[3];
    car.laps = 0;
    car.trackPos = (50 + c.stepsAhead) * 2500;
    car.startPhase = 1;
    car.speedBonus = 5000;
    car.profile = 3;
    car.z = c.stepsAhead * 2500;
    ManageAllF1();
    // An unchanged bonus counts as -1 here, so the cases that expect 1 need a real increase. The
    // turn from gaining to losing lies between 12 and 20 steps ahead.
    EXPECT_EQ(c.change, car.speedBonus > 5000 ? 1 : -1) << c.stepsAhead;
  }
}

TEST_F(Race, OnlyBlockingProfilesMoveAcrossThePlayer) {
  TheEdit->stepCount = 200;
  Start();
  MyNBRTours = 0;
  MyX = 0;
  for (int profile = 0; profile < 10; ++profile) {
    int blocks = 0;
    // A blocking profile need not move over in every round, so it is given 300 tries and must do
    // so more than 20 times; the others must not do it once.
    for (int round = 0; round < 300; ++round) {
      for (int c = 0; c < BNR_FORMUL; ++c) tabf1[c].z = 90000 + c * 9000;
      F1Car &car = tabf1[0];
      car.profile = profile;
      car.x = -1600;  // left of the player, 2500 ahead: inside the box
      car.z = 2500;
      // Lane state left from the last round could otherwise be counted as a new move.
      car.laneStep = car.laneChange = car.lateralSpeed = 0;
      car.trackPos = 5 * 2500;
      ManageAllF1();
      if (car.laneStep == 3) ++blocks;
    }
    if (profile == 2 || profile == 5 || profile == 8)
      EXPECT_GT(blocks, 20) << profile;
    else
      EXPECT_EQ(0, blocks) << profile;
  }
}

TEST_F(Race, CarSearchesSeeThePlayerInsideTheBox) {
  Start();
  MyX = 500;
  // With the cars far away, a search can only find the player or nothing.
  for (int c = 0; c < BNR_FORMUL; ++c) tabf1[c].z = 80000;
  // MyX has the opposite sign to a car's x, so a player at 500 is found around -500. The box
  // reaches at least 1700 to the side but not 1800.
  EXPECT_EQ(F1_PLAYER, FindAF1reltv(-500 + 1700, 0, 0));
  EXPECT_EQ(-1, FindAF1reltv(-500 + 1800, 0, 0));
  EXPECT_EQ(F1_PLAYER, FindAF1reltv(-500, -3399, 0));
  EXPECT_EQ(-1, FindAF1reltv(-500, 200, 0));
  // The collision box is narrower than the search box and its edge is exact: 1599 is inside, 1600
  // is not.
  EXPECT_EQ(F1_PLAYER, F1_Collision_FXZ(-500 + 1599, 0, 0));
  EXPECT_EQ(-1, F1_Collision_FXZ(-500 + 1600, 0, 0));
  EXPECT_EQ(F1_PLAYER, FindAF1reltvLarge(-500, -2000));
  EXPECT_EQ(-1, FindAF1reltvLarge(-500, -1100));
}

TEST_F(Race, PlacesCountOnlyCarsStrictlyBehind) {
  Playing_Mode = PLAY_CHAMPIONSHIP;
  Start();
  RaceFinished = 0;
  MyDistanceFromStart = 10000;
  // Three cars are ahead, three level and three behind the player.
  for (int c = 0; c < BNR_FORMUL; ++c) tabf1[c].distance = c < 3 ? 20000 : c < 6 ? 10000 : 0;
  EXPECT_EQ(3, GetPosition());
  // GetPosition returns the number of cars behind, so the place is 10 - 3 = 7: cars level with the
  // player rank before him.
  EXPECT_EQ(7, BNR_FORMUL + 1 - GetPosition());
  // Equal distances keep their previous order.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(i, TabPositions[i]);
  for (int i = 3; i < 6; ++i) EXPECT_EQ(i, TabPositions[i]);
  // Frozen once the race is over.
  RaceFinished = 1;
  // This distance beats every car and would give 9 if the places were still being counted.
  MyDistanceFromStart = 99999;
  EXPECT_EQ(3, GetPosition());
}

TEST_F(Race, DepthOrderRunsFromBehindToAhead) {
  Start();
  i32 z[BNR_FORMUL] = {500, -300, 900, 0, -7000, 12, 12, 3000, -1};
  for (int c = 0; c < BNR_FORMUL; ++c) tabf1[c].z = z[c];
  RangerParOrdre();
  for (int i = 0; i + 1 < BNR_FORMUL; ++i) EXPECT_LE(tabf1[TabOrder[i]].z, tabf1[TabOrder[i + 1]].z);
  EXPECT_EQ(4, TabOrder[0]);
  // Cars 5 and 6 share depth 12 and keep their numbering order, after the four cars at -7000,
  // -300, -1 and 0.
  EXPECT_EQ(5, TabOrder[4]);
  EXPECT_EQ(6, TabOrder[5]);
}

}  // namespace
