// Korvex sprite blocks (a picture and its sprite rectangles) and animation
// sets (animations of phases, each phase a group of sprites drawn together
// at offsets with their own zoom, rotation and transparency).
#pragma once
#include "kx_types.h"

struct KX_Bmap;

#pragma pack(push, 1)
// One u16 of a table in the arena (blocks sit at any byte address).
struct KX_ListSlot {
  u16 slot;  // in its resource list; 0xFFFF: none
};

struct KX_BlockRect {
  i16 x1, y1, x2, y2;  // inclusive; x1 = 32767: empty sprite
};

struct KX_Block {
  u16 count;            // sprites
  u16 picture;          // slot in KX_PictList_Var
  KX_BlockRect *rects;
};

struct KX_AnimFrame {
  i16 x, y;             // from the phase's origin
  u16 block;            // from 1, in the set's block table
  u16 sprite;
  u16 transparent;
  u16 zoomX, zoomY;     // percent
  u16 angle;
};

struct KX_AnimPhase {
  i16 x, y;             // offset; x = 32767: empty phase
  u16 count;
  KX_AnimFrame *frames;
};

struct KX_Animation {
  i16 x, y;             // default position; x = 32767: empty animation
  u16 count;
  KX_AnimPhase *phases;
  i16 dx, dy;           // applied each loop on the land
  u8 moves;             // non-zero: the loop displacement applies
  u8 depth;             // default depth on the land
};

struct KX_Anim {
  u16 count;
  KX_Animation *anims;
  u16 blockCount;
  KX_ListSlot *blocks;  // in KX_BlockList_Var
};
#pragma pack(pop)

// Bounding box of the last phase measured; all 32767 when nothing was.
extern i16 KX_AnimX1_Var, KX_AnimY1_Var, KX_AnimX2_Var, KX_AnimY2_Var;

// name.BLK with its picture name.IMM shared through the picture list; null
// when either file is missing or the block file is cut short.
KX_Block *KX_LoadBlock(const char *name, u16 kind);
KX_Block *KX_InitBlock(u16 count, u16 picture);  // rectangles left uninitialised
void KX_FreeBlock(KX_Block *block);
void KX_GetBlockSize(KX_Block *block, u16 sprite, u16 zoomX, u16 zoomY, u16 *width, u16 *height);
// One sprite at (x, y); sprites outside the block draw nothing.
void KX_DisplayBlock(KX_Block *block, u16 sprite, KX_Bmap *destination, i16 x, i16 y,
                     u16 transparent, u16 zoomX, u16 zoomY, i16 centreX, i16 centreY, i16 angle);

// name.ANM, its blocks added to the block list; null when missing or cut short.
KX_Anim *KX_LoadAnim(const char *name);
void KX_FreeAnim(KX_Anim *anim);
// Measures phase p of animation a into KX_AnimX1_Var..KX_AnimY2_Var and,
// with draw non-zero and a destination, draws it. 32767 for x, y, px or py
// takes the animation's or phase's own value.
void KX_DisplayPhase(KX_Bmap *destination, KX_Anim *anim, u16 a, u16 p, i16 x, i16 y, i16 px,
                     i16 py, u8 draw, u16 zoomX, u16 zoomY);

// Resource-list hooks of the animation and block lists.
void *KX_AnimListLoad(const char *name, i32 extra);
void KX_AnimListFree(void *anim);
void *KX_BlockListLoad(const char *name, i32 kind);
void KX_BlockListFree(void *block);
