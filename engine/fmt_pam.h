// Layout of a palette (.PAM file, and the tail of a .BMA picture): 256 triplets
// red, green, blue of 6-bit values (0 to 63), entry 0 first, no header.
#pragma once
#include "kx_types.h"

namespace fmt_pam {
const u32 kEntries = 256;
const u32 kSize = 768;
const u8 kMaxComponent = 63;
}  // namespace fmt_pam
