// Zones: numbering, tests of points, the land cursor and actors.
#include "land_testlib.h"

namespace kxtest {
namespace {

using Zones = LandTest;

TEST_F(Zones, AutomaticNumbersRunDownFrom99AndNeverTakeZero) {
  for (u16 n = 99; n >= 1; --n) ASSERT_EQ(n, KX_AddZone(KX_ZONE_AUTO, 0, 0, 1, 1, 1, KX_NONE));
  EXPECT_EQ(99, KX_NbZone_Var);
  // Number 0 is still free at this point, so the failure shows that the automatic search stops at
  // 1; zone 0 has to be asked for by number.
  EXPECT_FATAL(KX_AddZone(KX_ZONE_AUTO, 0, 0, 1, 1, 1, KX_NONE), "131");
  EXPECT_EQ(0, KX_AddZone(0, 0, 0, 1, 1, 1, KX_NONE));
  for (u16 n = 0; n < 100; ++n) KX_RemoveZone(n);
  EXPECT_EQ(0, KX_NbZone_Var);
}

TEST_F(Zones, BadNumbersAreFatal) {
  KX_AddZone(5, 0, 0, 1, 1, 1, KX_NONE);
  EXPECT_FATAL(KX_AddZone(100, 0, 0, 1, 1, 1, KX_NONE), "130");
  EXPECT_FATAL(KX_AddZone(5, 0, 0, 1, 1, 1, KX_NONE), "133");
  EXPECT_FATAL(KX_RemoveZone(6), "132");
  EXPECT_FATAL(KX_InZone(0, 0, 200), "130");
  // With this flag set, the errors that were fatal above come back as return values: 0xFFFF for a
  // number already taken, 0 for a test of an absent zone.
  KX_Flags_Var |= FL_ERROR;
  EXPECT_EQ(0xFFFF, KX_AddZone(5, 0, 0, 1, 1, 1, KX_NONE));
  EXPECT_EQ(0, KX_InZone(0, 0, 6));
  KX_Flags_Var = 0;
  KX_RemoveZone(5);
}

TEST_F(Zones, PointAndCursorTests) {
  KX_AddZone(20, 0, 0, 30, 30, 1, KX_NONE);
  KX_AddZone(10, 5, 5, 15, 15, 1, KX_NONE);
  KX_AddZone(2, 5, 5, 15, 15, 2, KX_NONE);  // active only means 1
  // Both edges of a zone belong to it: zone 10 spans 5 to 15, so x = 15 is inside and x = 16 is
  // outside.
  struct Case {
    i16 x, y;
    u16 zone;
    u8 in;
  } cases[] = {{5, 5, 10, 1}, {15, 15, 10, 1}, {16, 15, 10, 0}, {4, 10, 10, 0}, {10, 10, 2, 0}};
  for (const Case &c : cases) EXPECT_EQ(c.in, KX_InZone(c.x, c.y, c.zone)) << c.x << "," << c.y;
  KX_LandMouseX_Var = 10;
  KX_LandMouseY_Var = 10;
  // Zones 20, 10 and 2 all cover the cursor; 2 is passed over because its active value is not 1,
  // and 10 wins over 20.
  EXPECT_EQ(10, KX_ScanMouseInZone());
  EXPECT_EQ(1, KX_MouseInZone(20));
  KX_ChangeZone(10, 0, KX_NONE);
  EXPECT_EQ(20, KX_ScanMouseInZone());
  KX_LandMouseX_Var = 40;
  EXPECT_EQ(KX_NONE, KX_ScanMouseInZone());
  for (u16 n : {20, 10, 2}) KX_RemoveZone(n);
}

TEST_F(Zones, ActorsByAreaAndDepth) {
  i16 s = Solid("s", 4, 4, 7);
  i16 p = Actor(s, 4, 10, 10);  // area (10,10)-(13,13)
  KX_AddZone(1, 13, 13, 20, 20, 1, KX_NONE);  // shares a corner only
  KX_AddZone(2, 0, 0, 30, 30, 1, 5);          // wrong depth
  KX_AddZone(3, 0, 0, 30, 30, 1, 4);
  // One shared point, (13,13), is enough here, while the test below needs the actor's whole area
  // inside the zone.
  EXPECT_EQ(1, KX_PeopleInZone(p, 1));
  EXPECT_EQ(0, KX_PeopleAllInZone(p, 1));
  EXPECT_EQ(0, KX_PeopleInZone(p, 2));
  EXPECT_EQ(1, KX_PeopleAllInZone(p, 3));
  EXPECT_EQ(1, KX_ScanPeopleInZone(p));
  KX_ChangeZone(1, 0, KX_NONE);
  // With zone 1 off, the scan passes zone 2, whose depth 5 differs from the actor's 4, and reaches
  // 3.
  EXPECT_EQ(3, KX_ScanPeopleInZone(p));
  KX_RemovePeople(p);
  for (u16 n : {1, 2, 3}) KX_RemoveZone(n);
}

}  // namespace
}  // namespace kxtest
