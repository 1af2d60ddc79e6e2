// pakmake: writes an installer package from files on disk.
// Usage: pakmake -o <out.pak> [-t title] [-v version] [-x] [-r]
//                <name>=<path>[@<yyyy-mm-dd-hh:mm:ss>] ...
//   -x  give every entry an (empty) extra field; -r  data areas in reverse order.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "pak_write.h"

namespace {

// Turns the command line into a PakContents, has WritePak build the package in memory and writes
// it out in one go. Input files are read while the arguments are parsed, so a bad entry ends the
// run before the output file is opened or truncated. The exit code is 2 for wrong usage and 1 for
// a file that cannot be read or written.
int Usage() {
  fprintf(stderr,
          "usage: pakmake -o out.pak [-t title] [-v version] [-x] [-r] "
          "name=path[@yyyy-mm-dd-hh:mm:ss] ...\n");
  return 2;
}

bool ReadFile(const std::string &path, std::vector<uint8_t> &data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char **argv) {
  pakmake::PakContents contents;
  std::string outPath;
  bool reverse = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option given last without its value falls through to the entry branch, where the missing
    // '=' leads to the usage text.
    if ((a == "-o" || a == "-t" || a == "-v") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "-o") outPath = v;
      else if (a == "-t") contents.title = v;
      else contents.version = v;
    } else if (a == "-x") {
      contents.extraFields = true;
    } else if (a == "-r") {
      reverse = true;
    } else {
      size_t eq = a.find('=');
      if (eq == std::string::npos || eq == 0) return Usage();
      pakmake::PakFile f;
      f.name = a.substr(0, eq);
      std::string path = a.substr(eq + 1);
      // The last '@' starts the time, so a path with an '@' of its own needs a time behind it.
      size_t at = path.rfind('@');
      if (at != std::string::npos) {
        int y, mo, d, h, mi, s;
        // The year is stored in seven bits counted from 1980, hence the upper limit 1980 + 127 =
        // 2107.
        if (sscanf(path.c_str() + at + 1, "%d-%d-%d-%d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6 ||
            y < 1980 || y > 2107 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
            mi > 59 || s < 0 || s > 59)
          return Usage();
        f.dosTime = pakmake::DosTime(y, mo, d, h, mi, s);
        path.resize(at);
      }
      if (f.name.size() > 255 || !ReadFile(path, f.data)) {
        fprintf(stderr, "pakmake: cannot read %s\n", path.c_str());
        return 1;
      }
      contents.files.push_back(f);
    }
  }
  if (outPath.empty()) return Usage();
  // Testing before the decrement lets the unsigned index stop after 0: three files give 2, 1, 0.
  if (reverse)
    for (size_t i = contents.files.size(); i-- > 0;) contents.dataOrder.push_back(i);
  std::vector<uint8_t> pak = pakmake::WritePak(contents);
  std::ofstream out(outPath, std::ios::binary);
  out.write(reinterpret_cast<const char *>(pak.data()), static_cast<std::streamsize>(pak.size()));
  // Closing flushes the buffered bytes, so the test below also catches a write that fails only
  // then.
  out.close();
  if (!out) {
    fprintf(stderr, "pakmake: cannot write %s\n", outPath.c_str());
    return 1;
  }
  printf("pakmake: %s, %zu entries, %zu bytes\n", outPath.c_str(), contents.files.size(), pak.size());
  return 0;
}
