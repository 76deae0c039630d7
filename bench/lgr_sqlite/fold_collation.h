#pragma once
// The collation that makes SQLite order and compare text as the LGR
// driver's keys that ignore case do: both texts folded through the shared
// character tables (ASCII and Latin-1 letters inside UTF-8), then compared
// byte by byte through the collating table, the shorter as if padded with
// blanks.

#include <sqlite3.h>

namespace bench {

inline constexpr const char* kFoldCollationName = "lgrfold";

// Registers the collation on `db`. Returns SQLITE_OK or SQLite's error.
int RegisterFoldCollation(sqlite3* db);

// The comparison itself: <0, 0 or >0.
int FoldCompare(const char* a, int a_length, const char* b, int b_length);

}  // namespace bench
