#include "settings.h"

const char kSettingsKeyName[] = "Software\\Horlog";
const char kDefaultServer[] = "time.nist.gov";
const char kDefaultServers[] = "time.nist.gov,time-a.nist.gov,time-b.nist.gov,";

namespace {

uint32_t ReadRanged(SettingsStore &store, const char *name, uint32_t def, uint32_t lo,
                    uint32_t hi) {
  uint32_t v = 0;
  if (!store.ReadDwordValue(name, &v) || v < lo || v > hi) return def;
  return v;
}

std::string ReadText(SettingsStore &store, const char *name, const char *def) {
  std::string v;
  if (!store.ReadStringValue(name, &v)) return def;
  return v;
}

}  // namespace

HorlogSettings LoadSettings(SettingsStore &store) {
  HorlogSettings s;
  s.server = ReadText(store, "Server", kDefaultServer);
  s.servers = ReadText(store, "Servers", kDefaultServers);
  s.set = ReadRanged(store, "Set", 1, 0, 1);
  s.often = ReadRanged(store, "Often", 1, 0, 1);
  s.startMinimized = ReadRanged(store, "StartMinimized", 0, 0, 1);
  s.hidden = ReadRanged(store, "Hidden", 0, 0, 1);
  s.frequency = ReadRanged(store, "Frequency", 10, kFrequencyMin, kFrequencyMax);
  s.max = ReadRanged(store, "Max", 0, 0, kMaxCorrectionMax);
  s.pause = ReadRanged(store, "Pause", 15, 0, kPauseMax);
  return s;
}

void SaveSettings(SettingsStore &store, const HorlogSettings &s) {
  store.WriteDwordValue("Often", s.often);
  store.WriteDwordValue("Frequency", s.frequency);
  store.WriteDwordValue("Max", s.max);
  store.WriteDwordValue("StartMinimized", s.startMinimized);
  store.WriteDwordValue("Set", s.set);
  store.WriteDwordValue("Pause", s.pause);
  store.WriteDwordValue("Hidden", s.hidden);
  store.WriteStringValue("Server", s.server);
  store.WriteStringValue("Servers", s.servers);
}
