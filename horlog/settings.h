// Horlog's settings: names, defaults, the ranges they must lie in, and their
// load and save order through a key of named values.
#pragma once
#include <cstdint>
#include <string>

// A key of named values. A read gives false when the value is missing or not
// of the expected kind (only a 4-byte DWORD counts as a DWORD).
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual bool ReadDwordValue(const char *name, uint32_t *value) = 0;
  virtual bool ReadStringValue(const char *name, std::string *value) = 0;
  virtual void WriteDwordValue(const char *name, uint32_t value) = 0;
  virtual void WriteStringValue(const char *name, const std::string &value) = 0;
};

extern const char kSettingsKeyName[];  // under HKEY_CURRENT_USER
extern const char kDefaultServer[];
extern const char kDefaultServers[];

struct HorlogSettings {
  std::string server = kDefaultServer;
  std::string servers = kDefaultServers;
  uint32_t set = 1;             // 1 set the clock, 0 only report
  uint32_t often = 1;           // 0 once then end, 1 every Frequency minutes
  uint32_t startMinimized = 0;
  uint32_t hidden = 0;
  uint32_t frequency = 10;      // minutes, 1..999
  uint32_t max = 0;             // seconds, 0..999, 0 = no limit
  uint32_t pause = 15;          // seconds before the first query
};

constexpr uint32_t kFrequencyMin = 1, kFrequencyMax = 999;
constexpr uint32_t kMaxCorrectionMax = 999;
// Keeps the first timer (pause x 1000 + 10 ms) well inside 32 bits.
constexpr uint32_t kPauseMax = 86400;

// Reads every value in the settings' order; a missing, mistyped or
// out-of-range value takes its default.
HorlogSettings LoadSettings(SettingsStore &store);

// Writes Often, Frequency, Max, StartMinimized, Set, Pause, Hidden, Server, Servers.
void SaveSettings(SettingsStore &store, const HorlogSettings &s);
