// CSettingsKey: one registry key of the settings, opened or created on
// construction. Reads are bounded and typed; failures take the defaults and
// writes to a key that could not be opened do nothing.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "settings.h"

class CSettingsKey : public SettingsStore {
 public:
  explicit CSettingsKey(const char *subkey, HKEY root = HKEY_CURRENT_USER);
  ~CSettingsKey() override;
  bool IsOpen() const { return key_ != nullptr; }

  uint32_t ReadDword(const char *name, uint32_t def, uint32_t *store = nullptr);
  std::string ReadString(const char *name, const char *def);
  void WriteDword(const char *name, uint32_t value);
  void WriteString(const char *name, const std::string &text);

  bool ReadDwordValue(const char *name, uint32_t *value) override;
  bool ReadStringValue(const char *name, std::string *value) override;
  void WriteDwordValue(const char *name, uint32_t value) override { WriteDword(name, value); }
  void WriteStringValue(const char *name, const std::string &value) override {
    WriteString(name, value);
  }

 private:
  CSettingsKey(const CSettingsKey &) = delete;
  CSettingsKey &operator=(const CSettingsKey &) = delete;
  HKEY key_ = nullptr;
};
