// Win32 services of the installer: the package file, the target files, paths,
// the registry records and the Program Manager conversation over DDEML.
#pragma once
#include <windows.h>
#include <ddeml.h>

#include <string>
#include <vector>

#include "package.h"

std::string SystemErrorText(DWORD code);
// GetFullPathName; "" on failure.
std::string FullPath(const std::string &path);
bool DirectoryExists(const std::string &path);
bool FileExists(const std::string &path);
// Creates every missing level of a full directory path; false with the level
// that failed and the system's error text.
// Adds the levels it created to `created`, when given.
bool CreateDirectoryLevels(const std::string &fullPath, std::string &error,
                           std::vector<std::string> *created = nullptr);
// Deletes the temporary files and staging directories of the installer
// (PakIsTempName) that a killed run left in a directory (full path with a
// final backslash) and in its subdirectories named relative to it.
void RemoveTempLeftovers(const std::string &dir, const std::vector<std::string> &subdirs);
// The directory of this program, with a final backslash.
std::string ProgramDirectory();

class Win32PakFile : public PakSource {
 public:
  ~Win32PakFile() override;
  bool Open(const std::string &path);
  bool IsOpen() const { return h_ != INVALID_HANDLE_VALUE; }
  void Seek(uint32_t position) override;
  size_t Read(void *buf, size_t n) override;

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

// Extracts into a target directory given as a full path with a final
// backslash; the directory and its parents need not exist. Every entry is
// written to a staging directory ("~pq?????.tmp") in the deepest existing
// directory of the target, so a run that is killed before Place leaves only
// that directory, which RemoveTempLeftovers takes away.
class Win32PakOutput : public PakOutput {
 public:
  explicit Win32PakOutput(const std::string &dir) : dir_(dir) {}
  ~Win32PakOutput() override { Abort(); }
  bool Inside(const std::string &name) override;
  void Begin(const std::string &name) override;
  void Write(const void *data, size_t n) override;
  void Stage(uint32_t dosTime) override;
  void Abort() noexcept override;
  void Place() override;
  void Finish() noexcept override;
  void Undo() noexcept override;

 private:
  struct Entry {
    std::string target, temp, backup;
    bool placed = false;
  };
  std::string NewName(const std::string &in, bool directory, DWORD &code);
  std::string dir_, stage_, target_, temp_;
  HANDLE h_ = INVALID_HANDLE_VALUE;
  std::vector<Entry> entries_;
  std::vector<std::string> createdDirs_;
};

// The deepest existing directory of a full path, with a final backslash; ""
// when not even its root exists.
std::string DeepestExistingDirectory(const std::string &fullPath);

// Registry short strings (REG_BINARY: a length byte and the characters).
bool RegReadShortString(HKEY root, const char *key, const char *value, size_t bufSize,
                        std::string &text);
bool RegWriteShortString(HKEY key, const char *value, const std::string &text);
// Deletes a key with everything below it; true when it is gone (or was never there).
bool RegDeleteKeyTree(HKEY root, const std::string &key);
bool RegKeyExists(HKEY root, const std::string &key);

// The values of one key as they were, to put back after a failed write: the
// key and its parent are deleted again when they did not exist.
class RegistrySnapshot {
 public:
  RegistrySnapshot(HKEY root, const std::string &parent, const std::string &sub,
                   const std::vector<std::string> &values);
  void Restore() noexcept;

 private:
  struct Value {
    std::string name;
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> data;
  };
  HKEY root_;
  std::string parent_, key_;
  bool parentExisted_, keyExisted_;
  std::vector<Value> values_;
};

// One DDEML client conversation.
class DdeClient {
 public:
  ~DdeClient();
  bool Connect(const std::string &service, const std::string &topic);
  bool Connected() const { return conv_ != nullptr; }
  bool Request(const std::string &item, std::string &answer);
  bool Execute(const std::string &macro);

 private:
  DWORD inst_ = 0;
  HCONV conv_ = nullptr;
};
