// The error codes of KX_Error, raised by the library and the game, and what
// each means. The data kit writes these texts into KORVEX.ERM, from which the
// error reports take them (KX_ErrorText).
#pragma once
#include "kx_types.h"

enum : u16 {
  KX_ERR_FATAL = 0,               // the game's fatal errors; a font with both or neither picture source
  KX_ERR_NO_PALETTE = 1,          // a palette given neither data nor a file name
  KX_ERR_NO_MASK = 3,             // a mask built for a bitmap not of the masked kind
  KX_ERR_DATA_FILE = 6,           // a data file that cannot be opened, missing or damaged
  KX_ERR_NO_MEMORY = 13,          // arena full
  KX_ERR_BAD_RELEASE = 15,        // release of a block that is not in its stack
  KX_ERR_RECT_FULL = 18,          // land rectangle list full
  KX_ERR_NO_ARENA = 19,           // no memory for the arena
  KX_ERR_RECORD = 20,             // input recording cannot start
  KX_ERR_PLAY = 21,               // input replay cannot start
  KX_ERR_MOVIE_FRAME = 22,        // a movie frame that does not fit
  KX_ERR_LIST_INDEX = 100,        // resource list: bad slot
  KX_ERR_LIST_TAKEN = 101,        // resource list: slot taken or name missing
  KX_ERR_LIST_FULL = 102,         // resource list full
  KX_ERR_LAND_MOVIE = 109,        // a land movie item on an empty movie slot
  KX_ERR_PERSON_TAKEN = 118,      // person number already used
  KX_ERR_PERSON_TYPE = 119,       // unknown item type
  KX_ERR_PERSON_MISSING = 120,    // no such person to remove
  KX_ERR_PERSON = 121,            // person error
  KX_ERR_PERSON_ITEM = 122,       // no such person
  KX_ERR_PERSON_FULL = 123,       // no free person number
  KX_ERR_ZONE_NUMBER = 130,       // zone number outside 0..99
  KX_ERR_ZONE_FULL = 131,         // no free zone
  KX_ERR_ZONE_UNDEFINED = 132,    // zone not defined
  KX_ERR_ZONE_TAKEN = 133,        // zone already defined
  KX_ERR_COLOUR_DEPTH = 65535,    // display colour depth not supported (its text by system language)
  KX_ERR_DETAIL_ONLY = 65535,     // no text of its own: the report shows the detail alone
};

// The game's alert numbers, shown as "Error : %d" in a KX_ERR_FATAL report.
enum : i16 {
  KX_ALERT_NO_DATA = 128,  // a parameter record, table block or required file missing or damaged
};

// The texts of KORVEX.ERM, one per code above but the colour depth's.
struct KX_ErrorMeaning {
  u16 code;
  const char *text;
};
inline constexpr KX_ErrorMeaning KX_ErrorMeanings[] = {
    {KX_ERR_FATAL, "Fatal error"},
    {KX_ERR_NO_PALETTE, "No palette source"},
    {KX_ERR_NO_MASK, "Bitmap has no mask"},
    {KX_ERR_DATA_FILE, "Cannot open data file"},
    {KX_ERR_NO_MEMORY, "Not enough memory"},
    {KX_ERR_BAD_RELEASE, "Bad memory release"},
    {KX_ERR_RECT_FULL, "Rectangle list full"},
    {KX_ERR_NO_ARENA, "No memory for arena"},
    {KX_ERR_RECORD, "Cannot record input"},
    {KX_ERR_PLAY, "Cannot replay input"},
    {KX_ERR_MOVIE_FRAME, "Bad movie frame"},
    {KX_ERR_LIST_INDEX, "Bad list index"},
    {KX_ERR_LIST_TAKEN, "List slot in use"},
    {KX_ERR_LIST_FULL, "List full"},
    {KX_ERR_LAND_MOVIE, "Bad land movie item"},
    {KX_ERR_PERSON_TAKEN, "Person number in use"},
    {KX_ERR_PERSON_TYPE, "Bad person type"},
    {KX_ERR_PERSON_MISSING, "No such person"},
    {KX_ERR_PERSON, "Person error"},
    {KX_ERR_PERSON_ITEM, "No such person item"},
    {KX_ERR_PERSON_FULL, "No free person number"},
    {KX_ERR_ZONE_NUMBER, "Bad zone number"},
    {KX_ERR_ZONE_FULL, "No free zone number"},
    {KX_ERR_ZONE_UNDEFINED, "Zone error"},
    {KX_ERR_ZONE_TAKEN, "Zone number in use"},
};
