// The credits scroller: the credits of the current language, CREDIT<n>.TXT in
// DATA, drawn once into a page and scrolled up through a window of FOND until
// they have gone by or a key or mouse button is pressed.
//
// A line: column 1 style ("2" colour shift 25, "3" shift 35), column 2
// spacing ("0" an empty row first), column 3 a separator, then the text. The
// line "ENDCREDIT" ends the file.
#pragma once
#include "kx_types.h"

const int kCreditLines = 100;
extern char *Text[kCreditLines];  // each line's text, a copy in the arena
extern char Code[kCreditLines][3];

// Reads the lines of a credits image into Text and Code; never past the
// image, at most 100 lines of at most 255 characters. Returns NbLine.
u16 F1_ReadCredits(const u8 *image, u32 size);
void F1_FreeCredits();
// The page row of each line (13 pixels each) for the lines read.
i32 F1_CreditRow(u16 line);

void F1_DisplayCredit();
