// What the two file back ends share: library names made into system paths,
// and reads and writes in pieces of at most KX_SYS_PIECE bytes over the
// run-time's own call.
#pragma once
#include <cstddef>

#include "kx_types.h"

const size_t KX_SYS_PATH_SIZE = 260;  // bytes of a system path

// A library name with the library directory in front, as a system path.
void KX_SysRealName(const char *name, char *out);
// A library path as a system path, without the library directory.
void KX_SysRealCopy(const char *path, char *out);

// One raw read or write of at most a piece: bytes moved, or -1 with errno set.
typedef i32 (*KX_SysPieceIo)(u16 handle, u8 *buffer, u32 length);
// Bytes read until the end of the file or length; -1 on an error. A piece
// cut short by a signal (EINTR) is asked for again.
i32 KX_SysReadPieces(u16 handle, void *buffer, u32 length, KX_SysPieceIo read);
// length once every piece is written whole; -1 otherwise.
i32 KX_SysWritePieces(u16 handle, const void *buffer, u32 length, KX_SysPieceIo write);
