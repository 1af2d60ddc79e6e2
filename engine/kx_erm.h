// KORVEX.ERM, the error-text file, read by KX_LoadErrorFile and written by the
// data kit. Plain text:
//
//   <capacity N>
//   <code> <text>      up to N entries
//   -1                 ends the list early
//
// A number is the run of digits and '-' after any other bytes (at most 31).
// A text starts at the first byte of 32..122 after its number (so a blank
// right after the number belongs to the text, a tab does not) and runs to the
// next byte outside that range; at most 79 characters are kept.
#pragma once

#define KX_ERM_NAME "KORVEX.ERM"
