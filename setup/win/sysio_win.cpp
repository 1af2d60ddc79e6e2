// Win32 services of the installer: files, paths, registry, DDE.
#include "sysio.h"

#include <cstring>
#include <utility>

#include "wizard.h"

// FormatMessageA returns 0 for a code it has no text for, which leaves the string empty and gives
// a form such as "error 1234". The trailing full stop and line break go so that callers can set
// the text into a longer message: "Access is denied.\r\n" becomes "Access is denied".
std::string SystemErrorText(DWORD code) {
  char buf[512] = "";
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           code, 0, buf, sizeof buf, nullptr);
  std::string s(buf, n);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
    s.pop_back();
  if (s.empty()) s = "error " + std::to_string(code);
  return s;
}

std::string FullPath(const std::string &path) {
  char buf[MAX_PATH];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
  // When the buffer is too small the call returns the size it needs, not 0, so both ends are
  // tested. A path of MAX_PATH characters or more therefore also gives "".
  if (n == 0 || n >= sizeof buf) return "";
  return std::string(buf, n);
}

bool DirectoryExists(const std::string &path) {
  DWORD a = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included; without the first test a
  // missing path would pass as a directory.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::string &path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDirectoryLevels(const std::string &fullPath, std::string &error,
                           std::vector<std::string> *created) {
  // The loop relies on DirectoryLevels giving parents before children, as CreateDirectoryA makes
  // one level only. After a failure the levels made so far stay on disk and in `created`, so the
  // caller can remove them.
  for (const std::string &level : DirectoryLevels(fullPath)) {
    if (DirectoryExists(level)) continue;
    if (CreateDirectoryA(level.c_str(), nullptr)) {
      // Only levels made by this call are recorded. Win32PakOutput::Undo removes what is listed
      // here, so a directory that was there before must not get in.
      if (created) created->push_back(level);
    } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
      error = "Cannot create directory " + level + ": " + SystemErrorText(GetLastError());
      return false;
    }
  }
  return true;
}

namespace {

// Deletes the installer's temporary files in a directory, and its staging
// directories with what they hold.
void RemoveTempsIn(const std::string &d, int depth) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((d + "~pq*.tmp").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  // Names are gathered and the search is closed before anything is deleted, so the deletions can't
  // disturb the enumeration. The wildcard is only a coarse filter; PakIsTempName decides.
  std::vector<std::pair<std::string, bool>> names;
  do {
    if (PakIsTempName(found.cFileName))
      names.emplace_back(found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  for (const auto &n : names) {
    // Staging directories are entered from depth 0 only. At depth 1 just files are deleted, so a
    // directory nested inside a staging directory stays, and RemoveDirectoryA then leaves its
    // parent too because it is not empty.
    if (!n.second) {
      DeleteFileA((d + n.first).c_str());
    } else if (depth == 0) {
      RemoveTempsIn(d + n.first + "\\", 1);
      RemoveDirectoryA((d + n.first).c_str());
    }
  }
}

}  // namespace

void RemoveTempLeftovers(const std::string &dir, const std::vector<std::string> &subdirs) {
  RemoveTempsIn(dir, 0);
  for (const std::string &s : subdirs) RemoveTempsIn(dir + s + "\\", 0);
}

std::string DeepestExistingDirectory(const std::string &fullPath) {
  std::vector<std::string> levels = DirectoryLevels(fullPath);
  for (auto it = levels.rbegin(); it != levels.rend(); ++it)
    if (DirectoryExists(*it)) return WithBackslash(*it);
  // the root: "C:\" or "\\server\share\"
  std::string root = levels.empty() ? fullPath : levels.front().substr(0, levels.front().find_last_of('\\') + 1);
  // If the first level is "C:\Games", the last backslash is at index 2 and the cut gives "C:\".
  // With no levels at all, the path itself is taken as the root.
  return DirectoryExists(root) ? root : "";
}

std::string ProgramDirectory() {
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  // A truncated module path is reported as a length equal to the buffer size, so it ends here as
  // "" instead of yielding a wrong directory.
  if (n == 0 || n >= sizeof buf) return "";
  std::string s(buf, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

// --- package file --------------------------------------------------------------

Win32PakFile::~Win32PakFile() {
  if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
}

bool Win32PakFile::Open(const std::string &path) {
  // Others may read it, nobody may change it while we walk and extract it.
  h_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                   FILE_ATTRIBUTE_NORMAL, nullptr);
  return h_ != INVALID_HANDLE_VALUE;
}

void Win32PakFile::Seek(uint32_t position) {
  LARGE_INTEGER to;
  to.QuadPart = position;
  if (!SetFilePointerEx(h_, to, nullptr, FILE_BEGIN))
    throw PakError("Cannot read Pegqust.pak: " + SystemErrorText(GetLastError()));
}

size_t Win32PakFile::Read(void *buf, size_t n) {
  DWORD got = 0;
  if (!ReadFile(h_, buf, static_cast<DWORD>(n), &got, nullptr))
    throw PakError("Cannot read Pegqust.pak: " + SystemErrorText(GetLastError()));
  // Fewer bytes than asked for, or 0 at the end of the file, is not an error here; the caller has
  // to compare the count.
  return got;
}

// --- target files ---------------------------------------------------------------

namespace {

std::string BackslashPath(std::string name) {
  for (char &c : name)
    if (c == '/') c = '\\';
  return name;
}

bool StartsWithNoCase(const std::string &s, const std::string &prefix) {
  return s.size() >= prefix.size() &&
         CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, s.c_str(), static_cast<int>(prefix.size()),
                        prefix.c_str(), static_cast<int>(prefix.size())) == CSTR_EQUAL;
}

}  // namespace

// Both paths go through GetFullPathNameA, which resolves ".." before they are compared. With dir_
// "C:\Game\", "a/../b.txt" becomes "C:\Game\b.txt" and passes, while "../b.txt" becomes "C:\b.txt"
// and fails. The size test also rejects a name that resolves to the directory itself. A path too
// long for FullPath counts as outside.
bool Win32PakOutput::Inside(const std::string &name) {
  std::string base = FullPath(dir_);
  std::string full = FullPath(dir_ + BackslashPath(name));
  if (base.empty() || full.empty()) return false;
  base = WithBackslash(base);
  return full.size() > base.size() && StartsWithNoCase(full, base);
}

// Reserves the name by creating the object, so there is no gap between check and use. For a file
// the open handle is left in h_: Begin goes on to write through it, Place closes it at once. On
// failure the result is "" and `code` holds the last error.
std::string Win32PakOutput::NewName(const std::string &in, bool directory, DWORD &code) {
  // A name of our own pattern that nobody holds yet.
  static uint32_t counter = GetTickCount() ^ (GetCurrentProcessId() << 8);
  // This start value lets the loop run the first time. Afterwards only a name collision earns
  // another try, up to 64; any other error, such as access denied, ends the loop at once.
  code = ERROR_FILE_EXISTS;
  for (int tries = 0; tries < 64 && (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS); ++tries) {
    std::string path = in + PakTempName(counter++);
    if (directory) {
      if (CreateDirectoryA(path.c_str(), nullptr)) return path;
    } else {
      h_ = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h_ != INVALID_HANDLE_VALUE) return path;
    }
    code = GetLastError();
  }
  return "";
}

// Starts one entry; the order for each is Begin, Write as often as needed, then Stage. An entry
// that was begun but not staged is dropped by the Abort here.
void Win32PakOutput::Begin(const std::string &name) {
  Abort();
  target_ = dir_ + BackslashPath(name);
  // Stands as the reported error when no directory of the target path exists, not even the root,
  // since NewName is then not called.
  DWORD code = ERROR_PATH_NOT_FOUND;
  // The staging directory is made with the first entry and shared by all later ones until Finish
  // or Undo clears stage_.
  if (stage_.empty()) {
    std::string base = DeepestExistingDirectory(dir_);
    if (!base.empty()) stage_ = NewName(base, true, code);
    if (stage_.empty()) throw PakError("Cannot create directory " + dir_ + ": " + SystemErrorText(code));
  }
  temp_ = NewName(stage_ + "\\", false, code);
  if (temp_.empty()) throw PakError("Cannot create file " + target_ + ": " + SystemErrorText(code));
}

void Win32PakOutput::Write(const void *data, size_t n) {
  DWORD put = 0;
  if (!WriteFile(h_, data, static_cast<DWORD>(n), &put, nullptr) || put != n) {
    DWORD code = GetLastError();
    // A short write may come without an error code; it is reported as a full disk.
    if (code == ERROR_SUCCESS) code = ERROR_DISK_FULL;
    throw PakError("Cannot write file " + target_ + ": " + SystemErrorText(code));
  }
}

void Win32PakOutput::Stage(uint32_t dosTime) {
  // The high word is the DOS date, the low word the DOS time, read as local time and converted to
  // UTC for the file system. The time must be set while h_ is still open.
  FILETIME local, utc;
  // The date is a nicety: a failure here is not reported.
  if (DosDateTimeToFileTime(HIWORD(dosTime), LOWORD(dosTime), &local) &&
      LocalFileTimeToFileTime(&local, &utc))
    SetFileTime(h_, nullptr, nullptr, &utc);
  BOOL closed = CloseHandle(h_);
  // Reset before the throw so that Abort does not close the handle again. temp_ is still set at
  // that point, so Abort deletes the file.
  h_ = INVALID_HANDLE_VALUE;
  if (!closed) throw PakError("Cannot write file " + target_ + ": " + SystemErrorText(GetLastError()));
  Entry e;
  e.target = target_;
  e.temp = temp_;
  entries_.push_back(e);
  // The file now belongs to entries_. Were temp_ left set, the Abort in the next Begin would
  // delete the staged file.
  temp_.clear();
}

// Drops only the entry in progress. Staged entries and the staging directory are left for Finish
// or Undo, and the destructor calls nothing but this.
void Win32PakOutput::Abort() noexcept {
  if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  h_ = INVALID_HANDLE_VALUE;
  if (!temp_.empty()) DeleteFileA(temp_.c_str());
  temp_.clear();
}

// Moves the staged files to their targets and each file in the way into the staging directory. It
// can throw half way; the flags and backup names in entries_ then tell Undo how far each entry
// got.
void Win32PakOutput::Place() {
  std::string error;
  if (!CreateDirectoryLevels(dir_, error, &createdDirs_)) throw PakError(error);
  for (Entry &e : entries_) {
    std::string parent = e.target.substr(0, e.target.find_last_of('\\'));
    if (!CreateDirectoryLevels(parent, error, &createdDirs_)) throw PakError(error);
    if (GetFileAttributesA(e.target.c_str()) != INVALID_FILE_ATTRIBUTES) {
      DWORD code = 0;
      e.backup = NewName(stage_ + "\\", false, code);
      if (e.backup.empty()) throw PakError("Cannot replace file " + e.target + ": " + SystemErrorText(code));
      // NewName left an empty file open without sharing. It must be closed before the old target
      // can be moved over it.
      CloseHandle(h_);
      h_ = INVALID_HANDLE_VALUE;
      if (!MoveFileExA(e.target.c_str(), e.backup.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        code = GetLastError();
        DeleteFileA(e.backup.c_str());
        // The old target has not moved, so the empty placeholder must not count as a backup; Undo
        // would otherwise move it over the intact file.
        e.backup.clear();
        throw PakError("Cannot replace file " + e.target + ": " + SystemErrorText(code));
      }
    }
    // Neither replacing nor copying is allowed, so this is a plain rename within one volume onto a
    // name that has just been freed. If it fails, placed is still false but backup is set, and
    // Undo puts the old file back.
    if (!MoveFileExA(e.temp.c_str(), e.target.c_str(), 0))
      throw PakError("Cannot replace file " + e.target + ": " + SystemErrorText(GetLastError()));
    e.placed = true;
  }
}

// Makes the placed files final: with the backups gone, Undo can't bring the old files back. The
// staging directory goes last because RemoveDirectoryA takes only an empty one.
void Win32PakOutput::Finish() noexcept {
  Abort();
  for (const Entry &e : entries_)
    if (!e.backup.empty()) DeleteFileA(e.backup.c_str());
  if (!stage_.empty()) RemoveDirectoryA(stage_.c_str());
  entries_.clear();
  createdDirs_.clear();
  stage_.clear();
}

void Win32PakOutput::Undo() noexcept {
  Abort();
  // Runs backwards because a target may occur twice. The second entry's backup is then the first
  // entry's file; undoing the second restores that file, and undoing the first deletes it and
  // restores the original.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    DeleteFileA((it->placed ? it->target : it->temp).c_str());
    if (!it->backup.empty()) MoveFileExA(it->backup.c_str(), it->target.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  // deepest first; a directory that holds something else stays
  for (auto it = createdDirs_.rbegin(); it != createdDirs_.rend(); ++it) RemoveDirectoryA(it->c_str());
  // Comes after the loop, which has emptied the directory by deleting the staged files and moving
  // the backups out.
  if (!stage_.empty()) RemoveDirectoryA(stage_.c_str());
  entries_.clear();
  createdDirs_.clear();
  stage_.clear();
}

// --- registry ---------------------------------------------------------------------

bool RegReadShortString(HKEY root, const char *key, const char *value, size_t bufSize,
                        std::string &text) {
  HKEY h;
  if (RegOpenKeyExA(root, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  std::vector<uint8_t> buf(bufSize);
  DWORD type = 0, size = static_cast<DWORD>(bufSize);
  // bufSize is also the upper limit: a longer value makes the query fail and the function return
  // false.
  LONG rc = RegQueryValueExA(h, value, nullptr, &type, buf.data(), &size);
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS || type != REG_BINARY) return false;
  // Cut to the bytes really stored, so that ParseShortString does not take the zero filling for
  // data.
  buf.resize(size);
  return ParseShortString(buf, bufSize, text);
}

bool RegWriteShortString(HKEY key, const char *value, const std::string &text) {
  std::vector<uint8_t> v = ShortStringValue(text);
  return RegSetValueExA(key, value, 0, REG_BINARY, v.data(), static_cast<DWORD>(v.size())) ==
         ERROR_SUCCESS;
}

bool RegKeyExists(HKEY root, const std::string &key) {
  HKEY h;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

bool RegDeleteKeyTree(HKEY root, const std::string &key) {
  HKEY h;
  LONG rc = RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | KEY_WRITE, &h);
  if (rc == ERROR_FILE_NOT_FOUND) return true;
  if (rc != ERROR_SUCCESS) return false;
  // Subkeys are listed first and deleted after, since deleting during the enumeration would shift
  // the indexes and skip some.
  std::vector<std::string> subs;
  char name[256];
  for (DWORD i = 0;; ++i) {
    // The call overwrites len with the length of the name, so it is set again each time round. Key
    // names have at most 255 characters, which fits the buffer with its NUL.
    DWORD len = sizeof name;
    if (RegEnumKeyExA(h, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subs.emplace_back(name, len);
  }
  RegCloseKey(h);
  // Results are ignored here because RegDeleteKeyA refuses a key that still has subkeys; a failure
  // further down shows in the result below.
  for (const std::string &s : subs) RegDeleteKeyTree(root, key + "\\" + s);
  rc = RegDeleteKeyA(root, key.c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

// Must be built before the first write, since it records what exists at this moment. Only the
// named values are kept; Restore leaves others in an existing key alone.
RegistrySnapshot::RegistrySnapshot(HKEY root, const std::string &parent, const std::string &sub,
                                   const std::vector<std::string> &values)
    : root_(root), parent_(parent), key_(parent + "\\" + sub) {
  parentExisted_ = RegKeyExists(root, parent_);
  keyExisted_ = RegKeyExists(root, key_);
  HKEY h;
  bool open = keyExisted_ && RegOpenKeyExA(root, key_.c_str(), 0, KEY_READ, &h) == ERROR_SUCCESS;
  for (const std::string &name : values) {
    Value v;
    v.name = name;
    DWORD size = 0;
    // The first query gets type and size, the second the bytes. A value that can't be read stays
    // marked as not present.
    if (open && RegQueryValueExA(h, name.c_str(), nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
      v.data.resize(size);
      v.present = RegQueryValueExA(h, name.c_str(), nullptr, &v.type, v.data.data(), &size) == ERROR_SUCCESS;
      v.data.resize(size);
    }
    values_.push_back(v);
  }
  if (open) RegCloseKey(h);
}

void RegistrySnapshot::Restore() noexcept {
  // A key that was not there before goes as a whole, so the single values need no restoring.
  if (!keyExisted_) {
    RegDeleteKeyTree(root_, key_);
    if (!parentExisted_) RegDeleteKeyA(root_, parent_.c_str());  // only when empty
    return;
  }
  HKEY h;
  if (RegOpenKeyExA(root_, key_.c_str(), 0, KEY_WRITE, &h) != ERROR_SUCCESS) return;
  for (const Value &v : values_) {
    // A value that did not exist before is deleted, not written back empty.
    if (v.present)
      RegSetValueExA(h, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
    else
      RegDeleteValueA(h, v.name.c_str());
  }
  RegCloseKey(h);
}

// --- DDE ----------------------------------------------------------------------------

namespace {

// DDEML wants a callback even from a client. The transactions here are synchronous and hand back
// their results directly, so there is nothing to process.
HDDEDATA CALLBACK DdeCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;
}

// Five seconds for each transaction. While DdeClientTransaction waits it runs a message loop, so
// window messages can be handled during a Request or Execute.
const DWORD kDdeTimeoutMs = 5000;

}  // namespace

DdeClient::~DdeClient() {
  // The conversation belongs to the instance, so it is closed first.
  if (conv_) DdeDisconnect(conv_);
  if (inst_) DdeUninitialize(inst_);
}

bool DdeClient::Connect(const std::string &service, const std::string &topic) {
  // An open conversation is kept, whatever service and topic are passed.
  if (conv_) return true;
  // inst_ must be 0 at the first call, as any other value asks DDEML to reinitialize that
  // instance. It is kept when the connection fails, so a later Connect only tries the conversation
  // again.
  if (!inst_ && DdeInitializeA(&inst_, DdeCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
    inst_ = 0;
    return false;
  }
  HSZ s = DdeCreateStringHandleA(inst_, service.c_str(), CP_WINANSI);
  HSZ t = DdeCreateStringHandleA(inst_, topic.c_str(), CP_WINANSI);
  if (s && t) conv_ = DdeConnect(inst_, s, t, nullptr);
  if (s) DdeFreeStringHandle(inst_, s);
  if (t) DdeFreeStringHandle(inst_, t);
  return conv_ != nullptr;
}

bool DdeClient::Request(const std::string &item, std::string &answer) {
  answer.clear();
  if (!conv_) return false;
  HSZ i = DdeCreateStringHandleA(inst_, item.c_str(), CP_WINANSI);
  if (!i) return false;
  DWORD result = 0;
  HDDEDATA data = DdeClientTransaction(nullptr, 0, conv_, i, CF_TEXT, XTYP_REQUEST, kDdeTimeoutMs, &result);
  DdeFreeStringHandle(inst_, i);
  if (!data) return false;
  // Without a buffer, DdeGetData returns the size of the data. The extra zero byte in buf
  // guarantees an end even if the server sent none: the 4 bytes "Main" give a 5 byte buffer and
  // the answer "Main".
  DWORD size = DdeGetData(data, nullptr, 0, 0);
  std::vector<char> buf(size + 1, '\0');
  if (size > 0) DdeGetData(data, reinterpret_cast<LPBYTE>(buf.data()), size, 0);
  // The client owns the handle of a synchronous request and has to free it, after the copy is
  // made.
  DdeFreeDataHandle(data);
  answer = buf.data();  // CF_TEXT ends at its first NUL
  return true;
}

bool DdeClient::Execute(const std::string &macro) {
  // An empty macro or one longer than kMaxMacro is refused without reaching the server.
  if (!conv_ || macro.empty() || macro.size() > kMaxMacro) return false;
  std::vector<BYTE> text(macro.begin(), macro.end());
  // The command is sent with its NUL counted, so a macro of 10 characters goes out as 11 bytes.
  text.push_back(0);
  DWORD result = 0;
  // Waiting for each macro keeps their order and lets a later request see its effect.
  HDDEDATA r = DdeClientTransaction(text.data(), static_cast<DWORD>(text.size()), conv_, nullptr, 0,
                                    XTYP_EXECUTE, kDdeTimeoutMs, &result);
  // For XTYP_EXECUTE the result is only a success flag, not a data handle, so it is not freed. A
  // timeout or a refusal by the server gives false.
  return r != nullptr;
}
