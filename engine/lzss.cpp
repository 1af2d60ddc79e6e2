// Korvex LZSS encoder and decoder (binary search trees over the ring for the
// encoder's longest match). Output beyond the caller's capacity is counted but
// never written.
#include "kx_lzss.h"

#include <cstring>

#include "kx_sys_error.h"

namespace {
// Turns a buffer into groups of one flag byte and up to eight items, and back: a set flag bit,
// lowest first, means a literal byte, a clear one a two-byte ring position and length. Both
// directions fill the ring with spaces and start writing at 4078, which must stay equal or the
// positions no longer agree. SetUp must run before KX_Sys_Encode or KX_Sys_Decode. All state is
// static, so two runs cannot overlap. The result is the full output length, even past the
// capacity.
const i32 kRing = 4096;
// Lengths 3 to 18 are stored as 0 to 15, which fills four bits.
const i32 kMaxMatch = 18;
const i32 kThreshold = 2;  // a match this long or shorter goes as literals
const i32 kNil = kRing;    // empty tree link

// The 17 extra bytes repeat the start of the ring, so a string can be compared across the end
// without wrapping the index.
u8 g_ring[kRing + kMaxMatch - 1];
i32 g_lson[kRing + 1];
// The last 256 entries are tree roots, one per first byte.
i32 g_rson[kRing + 257];
// Entry kNil is really written: KX_Sys_InsertNode sets the parent of a child link without testing
// it.
i32 g_dad[kRing + 1];
}  // namespace

// Codec state.
static const u8 *KX_Sys_Inptr_Var;
static u32 KX_Sys_Insize_Var;
static u32 KX_Sys_Inpt_Var;
static u8 *KX_Sys_Ouptr_Var;
static u32 KX_Sys_Oupt_Var;
static u32 KX_Sys_Oucap_Var;  // bytes the output may take; later bytes are counted, not written
static u8 *KX_Sys_Text_Buf_Var;
static i32 *KX_Sys_Lson_Var;
static i32 *KX_Sys_Rson_Var;
static i32 *KX_Sys_Dad_Var;
static i32 KX_Sys_Match_position_Var;
static i32 KX_Sys_Match_length_Var;
static u32 KX_Sys_Textsize_Var;
static u32 KX_Sys_Codesize_Var;
static u32 KX_Sys_Printcount_Var;
static u16 KX_Sys_TabCpt_Var;
static const char KX_Sys_TabC_Var[3] = "-+";

i32 KX_Sys_GetByte() {
  if (KX_Sys_Inpt_Var >= KX_Sys_Insize_Var) return 0xFFFF;
  return KX_Sys_Inptr_Var[KX_Sys_Inpt_Var++];
}

void KX_Sys_PutByte(u8 byte) {
  if (KX_Sys_Oupt_Var < KX_Sys_Oucap_Var) KX_Sys_Ouptr_Var[KX_Sys_Oupt_Var] = byte;
  ++KX_Sys_Oupt_Var;
}

// A null destination gets a capacity of 0, so a run only counts the bytes it would need; a null
// source counts as empty.
static void SetUp(u32 size, const void *source, void *destination, u32 capacity) {
  KX_Sys_Inptr_Var = static_cast<const u8 *>(source);
  KX_Sys_Insize_Var = source ? size : 0;
  KX_Sys_Inpt_Var = 0;
  KX_Sys_Ouptr_Var = static_cast<u8 *>(destination);
  KX_Sys_Oupt_Var = 0;
  KX_Sys_Oucap_Var = destination ? capacity : 0;
  KX_Sys_Text_Buf_Var = g_ring;
  KX_Sys_Lson_Var = g_lson;
  KX_Sys_Rson_Var = g_rson;
  KX_Sys_Dad_Var = g_dad;
  KX_Sys_Textsize_Var = 0;
  KX_Sys_Codesize_Var = 0;
  KX_Sys_Printcount_Var = 0;
  KX_Sys_TabCpt_Var = 0;
}

void KX_Sys_Decode() {
  u8 *ring = KX_Sys_Text_Buf_Var;
  memset(ring, ' ', kRing - kMaxMatch);
  i32 r = kRing - kMaxMatch;
  u32 flags = 0;
  for (;;) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      i32 c = KX_Sys_GetByte();
      if (c == 0xFFFF) break;
      // The eight high bits count the items: after eight shifts bit 8 is 0 and a new flag byte is
      // read.
      flags = u32(c) | 0xFF00;
    }
    if (flags & 1) {
      i32 c = KX_Sys_GetByte();
      if (c == 0xFFFF) break;
      KX_Sys_PutByte(u8(c));
      ring[r] = u8(c);
      r = (r + 1) & (kRing - 1);
    } else {
      i32 b1 = KX_Sys_GetByte();
      i32 b2 = KX_Sys_GetByte();
      if (b1 == 0xFFFF || b2 == 0xFFFF) break;
      // Bytes 0x34 and 0x52 give position 0x534 and length 2 + 3 = 5.
      i32 pos = b1 | ((b2 & 0xF0) << 4);
      i32 len = (b2 & 0x0F) + kThreshold + 1;
      for (i32 k = 0; k < len; ++k) {
        // Copied byte by byte through the ring, as a match may reach into bytes it has just
        // written.
        u8 c = ring[(pos + k) & (kRing - 1)];
        KX_Sys_PutByte(c);
        ring[r] = c;
        r = (r + 1) & (kRing - 1);
      }
    }
  }
}

void KX_Sys_InitTree() {
  for (i32 i = kRing + 1; i <= kRing + 256; ++i) KX_Sys_Rson_Var[i] = kNil;
  for (i32 i = 0; i < kRing; ++i) KX_Sys_Dad_Var[i] = kNil;
}

// Adds the string at r and, on the way down, leaves the longest match found in
// KX_Sys_Match_position_Var and KX_Sys_Match_length_Var.
void KX_Sys_InsertNode(i32 r) {
  i32 *lson = KX_Sys_Lson_Var, *rson = KX_Sys_Rson_Var, *dad = KX_Sys_Dad_Var;
  const u8 *ring = KX_Sys_Text_Buf_Var;
  const u8 *key = &ring[r];
  i32 cmp = 1;
  i32 p = kRing + 1 + key[0];
  rson[r] = lson[r] = kNil;
  KX_Sys_Match_length_Var = 0;
  for (;;) {
    if (cmp >= 0) {
      if (rson[p] != kNil) {
        p = rson[p];
      } else {
        rson[p] = r;
        dad[r] = p;
        return;
      }
    } else {
      if (lson[p] != kNil) {
        p = lson[p];
      } else {
        lson[p] = r;
        dad[r] = p;
        return;
      }
    }
    i32 i;
    for (i = 1; i < kMaxMatch; ++i)
      if ((cmp = key[i] - ring[p + i]) != 0) break;
    if (i > KX_Sys_Match_length_Var) {
      KX_Sys_Match_position_Var = p;
      if ((KX_Sys_Match_length_Var = i) >= kMaxMatch) break;
    }
  }
  // A full-length match: the new string takes the old node's place.
  dad[r] = dad[p];
  lson[r] = lson[p];
  rson[r] = rson[p];
  dad[lson[p]] = r;
  dad[rson[p]] = r;
  if (rson[dad[p]] == p)
    rson[dad[p]] = r;
  else
    lson[dad[p]] = r;
  dad[p] = kNil;
}

void KX_Sys_DeleteNode(i32 p) {
  i32 *lson = KX_Sys_Lson_Var, *rson = KX_Sys_Rson_Var, *dad = KX_Sys_Dad_Var;
  if (dad[p] == kNil) return;
  i32 q;
  if (rson[p] == kNil) {
    q = lson[p];
  } else if (lson[p] == kNil) {
    q = rson[p];
  } else {
    // With two children, the largest node of the left subtree takes the place, which keeps the
    // order.
    q = lson[p];
    if (rson[q] != kNil) {
      do q = rson[q];
      while (rson[q] != kNil);
      rson[dad[q]] = lson[q];
      dad[lson[q]] = dad[q];
      lson[q] = lson[p];
      dad[lson[p]] = q;
    }
    rson[q] = rson[p];
    dad[rson[p]] = q;
  }
  dad[q] = dad[p];
  if (rson[dad[p]] == p)
    rson[dad[p]] = q;
  else
    lson[dad[p]] = q;
  dad[p] = kNil;
}

static i32 ReadCounted() {
  i32 c = KX_Sys_GetByte();
  if (c != 0xFFFF && ++KX_Sys_Textsize_Var > KX_Sys_Printcount_Var) {
    KX_Printf(" (%c)\b\b\b\b", KX_Sys_TabC_Var[KX_Sys_TabCpt_Var]);
    KX_Sys_TabCpt_Var ^= 1;
    KX_Sys_Printcount_Var += 1024;
  }
  return c;
}

void KX_Sys_Encode() {
  u8 *ring = KX_Sys_Text_Buf_Var;
  u8 group[17];
  u32 groupLen = 1;
  u8 mask = 1;
  group[0] = 0;
  KX_Sys_InitTree();
  i32 s = 0, r = kRing - kMaxMatch;
  memset(ring, ' ', size_t(r));
  i32 len = 0;
  i32 c;
  KX_Sys_Printcount_Var = 1024;
  for (; len < kMaxMatch && (c = ReadCounted()) != 0xFFFF; ++len) ring[r + len] = u8(c);
  if (len == 0) return;
  // Strings of spaces before r go in first, so leading spaces can match; r follows last because
  // its match is the one to encode.
  for (i32 i = 1; i <= kMaxMatch; ++i) KX_Sys_InsertNode(r - i);
  KX_Sys_InsertNode(r);
  do {
    // Near the end of input the match may run past the bytes left.
    if (KX_Sys_Match_length_Var > len) KX_Sys_Match_length_Var = len;
    if (KX_Sys_Match_length_Var <= kThreshold) {
      KX_Sys_Match_length_Var = 1;
      group[0] |= mask;
      group[groupLen++] = ring[r];
    } else {
      group[groupLen++] = u8(KX_Sys_Match_position_Var);
      group[groupLen++] = u8(((KX_Sys_Match_position_Var >> 4) & 0xF0) |
                             (KX_Sys_Match_length_Var - (kThreshold + 1)));
    }
    mask = u8(mask << 1);
    if (mask == 0) {
      for (u32 i = 0; i < groupLen; ++i) KX_Sys_PutByte(group[i]);
      KX_Sys_Codesize_Var += groupLen;
      group[0] = 0;
      groupLen = 1;
      mask = 1;
    }
    // Saved because each KX_Sys_InsertNode below overwrites the match length.
    i32 last = KX_Sys_Match_length_Var;
    i32 i;
    for (i = 0; i < last && (c = ReadCounted()) != 0xFFFF; ++i) {
      // The old string must leave its tree before its bytes change, as the tree order depends on
      // them.
      KX_Sys_DeleteNode(s);
      ring[s] = u8(c);
      if (s < kMaxMatch - 1) ring[s + kRing] = u8(c);
      s = (s + 1) & (kRing - 1);
      r = (r + 1) & (kRing - 1);
      KX_Sys_InsertNode(r);
    }
    // Input is over: the window still advances by the rest of the match while len shrinks to 0.
    while (i++ < last) {
      KX_Sys_DeleteNode(s);
      s = (s + 1) & (kRing - 1);
      r = (r + 1) & (kRing - 1);
      if (--len) KX_Sys_InsertNode(r);
    }
  } while (len > 0);
  // The last group may be short; the decoder stops at the end of input.
  if (groupLen > 1) {
    for (u32 i = 0; i < groupLen; ++i) KX_Sys_PutByte(group[i]);
    KX_Sys_Codesize_Var += groupLen;
  }
}

// A result above capacity means the output was cut short.
u32 KX_Sys_CompressData(u32 size, const void *source, void *destination, u32 capacity) {
  SetUp(size, source, destination, capacity);
  KX_Sys_Encode();
  return KX_Sys_Oupt_Var;
}

u32 KX_Sys_DecompressData(u32 size, const void *source, void *destination, u32 capacity) {
  SetUp(size, source, destination, capacity);
  KX_Sys_Decode();
  return KX_Sys_Oupt_Var;
}

u32 KX_CompressData(u32 size, const void *source, void *destination, u32 capacity) {
  return KX_Sys_CompressData(size, source, destination, capacity);
}

u32 KX_DecompressData(u32 size, const void *source, void *destination, u32 capacity) {
  return KX_Sys_DecompressData(size, source, destination, capacity);
}
