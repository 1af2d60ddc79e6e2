// fuzz_seeds: writes the starting inputs of every fuzz target, one folder per
// target, from the data kit's tree and pakmake's packages; the formats the
// data kit has no files of are made with the library's own writers.
// Usage: fuzz_seeds <data tree> <package folder> <seed folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fmt_anm.h"
#include "fmt_blk.h"
#include "fmt_fnt.h"
#include "fmt_movie.h"
#include "fmt_sce.h"
#include "kx_lzss.h"
#include "kxformats.h"
#include "lzh_encode.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A file that cannot be opened reads as empty and raises no error, so the seed made from it just
// has an empty part.
Bytes Load(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Root of the output, set by main before the first call of Seed.
fs::path seeds;
int written;

// Creates the target's folder on demand. A name already used for the same target is overwritten,
// yet still counted in written.
void Seed(const std::string &target, const std::string &name, const Bytes &bytes) {
  fs::create_directories(seeds / target);
  std::ofstream(seeds / target / name, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  ++written;
}

// Several files in one input, as fuzz::Split takes them apart.
Bytes Join(const std::vector<Bytes> &parts) {
  Bytes out;
  // Each part but the last is preceded by its length in four bytes, low byte first; the last runs
  // to the end of the input. Parts of 3 and 2 bytes give 03 00 00 00, the three bytes, then the
  // two: 9 bytes in all.
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i + 1 < parts.size())
      for (int k = 0; k < 4; ++k) out.push_back(uint8_t(parts[i].size() >> (8 * k)));
    out.insert(out.end(), parts[i].begin(), parts[i].end());
  }
  return out;
}

// Every file of the tree whose name (upper-cased) matches one of the tests.
template <class Test>
void FromTree(const fs::path &tree, const std::string &target, Test test, size_t most = 40) {
  size_t n = 0;
  for (auto &e : fs::recursive_directory_iterator(tree)) {
    // Past the limit the walk goes on but takes nothing more. Directory order is unspecified, so
    // which files make the cut can differ between systems.
    if (!e.is_regular_file() || n >= most) continue;
    std::string name = e.path().filename().string();
    // The cast keeps bytes above 127 from reaching toupper as negative values, which is undefined.
    // The seed also takes the upper-cased name.
    for (char &c : name) c = char(toupper(static_cast<unsigned char>(c)));
    if (test(name)) {
      Seed(target, name, Load(e.path()));
      ++n;
    }
  }
}

bool EndsWith(const std::string &s, const std::string &end) {
  // The length test has to come first: with a shorter s the subtraction would wrap round and
  // compare would throw.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

Bytes Sheet(uint16_t w, uint16_t h, bool packed) {
  Bytes px(size_t(w) * h);
  // Zeros are mixed in among the other values: pixels 0, 7 and 14 are 0, while pixel 8 is 8.
  // Values stay below 251.
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i % 7 ? i % 251 : 0);
  return kxfmt::MakeImm(w, h, px, packed);
}

Bytes Lzss(const Bytes &plain) {
  // The buffer starts at the library's bound for this length and is then cut to the size
  // KX_CompressData returns.
  Bytes out(KX_CompressBound(u32(plain.size())));
  out.resize(KX_CompressData(u32(plain.size()), plain.data(), out.data(), u32(out.size())));
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: fuzz_seeds <data tree> <package folder> <seed folder>\n");
    return 2;
  }
  fs::path tree = argv[1], paks = argv[2];
  seeds = argv[3];
  std::vector<Bytes> texts;
  // The path is not upper-cased here, unlike in FromTree, so only names ending in capital .TXT are
  // collected.
  for (auto &e : fs::recursive_directory_iterator(tree))
    if (e.is_regular_file() && EndsWith(e.path().string(), ".TXT")) texts.push_back(Load(e.path()));

  // Installer: packages, and the LZH streams of plain data (two buffer-size bytes first).
  FromTree(paks, "package", [](const std::string &n) { return EndsWith(n, ".PAK"); });
  // The edge cases come first, because the loop below stops after eight entries: nothing at all,
  // one long run, a binary file, then up to five texts.
  std::vector<Bytes> plain = {Bytes(), Bytes(5000, 'a'), Load(tree / "DATA/ROAD128")};
  for (const Bytes &t : texts) plain.push_back(t);
  for (size_t i = 0; i < plain.size() && i < 8; ++i) {
    Bytes lzh = {uint8_t(i), uint8_t(11 - i)};
    Bytes packed = pakmake::LzhEncode(plain[i]);
    lzh.insert(lzh.end(), packed.begin(), packed.end());
    Seed("lzh", "stream" + std::to_string(i), lzh);
    // A 16-bit count, low byte first, goes ahead of the packed data. For 5000 bytes it is 1251,
    // stored as E3 04; the added one keeps it at 1 for the empty data.
    Bytes lzss = {uint8_t(plain[i].size() / 4 + 1), uint8_t((plain[i].size() / 4 + 1) >> 8)};
    Bytes packedLzss = Lzss(plain[i]);
    lzss.insert(lzss.end(), packedLzss.begin(), packedLzss.end());
    Seed("lzss", "data" + std::to_string(i), lzss);
  }

  // Library formats the data kit writes.
  FromTree(tree, "dat", [](const std::string &n) { return EndsWith(n, ".DAT"); });
  FromTree(tree, "picture", [](const std::string &n) {
    return EndsWith(n, ".IMM") || EndsWith(n, ".BMA") || EndsWith(n, ".PAM");
  }, 24);
  FromTree(tree, "erm", [](const std::string &n) { return EndsWith(n, ".ERM"); });
  FromTree(tree, "texts", [](const std::string &n) { return EndsWith(n, ".TXT"); });
  FromTree(tree, "ini", [](const std::string &n) { return EndsWith(n, ".INI"); });
  FromTree(tree, "circprm", [](const std::string &n) { return n == "CPRM128"; });
  // Line ends are mixed on purpose of coverage: CR LF in the first section, a bare LF in the
  // second.
  Seed("ini", "made.ini", kxfmt::Bytes{'[', 'M', 'a', 'c', 'h', 'i', 'n', 'e', ']', '\r', '\n', 'C', 'p', 'u', '=', '3',
                                       '\r', '\n', '[', 'N', 'e', 't', ']', '\n', 'P', 'o', 'r', 't', '=', '9', '\n'});
  Seed("font", "font", Join({Load(tree / "FONT/FONT.FNT"), Load(tree / "FONT/FONT.IMM")}));
  {
    u8 fnt[fmt_fnt::kSize];
    fmt_fnt::Write({4, 3, 'A', 8, 1, '_', 0}, fnt);
    Seed("font", "tiny", Join({Bytes(fnt, fnt + sizeof fnt), Sheet(16, 6, true)}));
  }

  // Blocks, animations, scenes and movies: made here.
  Bytes blk = fmt_blk::Write({{0, 0, 3, 2}, {4, 0, 11, 3}, {fmt_blk::kEmpty, 0, 0, 0}, {0, 3, 15, 5}});
  // Three phases: one with two parts, one marked empty with none, and one placed at a negative
  // position.
  fmt_anm::Animation a{1, 2, 3, -1, 1, 4, {}};
  a.phases.push_back({0, 0, {{0, 0, 1, 0, 100, 100, 0, 0}, {2, 1, 1, 1, 50, 200, 0, 1}}});
  a.phases.push_back({fmt_blk::kEmpty, 0, {}});
  a.phases.push_back({-3, 4, {{5, 5, 1, 3, 100, 100, 90, 0}}});
  fmt_anm::Animation empty{i16(fmt_blk::kEmpty), 0, 0, 0, 0, 0, {}};
  Seed("anim", "anim", Join({fmt_anm::Write({"B"}, {a, empty}), blk, Sheet(16, 6, false)}));
  // Names the same block twice and uses the packed form of the sheet.
  Seed("anim", "packed", Join({fmt_anm::Write({"B", "B"}, {a}), blk, Sheet(16, 6, true)}));
  fmt_sce::Group g{2, 3, {{0, 0, 1, 0, 1, 0}, {4, 1, 1, 1, 2, fmt_sce::kHidden}, {1, 1, 1, 3, 0, 5}}};
  fmt_sce::Group none{i16(fmt_blk::kEmpty), 0, {}};
  Seed("scene", "scene", Join({fmt_sce::Write({"B"}, {g, none}), blk, Sheet(16, 6, false)}));
  {
    const u16 w = 4, h = 3;
    Bytes ramp;
    // One byte for each of the 12 pixels, 1 to 12, so the raw frame has no two alike.
    for (u8 i = 1; i <= w * h; ++i) ramp.push_back(i);
    Bytes lmo, lmr;
    std::vector<u32> offsets;
    // AppendFrame adds to lmo and returns the value the header needs for that frame, so all frames
    // are appended, in playing order, before WriteHeader is called. Between them the four frames
    // use the raw, empty, delta, skipped and packed kinds.
    offsets.push_back(fmt_movie::AppendFrame(lmo, {{fmt_movie::kRaw, ramp}}));
    offsets.push_back(fmt_movie::AppendFrame(lmo, {{fmt_movie::kEmpty, {}}, {fmt_movie::kDelta, {0x02, 5, 6, 0x41, 0x85, 0x80}}}));
    offsets.push_back(fmt_movie::AppendFrame(lmo, {{fmt_movie::kSkipped, {1, 2, 3}}, {fmt_movie::kPacked, Lzss(Bytes(12, 4))}}));
    offsets.push_back(fmt_movie::AppendFrame(lmo, {{fmt_movie::kDelta, {0xC0, 0x00, 0x0A, 0x01, 0x0F}}}));
    // One list of two rectangles for each frame, within the 4 by 3 picture.
    for (size_t f = 0; f < offsets.size(); ++f) fmt_movie::AppendRects(lmr, {{0, 0, 1, 1}, {2, 1, 3, 2}});
    Seed("movie", "clip", Join({fmt_movie::WriteHeader(w, h, offsets), lmo, lmr}));
    // The last part carries no length, so this input simply ends after the frames.
    Seed("movie", "norects", Join({fmt_movie::WriteHeader(w, h, offsets), lmo, {}}));
  }

  // Input recording: presence flags, then words, bytes and a long.
  Bytes dem = {1, 1};
  // Every third step adds one byte and the others two, which makes 102 bytes with the flags. The
  // product keeps its low byte only: step 20 gives 260, stored as 4.
  for (int i = 0; i < 60; ++i) {
    dem.push_back(uint8_t(i * 13));
    if (i % 3) dem.push_back(uint8_t(i));
  }
  Seed("record", "run", dem);

  // Game data files, each set as the game finds it.
  auto data = [&](const std::string &n) { return Load(tree / "DATA" / n); };
  // Takes circuits 128, 135 and 142.
  for (int c = 128; c < 128 + 15; c += 7) {
    std::string num = std::to_string(c);
    Bytes road = data("ROAD" + num), path = data("TRJT" + num);
    Seed("gamedata", "set" + num,
         Join({road, data("TMEX130"), path, data("AUTO" + num), data("OCMP1"), data("F1G.LIN"), data("F1B.LIN"),
               data("F1R.LIN")}));
    Seed("race", "accelerate" + num, Join({road, {0x00, 0x01}}));
    // The first byte is the setting, the rest are keys. In race_fuzz.cpp 0x9A gives arcade mode,
    // BVParm 1, 11 points, two fixed ticks and start place 10. The keys hold the accelerator
    // throughout, adding left (05), right (09), brake (03), then brake and right (0B).
    Seed("race", "weave" + num, Join({road, {0x9A, 0x01, 0x05, 0x09, 0x01, 0x03, 0x0B}}));
    // In racewired_fuzz.cpp the low two bits select simplifie and the next ones GraphBufMode: 0x00
    // gives 0 and 1, 0x07 gives 3 and 2, 0x0E gives 2 and 4, 0x13 gives 3 and 5.
    for (u8 look : {0x00, 0x07, 0x0E, 0x13})
      Seed("racewired", "look" + std::to_string(look) + "_" + num, Join({road, {look, 0x01, 0x05, 0x09}}));
  }

  // Horlog: replies with the PC's time and the settings behind them.
  Seed("horlog", "now", {0xEA, 0x9B, 0x3E, 0x80, 0x80, 0xD2, 0x79, 0x6A, 0, 0, 0, 0, 0x10, 0x0E, 0, 0, 0, 0});
  Seed("horlog", "era", {0x00, 0x00, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1});

  printf("fuzz_seeds: %d seeds in %s\n", written, seeds.string().c_str());
  return 0;
}
