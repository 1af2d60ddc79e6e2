// The initialisation file: the machine settings read from it at start-up,
// and keys looked up in sections taken from the file itself.
#include <string>

#include "game_fuzz.h"
#include "ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Scratch();
  mkdir("data", 0777);
  fuzz::WriteFile("data/Travone.ini", data, size);
  F1_InitINIFrom(F1_ReadProfileString, kIniFile);
  // A section and a key named by the first line, if it holds "[s]k".
  std::string text(reinterpret_cast<const char *>(data), size < 64 ? size : 64);
  size_t close = text.find(']');
  if (!text.empty() && text[0] == '[' && close != std::string::npos) {
    std::string section = text.substr(1, close - 1), key = text.substr(close + 1);
    key = key.substr(0, key.find_first_of("=\r\n"));
    char out[32];
    F1_ReadProfileString(section.c_str(), key.c_str(), "default", out, sizeof out, kIniFile);
    F1_ReadProfileString(section.c_str(), key.c_str(), nullptr, out, 1, kIniFile);
  }
  return 0;
}
