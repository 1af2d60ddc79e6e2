// Korvex: fixed-size integer names used across the library and the game.
#pragma once
#include <cstdint>
#include <cstddef>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef int8_t i8;
typedef int16_t i16;
typedef int32_t i32;
typedef int64_t i64;
typedef uint64_t u64;

// The library's "none", "unchanged" or "default" argument value.
const i16 KX_NONE = 32767;
