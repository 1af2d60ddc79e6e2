// TLZHCompressor: the LZH decoder and CRC-32.
//
//   bit buffer (16 bits):  [ valid bits ........ | free ]
//                          bit 15 is the next bit; a byte read in goes just
//                          below the valid bits, most significant bit first.
#include "lzh.h"

#include <algorithm>
#include <cstring>

namespace {

// Position code tables: the upper 6 bits of a match position have a prefix code
// of 3 to 8 bits, assigned in order of the value; an 8-bit look-ahead index maps
// to the value whose code prefixes it (kPosCode) and to the code's length (kPosLen).
struct PositionTables {
  uint8_t code[256];
  uint8_t len[256];
  PositionTables() {
    // values per code length: 1 of 3 bits, 3 of 4, 8 of 5, 12 of 6, 24 of 7, 16 of 8
    static const int kCount[] = {1, 3, 8, 12, 24, 16};
    int entry = 0, value = 0;
    for (int bits = 3; bits <= 8; ++bits)
      for (int n = 0; n < kCount[bits - 3]; ++n, ++value)
        for (int k = 0; k < (1 << (8 - bits)); ++k, ++entry) {
          code[entry] = static_cast<uint8_t>(value);
          len[entry] = static_cast<uint8_t>(bits);
        }
  }
};
const PositionTables kPos;

struct CrcTable {
  uint32_t t[256];
  CrcTable() {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
  }
};
const CrcTable kCrc;

uint16_t ClampBufSize(uint16_t size) {
  return std::min<uint16_t>(std::max<uint16_t>(size, 16), 32768);
}

}  // namespace

uint32_t Crc32Update(const void *buf, size_t len, uint32_t crc) {
  const uint8_t *p = static_cast<const uint8_t *>(buf);
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < len; ++i) c = kCrc.t[(c ^ p[i]) & 255] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Crc32(const void *buf, size_t len) { return Crc32Update(buf, len, 0); }

TLZHCompressor::TLZHCompressor()
    : ring_(kRingSize), freq_(kNodes + 1), parent_(kNodes + kSymbols), son_(kNodes) {}

void TLZHCompressor::SetReadBufSize(uint16_t size) {
  if (finished_) readBufSize_ = ClampBufSize(size);
}

void TLZHCompressor::SetWriteBufSize(uint16_t size) {
  if (finished_) writeBufSize_ = ClampBufSize(size);
}

void TLZHCompressor::ResetState() {
  bitBuf_ = 0;
  bitCount_ = 0;
  writePos_ = 1;
  readPos_ = 1;
  fillCount_ = 0;
  std::fill(ring_.begin(), ring_.end(), 0);
  std::fill(freq_.begin(), freq_.end(), 0);
  std::fill(parent_.begin(), parent_.end(), 0);
  std::fill(son_.begin(), son_.end(), 0);
}

void TLZHCompressor::InitTree() {
  for (int i = 0; i < kSymbols; ++i) {
    freq_[i] = 1;
    son_[i] = static_cast<int16_t>(i + kNodes);
    parent_[i + kNodes] = static_cast<int16_t>(i);
  }
  for (int i = 0, j = kSymbols; j < kNodes; i += 2, ++j) {
    freq_[j] = static_cast<uint16_t>(freq_[i] + freq_[i + 1]);
    son_[j] = static_cast<int16_t>(i);
    parent_[i] = parent_[i + 1] = static_cast<int16_t>(j);
  }
  freq_[kNodes] = 0xFFFF;
  parent_[kRoot] = 0;
}

void TLZHCompressor::RebuildTree() {
  int j = 0;
  for (int i = 0; i < kNodes; ++i) {
    if (son_[i] >= kNodes) {
      freq_[j] = static_cast<uint16_t>((freq_[i] + 1) / 2);
      son_[j] = son_[i];
      ++j;
    }
  }
  for (int i = 0, n = kSymbols; n < kNodes; i += 2, ++n) {
    uint16_t f = static_cast<uint16_t>(freq_[i] + freq_[i + 1]);
    int k = n;
    while (k > 0 && f < freq_[k - 1]) --k;
    std::memmove(&freq_[k + 1], &freq_[k], (n - k) * sizeof freq_[0]);
    std::memmove(&son_[k + 1], &son_[k], (n - k) * sizeof son_[0]);
    freq_[k] = f;
    son_[k] = static_cast<int16_t>(i);
  }
  for (int k = 0; k < kNodes; ++k) {
    int s = son_[k];
    if (s >= kNodes) {
      parent_[s] = static_cast<int16_t>(k);
    } else {
      parent_[s] = parent_[s + 1] = static_cast<int16_t>(k);
    }
  }
}

void TLZHCompressor::UpdateFrequency(int c) {
  if (freq_[kRoot] == kMaxFreq) RebuildTree();
  c = parent_[c + kNodes];
  do {
    uint16_t k = ++freq_[c];
    if (k > freq_[c + 1]) {
      int l = c + 1;
      while (k > freq_[l + 1]) ++l;
      freq_[c] = freq_[l];
      freq_[l] = k;

      int i = son_[c];
      parent_[i] = static_cast<int16_t>(l);
      if (i < kNodes) parent_[i + 1] = static_cast<int16_t>(l);
      int j = son_[l];
      son_[l] = static_cast<int16_t>(i);
      parent_[j] = static_cast<int16_t>(c);
      if (j < kNodes) parent_[j + 1] = static_cast<int16_t>(c);
      son_[c] = static_cast<int16_t>(j);
      c = l;
    }
    c = parent_[c];
  } while (c != 0);
}

void TLZHCompressor::ReadInput(uint8_t *buf, uint16_t count, uint16_t &got) {
  got = 0;
  while (got < count) {
    if (readPos_ > fillCount_) {
      fillCount_ = 0;
      if (OnGetBytes) OnGetBytes(inBuf_.data(), readBufSize_, fillCount_);
      fillCount_ = std::min(fillCount_, readBufSize_);
      if (fillCount_ == 0) return;
      readPos_ = 1;
    }
    buf[got++] = inBuf_[readPos_ - 1];
    ++readPos_;
  }
}

void TLZHCompressor::WriteOutput(const uint8_t *buf, uint16_t count, uint16_t &put) {
  for (put = 0; put < count; ++put) {
    outBuf_[writePos_ - 1] = buf[put];
    ++writePos_;
    // a full buffer goes out at once, so the final flush holds only the rest
    if (writePos_ == writeBufSize_ + 1) {
      uint16_t taken = 0;
      if (OnPutBytes) OnPutBytes(outBuf_.data(), writeBufSize_, taken);
      writePos_ = 1;
    }
  }
}

// Takes one more byte into the bit buffer (bit count must be 8 or less); once
// the input has ended, zero bits come in.
void TLZHCompressor::Refill() {
  uint8_t b = 0;
  uint16_t got = 0;
  ReadInput(&b, 1, got);
  if (got == 0) {
    inputEnded_ = true;
    b = 0;
  }
  bitBuf_ = static_cast<uint16_t>(bitBuf_ | (b << (8 - bitCount_)));
  bitCount_ = static_cast<uint8_t>(bitCount_ + 8);
}

int TLZHCompressor::GetBit() {
  if (bitCount_ < 8) Refill();
  int bit = bitBuf_ >> 15;
  bitBuf_ = static_cast<uint16_t>(bitBuf_ << 1);
  --bitCount_;
  return bit;
}

int TLZHCompressor::GetByte() {
  if (bitCount_ < 8) Refill();
  int byte = bitBuf_ >> 8;
  bitBuf_ = static_cast<uint16_t>(bitBuf_ << 8);
  bitCount_ = static_cast<uint8_t>(bitCount_ - 8);
  return byte;
}

// The stream ends with one 1 bit and zero bits up to a byte boundary. When the
// bit buffer is empty or holds only such a pad bit, a read ahead tells whether
// more input follows, so a pad bit is never taken for the start of a code.
bool TLZHCompressor::AtEnd() {
  if (!inputEnded_ && bitCount_ == 0) Refill();
  if (!inputEnded_ && bitBuf_ == 0x8000 && bitCount_ <= 8) Refill();
  return inputEnded_ && (bitBuf_ == 0x8000 || bitBuf_ == 0);
}

int TLZHCompressor::DecodeChar() {
  int c = son_[kRoot];
  while (c < kNodes) {
    c = son_[c + GetBit()];
    if (inputEnded_ && bitBuf_ == 0) {
      bitBuf_ = 0x8000;
      throw ECompress();
    }
  }
  c -= kNodes;
  UpdateFrequency(c);
  return c;
}

int TLZHCompressor::DecodePosition() {
  int b = GetByte();
  int upper = kPos.code[b];
  int len = kPos.len[b];
  for (int n = len - 2; n > 0; --n) b = (b << 1) + GetBit();
  return upper * 64 + (b & 63);
}

void TLZHCompressor::PutByte(uint8_t b) {
  uint16_t put = 0;
  WriteOutput(&b, 1, put);
}

void TLZHCompressor::DecodeStream() {
  if (!finished_) return;
  finished_ = false;
  try {
    inBuf_.assign(readBufSize_, 0);
    outBuf_.assign(writeBufSize_, 0);
    inputEnded_ = false;
    ResetState();
    InitTree();
    std::fill(ring_.begin(), ring_.begin() + (kRingSize - kLookAhead), ' ');
    int r = kRingSize - kLookAhead;
    try {
      while (!AtEnd()) {
        int c = DecodeChar();
        if (c < 256) {
          PutByte(static_cast<uint8_t>(c));
          ring_[r] = static_cast<uint8_t>(c);
          r = (r + 1) & (kRingSize - 1);
        } else {
          int i = (r - DecodePosition() - 1) & (kRingSize - 1);
          int n = c - 255 + kThreshold;
          for (int k = 0; k < n; ++k) {
            uint8_t b = ring_[(i + k) & (kRingSize - 1)];
            PutByte(b);
            ring_[r] = b;
            r = (r + 1) & (kRingSize - 1);
          }
        }
      }
    } catch (const ECompress &) {
      // the end of the input in the middle of a code
    }
    uint16_t taken = 0;
    if (OnPutBytes) OnPutBytes(outBuf_.data(), static_cast<uint16_t>(writePos_ - 1), taken);
  } catch (...) {
    FinishRun();
    throw;
  }
  FinishRun();
}

void TLZHCompressor::FinishRun() {
  std::vector<uint8_t>().swap(inBuf_);
  std::vector<uint8_t>().swap(outBuf_);
  finished_ = true;
  if (OnPressFinished) OnPressFinished();
}
