// Package directory walk and extraction against packages from the test packer,
// with an in-memory package and target directory.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

#include "package.h"
#include "lzh_encode.h"
#include "pak_write.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A package held in memory. Near the end it gives short reads and then 0, without an error, as a
// file does.
class MemSource : public PakSource {
 public:
  explicit MemSource(Bytes data) : data_(std::move(data)) {}
  void Seek(uint32_t position) override { pos_ = position; }
  size_t Read(void *buf, size_t n) override {
    // failAfter_ is the number of reads that still succeed, and a negative value turns the failure
    // off. With 3, the fourth read throws; the throw comes before the count, so every later read
    // throws as well.
    if (failAfter_ >= 0 && reads_ >= failAfter_) throw PakError("Read error 21");
    ++reads_;
    // Seek accepts positions past the end, and there the unsigned subtraction below would wrap.
    if (pos_ >= data_.size()) return 0;
    size_t k = std::min(n, data_.size() - pos_);
    std::copy(data_.begin() + pos_, data_.begin() + pos_ + k, static_cast<uint8_t *>(buf));
    pos_ += k;
    return k;
  }
  int failAfter_ = -1;
  int reads_ = 0;

 private:
  Bytes data_;
  size_t pos_ = 0;
};

// A target directory: the files in place, the entries staged and waiting, the
// files kept for an undo, and the calls that matter for cleaning up.
class MemOutput : public PakOutput {
 public:
  // A complete entry that waits for Place; until then files does not change.
  struct Staged {
    std::string name;
    Bytes data;
    uint32_t dosTime;
  };
  bool Inside(const std::string &name) override { return outside.count(name) == 0; }
  void Begin(const std::string &name) override {
    // Each entry has to be closed by Stage or Abort before the next one begins.
    EXPECT_FALSE(open);
    open = true;
    current = name;
    temp.clear();
  }
  void Write(const void *data, size_t n) override {
    // Checked before anything is appended, so a refused write leaves temp as it was. Begin clears
    // temp, so the limit holds for each entry by itself and not for the whole run.
    if (diskFull >= 0 && temp.size() + n > static_cast<size_t>(diskFull))
      throw PakError("Disk full");
    const uint8_t *p = static_cast<const uint8_t *>(data);
    temp.insert(temp.end(), p, p + n);
  }
  void Stage(uint32_t dosTime) override {
    staged.push_back({current, temp, dosTime});
    open = false;
  }
  // Drops only the entry being written. Those already staged stay until Undo.
  void Abort() noexcept override {
    ++aborts;
    open = false;
    temp.clear();
  }
  // Puts the staged entries in place in their order. A failure half way leaves the earlier ones
  // replaced, so each old file is kept, or each new name noted, before it is written; Undo relies
  // on that. The staged list is cleared only when all went through.
  void Place() override {
    ++places;
    for (const Staged &e : staged) {
      if (e.name == placeFails) throw PakError("Cannot replace file " + e.name);
      if (files.count(e.name))
        kept.emplace(e.name, files[e.name]);
      else
        created.push_back(e.name);
      files[e.name] = e.data;
      dates[e.name] = e.dosTime;
    }
    staged.clear();
  }
  // Gives up the way back: after this Undo has no old files to restore.
  void Finish() noexcept override {
    kept.clear();
    created.clear();
  }
  // Works before Place, when only staged entries are dropped, and after a full or partial Place,
  // when new files are removed and replaced ones come back. The lists are cleared, so a second
  // call changes nothing.
  void Undo() noexcept override {
    ++undos;
    staged.clear();
    for (const std::string &n : created) files.erase(n);
    for (const auto &k : kept) files[k.first] = k.second;
    created.clear();
    kept.clear();
  }
  std::vector<Staged> staged;
  std::vector<std::string> created;
  std::map<std::string, Bytes> kept;
  int undos = 0, places = 0;
  std::string placeFails;
  std::set<std::string> outside;
  std::map<std::string, Bytes> files;
  std::map<std::string, uint32_t> dates;
  Bytes temp;
  std::string current;
  bool open = false;
  int aborts = 0;
  // Most bytes one entry may hold; negative means no limit.
  long diskFull = -1;
};

// About six bytes in seven are one of three letters and the rest are random, so the data packs
// well but still holds literals.
Bytes RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto &x : b) x = static_cast<uint8_t>(rng() % 7 == 0 ? rng() : 'a' + rng() % 3);
  return b;
}

// The usual package: 70000 + 3000 + 100 = 73100 bytes, the total other tests expect. The first
// file is larger than two write buffers of 32768, the second keeps the default date and the third
// lies in a subdirectory.
pakmake::PakContents ThreeFiles() {
  pakmake::PakContents s;
  s.version = "2.1";
  s.files.resize(3);
  s.files[0].name = "Pegqust.exe";
  s.files[0].data = RandomBytes(70000, 1);
  s.files[0].dosTime = pakmake::DosTime(1996, 5, 4, 12, 30, 10);
  s.files[1].name = "Pegqust.hlp";
  s.files[1].data = RandomBytes(3000, 2);
  s.files[2].name = "levels\\one.dat";
  s.files[2].data = RandomBytes(100, 3);
  s.files[2].dosTime = pakmake::DosTime(2001, 12, 31, 23, 59, 58);
  return s;
}

PakInfo Read(const pakmake::PakContents &pak) {
  MemSource src(pakmake::WritePak(pak));
  return ReadPackage(src);
}

// What a run did to the target and what it reported through the progress calls. An empty error
// means success.
struct Extraction {
  MemOutput out;
  std::vector<std::string> entries;
  uint64_t written = 0;
  std::string error;
};

// Reads the package and extracts it with the given progress calls; the
// error's text, or "" when it went through.
std::string RunExtraction(MemSource &src, PakOutput &out, const PakProgress &progress) {
  PakInfo info = ReadPackage(src);
  // A text of its own, so that a package that cannot be read is not taken for a successful run.
  if (info.status != PakStatus::kOk) return "package not read";
  TLZHCompressor lzh;
  lzh.SetReadBufSize(32768);
  lzh.SetWriteBufSize(32768);
  try {
    ExtractPackage(src, info, out, lzh, progress);
  } catch (const PakError &e) {
    return e.what();
  }
  return "";
}

// When a custom source is given it is read instead of pak, which lets a test set up a failing
// read.
void Extract(const Bytes &pak, Extraction &x, MemSource *custom = nullptr) {
  MemSource plain(pak);
  PakProgress progress;
  progress.entry = [&](const std::string &name) { x.entries.push_back(name); };
  progress.written = [&](uint32_t n) { x.written += n; };
  x.error = RunExtraction(custom ? *custom : plain, x.out, progress);
}

}  // namespace

TEST(PakHeader, TitleAndVersionForms) {
  // A line feed at the end takes two characters with it: "Pegquest\r\n" leaves the title,
  // "Pegquest\n" leaves "Pegques", and a single "\n" is too short for the cut. The longest title
  // is 33 characters with its line end (8 + 23 + 2) and the longest version 32. Beyond these the
  // package is corrupt, while a title that reads well but differs is the wrong one.
  struct Case {
    const char *what;
    std::string title, version;
    PakStatus status;
  } cases[] = {
      {"plain", "Pegquest", "1.0", PakStatus::kOk},
      {"title ended by CR LF", "Pegquest\r\n", "1.0", PakStatus::kOk},
      {"lone line feed cuts two characters", "Pegquest\n", "1.0", PakStatus::kWrongTitle},
      {"other case", "pegquest", "1.0", PakStatus::kWrongTitle},
      {"other game", "Pegquest 2", "1.0", PakStatus::kWrongTitle},
      {"empty title", "", "1.0", PakStatus::kWrongTitle},
      {"title of one line feed", "\n", "1.0", PakStatus::kCorrupt},
      {"title of 33", "Pegquest" + std::string(23, ' ') + "\r\n", "1.0", PakStatus::kWrongTitle},
      {"title of 34", "Pegquest" + std::string(24, ' ') + "\r\n", "1.0", PakStatus::kCorrupt},
      {"version of 32", "Pegquest", std::string(32, '9'), PakStatus::kOk},
      {"version of 33", "Pegquest", std::string(33, '9'), PakStatus::kCorrupt},
      {"empty version", "Pegquest", "", PakStatus::kOk},
  };
  for (const Case &c : cases) {
    pakmake::PakContents s = ThreeFiles();
    s.title = c.title;
    s.version = c.version;
    PakInfo info = Read(s);
    EXPECT_EQ(c.status, info.status) << c.what;
    if (c.status == PakStatus::kOk) {
      EXPECT_EQ(c.version, info.version) << c.what;
    }
  }
}

TEST(PakHeader, MagicUnusedBytesAndTruncation) {
  pakmake::PakContents s = ThreeFiles();
  s.unused = "zz";
  EXPECT_EQ(PakStatus::kOk, Read(s).status);
  s.magic = "QZPAX";
  EXPECT_EQ(PakStatus::kCorrupt, Read(s).status);
  Bytes whole = pakmake::WritePak(ThreeFiles());
  // Cut anywhere inside header or directory: a corrupt package, never a crash.
  PakInfo full;
  {
    MemSource src(whole);
    full = ReadPackage(src);
  }
  size_t dirEnd = whole.size() - 70000;  // the data areas are at least this long
  for (size_t cut = 0; cut < 120 && cut < dirEnd; ++cut) {
    MemSource src(Bytes(whole.begin(), whole.begin() + cut));
    EXPECT_EQ(PakStatus::kCorrupt, ReadPackage(src).status) << cut;
  }
  MemSource failing(whole);
  // The fourth read throws. While the header and directory are read, that error must come back as
  // a corrupt package and not as an exception.
  failing.failAfter_ = 3;
  EXPECT_EQ(PakStatus::kCorrupt, ReadPackage(failing).status);
}

TEST(PakHeader, DirectoryCountExtraFieldsAndTotal) {
  pakmake::PakContents s = ThreeFiles();
  PakInfo info = Read(s);
  ASSERT_EQ(PakStatus::kOk, info.status);
  EXPECT_EQ(73100u, info.totalSize);
  // The 8 is the length of the title and the 3 that of the version "2.1", so the directory's place
  // moves with both.
  EXPECT_EQ(16u + 8 + 3, info.dirOffset);
  ASSERT_EQ(3u, info.entries.size());
  EXPECT_EQ("levels\\one.dat", info.entries[2].name);
  EXPECT_FALSE(info.extraFields);

  s.extraFields = true;
  // Extra bytes on the first entry only: if they were not skipped, the second entry would be read
  // five bytes too early, which its date below would show.
  s.files[0].extra = {1, 2, 3, 4, 5};  // skipped, never read
  info = Read(s);
  ASSERT_EQ(PakStatus::kOk, info.status);
  EXPECT_TRUE(info.extraFields);
  EXPECT_EQ(73100u, info.totalSize);
  EXPECT_EQ(s.files[1].dosTime, info.entries[1].dosTime);

  // a package without files would install nothing and report success
  for (int32_t n : {0, -1, -5, -2147483647 - 1}) {
    s.count = n;
    info = Read(s);
    EXPECT_EQ(PakStatus::kCorrupt, info.status) << n;
    EXPECT_EQ(kPakEmptyMsg, info.error) << n;
    EXPECT_TRUE(info.entries.empty()) << n;
  }
  s.count = 2147483647;  // more entries than the file holds
  info = Read(s);
  EXPECT_EQ(PakStatus::kCorrupt, info.status);
  // Only the first 16 characters are compared; the rest of the message may differ.
  EXPECT_EQ(std::string(kPakCorruptMsg).substr(0, 16), info.error.substr(0, 16));
}

TEST(PakHeader, TotalSizeDoesNotWrap) {
  pakmake::PakContents s;
  for (int i = 0; i < 3; ++i) {
    pakmake::PakFile f;
    f.name = "f" + std::to_string(i);
    // A recorded size without data behind it, which is enough because only the directory is read.
    // The three add up to 0x2D0000000; a 32-bit total would keep just 0xD0000000.
    f.size = 0xF0000000u;
    s.files.push_back(f);
  }
  PakInfo info = Read(s);
  ASSERT_EQ(PakStatus::kOk, info.status);
  EXPECT_EQ(3ull * 0xF0000000u, info.totalSize);
}

TEST(PakNames, RefusedAndAccepted) {
  // Names that would leave the target directory, or that Windows would take for something else:
  // rooted and drive paths, dot parts, empty parts, control characters and device names, also with
  // an extension or inside a directory. Windows drops dots and spaces at the end of a name, so
  // "x." would end up as "x".
  const char *refused[] = {
      "", "\\Pegqust.exe", "/Pegqust.exe", "C:Pegqust.exe", "C:\\Windows\\x.dll", "..\\x",
      "a\\..\\..\\x", "a/../x", "..", ".", "a\\.\\b", "a\\\\b", "a\\", "a/", "dir.\\x", "x.",
      "x ", "dir \\x", "a:b", "a\x01z", "tab\there", "CON", "con", "NUL.txt", "aux.dat",
      "Prn", "COM1", "com9.log", "LPT1", "lpt5.x.y", "dir\\CON\\x", "COM1 .txt",
      "\\\\server\\share\\x", "\\\\?\\C:\\x",
      // what Windows cannot store in a name
      "a<b", "a>b", "a|b", "a\"b", "a?b", "a*b", "dir\\x?\\y",
      // devices: digit 0 and the superscripts 1 to 3 of code page 1252 too
      "COM0", "lpt0.txt", "COM\xB9", "LPT\xB2", "com\xB3.dat", "CONIN$", "conout$.txt",
  };
  for (const char *n : refused) EXPECT_FALSE(PakNameIsSafe(n)) << n;
  // Near misses of the rules above: COM10 has two digits, LPT has none, CONSOLE only starts like a
  // device, and "...x" begins with dots without being a dot part.
  const char *accepted[] = {
      "Pegqust.exe", "levels\\one.dat", "levels/one.dat", "a b\\c d.txt", ".hidden", "x..y",
      "COM10", "CONSOLE.txt", "LPT", "nul_file", "...x", "COM\xB4", "LPTx", "conin",
      "caf\xE9.txt",
  };
  for (const char *n : accepted) EXPECT_TRUE(PakNameIsSafe(n)) << n;
}

TEST(PakNames, ARefusedNameMakesThePackageCorrupt) {
  for (const char *name : {"..\\evil.exe", "C:\\evil.exe", "\\evil.exe", "CON", "a<b", "COM\xB9"}) {
    pakmake::PakContents s = ThreeFiles();
    s.files[1].name = name;
    PakInfo info = Read(s);
    EXPECT_EQ(PakStatus::kCorrupt, info.status) << name;
    EXPECT_EQ(name, info.badName);
    // The good entry ahead of the refused one is dropped too, so no caller can extract part of
    // such a package.
    EXPECT_TRUE(info.entries.empty());
  }
  // a damaged package names no file
  pakmake::PakContents s = ThreeFiles();
  s.magic = "QZPAQ";
  EXPECT_EQ("", Read(s).badName);
}

TEST(PakNames, BadNameMessageShowsThePrintableName) {
  EXPECT_EQ("PAK file corrupt\rFile name not allowed: \"a<b\"", PakBadNameMessage("a<b"));
  // Bytes outside printable ASCII are shown as their hex value, so a carriage return in the name
  // becomes <0D> and cannot start a new line in the message.
  EXPECT_EQ("PAK file corrupt\rFile name not allowed: \"x<0D><0A>y<7F><B9><FF>\"",
            PakBadNameMessage("x\r\ny\x7F\xB9\xFF"));
  // data bytes read as a name: printable and cut
  std::string junk;
  // 37 is odd, so the 255 steps give 255 different byte values, all but 0xDC. Of these 160 are not
  // printable; at four characters each the name would take 735 characters uncut, well over the
  // limit of 400 below.
  for (int i = 0; i < 255; ++i) junk += static_cast<char>(i * 37 + 1);
  std::string m = PakBadNameMessage(junk);
  EXPECT_LT(m.size(), 400u);
  for (unsigned char c : m) EXPECT_TRUE(c == '\r' || (c >= 32 && c < 127)) << int(c);
  EXPECT_EQ("...\"", m.substr(m.size() - 4));
}

TEST(PakNames, ARepeatedNameMakesThePackageCorrupt) {
  // Names count as the same when they differ only in case, accented letters included, or in the
  // kind of slash. The last two pairs share a beginning but have different lengths, so a
  // comparison that stops at the shorter name would fail here.
  struct Case {
    const char *first, *second;
    bool refused;
  } cases[] = {
      {"levels\\one.dat", "levels\\one.dat", true},
      {"levels\\one.dat", "LEVELS\\One.DAT", true},
      {"levels\\one.dat", "levels/one.dat", true},
      {"caf\xE9.txt", "CAF\xC9.TXT", true},
      {"levels\\one.dat", "levels\\one.da", false},
      {"a.txt", "a.txt.bak", false},
  };
  for (const Case &c : cases) {
    pakmake::PakContents s = ThreeFiles();
    s.files[1].name = c.first;
    s.files[2].name = c.second;
    PakInfo info = Read(s);
    EXPECT_EQ(c.refused, PakSameName(c.first, c.second)) << c.second;
    if (c.refused) {
      EXPECT_EQ(PakStatus::kCorrupt, info.status) << c.second;
      // The message gives the later entry, spelled as it stands in the package.
      EXPECT_EQ(PakRepeatedNameMessage(c.second), info.error) << c.second;
    } else {
      EXPECT_EQ(PakStatus::kOk, info.status) << c.second;
    }
  }
}

TEST(PakNames, TemporaryFilePattern) {
  EXPECT_EQ("~pq00000.tmp", PakTempName(0));
  EXPECT_EQ("~pqAC6C1.tmp", PakTempName(0xAC6C1));
  // A larger number still gives five digits, so the name keeps the length that PakIsTempName
  // accepts.
  EXPECT_EQ("~pqFFFFF.tmp", PakTempName(0x7FFFFFFF));
  for (uint32_t n : {0u, 1u, 0xABCDEu, 0xFFFFFu}) EXPECT_TRUE(PakIsTempName(PakTempName(n))) << n;
  EXPECT_TRUE(PakIsTempName("~PQAC6C1.TMP"));
  // Each of these breaks one part of the pattern: no tilde, four or six digits, a letter that is
  // not hex, another extension, or text before or after it. The whole name has to match, or a
  // user's own file could be taken for a temporary one.
  for (const char *name : {"pqac6c.tmp", "~pqac6c.tmp", "~pqac6c12.tmp", "~pqac6cg.tmp", "~pqac6c1.txt",
                           "x~pqac6c1.tmp", "~pqac6c1.tmp.bak", ""})
    EXPECT_FALSE(PakIsTempName(name)) << name;
}

TEST(PakNames, SubdirectoriesAfterTheirParents) {
  std::vector<PakEntry> entries(4);
  entries[0].name = "Pegqust.exe";
  entries[1].name = "levels/a/one.dat";
  entries[2].name = "levels\\two.dat";
  entries[3].name = "big data\\x";
  // "levels" comes before "levels\a", so creating them in this order finds each parent present. It
  // is listed once though two entries need it, and forward slashes come out as backslashes.
  EXPECT_EQ((std::vector<std::string>{"levels", "levels\\a", "big data"}), PakSubdirectories(entries));
}

TEST(PakExtract, EveryEntryWithItsDateInDirectoryOrder) {
  pakmake::PakContents s = ThreeFiles();
  // The data areas lie in another order than the directory, so reading straight on from one entry
  // to the next would give the wrong bytes.
  s.dataOrder = {2, 0, 1};
  pakmake::PakFile empty;
  empty.name = "empty.txt";
  s.files.push_back(empty);
  s.dataOrder.push_back(3);
  Extraction x;
  Extract(pakmake::WritePak(s), x);
  EXPECT_EQ("", x.error);
  // The progress call gets the last part of the name, "one.dat", while the target gets the whole
  // path.
  EXPECT_EQ((std::vector<std::string>{"Pegqust.exe", "Pegqust.hlp", "one.dat", "empty.txt"}),
            x.entries);
  ASSERT_EQ(4u, x.out.files.size());
  for (const pakmake::PakFile &f : s.files) {
    EXPECT_EQ(f.data, x.out.files[f.name]) << f.name;
    EXPECT_EQ(f.dosTime, x.out.dates[f.name]) << f.name;
  }
  EXPECT_EQ(73100u, x.written);
  EXPECT_EQ(0, x.out.aborts);
}

TEST(PakExtract, EmptyEntryWithZeroCrcsPasses) {
  pakmake::PakContents s;
  pakmake::PakFile f;
  f.name = "zero";
  // No packed bytes at all. The CRC-32 of nothing is 0, so both zero values are right, and the
  // entry must still create an empty file.
  f.packed = Bytes();
  f.crc = 0;
  f.packedCrc = 0;
  s.files.push_back(f);
  Extraction x;
  Extract(pakmake::WritePak(s), x);
  EXPECT_EQ("", x.error);
  EXPECT_TRUE(x.out.files.count("zero"));
  EXPECT_TRUE(x.out.files["zero"].empty());
}

TEST(PakExtract, ChecksAndTheirMessages) {
  Bytes good = pakmake::LzhEncode(ThreeFiles().files[1].data);
  Bytes flipped = good;
  flipped[flipped.size() / 2] ^= 0x10;
  struct Case {
    const char *what;
    // A plain function pointer takes only lambdas without captures, so the damaged stream is
    // passed in as a parameter.
    void (*change)(pakmake::PakFile &, const Bytes &flipped);
    const char *message;
  } cases[] = {
      {"packed CRC", [](pakmake::PakFile &f, const Bytes &) { f.packedCrc = 1; }, kPakCrcMsg},
      {"unpacked CRC", [](pakmake::PakFile &f, const Bytes &) { f.crc = 1; }, kDestCrcMsg},
      // a damaged stream names the package even though the output is wrong too
      {"damaged stream",
       [](pakmake::PakFile &f, const Bytes &b) {
         Bytes good = pakmake::LzhEncode(f.data);
         f.packed = b;
         // The CRC is that of the undamaged stream, so the check of the packed bytes fails.
         f.packedCrc = Crc32(good.data(), good.size());
       },
       kPakCrcMsg},
      // this damage makes the stream decode to more bytes than recorded
      {"damaged stream with its packed CRC",
       [](pakmake::PakFile &f, const Bytes &b) {
         f.packed = b;
         // Here the CRC fits the damaged bytes, so that check passes and the unpacked size has to
         // catch the damage.
         f.packedCrc = Crc32(b.data(), b.size());
       },
       kDestSizeMsg},
      {"recorded size too small", [](pakmake::PakFile &f, const Bytes &) { f.size = 2999; }, kDestSizeMsg},
      {"recorded size too large", [](pakmake::PakFile &f, const Bytes &) { f.size = 3001; }, kDestSizeMsg},
      {"recorded size zero", [](pakmake::PakFile &f, const Bytes &) { f.size = 0; }, kDestSizeMsg},
  };
  for (const Case &c : cases) {
    pakmake::PakContents s = ThreeFiles();
    // The middle entry is changed so that one entry is already staged before the failure and
    // another is still to come.
    c.change(s.files[1], flipped);
    Extraction x;
    Extract(pakmake::WritePak(s), x);
    EXPECT_EQ(c.message, x.error) << c.what;
    // the entry before is removed again, the failing one leaves nothing, the one behind is not touched
    EXPECT_TRUE(x.out.files.empty()) << c.what;
    // One abort for the entry that was open and one undo for the whole run.
    EXPECT_EQ(1, x.out.aborts) << c.what;
    EXPECT_EQ(1, x.out.undos) << c.what;
  }
}

TEST(PakExtract, TruncatedPackageIsAPackageCrcError) {
  pakmake::PakContents s = ThreeFiles();
  Bytes pak = pakmake::WritePak(s);
  pak.resize(pak.size() - 10);  // the last data area loses its end
  Extraction x;
  Extract(pak, x);
  // The source just returns fewer bytes here without throwing, so the loss shows up as a CRC error
  // and not as a read error.
  EXPECT_EQ(kPakCrcMsg, x.error);
  EXPECT_TRUE(x.out.files.empty());
}

// An update whose last entry fails leaves every file of the old version.
TEST(PakExtract, AFailureLeavesTheFilesAsTheyWere) {
  // Two of these names are also in the package and must get their old bytes back; saved.dat is not
  // in it and must stay as it is.
  const std::map<std::string, Bytes> before = {
      {"Pegqust.exe", Bytes{'o', 'l', 'd'}}, {"levels\\one.dat", Bytes{'1'}}, {"saved.dat", Bytes{'s'}}};
  struct Case {
    const char *what;
    std::function<void(pakmake::PakContents &, Extraction &)> change;
    std::string error;
  } cases[] = {
      {"CRC of the last entry", [](pakmake::PakContents &s, Extraction &) { s.files[2].packedCrc = 12345; },
       kPakCrcMsg},
      {"replacing a file fails", [](pakmake::PakContents &, Extraction &x) { x.out.placeFails = "Pegqust.hlp"; },
       "Cannot replace file Pegqust.hlp"},
      {"disk full in the last entry", [](pakmake::PakContents &s, Extraction &x) {
         s.files[2].data = RandomBytes(100000, 4);
         // The limit lies between the 70000 bytes of the first entry and the 100000 of the last,
         // so only the last one fails.
         x.out.diskFull = 80000;
       }, "Disk full"},
  };
  for (const Case &c : cases) {
    pakmake::PakContents s = ThreeFiles();
    Extraction x;
    x.out.files = before;
    c.change(s, x);
    Extract(pakmake::WritePak(s), x);
    EXPECT_EQ(c.error, x.error) << c.what;
    EXPECT_EQ(before, x.out.files) << c.what;
    EXPECT_EQ(1, x.out.undos) << c.what;
  }
  // success: the new files in place, the replaced ones kept until the caller finishes
  pakmake::PakContents s = ThreeFiles();
  Extraction x;
  x.out.files = before;
  Extract(pakmake::WritePak(s), x);
  EXPECT_EQ("", x.error);
  EXPECT_EQ(s.files[0].data, x.out.files["Pegqust.exe"]);
  // Pegqust.exe and levels\one.dat replaced older files; Pegqust.hlp is new and has no old copy.
  EXPECT_EQ(2u, x.out.kept.size());
  x.out.Undo();  // a later step of the run failed
  EXPECT_EQ(before, x.out.files);
}

// A progress call that throws cancels the run: nothing is placed.
TEST(PakExtract, ACancelFromTheProgressUndoesTheRun) {
  // The number of written calls let through before the one that throws. Since none of the entries
  // may be placed until all are staged, the old file stays untouched.
  for (int at : {0, 1, 2}) {
    MemSource src(pakmake::WritePak(ThreeFiles()));
    MemOutput out;
    out.files["Pegqust.exe"] = Bytes{'o'};
    int blocks = 0;
    PakProgress progress;
    progress.written = [&](uint32_t) {
      if (blocks++ == at) throw PakError("cancelled");
    };
    EXPECT_EQ("cancelled", RunExtraction(src, out, progress)) << at;
    EXPECT_EQ(0, out.places) << at;
    EXPECT_EQ((std::map<std::string, Bytes>{{"Pegqust.exe", Bytes{'o'}}}), out.files) << at;
    EXPECT_EQ(1, out.undos) << at;
  }
}

TEST(PakExtract, ReadAndWriteFailuresAreReportedAsSuch) {
  Bytes pak = pakmake::WritePak(ThreeFiles());
  {
    Extraction x;
    // Less than the first entry's 70000 bytes, so the run stops with that entry open and nothing
    // staged.
    x.out.diskFull = 40000;
    Extract(pak, x);
    EXPECT_EQ("Disk full", x.error);
    EXPECT_TRUE(x.out.files.empty());
    EXPECT_EQ(1, x.out.aborts);
  }
  {
    Extraction x;
    // Counts the reads that the header and directory take. The extraction reads them again from
    // its own source, so one more than that count lets the first read of data through and fails
    // the next.
    MemSource counter(pak);
    ReadPackage(counter);
    MemSource src(pak);
    src.failAfter_ = counter.reads_ + 1;  // inside the first entry's data
    Extract(pak, x, &src);
    // During extraction a read error keeps its own text and is not turned into a CRC message.
    EXPECT_EQ("Read error 21", x.error);
    EXPECT_TRUE(x.out.files.empty());
  }
}

TEST(PakExtract, ANameOutsideTheTargetExtractsNothing) {
  pakmake::PakContents s = ThreeFiles();
  Extraction x;
  // The last of the three names is refused, yet no entry is reported: the names are all checked
  // before the first one is unpacked.
  x.out.outside.insert("levels\\one.dat");
  Extract(pakmake::WritePak(s), x);
  EXPECT_EQ(PakBadNameMessage("levels\\one.dat"), x.error);
  EXPECT_TRUE(x.out.files.empty());
  EXPECT_TRUE(x.entries.empty());
}

// A file packed without a date gets a valid one, not the install time.
TEST(PakMake, DefaultDateIsAValidDosDate) {
  pakmake::PakFile f;
  // The DOS date is in the high word, with the month in bits 5 to 8 and the day in bits 0 to 4;
  // the time in the low word has the hour from bit 11 up. For 4 May 1996, 12:00, the date is 16 *
  // 512 + 5 * 32 + 4 = 0x20A4 and the time 12 * 2048 = 0x6000.
  uint32_t date = f.dosTime >> 16, time = f.dosTime & 0xFFFF;
  EXPECT_GE((date >> 5) & 15, 1u);
  EXPECT_LE((date >> 5) & 15, 12u);
  EXPECT_GE(date & 31, 1u);
  EXPECT_LT(time >> 11, 24u);
  EXPECT_EQ(pakmake::DosTime(1996, 5, 4, 12, 0, 0), f.dosTime);
}
