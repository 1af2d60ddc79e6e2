// The data kit: writes the synthetic data tree the game runs from. Each file
// group registers one writer; main runs them all in name order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pixelfont {
struct Image;
}

namespace datakit {

typedef void (*WriterFn)(const std::string &root);

// Registers a writer at static-initialisation time.
struct Writer {
  Writer(const char *name, WriterFn fn);
};

// Writes bytes to root/relPath, creating the directories on the way; throws
// std::runtime_error on failure.
void WriteFile(const std::string &root, const std::string &relPath,
               const std::vector<uint8_t> &bytes);
void WriteText(const std::string &root, const std::string &relPath, const std::string &text);

// Big- and little-endian appenders for building images.
void PutBE16(std::vector<uint8_t> &out, uint16_t v);
void PutBE32(std::vector<uint8_t> &out, uint32_t v);
void PutLE16(std::vector<uint8_t> &out, uint16_t v);
void PutLE32(std::vector<uint8_t> &out, uint32_t v);

// The players' car icons of the network screen, drawn into the bottom rows of
// the options screen's icon sheet ICONE (pictures_net.cpp).
void DrawPlayerIcons(pixelfont::Image &img);

// Circuit 0 to 14 replaced by one straight with nothing beside the road and
// the other cars at its edges (circuits.cpp): tests drive on it at full speed
// and off it without meeting a barrier or a car.
void WriteStraightCourse(const std::string &root, int circuit);

}  // namespace datakit
