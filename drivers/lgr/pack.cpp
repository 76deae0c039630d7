#include "drivers/lgr/pack.h"

#include "drivers/lgr/format.h"

namespace lgr {
namespace {

void PutVarint(std::size_t v, std::vector<std::uint8_t>* out) {
  while (v >= 0x80) {
    out->push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out->push_back(static_cast<std::uint8_t>(v));
}

// Reads a variable-length number of at most 32 bits; false when malformed.
bool GetVarint(const std::uint8_t* in, std::size_t len, std::size_t* pos, std::uint32_t* v) {
  std::uint64_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (*pos >= len) return false;
    const std::uint8_t b = in[(*pos)++];
    value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) {
      if (value > 0xFFFFFFFFu) return false;
      *v = static_cast<std::uint32_t>(value);
      return true;
    }
  }
  return false;
}

}  // namespace

bool LgrPack(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>* out) {
  out->clear();
  std::size_t group_start = 0;
  bool any_run = false;
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i + 1;
    while (j < n && in[j] == in[i]) ++j;
    if (j - i >= 4) {
      // Literals up to and including the run's first byte, then the repeats.
      PutVarint(i + 1 - group_start, out);
      out->insert(out->end(), in + group_start, in + i + 1);
      PutVarint(j - i - 1, out);
      group_start = j;
      any_run = true;
    }
    i = j;
  }
  if (!any_run) {
    out->clear();
    return false;
  }
  PutVarint(n - group_start, out);
  out->insert(out->end(), in + group_start, in + n);
  return true;
}

int LgrUnpack(const std::uint8_t* in, std::size_t in_len, std::uint8_t* out,
              std::size_t out_len) {
  std::size_t pos = 0, produced = 0;
  for (;;) {
    std::uint32_t literal = 0;
    if (!GetVarint(in, in_len, &pos, &literal)) return di::ErrInvalidDataFile;
    if (literal > out_len - produced || literal > in_len - pos) return di::ErrInvalidDataFile;
    for (std::uint32_t k = 0; k < literal; ++k) out[produced++] = in[pos++];
    if (produced == out_len) return 0;
    std::uint32_t repeat = 0;
    if (!GetVarint(in, in_len, &pos, &repeat)) return di::ErrInvalidDataFile;
    if (produced == 0 || repeat > out_len - produced) return di::ErrInvalidDataFile;
    const std::uint8_t b = out[produced - 1];
    for (std::uint32_t k = 0; k < repeat; ++k) out[produced++] = b;
    if (produced == out_len) return 0;
  }
}

}  // namespace lgr
