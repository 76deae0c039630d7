#include "drivers/lgr/pack.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "drivers/lgr/format.h"

namespace lgr {
namespace {

std::uint8_t* PutVarint(std::size_t v, std::uint8_t* out) {
  while (v >= 0x80) {
    *out++ = static_cast<std::uint8_t>(v | 0x80);
    v >>= 7;
  }
  *out++ = static_cast<std::uint8_t>(v);
  return out;
}

std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The first position at or after `i` where 4 equal bytes begin, or `n`.
// Eight bytes at a time: in d = w ^ (w >> 8) a zero byte m says bytes m and
// m+1 of w are equal, so three zero bytes from m on say that a run of 4
// begins at m (checked for m = 0..4, whose bytes all lie in w).
std::size_t FindRun(const std::uint8_t* in, std::size_t i, std::size_t n) {
#if defined(__SSE2__)
  // Sixteen places at a time where the vector unit is there: a place
  // begins a run when its byte equals the next three.
  while (i + 19 <= n) {
    const auto at = [in, i](std::size_t k) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + k));
    };
    const __m128i first = at(0);
    const __m128i equal =
        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(first, at(1)), _mm_cmpeq_epi8(first, at(2))),
                      _mm_cmpeq_epi8(first, at(3)));
    if (const auto starts = static_cast<unsigned>(_mm_movemask_epi8(equal)); starts != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(starts));
    }
    i += 16;
  }
#endif
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kStarts = 0x0000008080808080ull;  // bytes 0..4
  while (i + 8 <= n) {
    const std::uint64_t w = Load64(in + i);
    if constexpr (std::endian::native == std::endian::little) {
      const std::uint64_t d = w ^ (w >> 8);
      const std::uint64_t zero = ~(((d & kLow7) + kLow7) | d | kLow7);  // 0x80 per zero byte
      const std::uint64_t runs = zero & (zero >> 8) & (zero >> 16) & kStarts;
      if (runs != 0) return i + static_cast<std::size_t>(std::countr_zero(runs) / 8);
      i += 5;
    } else {
      break;
    }
  }
  for (; i + 4 <= n; ++i) {
    if (in[i] == in[i + 1] && in[i] == in[i + 2] && in[i] == in[i + 3]) return i;
  }
  return n;
}

// The end of the run of in[i] that begins at `i`.
std::size_t RunEnd(const std::uint8_t* in, std::size_t i, std::size_t n) {
  const std::uint64_t splat = in[i] * 0x0101010101010101ull;
  std::size_t j = i + 1;
#if defined(__SSE2__)
  const __m128i same = _mm_set1_epi8(static_cast<char>(in[i]));
  while (j + 16 <= n) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j));
    const auto equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, same)));
    if (equal != 0xFFFF) return j + static_cast<std::size_t>(std::countr_one(equal));
    j += 16;
  }
#endif
  while (j + 8 <= n) {
    const std::uint64_t diff = Load64(in + j) ^ splat;
    if (diff != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return j + static_cast<std::size_t>(std::countr_zero(diff) / 8);
      } else {
        break;
      }
    }
    j += 8;
  }
  while (j < n && in[j] == in[i]) ++j;
  return j;
}

}  // namespace

bool LgrPack(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>* out) {
  return LgrPackWithin(in, n, SIZE_MAX, out);
}

bool LgrPackWithin(const std::uint8_t* in, std::size_t n, std::size_t limit,
                   std::vector<std::uint8_t>* out) {
  // Written into a buffer of the thread's that only grows, with room for
  // every byte as a literal and both counts of every group (a group takes
  // at least 4 input bytes; no count exceeds n); the result is then copied
  // out once.
  thread_local std::vector<std::uint8_t> scratch;
  const std::size_t count_bytes = (static_cast<std::size_t>(std::bit_width(n)) + 6) / 7 + 1;
  const std::size_t room = n + 2 * count_bytes * (n / 4 + 1);
  if (scratch.size() < room) scratch.resize(room);
  std::uint8_t* o = scratch.data();
  auto too_long = [&] { return static_cast<std::size_t>(o - scratch.data()) > limit; };
  std::size_t group_start = 0;
  bool any_run = false;
  for (std::size_t i = FindRun(in, 0, n); i < n; i = FindRun(in, i, n)) {
    const std::size_t j = RunEnd(in, i, n);
    // Literals up to and including the run's first byte, then the repeats.
    o = PutVarint(i + 1 - group_start, o);
    std::memcpy(o, in + group_start, i + 1 - group_start);
    o += i + 1 - group_start;
    o = PutVarint(j - i - 1, o);
    group_start = j;
    any_run = true;
    i = j;
    if (too_long()) break;  // the output only grows from here
  }
  if (any_run && !too_long()) {
    o = PutVarint(n - group_start, o);
    std::memcpy(o, in + group_start, n - group_start);
    o += n - group_start;
  }
  if (!any_run || too_long()) {
    out->clear();
    return false;
  }
  out->assign(scratch.data(), o);
  return true;
}

namespace {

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

int LgrUnpack(const std::uint8_t* in, std::size_t in_len, std::uint8_t* out, std::size_t out_len) {
  std::size_t pos = 0, produced = 0;
  for (;;) {
    std::uint32_t literal = 0;
    if (!GetVarint(in, in_len, &pos, &literal)) return di::ErrInvalidDataFile;
    if (literal > out_len - produced || literal > in_len - pos) return di::ErrInvalidDataFile;
    std::memcpy(out + produced, in + pos, literal);
    produced += literal;
    pos += literal;
    if (produced == out_len) return 0;
    std::uint32_t repeat = 0;
    if (!GetVarint(in, in_len, &pos, &repeat)) return di::ErrInvalidDataFile;
    if (produced == 0 || repeat > out_len - produced) return di::ErrInvalidDataFile;
    std::memset(out + produced, out[produced - 1], repeat);
    produced += repeat;
    if (produced == out_len) return 0;
  }
}

}  // namespace lgr
