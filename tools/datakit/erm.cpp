// KORVEX.ERM at the data root: a text for every error code the library and
// the game raise. Codes and texts are separated by a tab, which the reader
// skips, so no text starts with a blank.
#include <string>

#include "datakit.h"
#include "kx_erm.h"

namespace {

struct ErrorText {
  int code;
  const char *text;
};

const ErrorText kTexts[] = {
    {0, "Fatal error"},
    {1, "No palette source"},
    {3, "Bitmap has no mask"},
    {6, "Cannot open data file"},
    {13, "Not enough memory"},
    {15, "Bad memory release"},
    {18, "Rectangle list full"},
    {19, "No memory for arena"},
    {20, "Cannot record input"},
    {21, "Cannot replay input"},
    {22, "Bad movie frame"},
    {100, "Bad list index"},
    {101, "List slot in use"},
    {102, "List full"},
    {109, "Bad land movie item"},
    {118, "Person number in use"},
    {119, "Bad person type"},
    {120, "No such person"},
    {121, "Person error"},
    {122, "No such person item"},
    {123, "No free person number"},
    {130, "Bad zone number"},
    {131, "No free zone number"},
    {132, "Zone error"},
    {133, "Zone number in use"},
};

void WriteErm(const std::string &root) {
  std::string text = std::to_string(sizeof kTexts / sizeof kTexts[0]) + "\r\n";
  for (const ErrorText &e : kTexts)
    text += std::to_string(e.code) + "\t" + e.text + "\r\n";
  text += "-1\r\n";
  datakit::WriteText(root, KX_ERM_NAME, text);
}

datakit::Writer writer("erm", WriteErm);

}  // namespace
