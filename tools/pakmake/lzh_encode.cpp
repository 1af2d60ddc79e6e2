// LZH encoder for test packages. The code model: 314 symbols (256 literals and
// match lengths 3..60) on an adaptive tree whose nodes stay sorted by weight;
// siblings sit at even/odd indexes, so a node's index parity is its code bit.
#include "lzh_encode.h"

#include <algorithm>

namespace pakmake {
namespace {

const int kSymbols = 314;
const int kNodeCount = 2 * kSymbols - 1;
const int kTop = kNodeCount - 1;
const int kLeafBase = kNodeCount;
const uint32_t kRescaleAt = 0x8000;

// Code of the upper six bits of a match position: lengths grow from 3 to 8
// bits; codes are handed out in value order, as canonical prefix codes.
struct PosCodes {
  uint8_t len[64];
  uint8_t code[64];
  PosCodes() {
    const int perLength[6] = {1, 3, 8, 12, 24, 16};
    int v = 0;
    unsigned next = 0;  // next free 8-bit look-ahead slot
    for (int l = 3; l <= 8; ++l)
      for (int n = 0; n < perLength[l - 3]; ++n, ++v) {
        len[v] = static_cast<uint8_t>(l);
        code[v] = static_cast<uint8_t>(next >> (8 - l));
        next += 1u << (8 - l);
      }
  }
};
const PosCodes kPosCodes;

}  // namespace

LzhTokenWriter::LzhTokenWriter()
    : nodes_(kNodeCount), up_(kNodeCount), leafAt_(kSymbols) {
  for (int s = 0; s < kSymbols; ++s) {
    nodes_[s] = Node{1, kLeafBase + s};
    leafAt_[s] = s;
  }
  int pair = 0;
  for (int n = kSymbols; n < kNodeCount; ++n, pair += 2) {
    nodes_[n] = Node{nodes_[pair].weight + nodes_[pair + 1].weight, pair};
    up_[pair] = up_[pair + 1] = n;
  }
  up_[kTop] = -1;
}

void LzhTokenWriter::PutBits(uint32_t bits, int count) {
  for (int i = count - 1; i >= 0; --i) {
    acc_ = (acc_ << 1) | ((bits >> i) & 1);
    if (++accBits_ == 8) {
      out_.push_back(static_cast<uint8_t>(acc_));
      acc_ = 0;
      accBits_ = 0;
    }
  }
}

void LzhTokenWriter::PutSymbol(int symbol) {
  std::vector<int> path;  // bits from the leaf up
  for (int n = leafAt_[symbol]; n != kTop; n = up_[n]) path.push_back(n & 1);
  for (auto it = path.rbegin(); it != path.rend(); ++it) PutBits(*it, 1);
  Bump(symbol);
  ++symbols_;
}

// Halves every leaf weight (rounding up) and builds the inner nodes again,
// each pair's sum inserted after the last node that weighs no more.
void LzhTokenWriter::Rescale() {
  std::vector<Node> leaves;
  for (const Node &n : nodes_)
    if (n.kids >= kLeafBase) leaves.push_back(Node{(n.weight + 1) / 2, n.kids});
  std::vector<Node> built = leaves;
  for (size_t pair = 0; built.size() < static_cast<size_t>(kNodeCount); pair += 2) {
    Node sum{built[pair].weight + built[pair + 1].weight, static_cast<int>(pair)};
    size_t at = built.size();
    while (at > 0 && built[at - 1].weight > sum.weight) --at;
    built.insert(built.begin() + at, sum);
  }
  nodes_ = built;
  for (int n = 0; n < kNodeCount; ++n) {
    int k = nodes_[n].kids;
    if (k >= kLeafBase) {
      leafAt_[k - kLeafBase] = n;
    } else {
      up_[k] = up_[k + 1] = n;
    }
  }
}

// Adds one to the weights from the symbol's leaf to the top; a node that would
// outweigh its right neighbours trades places (with its subtree) with the last
// of them, so the order stays sorted.
void LzhTokenWriter::Bump(int symbol) {
  if (nodes_[kTop].weight == kRescaleAt) Rescale();
  int n = leafAt_[symbol];
  while (n >= 0) {
    uint32_t w = nodes_[n].weight + 1;
    int last = n;
    while (last + 1 < kNodeCount && nodes_[last + 1].weight < w) ++last;
    if (last != n) {
      std::swap(nodes_[n].kids, nodes_[last].kids);
      nodes_[n].weight = nodes_[last].weight;
      for (int m : {n, last}) {
        int k = nodes_[m].kids;
        if (k >= kLeafBase) {
          leafAt_[k - kLeafBase] = m;
        } else {
          up_[k] = up_[k + 1] = m;
        }
      }
      n = last;
    }
    nodes_[n].weight = w;
    n = up_[n];
  }
}

void LzhTokenWriter::Literal(uint8_t byte) { PutSymbol(byte); }

void LzhTokenWriter::Match(int distance, int length) {
  PutSymbol(256 + length - 3);
  int p = distance - 1;  // 0..4095
  int upper = p >> 6;
  PutBits(kPosCodes.code[upper], kPosCodes.len[upper]);
  PutBits(static_cast<uint32_t>(p & 63), 6);
}

std::vector<uint8_t> LzhTokenWriter::Finish(bool pad) {
  if (pad) PutBits(1, 1);
  if (accBits_ > 0) PutBits(0, 8 - accBits_);
  return out_;
}

std::vector<uint8_t> LzhEncode(const std::vector<uint8_t> &data, bool *endedAligned) {
  LzhTokenWriter w;
  // Hash chains over 3-byte prefixes keep the search fast on large inputs.
  const size_t kWindow = 4096;
  const int kMaxLen = 60;
  std::vector<int> head(1 << 16, -1), prev(data.size(), -1);
  auto hash = [&](size_t i) {
    return ((data[i] << 8) ^ (data[i + 1] << 4) ^ data[i + 2]) & 0xFFFF;
  };
  size_t pos = 0;
  auto insert = [&](size_t i) {
    if (i + 2 < data.size()) {
      int h = hash(i);
      prev[i] = head[h];
      head[h] = static_cast<int>(i);
    }
  };
  while (pos < data.size()) {
    int bestLen = 0, bestDist = 0;
    if (pos + 2 < data.size()) {
      int tries = 256;
      for (int c = head[hash(pos)]; c >= 0 && pos - c <= kWindow && tries-- > 0; c = prev[c]) {
        int len = 0;
        while (len < kMaxLen && pos + len < data.size() && data[c + len] == data[pos + len]) ++len;
        if (len > bestLen) {
          bestLen = len;
          bestDist = static_cast<int>(pos - c);
          if (len == kMaxLen) break;
        }
      }
    }
    if (bestLen >= 3) {
      w.Match(bestDist, bestLen);
      for (int k = 0; k < bestLen; ++k) insert(pos + k);
      pos += bestLen;
    } else {
      w.Literal(data[pos]);
      insert(pos);
      ++pos;
    }
  }
  if (endedAligned) *endedAligned = w.Aligned();
  return w.Finish();
}

}  // namespace pakmake
