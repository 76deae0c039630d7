#include "bench/lgr_sqlite/fold_collation.h"

#include <algorithm>
#include <string>

#include "os/chartable.h"

namespace bench {
namespace {

int Collate(void*, int a_length, const void* a, int b_length, const void* b) {
  return FoldCompare(static_cast<const char*>(a), a_length, static_cast<const char*>(b), b_length);
}

}  // namespace

int FoldCompare(const char* a, int a_length, const char* b, int b_length) {
  // Keys fold to lower case: that fixes where '_' and the other signs
  // between 'Z' and 'a' sort.
  thread_local std::string fa, fb;
  fa.assign(a, static_cast<std::size_t>(a_length));
  fb.assign(b, static_cast<std::size_t>(b_length));
  os::LowerInPlace(fa.data(), fa.size());
  os::LowerInPlace(fb.data(), fb.size());
  const std::size_t n = std::max(fa.size(), fb.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t ca = os::CollateByte(i < fa.size() ? static_cast<std::uint8_t>(fa[i]) : ' ');
    const std::uint8_t cb = os::CollateByte(i < fb.size() ? static_cast<std::uint8_t>(fb[i]) : ' ');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

int RegisterFoldCollation(sqlite3* db) {
  return sqlite3_create_collation(db, kFoldCollationName, SQLITE_UTF8, nullptr, Collate);
}

}  // namespace bench
