// The installer wizard's logic that needs no window: which pages start-up
// shows, the registry's short strings, Program Manager macros and answers,
// and path helpers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum SheetId { kWelcomeSheet, kInstallSheet, kUpdateSheet, kUninstallSheet, kBusySheet,
               kFinishedSheet, kSheetCount };

struct StartPages {
  bool notFound = false;       // no copy and no package: "not found" box, then end
  bool uninstallOnly = false;  // a copy, but no package
  bool tab[kSheetCount] = {};
  SheetId active = kWelcomeSheet;
};

StartPages ChooseStartPages(bool installed, bool packageOpened, bool sameVersion);

// Registry short string: a length byte, then that many characters.
std::vector<uint8_t> ShortStringValue(const std::string &text);  // cut to 255
// Decodes a value read into a buffer of bufSize bytes; false when it would not
// fit or is malformed.
bool ParseShortString(const std::vector<uint8_t> &value, size_t bufSize, std::string &text);

// Lines of Program Manager's "Groups" answer, each ended by CR LF; text after
// the last pair is dropped.
std::vector<std::string> SplitGroupList(const std::string &answer);
// True when a group's item answer holds its description line and nothing else.
bool GroupHasNoItems(const std::string &answer);

// Group names and paths that can go into a macro: no quote, bracket,
// parenthesis, comma or control character.
bool DdeTextIsSafe(const std::string &text);
const size_t kMaxMacro = 255;
// Each returns "" when an argument is refused or the macro would be too long.
std::string MacroCreateGroup(const std::string &group);
std::string MacroAddItem(const std::string &dirWithBackslash);
std::string MacroShowGroup(const std::string &group);
std::string MacroDeleteItem();
std::string MacroDeleteGroup(const std::string &group);

std::string WithBackslash(const std::string &path);
// Every directory level of a full path below its root ("C:\" or "\\server\share\"),
// shortest first.
std::vector<std::string> DirectoryLevels(const std::string &fullPath);
// "%d kB" of a byte count.
std::string KiloBytes(uint64_t bytes);
