// Package reading and extraction, free of the platform: the directory walk at
// start-up (version, total size, name checks) and the extraction of every entry
// through the LZH decoder, each into a temporary file that is checked (both
// CRC-32 values and the unpacked size) and dated. Only when every entry has
// passed are the files put in place; the files they replace are kept until
// the caller finishes the run, or put back when it fails.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lzh.h"

// A failure shown to the user with the message as it stands.
class PakError : public std::runtime_error {
 public:
  explicit PakError(const std::string &message) : std::runtime_error(message) {}
};

extern const char kPakCorruptMsg[];    // "PAK file corrupt"
extern const char kPakCrcMsg[];        // packed bytes do not match
extern const char kDestCrcMsg[];       // unpacked bytes do not match
extern const char kDestSizeMsg[];      // unpacked size does not match
extern const char kPakEmptyMsg[];      // no entry in the directory

// The package file. Both calls throw PakError on an I/O error.
class PakSource {
 public:
  virtual ~PakSource() = default;
  virtual void Seek(uint32_t position) = 0;
  // Reads up to n bytes; fewer only at the end of the file.
  virtual size_t Read(void *buf, size_t n) = 0;
};

struct PakEntry {
  std::string name;  // relative path, checked by PakNameIsSafe
  uint32_t dosTime = 0;
  uint32_t size = 0;
  uint32_t offset = 0;
  uint32_t packedSize = 0;
  uint32_t crc = 0;
  uint32_t packedCrc = 0;
};

enum class PakStatus { kOk, kCorrupt, kWrongTitle };

struct PakInfo {
  PakStatus status = PakStatus::kCorrupt;
  std::string version;
  bool extraFields = false;
  uint32_t dirOffset = 0;
  uint64_t totalSize = 0;  // sum of the unpacked sizes
  std::vector<PakEntry> entries;
  std::string badName;  // the refused entry name of a corrupt package, if that was it
  std::string error;    // what to show for a corrupt package
};

// Reads header and directory. Any read failure, a wrong magic, an overlong
// title or version, an entry count of 0 or less, a refused name and a name
// given twice (letter case and separators aside) give kCorrupt; a title other
// than "Pegquest" gives kWrongTitle.
PakInfo ReadPackage(PakSource &src);

// A plain relative path that Windows can store: no drive or root, no empty,
// "." or ".." component, no component ending in '.' or ' ', none of
// < > : " | ? * or a control character, no device name.
bool PakNameIsSafe(const std::string &name);

// The message for a package refused for an entry name; bytes outside printable
// ASCII are shown as <hex>, and a long name is cut.
std::string PakBadNameMessage(const std::string &name);
std::string PakRepeatedNameMessage(const std::string &name);
// Two names that Windows takes for the same file.
bool PakSameName(const std::string &a, const std::string &b);

// Temporary files and the staging directory of an extraction: "~pq" + five
// hex digits + ".tmp". An install or uninstall removes leftovers of a killed run.
std::string PakTempName(uint32_t n);
bool PakIsTempName(const std::string &baseName);

// The directories of the entries' names, relative, with backslashes, each
// after its parents.
std::vector<std::string> PakSubdirectories(const std::vector<PakEntry> &entries);

// The name behind the last separator.
std::string PakBaseName(const std::string &name);

// Where the extracted files go. Failures throw PakError.
class PakOutput {
 public:
  virtual ~PakOutput() = default;
  // True when the full path of the target directory plus name lies inside it.
  virtual bool Inside(const std::string &name) = 0;
  // Creates a temporary file for the entry; nothing at the target changes yet.
  virtual void Begin(const std::string &name) = 0;
  virtual void Write(const void *data, size_t n) = 0;
  // Closes the temporary file and sets its date (failure ignored); it waits for Place.
  virtual void Stage(uint32_t dosTime) = 0;
  // Closes and deletes the current temporary file, if any.
  virtual void Abort() noexcept = 0;
  // Creates the missing directories and puts every staged file in place,
  // keeping each file it replaces.
  virtual void Place() = 0;
  // Ends a successful run: the replaced files kept go.
  virtual void Finish() noexcept = 0;
  // Brings back the state before the run: staged and placed files go, the
  // replaced files return, the directories the run created go.
  virtual void Undo() noexcept = 0;
};

struct PakProgress {
  std::function<void(const std::string &baseName)> entry;  // before each entry
  std::function<void(uint32_t bytes)> written;             // after each block written
};

// Extracts every entry in directory order, then puts them all in place; throws
// PakError with the message to show. Every name is checked before the first
// file is written; on a failure (also one thrown by a progress call, which is
// how a run is cancelled) the output is undone. On success the caller ends the
// run with the output's Finish, or its Undo when a later step fails.
void ExtractPackage(PakSource &src, const PakInfo &info, PakOutput &out,
                    TLZHCompressor &lzh, const PakProgress &progress);
