// The installer's package reader and extraction into a scratch folder: the
// header and directory walk, the name checks, the decoding and the checks of
// every entry, with the files written for real and removed again.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_common.h"
#include "package.h"

namespace {

namespace fs = std::filesystem;

class BytesSource : public PakSource {
 public:
  BytesSource(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  void Seek(uint32_t position) override { pos_ = position; }
  size_t Read(void *buf, size_t n) override {
    if (pos_ >= size_) return 0;
    size_t k = size_ - pos_ < n ? size_ - pos_ : n;
    memcpy(buf, data_ + pos_, k);
    pos_ += k;
    return k;
  }

 private:
  const uint8_t *data_;
  size_t size_, pos_ = 0;
};

// Files under the target folder, the way the installer writes them.
class FolderOutput : public PakOutput {
 public:
  explicit FolderOutput(const std::string &dir) : dir_(dir) {}
  ~FolderOutput() override { Abort(); }
  bool Inside(const std::string &name) override { return PakNameIsSafe(name); }
  void Begin(const std::string &name) override {
    Abort();
    std::string rel = name;
    for (char &c : rel)
      if (c == '\\') c = '/';
    target_ = dir_ + "/" + rel;
    temp_ = dir_ + "/" + PakTempName(serial_++);
    f_ = fopen(temp_.c_str(), "wb");
    if (!f_) throw PakError("Cannot create file " + target_);
  }
  void Write(const void *data, size_t n) override {
    written_ += n;
    if (written_ > (64u << 20)) throw PakError("Disk full");
    if (fwrite(data, 1, n, f_) != n) throw PakError("Cannot write file " + target_);
  }
  void Stage(uint32_t) override {
    fclose(f_);
    f_ = nullptr;
    staged_.emplace_back(temp_, target_);
    temp_.clear();
  }
  void Place() override {
    for (const auto &s : staged_) {
      std::error_code ec;
      fs::create_directories(fs::path(s.second).parent_path(), ec);
      // A directory of the same name as a file, or the other way round, is the
      // package's own doing: refused like the installer's rename would be.
      if (rename(s.first.c_str(), s.second.c_str()) != 0) throw PakError("Cannot replace file " + s.second);
    }
  }
  void Abort() noexcept override {
    if (f_) fclose(f_);
    f_ = nullptr;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
  }
  void Finish() noexcept override {}
  void Undo() noexcept override {
    Abort();
    for (const auto &s : staged_) unlink(s.first.c_str());
  }

 private:
  std::string dir_, target_, temp_;
  std::vector<std::pair<std::string, std::string>> staged_;
  FILE *f_ = nullptr;
  uint32_t serial_ = 0;
  size_t written_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string dir = fuzz::Scratch() + "/target";
  BytesSource src(data, size);
  PakInfo info = ReadPackage(src);
  if (info.status == PakStatus::kOk) {
    for (const PakEntry &e : info.entries)
      if (!PakNameIsSafe(e.name)) abort();
    fs::create_directory(dir);
    TLZHCompressor lzh;
    lzh.SetReadBufSize(32768);
    lzh.SetWriteBufSize(32768);
    FolderOutput out(dir);
    try {
      ExtractPackage(src, info, out, lzh, PakProgress());
    } catch (const PakError &) {
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
