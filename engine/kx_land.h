// Korvex land: the sprite layer. Numbered actors ("people") are land items
// of six types kept in a list sorted by depth, drawn over a background on a
// work bitmap and brought to the land screen through dirty rectangles; the
// land also owns a cursor moved by mouse, arrow keys and joystick.
#pragma once
#include "kx_types.h"

struct KX_Bmap;
struct KX_LandItem;

enum : u8 {
  KX_LAND_PICT = 1, KX_LAND_BLOCK = 2, KX_LAND_ANIM = 3,
  KX_LAND_SCENE = 4, KX_LAND_MOVIE = 5, KX_LAND_BMAP = 6,
};

// Action-mode bits above the five mode bits (0 still, 1 loop, 2 once back to
// start, 3 once stay, 4 once vanish, 5 loop with random wait).
enum : u16 {
  KX_ACT_MODEMASK = 0x1F, KX_ACT_LOOPCALL = 0x20, KX_ACT_PINGPONG = 0x40,
  KX_ACT_FOLLOWX = 0x80, KX_ACT_FOLLOWY = 0x100, KX_ACT_RESTART1 = 0x200,
};

// The operations of an item type. Arguments of 32767 keep the current value.
// Add and change take a1..a10 of KX_AddPeople (a4 is the depth).
struct KX_LandOps {
  void (*add)(KX_LandItem *, i16, i16, i16, i16, i16, i16, i16, i16, i16, i16);
  void (*change)(KX_LandItem *, i16, i16, i16, i16, i16, i16, i16, i16, i16, i16);
  void (*changeZoom)(KX_LandItem *, i16 zoomX, i16 zoomY, i16 angle, i16 rotX, i16 rotY);
  void (*changeDisplay)(KX_LandItem *, i16 transparent, i16 visible, i16 blink, i16 zone);
  void (*changeActionMode)(KX_LandItem *, i16 mode, i16 stopped, i16 speed, i16 randomWait,
                           void *userData);
  void (*changeClick)(KX_LandItem *, i16 hotX, i16 hotY);
  void (*remove)(KX_LandItem *);
  // The item's area, inclusive; x1 = 32767 when it has none.
  void (*getRect)(KX_LandItem *, i16 *x1, i16 *y1, i16 *x2, i16 *y2);
  void (*display)(KX_LandItem *);  // onto KX_LandWork_Var under the one-shot clip
  void (*loop)(KX_LandItem *);
  void (*build)(KX_LandItem *);
  void (*judge)(KX_LandItem *, i16 mode);  // 0 save and hold, 1 flush
  KX_LandItem *(*getSubItem)(KX_LandItem *, i16 part);
};

#pragma pack(push, 1)
struct KX_LandItem {
  void *resource;
  u8 type;
  i16 listIndex;
  u16 number;
  u16 phase;
  i16 phaseCount;
  u8 depth;
  u8 visible;
  u8 blinkPeriod;
  u8 blinkCount;
  u8 transparent;
  u16 actionMode;
  u8 speed;
  u8 randomWait;
  u8 stopped;
  u8 started;
  u8 tick;
  u8 backward;
  u8 collidable;
  i16 hotX, hotY;
  i16 posX, posY;
  u16 zoomX, zoomY;
  u16 rotX, rotY;
  u16 angle;
  i16 srcX1, srcY1, srcX2, srcY2;
  i16 oldX1, oldY1, oldX2, oldY2;
  u16 zone;
  u16 held;
  void *userData;
  KX_LandOps ops;
  KX_LandItem *next;
  KX_LandItem *previous;
};

struct KX_Rect {
  i16 x1, y1, x2, y2;
};
#pragma pack(pop)

// Block sprite, animation, scene and movie items (land_types.cpp).
extern const KX_LandOps KX_LandBlockOps_Var, KX_LandAnimOps_Var, KX_LandSceneOps_Var,
    KX_LandMovieOps_Var;

// Item list and people.
extern KX_LandItem *KX_LandItem_Var;  // first item, lowest depth
extern i16 KX_NbItem_Var;
extern i16 KX_NbPeople_Var;
extern u8 KX_LandDisplay_Var;

KX_LandItem *KX_AddLandItem(u8 depth);  // null after error 13
void KX_RemoveLandItem(KX_LandItem *item);
KX_LandItem *KX_ChangeLandItem(KX_LandItem *item, u8 depth);
void KX_InitPeople(i16 max);
void KX_ShutPeople();
// KX_ShutPeople after removing the actors and items left (the land's shutdown).
void KX_ShutPeopleAndItems();
// -1 or the number on success; -1 after errors 118, 119, 123.
i16 KX_AddPeople(i16 number, u8 type, i16 a1, i16 a2, i16 a3, i16 depth, i16 a5, i16 a6, i16 a7,
                 i16 a8, i16 a9, i16 a10);
void KX_RemovePeople(i16 number);
KX_LandItem *KX_GetPeopleItem(i16 number);  // null after error 122
KX_LandItem *KX_GetPeopleSubItem(i16 number, i16 part);

// Shared by the item types: marking around a change, and the judge every
// type of the picture family uses.
void KX_LandMarkBefore(KX_LandItem *item);  // old area, mode 0, unless held
void KX_LandMarkAfter(KX_LandItem *item);   // new area, mode 1, unless held
void KX_LandMarkItem(KX_LandItem *item, u16 mode);  // its area with that mode
void KX_JudgeLandGeneric(KX_LandItem *item, i16 mode);
void KX_LandStretchRect(const KX_LandItem *item, i16 *x1, i16 *y1, i16 *x2, i16 *y2);

// Picture and bitmap items.
void KX_AddLandPict(KX_LandItem *, i16, i16, i16, i16, i16, i16, i16, i16, i16, i16);
void KX_ChangeLandPict(KX_LandItem *, i16, i16, i16, i16, i16, i16, i16, i16, i16, i16);
void KX_ChangeLandPictZoom(KX_LandItem *, i16, i16, i16, i16, i16);
void KX_ChangeLandPictDisplay(KX_LandItem *, i16, i16, i16, i16);
void KX_ChangeLandPictActionMode(KX_LandItem *, i16, i16, i16, i16, void *);
void KX_ChangeLandPictClick(KX_LandItem *, i16, i16);
void KX_RemoveLandPict(KX_LandItem *);
void KX_GetPictRect(KX_LandItem *, i16 *, i16 *, i16 *, i16 *);
void KX_DisplayLandPict(KX_LandItem *);
void KX_JudgeLandPict(KX_LandItem *, i16);
void KX_AddLandBmap(KX_LandItem *, i16, i16, i16, i16, i16, i16, i16, i16, i16, i16);
void KX_ChangeLandBmap(KX_LandItem *, i16, i16, i16, i16, i16, i16, i16, i16, i16, i16);
void KX_GetBmapRect(KX_LandItem *, i16 *, i16 *, i16 *, i16 *);
void KX_DisplayLandBmap(KX_LandItem *);

// Land screen.
extern u8 KX_LandInProcess_Var;
extern i16 KX_LandPosX_Var, KX_LandPosY_Var;
extern u16 KX_LandSizeX_Var, KX_LandSizeY_Var;
extern KX_Bmap *KX_LandWork_Var;
extern KX_Bmap *KX_LandBack_Var;
extern KX_Bmap *KX_LandScreen_Var;
extern u16 KX_LandBmapKind_Var;  // kind of the work bitmap, the platform's (3) by default

void KX_InitLand(i16 x1, i16 y1, i16 x2, i16 y2, u16 maxRect, i16 maxPeople);
void KX_ShutLand();
void KX_SelectLandScreen(KX_Bmap *bitmap);
void KX_SelectLandDisplay(u8 value);
void KX_FillBackLand(i16 x1, i16 y1, i16 x2, i16 y2, u16 colour, u16 style);
void KX_SelectBackLand(KX_Bmap *source, i16 x1, i16 y1, i16 x2, i16 y2, i16 dx, i16 dy,
                       u16 transparent);

// Land cursor. Type bits: 1 mouse ignored, 2 keyboard ignored, 4 joystick
// ignored, 8 frozen.
enum : u16 { KX_CUR_NOMOUSE = 1, KX_CUR_NOKEYS = 2, KX_CUR_NOJOY = 4, KX_CUR_FROZEN = 8 };
extern i16 KX_LandMousePosX_Var, KX_LandMousePosY_Var;
extern i16 KX_LandMouseX_Var, KX_LandMouseY_Var;
extern u16 KX_LandMouseB_Var, KX_LandMouseBufB_Var;
extern u16 KX_LandCurSpeed_Var;  // 0 to 15 pixels per update
extern u8 KX_LandManualCurs_Var;

void KX_SelectLandCursorType(u16 type, i16 x1, i16 y1, i16 x2, i16 y2);
void KX_LandMouseRange(i16 x1, i16 y1, i16 x2, i16 y2);
void KX_LandMouseZone(u16 zone);
void KX_LandPosMouse(i16 x, i16 y);
void KX_InitLandMouse();
void KX_ReadLandMouse(i16 *x, i16 *y, u16 *buttons);
void KX_SelectManualCurs(u8 flag);
void KX_UpdateLandCursor();

// Dirty rectangles, redraw and playing. Modes: 0 remember the old area,
// 1 add the new area (one union when it meets the old one), 2 add.
extern KX_Rect *KX_UpRect_Var;
extern u16 KX_MaxRect_Var;
extern u16 KX_NbRect_Var;

void KX_AddRect(i16 x1, i16 y1, i16 x2, i16 y2, u16 mode);
void KX_LandAddRect(KX_LandItem *item, i16 x1, i16 y1, i16 x2, i16 y2, u16 mode);
void KX_LandAddRectStretchItem(KX_LandItem *item, u16 mode);
void KX_RedrawRect();
void KX_UpdateLand();
void KX_UpdateAllLand();
void KX_PlayItems();
void KX_PlayLandItem(KX_LandItem *item);
void KX_PlayLandItemCursor(KX_LandItem *item, u8 mark);
u8 KX_LandItem_VarNextPhase(KX_LandItem *item);
i16 KX_IsLandItemColliding(KX_LandItem *a, KX_LandItem *b);
// A movie item's current frame (its changed rectangles when it has them)
// copied onto the background and marked for redraw.
void KX_DrawBackLandItem(KX_LandItem *item);
void KX_LandResetPending();  // both pending rectangles become none
