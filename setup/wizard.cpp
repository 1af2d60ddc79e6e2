// Installer wizard logic without windows.
#include "wizard.h"

#include <cstdio>

// Turns the start-up state into the pages to show, and builds or takes apart the texts exchanged
// with the registry and Program Manager. The functions keep no state and depend only on their
// arguments. Macros that take an argument are checked for forbidden characters, assembled, and
// then checked for length, with an empty string as refusal. The last helpers handle paths and
// sizes.
StartPages ChooseStartPages(bool installed, bool packageOpened, bool sameVersion) {
  StartPages s;
  if (!installed && !packageOpened) {
    s.notFound = true;
    return s;
  }
  if (!installed) {
    s.tab[kWelcomeSheet] = s.tab[kInstallSheet] = true;
    s.active = kWelcomeSheet;
  } else if (!packageOpened) {
    s.uninstallOnly = true;
    s.tab[kUninstallSheet] = true;
    s.active = kUninstallSheet;
  } else {
    // With the same version installed there is nothing to update, so only the uninstall tab is
    // shown and it becomes the active one.
    s.tab[kUpdateSheet] = !sameVersion;
    s.tab[kUninstallSheet] = true;
    s.active = sameVersion ? kUninstallSheet : kUpdateSheet;
  }
  return s;
}

std::vector<uint8_t> ShortStringValue(const std::string &text) {
  size_t n = text.size() > 255 ? 255 : text.size();
  std::vector<uint8_t> v(n + 1);
  v[0] = static_cast<uint8_t>(n);
  for (size_t i = 0; i < n; ++i) v[i + 1] = static_cast<uint8_t>(text[i]);
  return v;
}

bool ParseShortString(const std::vector<uint8_t> &value, size_t bufSize, std::string &text) {
  if (value.empty() || value.size() > bufSize) return false;
  size_t n = value[0];
  // Bytes beyond the stated length are ignored: 3, a, b, c, d gives "abc", while 5, a is refused
  // and text keeps its old value.
  if (n > value.size() - 1) return false;
  text.assign(value.begin() + 1, value.begin() + 1 + n);
  return true;
}

std::vector<std::string> SplitGroupList(const std::string &answer) {
  std::vector<std::string> lines;
  size_t start = 0, crlf;
  while ((crlf = answer.find("\r\n", start)) != std::string::npos) {
    lines.push_back(answer.substr(start, crlf - start));
    start = crlf + 2;
  }
  return lines;
}

bool GroupHasNoItems(const std::string &answer) {
  size_t crlf = answer.find("\r\n");
  // An empty answer is not taken for an empty group; a single line counts as one with or without
  // its CR LF.
  if (answer.empty()) return false;
  return crlf == std::string::npos || crlf + 2 == answer.size();
}

bool DdeTextIsSafe(const std::string &text) {
  // Read as unsigned so that characters from 128 up pass; as negative values they would fall below
  // 32.
  for (unsigned char c : text)
    if (c < 32 || c == 127 || c == '"' || c == '[' || c == ']' || c == '(' || c == ')' || c == ',')
      return false;
  return true;
}

namespace {

// Exactly 255 characters still pass; 256 give "".
std::string Bounded(const std::string &macro) { return macro.size() > kMaxMacro ? "" : macro; }

}  // namespace

std::string MacroCreateGroup(const std::string &group) {
  if (group.empty() || !DdeTextIsSafe(group)) return "";
  return Bounded("[CreateGroup(\"" + group + "\")]");
}

std::string MacroAddItem(const std::string &dirWithBackslash) {
  if (!DdeTextIsSafe(dirWithBackslash)) return "";
  return Bounded("[AddItem(\"" + dirWithBackslash + "Pegqust.exe\",\"Pegquest\")]");
}

std::string MacroShowGroup(const std::string &group) {
  if (group.empty() || !DdeTextIsSafe(group)) return "";
  return Bounded("[ShowGroup(\"" + group + "\",1)]");
}

// The name must stay the same as the title MacroAddItem gives the item.
std::string MacroDeleteItem() { return "[DeleteItem(\"Pegquest\")]"; }

std::string MacroDeleteGroup(const std::string &group) {
  if (group.empty() || !DdeTextIsSafe(group)) return "";
  return Bounded("[DeleteGroup(\"" + group + "\")]");
}

std::string WithBackslash(const std::string &path) {
  if (!path.empty() && path.back() == '\\') return path;
  return path + "\\";
}

std::vector<std::string> DirectoryLevels(const std::string &fullPath) {
  std::vector<std::string> levels;
  size_t pos;
  if (fullPath.compare(0, 2, "\\\\") == 0) {
    // \\server\share\ is the root of a network path
    pos = fullPath.find('\\', 2);
    if (pos != std::string::npos) pos = fullPath.find('\\', pos + 1);
  } else {
    pos = fullPath.find('\\');
  }
  // For "C:\A\B\" pos starts at 2 and the levels are "C:\A" and "C:\A\B"; the final backslash then
  // ends the loop.
  while (pos != std::string::npos && pos + 1 < fullPath.size()) {
    size_t next = fullPath.find('\\', pos + 1);
    std::string level = fullPath.substr(0, next);
    // Two backslashes in a row enclose no name and add no level.
    if (next != pos + 1) levels.push_back(level);
    pos = next;
  }
  return levels;
}

std::string KiloBytes(uint64_t bytes) {
  char buf[32];
  // Rounds down: 1023 bytes show as 0 kB, 2047 as 1 kB.
  snprintf(buf, sizeof buf, "%llu kB", static_cast<unsigned long long>(bytes / 1024));
  return buf;
}
