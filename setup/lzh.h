// TLZHCompressor: decoder of the installer's LZH streams (LZSS over a 4096-byte
// ring with matches of 3 to 60 bytes; literals and lengths by one adaptive
// Huffman tree, positions by a fixed code for their upper 6 bits and 6 plain
// bits), and the CRC-32 routines that check what it unpacks. No file access:
// input and output go through the two data events.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

// The decoder's own end-of-data condition; raised and caught inside DecodeStream.
class ECompress : public std::runtime_error {
 public:
  ECompress() : std::runtime_error("") {}
};

// Fill up to nBytes at dta and set bytesGot; 0 means the input has ended.
// Failures are thrown and leave DecodeStream.
using TGetBytesProc = std::function<void(void *dta, uint16_t nBytes, uint16_t &bytesGot)>;
// Take nBytes from dta and set bytesPut. Failures are thrown and leave DecodeStream.
using TPutBytesProc = std::function<void(const void *dta, uint16_t nBytes, uint16_t &bytesPut)>;
using TPressFinishedEvent = std::function<void()>;

class TLZHCompressor {
 public:
  TLZHCompressor();
  virtual ~TLZHCompressor() = default;
  TLZHCompressor(const TLZHCompressor &) = delete;
  TLZHCompressor &operator=(const TLZHCompressor &) = delete;

  // Clamped to 16..32768; ignored while a run is going on.
  uint16_t ReadBufSize() const { return readBufSize_; }
  void SetReadBufSize(uint16_t size);
  uint16_t WriteBufSize() const { return writeBufSize_; }
  void SetWriteBufSize(uint16_t size);
  bool Finished() const { return finished_; }

  TGetBytesProc OnGetBytes;
  TPutBytesProc OnPutBytes;
  TPressFinishedEvent OnPressFinished;

  // Decodes one whole stream from OnGetBytes to OnPutBytes. Does nothing while
  // a run is going on. The end of the input is quiet; an exception thrown by an
  // event leaves this call after the clean-up.
  void DecodeStream();

 protected:
  virtual void WriteOutput(const uint8_t *buf, uint16_t count, uint16_t &put);
  virtual void ReadInput(uint8_t *buf, uint16_t count, uint16_t &got);

 private:
  static const int kRingSize = 4096;
  static const int kLookAhead = 60;
  static const int kThreshold = 2;
  static const int kSymbols = 256 + kLookAhead - kThreshold;  // 314
  static const int kNodes = 2 * kSymbols - 1;                 // 627
  static const int kRoot = kNodes - 1;                        // 626
  static const unsigned kMaxFreq = 0x8000;

  void ResetState();
  void InitTree();
  void RebuildTree();
  void UpdateFrequency(int c);
  int DecodeChar();
  int DecodePosition();
  void Refill();
  int GetBit();
  int GetByte();
  bool AtEnd();
  void PutByte(uint8_t b);
  void FinishRun();

  uint16_t readBufSize_ = 1024;
  uint16_t writeBufSize_ = 1024;
  bool finished_ = true;

  uint16_t bitBuf_ = 0;   // unused bits at the top; the next bit is bit 15
  uint8_t bitCount_ = 0;  // valid bits in bitBuf_
  bool inputEnded_ = false;
  std::vector<uint8_t> ring_;
  std::vector<uint16_t> freq_;   // kNodes + sentinel
  std::vector<int16_t> parent_;  // kNodes nodes + kSymbols leaf links
  std::vector<int16_t> son_;     // kNodes

  std::vector<uint8_t> inBuf_, outBuf_;
  uint16_t readPos_ = 1, fillCount_ = 0;  // 1-based
  uint16_t writePos_ = 1;                 // 1-based, the next free place
};

// Standard CRC-32 (reflected, polynomial 0xEDB88320). Crc32Update(buf, len, 0)
// equals Crc32(buf, len); feeding a buffer in pieces gives the same value.
uint32_t Crc32(const void *buf, size_t len);
uint32_t Crc32Update(const void *buf, size_t len, uint32_t crc);
