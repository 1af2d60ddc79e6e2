// Korvex packed data file: the entry list kept in memory, the selected entry,
// and the loads that unpack entries (never past the block they fill).
#include "kx_dat.h"

#include <cstdio>
#include <cstring>

#include "fmt_dat.h"
#include "kx_arena.h"
#include "kx_errors.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_lzss.h"

// A data file is a count followed by entries, each a header directly followed by its stored bytes.
// Opening one copies the headers into an arena list, selecting a name walks that list to work out
// where the entry's bytes lie, and loading seeks there and reads or unpacks them. One file and one
// selected entry are held at a time in shared variables, so the order is open, select, load,
// close. KX_DecompFile stands apart and unpacks an entry already in memory.
u16 KX_DataFile_Var = KX_BADHANDLE;
u8 *KX_DataList_Var;
i16 KX_NbDF_Var;
u32 KX_CompOffset_Var;
static u32 KX_CompSize_Var;  // its stored size
static u16 KX_CompFlags_Var;  // its flags
u32 KX_CompUnpacked_Var;

namespace {
// An LZSS stream gives at most 18 bytes for each 17/8 bytes of input.
const u32 kMaxExpansion = 9;
// The count is kept in an i16, so a larger one could not be held.
const i16 kMaxEntries = 32767;

// The data-file name: cut at the first '.' within 12 characters, then ".DAT".
void DataFileName(const char *name, char out[20]) {
  // "LEVEL.X" becomes "LEVEL.DAT". At most 12 characters plus the 5 bytes of the ending are
  // written, which fits the 20.
  size_t n = 0;
  while (n < 12 && name[n] && name[n] != '.') ++n;
  memcpy(out, name, n);
  memcpy(out + n, ".DAT", 5);
}

// A block of size bytes unless the arena cannot hold it (no fatal report then).
void *TryGetMem(u32 size) {
  if (size == 0 || i32(size) < 0 || u32(KX_MaxBlock()) < size) return nullptr;
  return KX_GetMem(size);
}
}  // namespace

// Returns a list the caller must release, or null if any header is cut short or claims more bytes
// than the file has. KX_NbDF_Var is set only when the whole list was read.
u8 *KX_LoadDfList(const char *name) {
  char path[260];
  snprintf(path, sizeof path, "%s", name);
  u16 h = KX_Open(path, 0);
  if (h == KX_BADHANDLE) return nullptr;
  u8 *list = nullptr;
  u8 countBytes[2];
  u32 fileSize = KX_Seek(h, 0, 2);
  KX_Seek(h, 0, 0);
  if (KX_Read(h, countBytes, 2) == 2) {
    u16 count = KX_ReadLMWord(countBytes);
    if (count > 0 && count <= u16(kMaxEntries) &&
        fmt_dat::kCountSize + u32(count) * fmt_dat::kEntrySize <= fileSize) {
      list = static_cast<u8 *>(TryGetMem(u32(count) * fmt_dat::kEntrySize));
    }
    u32 pos = fmt_dat::kCountSize;
    for (u16 i = 0; list && i < count; ++i) {
      u8 *header = list + u32(i) * fmt_dat::kEntrySize;
      u32 stored = 0;
      bool ok = KX_Read(h, header, fmt_dat::kEntrySize) == i32(fmt_dat::kEntrySize);
      if (ok) {
        stored = KX_ReadLMLong(header + fmt_dat::kStoredAt);
        pos += fmt_dat::kEntrySize;
        // pos is now just past the header, so the stored bytes must fit in what remains of the
        // file. The read has to succeed first, or the subtraction could wrap.
        ok = stored <= fileSize - pos;
      }
      if (!ok) {
        KX_Release(list);
        list = nullptr;
        break;
      }
      header[fmt_dat::kNameSize - 1] = 0;  // names stay bounded whatever the file says
      pos += stored;
      // Skips the stored bytes to reach the next header. With stored sizes 100 and 50, the third
      // header lies at kCountSize + 2 * kEntrySize + 150.
      KX_Seek(h, i32(pos), 0);
    }
    if (list) KX_NbDF_Var = i16(count);
  }
  KX_Close(h);
  return list;
}

u8 KX_OpenDataFile(const char *name) {
  // An open file stays as it is; it must be closed before another can be opened.
  if (KX_DataFile_Var != KX_BADHANDLE) return 0;
  char path[20];
  DataFileName(name, path);
  u8 *list = KX_LoadDfList(path);
  if (!list) {
    char detail[40];
    snprintf(detail, sizeof detail, "File:%s", path);
    KX_Error(KX_ERR_DATA_FILE, detail);
    return 0;
  }
  u16 h = KX_Open(path, 2);
  if (h == KX_BADHANDLE) {
    KX_Release(list);
    char detail[40];
    snprintf(detail, sizeof detail, "File:%s", path);
    KX_Error(KX_ERR_DATA_FILE, detail);
    return 0;
  }
  u8 countBytes[2];
  if (KX_Read(h, countBytes, 2) != 2 || i16(KX_ReadLMWord(countBytes)) != KX_NbDF_Var) {
    // The file changed between the two opens.
    KX_Close(h);
    KX_Release(list);
    char detail[40];
    snprintf(detail, sizeof detail, "File:%s", path);
    KX_Error(KX_ERR_DATA_FILE, detail);
    return 0;
  }
  KX_DataFile_Var = h;
  // From here the global owns the list, and KX_CloseDataFile releases it.
  KX_DataList_Var = list;
  KX_CompOffset_Var = 0;
  ++KX_NbDat_Var;
  if (KX_Flags_Var & FL_DAT) {
    char text[64];
    snprintf(text, sizeof text, "OPEN-KX_NbDat_Var:%4d >>> %d", KX_NbDat_Var, h);
    KX_Message(text);
  }
  return 1;
}

// Converts name to upper case in place, so it must be writable. On a match it fills in the
// selection variables; without one it leaves them alone.
u8 *KX_ScanDataList(char *name) {
  KX_StrUpper(name);
  if (!KX_DataList_Var) return nullptr;
  u32 offset = fmt_dat::kCountSize;
  for (i16 i = 0; i < KX_NbDF_Var; ++i) {
    u8 *header = KX_DataList_Var + u32(i) * fmt_dat::kEntrySize;
    // The offset is moved past the header before the comparison, so on a match it points at the
    // entry's data rather than at its header.
    offset += fmt_dat::kEntrySize;
    u32 stored = KX_ReadLMLong(header + fmt_dat::kStoredAt);
    if (strcmp(reinterpret_cast<const char *>(header), name) == 0) {
      KX_CompOffset_Var = offset;
      KX_CompSize_Var = stored;
      KX_CompFlags_Var = header[fmt_dat::kFlagsAt];
      KX_CompUnpacked_Var = KX_ReadLMLong(header + fmt_dat::kUnpackedAt);
      return header;
    }
    offset += stored;
  }
  return nullptr;
}

void KX_CloseDataFile() {
  if (KX_DataFile_Var == KX_BADHANDLE) return;
  u16 h = KX_DataFile_Var;
  KX_Close(h);
  if (KX_DataList_Var) KX_Release(KX_DataList_Var);
  --KX_NbDat_Var;
  if (KX_Flags_Var & FL_DAT) {
    char text[64];
    snprintf(text, sizeof text, "CLOSE-KX_NbDat_Var:%4d >>> %d", KX_NbDat_Var, h);
    KX_Message(text);
  }
  KX_DataFile_Var = KX_BADHANDLE;
  KX_DataList_Var = nullptr;
  KX_NbDF_Var = 0;
  // With the offset at 0, no entry of the closed file counts as selected.
  KX_CompOffset_Var = 0;
}

void *KX_LoadDataEntry(void *destination) {
  // Offset 0 can mean "nothing selected" because the count and a header come before any data.
  if (KX_DataFile_Var == KX_BADHANDLE || KX_CompOffset_Var == 0) return nullptr;
  u32 unpacked = KX_CompUnpacked_Var, stored = KX_CompSize_Var;
  bool isStored = (KX_CompFlags_Var & fmt_dat::kFlagStored) != 0;
  if (unpacked == 0) return nullptr;
  // Sizes that cannot be right are refused before memory is taken: 100 packed bytes can yield at
  // most 900.
  if (isStored ? stored != unpacked : uint64_t(stored) * kMaxExpansion < unpacked) return nullptr;
  if (KX_Seek(KX_DataFile_Var, i32(KX_CompOffset_Var), 0) != KX_CompOffset_Var) return nullptr;

  void *packed = nullptr;
  if (!isStored) {
    // The packed copy goes in the top stack and the result in the bottom one, so releasing the
    // copy leaves no hole below the result.
    KX_SelectMemUp();
    packed = TryGetMem(stored);
    KX_SelectMemDown();
    if (!packed) return nullptr;
  }
  // A destination passed in must have room for KX_CompUnpacked_Var bytes.
  void *result = destination ? destination : TryGetMem(unpacked);
  bool ok = result != nullptr;
  if (ok && isStored) {
    ok = KX_Read(KX_DataFile_Var, result, stored) == i32(stored);
  } else if (ok) {
    ok = KX_Read(KX_DataFile_Var, packed, stored) == i32(stored) &&
         KX_DecompressData(stored, packed, result, unpacked) == unpacked;
  }
  if (packed) KX_Release(packed);
  // Only a block taken here is released; the caller's own stays with the caller, though a failed
  // load may have written part of it.
  if (!ok && result && !destination) KX_Release(result);
  return ok ? result : nullptr;
}

void *KX_DecompFile(const void *entry, u32 available) {
  if (!entry || available < fmt_dat::kEntrySize) return nullptr;
  const u8 *header = static_cast<const u8 *>(entry);
  u32 unpacked = KX_ReadLMLong(header + fmt_dat::kUnpackedAt);
  u32 stored = KX_ReadLMLong(header + fmt_dat::kStoredAt);
  if (stored > available - fmt_dat::kEntrySize || unpacked == 0 ||
      uint64_t(stored) * kMaxExpansion < unpacked)
    return nullptr;
  // The result comes from the top stack and belongs to the caller. The selection is put back to
  // the bottom at once, so later requests go there.
  KX_SelectMemUp();
  void *block = TryGetMem(unpacked);
  KX_SelectMemDown();
  if (!block) return nullptr;
  if (KX_DecompressData(stored, header + fmt_dat::kEntrySize, block, unpacked) != unpacked) {
    KX_Release(block);
    return nullptr;
  }
  return block;
}

u8 KX_DataFileSelect(const char *name) {
  // Cleared first, so that a failed selection cannot leave the previous entry ready to load.
  KX_CompOffset_Var = 0;
  if (KX_DataFile_Var == KX_BADHANDLE || !name) return 0;
  // The scan changes its argument, so it gets a copy. A name too long for the copy could not match
  // one in the list anyway.
  char upper[fmt_dat::kNameSize + 1];
  if (strlen(name) >= sizeof upper) return 0;
  strcpy(upper, name);
  return KX_ScanDataList(upper) ? 1 : 0;
}
