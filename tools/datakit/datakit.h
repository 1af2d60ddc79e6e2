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

// A course of one straight with nothing beside the road, written as DATA/name
// (circuits.cpp): tests drive off the road on it without meeting a barrier.
void WriteStraightCourse(const std::string &root, const std::string &name);

}  // namespace datakit
