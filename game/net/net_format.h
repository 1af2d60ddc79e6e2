// Network play messages: codes, frame sizes and payload layouts, shared by
// the game's protocol and the tests' peers. Every number is little-endian.
//
//  frame:   +0 u16 code, +2 payload; 50 bytes (short) or 182 (long), the
//           bytes after the payload 0
//  player entry (32): +0 u16 status (1 present), +2 name[15], +17 computer[15]
//  car entry (16):    +0 u16 mark, +2 i16 x, +4 i32 track position,
//                     +8 i16 speed, +10 i16 revs, +12 i32 distance
//  bump entry (4):    +0 u16 speed (65535 ends a list), +2 u8 car, +3 unused
//  car list (186):    +0 u16 0, +2 car entries 0..8, +146 bump entries[10];
//                     its first 180 bytes follow the code of message 2
//  message 1 (short): +2 u16 car, +4 u16 0, +6 car entry, +22 u16 bump speed,
//                     +24 u8 bumped car, +25 u8 (255 none, else 0)
#pragma once
#include <cstring>

#include "kx_types.h"

namespace netfmt {

const u16 kShort = 50;
const u16 kLong = 182;

enum Code : u16 {
  MSG_NONE = 0,
  MSG_CARSTATE = 1,
  MSG_CARLIST = 2,
  MSG_PLAYERINFO = 3,
  MSG_PLAYERLIST = 4,
  MSG_CIRCUIT = 6,
  MSG_CLOSE = 7,
  MSG_QUIT = 8,
  MSG_PAUSE = 9,
  MSG_ENDPLAY = 10,
  MSG_SYNCHRO = 11,
  MSG_ENTERNET = 12,
  // Sent once a second by a machine that a pause holds, so that the others
  // can tell a long pause from a lost player: text "%d", the sender's number;
  // a client sends it short to the server, the server long to all.
  MSG_ALIVE = 13,
  MSG_PLAYERLEFT = 65535,
};

const int kPlayers = 4;
const int kPlayerEntry = 32;
const int kNameField = 15;  // at most 14 characters and the zero
const int kCarEntry = 16;
const int kBumpEntry = 4;
const int kCarListSize = 186;
const int kCarListSent = 180;
const int kCarListCars = 2;    // offset of car 0 in the car list
const int kCarListBumps = 146;
const int kBumpsInList = 10;
const u16 kNoBump = 65535;
// Bumps wholly inside the bytes of message 2.
const int kBumpsSent = (kCarListSent - kCarListBumps) / kBumpEntry;

inline u16 Get16(const u8 *p) { return u16(p[0] | (p[1] << 8)); }
inline u32 Get32(const u8 *p) {
  return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}
inline void Put16(u8 *p, u16 v) {
  p[0] = u8(v);
  p[1] = u8(v >> 8);
}
inline void Put32(u8 *p, u32 v) {
  Put16(p, u16(v));
  Put16(p + 2, u16(v >> 16));
}

struct CarEntry {
  u16 mark;
  i16 x;
  i32 trackPos;
  i16 speed;
  i16 revs;
  i32 distance;
};

inline void PutCar(u8 *p, const CarEntry &c) {
  Put16(p, c.mark);
  Put16(p + 2, u16(c.x));
  Put32(p + 4, u32(c.trackPos));
  Put16(p + 8, u16(c.speed));
  Put16(p + 10, u16(c.revs));
  Put32(p + 12, u32(c.distance));
}
inline CarEntry GetCar(const u8 *p) {
  CarEntry c;
  c.mark = Get16(p);
  c.x = i16(Get16(p + 2));
  c.trackPos = i32(Get32(p + 4));
  c.speed = i16(Get16(p + 8));
  c.revs = i16(Get16(p + 10));
  c.distance = i32(Get32(p + 12));
  return c;
}

// Message 1: a client's car and the first bump its car made this frame.
struct CarMessage {
  u16 car;            // the sender's player number
  CarEntry state;     // its mark sent as 0
  u16 bumpSpeed;      // kNoBump when no bump
  u8 bumpedCar;       // 255 when no bump
};

struct PlayerEntry {
  u16 status;
  char name[kNameField];
  char computer[kNameField];
};

// Copies a name cut to 14 characters, zero-terminated.
inline void PutName(char *field, const char *name) {
  std::memset(field, 0, kNameField);
  if (!name) return;
  for (int i = 0; i < kNameField - 1 && name[i]; ++i) field[i] = name[i];
}

inline void PutPlayer(u8 *p, const PlayerEntry &e) {
  Put16(p, e.status);
  std::memcpy(p + 2, e.name, kNameField);
  std::memcpy(p + 17, e.computer, kNameField);
  p[16] = 0;
  p[31] = 0;
}
// Names from outside are terminated whatever the sender put in them.
inline PlayerEntry GetPlayer(const u8 *p) {
  PlayerEntry e;
  e.status = Get16(p);
  std::memcpy(e.name, p + 2, kNameField);
  std::memcpy(e.computer, p + 17, kNameField);
  e.name[kNameField - 1] = 0;
  e.computer[kNameField - 1] = 0;
  return e;
}

struct Frame {
  u8 bytes[kLong];
  Frame() { std::memset(bytes, 0, sizeof bytes); }
  explicit Frame(u16 code) : Frame() { Put16(bytes, code); }
  u16 code() const { return Get16(bytes); }
  u8 *payload() { return bytes + 2; }
  const u8 *payload() const { return bytes + 2; }
};

inline void PutCarMessage(Frame &f, const CarMessage &m) {
  f = Frame(MSG_CARSTATE);
  Put16(f.bytes + 2, m.car);
  PutCar(f.bytes + 6, m.state);
  Put16(f.bytes + 22, m.bumpSpeed);
  f.bytes[24] = m.bumpedCar;
  f.bytes[25] = m.bumpSpeed == kNoBump ? 255 : 0;
}
inline CarMessage GetCarMessage(const Frame &f) {
  CarMessage m;
  m.car = Get16(f.bytes + 2);
  m.state = GetCar(f.bytes + 6);
  m.bumpSpeed = Get16(f.bytes + 22);
  m.bumpedCar = f.bytes[24];
  return m;
}

// Message 2's payload: the car list, of which the first kCarListSent bytes
// travel.
struct CarList {
  u16 unused;
  CarEntry cars[9];
  struct Bump {
    u16 speed;
    u8 car;
    u8 unused;
  } bumps[kBumpsInList];
};

inline void PutCarList(u8 *out, const CarList &l) {
  std::memset(out, 0, kCarListSize);
  Put16(out, l.unused);
  for (int c = 0; c < 9; ++c) PutCar(out + kCarListCars + c * kCarEntry, l.cars[c]);
  for (int b = 0; b < kBumpsInList; ++b) {
    u8 *p = out + kCarListBumps + b * kBumpEntry;
    Put16(p, l.bumps[b].speed);
    p[2] = l.bumps[b].car;
    p[3] = l.bumps[b].unused;
  }
}
inline void GetCarList(const u8 *in, CarList &l) {
  l.unused = Get16(in);
  for (int c = 0; c < 9; ++c) l.cars[c] = GetCar(in + kCarListCars + c * kCarEntry);
  for (int b = 0; b < kBumpsInList; ++b) {
    const u8 *p = in + kCarListBumps + b * kBumpEntry;
    l.bumps[b].speed = Get16(p);
    l.bumps[b].car = p[2];
    l.bumps[b].unused = p[3];
  }
}
// Message 2 from the car list: its first kCarListSent bytes after the code.
inline void PutCarListMessage(Frame &f, const CarList &l) {
  u8 bytes[kCarListSize];
  PutCarList(bytes, l);
  f = Frame(MSG_CARLIST);
  std::memcpy(f.payload(), bytes, kCarListSent);
}
// The car list from message 2: the bytes that do not travel keep their value
// in `l`.
inline void GetCarListMessage(const Frame &f, CarList &l) {
  u8 bytes[kCarListSize];
  PutCarList(bytes, l);
  std::memcpy(bytes, f.payload(), kCarListSent);
  GetCarList(bytes, l);
}

// Text payload: "%d" or "%d,%d", read back as leading decimal digits.
void PutNumbers(Frame &f, u16 length, i32 a);
void PutNumbers(Frame &f, u16 length, i32 a, i32 b);
// The leading number of the text and, when `second` is given, the number
// after its first comma (0 when absent).
i32 GetNumber(const Frame &f, u16 length, i32 *second = nullptr);

}  // namespace netfmt
