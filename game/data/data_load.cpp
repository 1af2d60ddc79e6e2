// Loaders and writers of the game's DATA files. Fixed-size records get their
// full block; a file shorter than its record is damaged and ends the game like
// a missing required one. Counts read from a file are checked against the
// bytes that hold them.
#include <cstdio>
#include <cstring>

#include "circprm.h"
#include "data_files.h"
#include "kx_arena.h"
#include "kx_errors.h"
#include "kx_file.h"
#include "kx_lib.h"

CircuitRoad *TheEdit;
TimeRecord *AllTime;
VirRec *TrajctTab;
u32 TrajctRecords;
AutoPlay *MyAutoPlay;
LineList *TabLinG[kCarListsG];
LineList *TabLinB[kCarListsB];
LineList *TabLinR[kCarListsR];
LineList *GraphMessage[kGraphMessages];
i16 AutoDemoMode;

static void DataName(char *out, size_t size, const char *prefix, int number) {
  snprintf(out, size, "%s%d", prefix, number);
}

void F1_RealPath(const char *name, char *out, u32 size) {
  char upper[64];
  snprintf(upper, sizeof(upper), "%s", name);
  KX_StrUpper(upper);
  snprintf(out, size, "%s%s", KX_Directory_Var, upper);
  KX_Sys_KX2RealPath(out);
}

void F1_DataFault(const char *name) {
  char detail[80];
  snprintf(detail, sizeof(detail), "File:DATA>%.40s missing or damaged", name);
  KX_Error(KX_ERR_DATA_FILE, detail);
  // With error reports off the game still cannot run without its data.
  KX_Exit(1);
}

// Reads at most `size` bytes of the named file into buffer; returns the bytes
// read (0 when the file is missing).
static u32 ReadInto(const char *name, void *buffer, u32 size) {
  char path[64];
  snprintf(path, sizeof(path), "%s", name);
  u16 h = KX_Open(path, 0);
  if (h == KX_BADHANDLE) return 0;
  i32 n = KX_Read(h, buffer, size);
  KX_Close(h);
  return n > 0 ? u32(n) : 0;
}

// A zero-filled block of blockSize holding at most the first readSize bytes
// of the file; fileSize gets the file's length (0 when missing). A file
// present but shorter than `least` bytes is damaged: the game ends naming it.
// Null only when the arena is full.
static void *LoadFixed(const char *name, u32 blockSize, u32 readSize, u32 least, u32 *fileSize) {
  *fileSize = KX_FileSize(name);
  if (*fileSize && *fileSize < least) F1_DataFault(name);
  void *block = KX_GetMem(blockSize);
  if (!block) return nullptr;
  memset(block, 0, blockSize);
  if (*fileSize) ReadInto(name, block, readSize < blockSize ? readSize : blockSize);
  return block;
}

void LoadDATA(const char *prefix, int number, void *buffer, u32 size) {
  char name[64];
  KX_SetDirectory("DATA");
  DataName(name, sizeof(name), prefix, number);
  ReadInto(name, buffer, size);
}

void *LoadDATAAlloc(const char *prefix, int number) {
  char name[64];
  KX_SetDirectory("DATA");
  DataName(name, sizeof(name), prefix, number);
  u32 size = KX_FileSize(name);
  if (size == 0) return nullptr;
  void *block = KX_GetMem(size);
  if (!block) return nullptr;
  memset(block, 0, size);
  ReadInto(name, block, size);
  return block;
}

void *LoadDATA_Alloc_Ptr(const char *prefix, int number) {
  void *block = LoadDATAAlloc(prefix, number);
  if (!block) {
    char name[64];
    DataName(name, sizeof(name), prefix, number);
    F1_DataFault(name);
  }
  return block;
}

void *LoadDATA_Alloc_Ptr_AutoPL(const char *prefix, int number) {
  return LoadDATA_Alloc_Ptr(prefix, number);
}

void *LoadDATA_Alloc_Ptr_Rand(const char *prefix, int number) {
  return LoadDATA_Alloc_Ptr(prefix, number);
}

AutoPlay *LoadDATA_Alloc_Ptr_AutoPlay(const char *prefix, int number) {
  char name[64];
  u32 size;
  KX_SetDirectory("DATA");
  DataName(name, sizeof(name), prefix, number);
  const u32 whole = sizeof(AutoPlay);
  AutoPlay *rec = static_cast<AutoPlay *>(LoadFixed(name, whole, whole, whole, &size));
  if (rec) F1_FormatAutoPlayData(rec);
  return rec;
}

u8 saveThisPtr(const void *block, const char *prefix, int number, u32 size) {
  char name[64];
  KX_SetDirectory("DATA");
  DataName(name, sizeof(name), prefix, number);
  u16 h = KX_Open(name, KX_CREATE);
  if (h == KX_BADHANDLE) return 0;
  bool ok = KX_Write(h, block, size) == i32(size);
  KX_Close(h);
  return ok ? 1 : 0;
}

u8 SaveAutoPlayRec(int number) {
  if (!MyAutoPlay) return 0;
  F1_FormatAutoPlayData(MyAutoPlay);
  u8 ok = saveThisPtr(MyAutoPlay, "Auto", number + 127, sizeof(AutoPlay));
  F1_FormatAutoPlayData(MyAutoPlay);
  return ok;
}

void MountPlayRec() {}

void F1_ReleaseCircData() {
  if (TheEdit) KX_Release(TheEdit);
  if (AllTime) KX_Release(AllTime);
  if (TrajctTab) KX_Release(TrajctTab);
  TheEdit = nullptr;
  AllTime = nullptr;
  TrajctTab = nullptr;
  TrajctRecords = 0;
}

void F1_LoadPath(int road) {
  char name[64];
  u32 size;
  KX_SetDirectory("DATA");
  snprintf(name, sizeof(name), "TRJT%d", road);
  // Required: missing, torn or cut short, the opponents have no lines to follow.
  if (!F1_PathSizeValid(KX_FileSize(name))) F1_DataFault(name);
  if (TrajctTab) KX_Release(TrajctTab);
  const u32 block = kLinePathRecords * sizeof(VirRec);
  TrajctTab = static_cast<VirRec *>(LoadFixed(name, block, block, 0, &size));
  if (!TrajctTab) return;
  TrajctRecords = size / sizeof(VirRec);
  if (TrajctRecords > u32(kLinePathRecords)) TrajctRecords = kLinePathRecords;
  for (int k = 0; k < kLinePathRecords; ++k) F1_FormatVirRecData(&TrajctTab[k]);
  for (int k = 0; k < 3; ++k)
    for (int w = 1; w < 8; w += 2) TrajctTab[k].line[w] = kStartLineSpeed;
}

void MountCircDATA(int road) {
  char name[64];
  u32 size;
  KX_SetDirectory("DATA");
  if (TheEdit) KX_Release(TheEdit);
  DataName(name, sizeof(name), "ROAD", road);
  TheEdit = static_cast<CircuitRoad *>(LoadFixed(name, sizeof(CircuitRoad), sizeof(CircuitRoad), 0, &size));
  if (!TheEdit) return;
  F1_FormatRoadData(TheEdit);
  if (!F1_RoadImageValid(TheEdit, size)) F1_DataFault(name);

  if (AllTime) KX_Release(AllTime);
  DataName(name, sizeof(name), "TmEx", 128 + ConcParm);
  AllTime = static_cast<TimeRecord *>(LoadFixed(name, kTimeBlockSize, kTimeFileSize, kTimeFileSize, &size));
  if (AllTime) F1_FormatAllTimeExtendRecData(AllTime);
  // A missing time file leaves zero times; the racing lines are still
  // loaded, since the opponents cannot run without them.

  F1_LoadPath(road);
  F1_PatchRoadSteps(TheEdit);
  // The mini-map of the circuit (InitRoadImage) is built here once the
  // cockpit displays exist.
}

// An empty list: count 0, nothing drawn.
static LineList *EmptyList() {
  LineList *list = static_cast<LineList *>(KX_GetMem(sizeof(LineList)));
  if (list) memset(list, 0, sizeof(LineList));
  return list;
}

// A list copied from `bytes` bytes of file data, its count cut to what they hold.
static LineList *ListFromImage(const u8 *data, u32 bytes) {
  u32 count = KX_ReadMLWord(data);
  u32 keep = F1_LineListBytes(count, bytes);
  if (keep < 2) return EmptyList();
  LineList *list = static_cast<LineList *>(KX_GetMem(keep < sizeof(LineList) ? sizeof(LineList) : keep));
  if (!list) return nullptr;
  memset(list, 0, keep < sizeof(LineList) ? sizeof(LineList) : keep);
  memcpy(list, data, keep);
  u16 fit = u16((keep - 2) / sizeof(PasLine));
  u8 be[2] = {u8(fit >> 8), u8(fit)};
  memcpy(list, be, 2);
  F1_FormatGraphData(list, true);
  return list;
}

void F1_LoadLine(const u8 *image, u32 size, LineList **table, int count) {
  u32 off = 0;
  for (int i = 0; i < count; ++i) {
    u32 len = 0;
    if (image && off <= size && size - off >= 4) {
      len = KX_ReadMLLong(image + off);
      off += 4;
      if (len > size - off) len = size - off;
    }
    table[i] = len >= 2 ? ListFromImage(image + off, len) : EmptyList();
    off += len;
  }
}

static void LoadLinFile(const char *name, LineList **table, int count) {
  KX_SelectMemUp();
  u8 *image = static_cast<u8 *>(KX_FileLoad(name));
  KX_SelectMemDown();
  u32 size = image ? KX_FileSize(name) : 0;
  F1_LoadLine(image, size, table, count);
  if (image) KX_Release(image);
}

void F1_LoadCars() {
  KX_SetDirectory("DATA");
  LoadLinFile("F1G.LIN", TabLinG, kCarListsG);
  LoadLinFile("F1B.LIN", TabLinB, kCarListsB);
  LoadLinFile("F1R.LIN", TabLinR, kCarListsR);
}

static void ReleaseLists(LineList **table, int count) {
  for (int i = 0; i < count; ++i) {
    if (table[i]) KX_Release(table[i]);
    table[i] = nullptr;
  }
}

void F1_ReleaseCars() {
  ReleaseLists(TabLinG, kCarListsG);
  ReleaseLists(TabLinB, kCarListsB);
  ReleaseLists(TabLinR, kCarListsR);
}

LineList *MountGraphMessageDATA(int number) {
  char name[64];
  KX_SetDirectory("DATA");
  DataName(name, sizeof(name), "OCmp", number);
  u32 size = KX_FileSize(name);
  if (size < 2) return nullptr;
  KX_SelectMemUp();
  u8 *image = static_cast<u8 *>(KX_FileLoad(name));
  KX_SelectMemDown();
  if (!image) return nullptr;
  LineList *list = ListFromImage(image, size);
  KX_Release(image);
  return list;
}

u16 F1_Random(u16 n) { return AutoDemoMode ? 0 : KX_Random(n); }
