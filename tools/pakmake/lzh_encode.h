// Test-side LZH encoder: writes streams the installer's decoder reads. Its
// adaptive code model is written apart from the decoder's, so that the two
// check each other. Tokens can be written one by one (for hand-made streams)
// or chosen by a greedy LZSS search.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pakmake {

class LzhTokenWriter {
 public:
  LzhTokenWriter();
  void Literal(uint8_t byte);
  // Copy of `length` bytes (3..60) starting `distance` bytes back (1..4096);
  // distances beyond the bytes written so far reach the ring's start-up fill.
  void Match(int distance, int length);
  // Ends the stream: one 1 bit, then zero bits up to the byte boundary.
  // With pad false the stream simply stops after its last code.
  std::vector<uint8_t> Finish(bool pad = true);
  size_t SymbolCount() const { return symbols_; }
  // True while the codes written so far end on a byte boundary.
  bool Aligned() const { return accBits_ == 0; }

 private:
  void PutBits(uint32_t bits, int count);
  void PutSymbol(int symbol);
  void Bump(int symbol);
  void Rescale();

  struct Node {
    uint32_t weight;
    int kids;  // first of the two child nodes, or a leaf: kLeafBase + symbol
  };
  std::vector<Node> nodes_;   // nodes 0..626, the root last, kept in weight order
  std::vector<int> up_;       // parent of each node
  std::vector<int> leafAt_;   // node holding each symbol
  std::vector<uint8_t> out_;
  uint32_t acc_ = 0;
  int accBits_ = 0;
  size_t symbols_ = 0;
};

// Greedy LZSS: longest match within the last 4096 bytes, literals otherwise.
// endedAligned, when given, tells whether the last code ended on a byte boundary.
std::vector<uint8_t> LzhEncode(const std::vector<uint8_t> &data, bool *endedAligned = nullptr);

}  // namespace pakmake
