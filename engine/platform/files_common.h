// What the two file back ends share: library names made into system paths,
// and the handle services over the run-time's raw calls, reads and writes in
// pieces of at most KX_SYS_PIECE bytes.
#pragma once
#include <cstddef>

#include "kx_types.h"

const size_t KX_SYS_PATH_SIZE = 260;  // bytes of a system path

// A library name with the library directory in front, as a system path.
void KX_SysRealName(const char *name, char *out);
// A library path as a system path, without the library directory.
void KX_SysRealCopy(const char *path, char *out);

// The run-time's raw calls of a back end, which the shared services go
// through; each back end defines KX_SysRaw.
struct KX_SysRawFiles {
  i32 (*read)(u16 handle, u8 *buffer, u32 length);   // bytes read, -1 with errno
  i32 (*write)(u16 handle, u8 *buffer, u32 length);  // bytes written, -1 with errno
  int (*close)(int handle);                          // 0 done
  i64 (*seek)(u16 handle, i32 offset, int whence);   // new position, -1 failed
};
extern const KX_SysRawFiles KX_SysRaw;

// A run-time handle made a library handle and counted; handles are 16-bit,
// so one that does not fit is closed and not handed out.
u16 KX_SysHandOut(int handle);
