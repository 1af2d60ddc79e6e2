// Language texts (LANGUE.TXT in DATA): text `number` of one of the five
// languages, 0 English, 1 French, 2 German, 3 Italian, 4 Spanish.
#pragma once
#include "kx_types.h"

const int ML_LANGUAGES = 5;
const int ML_TEXTS = 100;

extern char *ML_Base[ML_LANGUAGES];

// Reads LANGUE.TXT from the library's current directory; missing: KX_Exit(10).
void ML_InitMessage();
// The text, or an empty text for a number the language does not have.
const char *ML_Message(i16 language, i16 number);
void ML_FreeMessage();
// The next line of a text file's image: bytes below 32 end it and are
// skipped, at most 255 bytes kept. False at the end of the image.
const u32 ML_LINE_MAX = 255;
bool ML_ReadLine(const u8 *&p, const u8 *end, char *line);
