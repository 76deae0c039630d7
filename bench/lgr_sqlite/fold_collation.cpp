#include "bench/lgr_sqlite/fold_collation.h"

#include <cstdint>

#include "os/chartable.h"

namespace bench {
namespace {

constexpr std::uint8_t kLatin1Lead = 0xC3;

// One byte folded to lower case, as os::LowerInPlace folds it: `prev` is
// the byte before it as stored (0 at the start).
inline std::uint8_t LowerByte(std::uint8_t prev, std::uint8_t b) {
  if (b >= 'A' && b <= 'Z') return static_cast<std::uint8_t>(b + 0x20);
  if (prev == kLatin1Lead && b >= 0x80 && b <= 0x9E && b != 0x97) {
    return static_cast<std::uint8_t>(b + 0x20);
  }
  return b;
}

int Collate(void*, int a_length, const void* a, int b_length, const void* b) {
  return FoldCompare(static_cast<const char*>(a), a_length, static_cast<const char*>(b), b_length);
}

}  // namespace

int FoldCompare(const char* a, int a_length, const char* b, int b_length) {
  // Folded in place, byte by byte, stopping at the first difference: a
  // collation that copies would make SQLite pay for what a good program
  // never does. Keys fold to lower case: that fixes where '_' and the
  // other signs between 'Z' and 'a' sort.
  const auto* ua = reinterpret_cast<const std::uint8_t*>(a);
  const auto* ub = reinterpret_cast<const std::uint8_t*>(b);
  const int n = a_length > b_length ? a_length : b_length;
  std::uint8_t prev_a = 0, prev_b = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint8_t raw_a = i < a_length ? ua[i] : ' ';
    const std::uint8_t raw_b = i < b_length ? ub[i] : ' ';
    if (raw_a != raw_b || raw_a == kLatin1Lead) {
      const std::uint8_t ca = os::CollateByte(LowerByte(prev_a, raw_a));
      const std::uint8_t cb = os::CollateByte(LowerByte(prev_b, raw_b));
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    prev_a = raw_a;
    prev_b = raw_b;
  }
  return 0;
}

int RegisterFoldCollation(sqlite3* db) {
  return sqlite3_create_collation(db, kFoldCollationName, SQLITE_UTF8, nullptr, Collate);
}

}  // namespace bench
