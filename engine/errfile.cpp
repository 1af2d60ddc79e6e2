// The library's text reader, the error-text table loaded from KORVEX.ERM and
// the fatal error report built from it (the same on every platform; the
// platform layer only shows it and ends the process).
#include <cstdlib>
#include <cstring>
#include <cstdio>

#include "kx_arena.h"
#include "kx_erm.h"
#include "kx_file.h"
#include "kx_lib.h"
#include "kx_sys_error.h"
#include "kx_sys_machine.h"

u16 KX_MaxErrNum_Var;
u16 KX_ErrNum_Var;
u16 *KX_ErrNbr_Var;
char **KX_ErrTxt_Var;
const char *KX_FilePtr_Var;
char KX_Sys_Error_Message[KX_SYS_MESSAGE_SIZE];

namespace {

const char *readerEnd;  // one past the reader's image

bool IsNumberByte(char c) { return (c >= '0' && c <= '9') || c == '-'; }
bool IsTextByte(char c) { return u8(c) >= 32 && u8(c) <= 122; }

// Set while a fatal error is being handled: an error raised by the cleanup
// must not start a second one.
bool fatalRunning;

}  // namespace

void KX_InitReader(const char *image, u32 size) {
  KX_FilePtr_Var = image;
  readerEnd = image ? image + size : image;
}

i32 KX_ReadNumL() {
  const char *p = KX_FilePtr_Var;
  while (p < readerEnd && !IsNumberByte(*p)) p++;
  if (p >= readerEnd) {
    KX_FilePtr_Var = p;
    return -1;
  }
  char digits[32];
  u32 n = 0;
  while (p < readerEnd && n < sizeof digits - 1 && IsNumberByte(*p)) digits[n++] = *p++;
  digits[n] = '\0';
  KX_FilePtr_Var = p;
  return i32(strtol(digits, nullptr, 10));
}

i16 KX_ReadNum() { return i16(KX_ReadNumL()); }

void KX_ReadStr(char *buffer) {
  const char *p = KX_FilePtr_Var;
  while (p < readerEnd && !IsTextByte(*p)) p++;
  u32 n = 0;
  // A longer text is cut; its tail is skipped so that it is not read as the next number.
  for (; p < readerEnd && IsTextByte(*p); p++)
    if (n < KX_READSTR_SIZE - 1) buffer[n++] = *p;
  buffer[n] = '\0';
  KX_FilePtr_Var = p;
}

void KX_ReadLine() {}

void KX_LoadErrorFile(const char *name) {
  KX_ErrTxt_Var = nullptr;
  KX_ErrNbr_Var = nullptr;
  KX_ErrNum_Var = 0;
  KX_MaxErrNum_Var = 0;
  if (!KX_Exist(name)) return;
  u32 size = 0;
  KX_SelectMemUp();
  char *image = static_cast<char *>(KX_FileLoadSized(name, &size));
  KX_SelectMemDown();
  if (!image) return;
  KX_InitReader(image, size);
  i32 capacity = KX_ReadNum();
  // Every entry takes at least one byte of the file, so a capacity beyond the
  // file's size can only come from a damaged file.
  if (capacity < 0) capacity = 0;
  if (u32(capacity) > size) capacity = i32(size);
  KX_MaxErrNum_Var = u16(capacity);
  if (capacity > 0) {
    KX_ErrTxt_Var = static_cast<char **>(KX_GetMem(u32(capacity) * sizeof(char *)));
    KX_ErrNbr_Var = static_cast<u16 *>(KX_GetMem(u32(capacity) * sizeof(u16)));
  }
  u16 count = 0;
  if (KX_ErrTxt_Var && KX_ErrNbr_Var) {
    char text[KX_READSTR_SIZE];
    while (count < capacity) {
      i16 code = KX_ReadNum();
      if (code == -1) break;
      KX_ReadStr(text);
      u32 length = u32(strlen(text));
      char *copy = static_cast<char *>(KX_GetMem(length + 1));
      if (!copy) break;
      memcpy(copy, text, length + 1);
      KX_ErrNbr_Var[count] = u16(code);
      KX_ErrTxt_Var[count] = copy;
      count++;
    }
  } else {
    if (KX_ErrTxt_Var) KX_Release(KX_ErrTxt_Var);
    if (KX_ErrNbr_Var) KX_Release(KX_ErrNbr_Var);
    KX_ErrTxt_Var = nullptr;
    KX_ErrNbr_Var = nullptr;
  }
  KX_ErrNum_Var = count;
  KX_InitReader(nullptr, 0);
  KX_Release(image);
}

void KX_FreeErrorFile() {
  if (KX_ErrTxt_Var) {
    for (u16 i = 0; i < KX_ErrNum_Var; i++) KX_Release(KX_ErrTxt_Var[i]);
    KX_Release(KX_ErrTxt_Var);
    KX_Release(KX_ErrNbr_Var);
  }
  KX_ErrTxt_Var = nullptr;
  KX_ErrNbr_Var = nullptr;
  KX_ErrNum_Var = 0;
}

void KX_ErrorText(u16 code, const char *detail, char *out, u32 size) {
  const char *text = nullptr;
  // The code is compared as a signed word: codes from 32768 up are never found
  // and show their detail alone.
  for (u16 i = 0; KX_ErrTxt_Var && i < KX_ErrNum_Var; i++) {
    if (i32(i16(code)) == i32(KX_ErrNbr_Var[i])) {
      text = KX_ErrTxt_Var[i];
      break;
    }
  }
  if (text && detail)
    snprintf(out, size, "< ERROR: %d %20s %s >\n", code, text, detail);
  else if (text)
    snprintf(out, size, "< ERROR: %d %20s >\n", code, text);
  else if (detail)
    snprintf(out, size, "%s", detail);
  else
    snprintf(out, size, "< ERROR: %d >\n", code);
}

void KX_Sys_Error(u16 code, const char *detail) {
  if (fatalRunning) return;
  fatalRunning = true;
  char text[KX_SYS_MESSAGE_SIZE];
  KX_ErrorText(code, detail, text, sizeof text);
  memcpy(KX_Sys_Error_Message, text, sizeof text);
  KX_Sys_ErrorQuit();
}

void KX_Sys_ErrorQuit() {
  KX_Sys_SpecificShut();
  KX_FreeAll();
  KX_Exit(1);
}
