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
// Deletes the temporary files of the installer (PakIsTempName) that a killed
// run left in a directory (full path with a final backslash) and in its
// subdirectories named relative to it.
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

// Extracts into a target directory given as a full path with a final backslash.
class Win32PakOutput : public PakOutput {
 public:
  explicit Win32PakOutput(const std::string &dir) : dir_(dir) {}
  ~Win32PakOutput() override { Abort(); }
  bool Inside(const std::string &name) override;
  void Begin(const std::string &name) override;
  void Write(const void *data, size_t n) override;
  void Commit(uint32_t dosTime) override;
  void Abort() noexcept override;
  void Undo() noexcept override;

 private:
  std::string dir_, target_, temp_;
  bool newTarget_ = false;
  HANDLE h_ = INVALID_HANDLE_VALUE;
  // What this output created, in order: files and directories.
  std::vector<std::string> createdFiles_, createdDirs_;
};

// Registry short strings (REG_BINARY: a length byte and the characters).
bool RegReadShortString(HKEY root, const char *key, const char *value, size_t bufSize,
                        std::string &text);
bool RegWriteShortString(HKEY key, const char *value, const std::string &text);
// Deletes a key with everything below it; true when it is gone (or was never there).
bool RegDeleteKeyTree(HKEY root, const std::string &key);
bool RegKeyExists(HKEY root, const std::string &key);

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
