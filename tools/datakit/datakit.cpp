// datakit <root>: writes the whole default data tree under root.
// datakit <root> --straight <circuit>: writes only that circuit (0 to 14),
// as one straight with nothing beside the road (for tests).
#include "datakit.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace datakit {

// The list lives inside the function so that it is built on the first call. Writer objects in
// other source files register during static initialisation, whose order between files is not
// fixed, and a plain global might not exist yet when the first of them runs.
static std::vector<std::pair<std::string, WriterFn>> &Writers() {
  static std::vector<std::pair<std::string, WriterFn>> writers;
  return writers;
}

Writer::Writer(const char *name, WriterFn fn) { Writers().emplace_back(name, fn); }

// Creates each prefix of the path in turn: "out/DATA" makes "out", then "out/DATA". Starting at 1
// keeps the leading slash of an absolute path from yielding an empty name.
static void MakeDirs(const std::string &path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      // An existing directory is normal here, since several writers put files in the same one.
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create " + part + ": " + strerror(errno));
    }
  }
}

void WriteFile(const std::string &root, const std::string &relPath,
               const std::vector<uint8_t> &bytes) {
  std::string path = root + "/" + relPath;
  size_t slash = path.rfind('/');
  MakeDirs(path.substr(0, slash));
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path + ": " + strerror(errno));
  size_t n = bytes.empty() ? 0 : fwrite(bytes.data(), 1, bytes.size(), f);
  bool ok = n == bytes.size();
  // Buffered bytes may reach the disk only at this point, so a full disk can first show up as a
  // failed close. The close also runs after a short write, which releases the handle before the
  // throw.
  if (fclose(f) != 0) ok = false;
  if (!ok) throw std::runtime_error("short write to " + path);
}

void WriteText(const std::string &root, const std::string &relPath, const std::string &text) {
  WriteFile(root, relPath, std::vector<uint8_t>(text.begin(), text.end()));
}

void PutBE16(std::vector<uint8_t> &out, uint16_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void PutBE32(std::vector<uint8_t> &out, uint32_t v) {
  PutBE16(out, uint16_t(v >> 16));
  PutBE16(out, uint16_t(v));
}
void PutLE16(std::vector<uint8_t> &out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutLE32(std::vector<uint8_t> &out, uint32_t v) {
  PutLE16(out, uint16_t(v));
  PutLE16(out, uint16_t(v >> 16));
}

}  // namespace datakit

int main(int argc, char **argv) {
  if (argc == 4 && strcmp(argv[2], "--straight") == 0) {
    try {
      datakit::WriteStraightCourse(argv[1], atoi(argv[3]));
    } catch (const std::exception &e) {
      fprintf(stderr, "datakit: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (argc != 2) {
    fprintf(stderr, "usage: datakit <root> [--straight <circuit>]\n");
    return 2;
  }
  // Pairs sort by name first, which puts "circuits" ahead of "drives"; the drives need the courses
  // already on disk.
  auto writers = datakit::Writers();
  std::sort(writers.begin(), writers.end());
  try {
    for (auto &w : writers) w.second(argv[1]);
  } catch (const std::exception &e) {
    fprintf(stderr, "datakit: %s\n", e.what());
    return 1;
  }
  printf("datakit: %zu writers, tree in %s\n", writers.size(), argv[1]);
  return 0;
}
