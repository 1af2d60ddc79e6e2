/*
 * Reads and writes settings as REG_DWORD and REG_SZ values under one key, held open for the
 * object's life. ReadDword and ReadString lay defaults over the typed readers, which report a
 * missing value, a wrong type or a closed key as false. Writes ignore the registry's result, so a
 * caller does not learn of a failed one.
 */
#include "settings_key.h"

CSettingsKey::CSettingsKey(const char *subkey, HKEY root) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key,
                      &disposition) == ERROR_SUCCESS)
    key_ = key;
}

CSettingsKey::~CSettingsKey() {
  if (key_) RegCloseKey(key_);
}

bool CSettingsKey::ReadDwordValue(const char *name, uint32_t *value) {
  if (key_ == nullptr) return false;
  DWORD type = 0, v = 0, size = sizeof v;
  // Only four bytes are offered, so a larger value fails here with ERROR_MORE_DATA.
  if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE *>(&v), &size) !=
      ERROR_SUCCESS)
    return false;
  if (type != REG_DWORD || size != sizeof v) return false;
  *value = v;
  return true;
}

bool CSettingsKey::ReadStringValue(const char *name, std::string *value) {
  if (key_ == nullptr) return false;
  char buf[1024];
  // One byte is held back for the terminator: up to 1023 stored bytes are accepted, and longer
  // text counts as unreadable.
  DWORD type = 0, size = sizeof buf - 1;
  if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE *>(buf), &size) !=
      ERROR_SUCCESS)
    return false;
  if (type != REG_SZ || size > sizeof buf - 1) return false;
  // The stored text need not end in a zero.
  buf[size] = '\0';
  *value = buf;
  return true;
}

uint32_t CSettingsKey::ReadDword(const char *name, uint32_t def, uint32_t *store) {
  uint32_t v = def;
  if (!ReadDwordValue(name, &v)) v = def;
  if (store) *store = v;
  return v;
}

std::string CSettingsKey::ReadString(const char *name, const char *def) {
  std::string v;
  if (!ReadStringValue(name, &v)) v = def;
  return v;
}

void CSettingsKey::WriteDword(const char *name, uint32_t value) {
  if (key_ == nullptr) return;
  DWORD v = value;
  RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&v), sizeof v);
}

void CSettingsKey::WriteString(const char *name, const std::string &text) {
  if (key_ == nullptr) return;
  // The size includes the terminating zero, as REG_SZ expects.
  RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
}
