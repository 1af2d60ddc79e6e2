// Builders for the library's own file formats; layouts from the engine's
// format headers.
#include "kxformats.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

#include "fmt_bma.h"
#include "fmt_dat.h"
#include "fmt_imm.h"
#include "fmt_pam.h"
#include "kx_lzss.h"
#include "kx_picture.h"

namespace kxfmt {

namespace {
void Le16(Bytes &out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Le32(Bytes &out, uint32_t v) {
  Le16(out, uint16_t(v));
  Le16(out, uint16_t(v >> 16));
}

// Compresses into a buffer sized for the worst case, then trims it to the length the compressor
// returned. A result above the capacity passed in is treated as failure.
Bytes Pack(const Bytes &data) {
  Bytes out(KX_CompressBound(uint32_t(data.size())) + 1);
  uint32_t n = KX_CompressData(uint32_t(data.size()), data.data(), out.data(), uint32_t(out.size()));
  if (n > out.size()) throw std::runtime_error("LZSS output larger than its bound");
  out.resize(n);
  return out;
}

// Appends the fixed-size entry header: name, unpacked size, stored size, flag byte. The name is
// upper-cased and zero-padded, and refusing a length equal to the field keeps at least one
// terminating zero.
void Header(Bytes &out, const std::string &name, uint32_t unpacked, uint32_t stored, bool isStored) {
  if (name.size() >= fmt_dat::kNameSize) throw std::runtime_error("entry name too long: " + name);
  char field[fmt_dat::kNameSize] = {};
  for (size_t i = 0; i < name.size(); ++i) field[i] = char(toupper(uint8_t(name[i])));
  out.insert(out.end(), field, field + fmt_dat::kNameSize);
  Le32(out, unpacked);
  Le32(out, stored);
  out.push_back(isStored ? fmt_dat::kFlagStored : 0);
}
}  // namespace

// The data is compressed first because the header in front of it carries the packed size.
Bytes PackEntry(const std::string &name, const Bytes &data) {
  Bytes packed = Pack(data);
  Bytes out;
  Header(out, name, uint32_t(data.size()), uint32_t(packed.size()), false);
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

// In the packed form, width, height and flag are compressed together with the pixels, so a reader
// must unpack the entry before it knows the picture's size. Only the magic stays outside.
Bytes MakeImm(uint16_t width, uint16_t height, const Bytes &pixels, bool packed, uint8_t flag) {
  if (pixels.size() != size_t(width) * height) throw std::runtime_error("IMM pixel count");
  Bytes body;
  Le16(body, width);
  Le16(body, height);
  body.push_back(flag);
  body.insert(body.end(), pixels.begin(), pixels.end());
  Bytes out(packed ? fmt_imm::kMagicPacked : fmt_imm::kMagicPlain,
            (packed ? fmt_imm::kMagicPacked : fmt_imm::kMagicPlain) + fmt_imm::kMagicSize);
  if (!packed) {
    out.insert(out.end(), body.begin(), body.end());
  } else {
    Bytes entry = PackEntry("PICTURE", body);
    out.insert(out.end(), entry.begin(), entry.end());
  }
  return out;
}

Bytes MakePam(const Bytes &triplets) {
  if (triplets.size() != fmt_pam::kSize) throw std::runtime_error("PAM size");
  for (uint8_t c : triplets)
    if (c > fmt_pam::kMaxComponent) throw std::runtime_error("PAM component above 63");
  return triplets;
}

Bytes MakeBma(uint16_t width, uint16_t height, const Bytes &pixels, bool packRows,
              const Bytes *palette) {
  if (pixels.size() != size_t(width) * height) throw std::runtime_error("BMA pixel count");
  Bytes out(fmt_bma::kSignature, fmt_bma::kSignature + sizeof fmt_bma::kSignature);
  out.push_back(0);
  Le16(out, width);
  Le16(out, height);
  Le16(out, width);
  out.push_back(8);
  out.push_back(packRows ? 1 : 0);
  out.push_back(palette ? 1 : 0);
  out.push_back(0);
  // One buffer serves every row; just the first n bytes of it are appended. Packed rows vary in
  // length and no length is written with them, so they have to be decoded in order from the top.
  Bytes row(KX_PackBound(width));
  for (uint16_t y = 0; y < height; ++y) {
    const uint8_t *src = pixels.data() + size_t(y) * width;
    if (packRows) {
      int16_t n = KX_PackBmapLine(src, row.data(), int16_t(width));
      out.insert(out.end(), row.begin(), row.begin() + n);
    } else {
      out.insert(out.end(), src, src + width);
    }
  }
  // Going through MakePam applies its size and 0 to 63 range checks to the palette, which follows
  // the last row.
  if (palette) {
    Bytes pam = MakePam(*palette);
    out.insert(out.end(), pam.begin(), pam.end());
  }
  return out;
}

// Entries follow the 16-bit count back to back with no offset table: the next header is found by
// skipping the stored size. An unpacked entry therefore gives its data size in both fields.
Bytes MakeDat(const std::vector<DatEntry> &entries) {
  Bytes out;
  Le16(out, uint16_t(entries.size()));
  for (const DatEntry &e : entries) {
    if (e.packed) {
      Bytes entry = PackEntry(e.name, e.data);
      out.insert(out.end(), entry.begin(), entry.end());
    } else {
      Header(out, e.name, uint32_t(e.data.size()), uint32_t(e.data.size()), true);
      out.insert(out.end(), e.data.begin(), e.data.end());
    }
  }
  return out;
}

}  // namespace kxfmt
