#pragma once
// Key builds: BUILD(file), PACK, BUILD(key) and BUILD(index, ...), with an
// optional filter. A build reads the table's data records in batches,
// sorts each batch's entries in memory and merges them into
// the key's tree, committing whenever kBuildCommitPages or more pages are
// changed; BUILD(file) and PACK commit all their keys at once. A key's
// KeyMark tells where a later build starts: the first record whose entry
// may be missing. A failed commit stops the build at once with its error;
// the mark then keeps the value last committed.
// REQUIRES: one thread at a time (the run baton).

#include <cstdint>

#include "drivers/lgr/table_desc.h"

namespace lgr {

// Commit every this many changed pages during a build: a build of an
// ordinary table commits once at its end (each commit costs its flushes and
// rewrites the upper pages), and a huge one still never holds an unbounded
// number of changed pages.
inline constexpr std::uint32_t kBuildCommitPages = 4096;
// Bytes of key entries one batch aims at. Each batch is merged into the
// key's tree in key order, touching every page of the key it lands in, so
// a table whose entries fit in one batch has each of its key's pages
// written once.
inline constexpr std::uint32_t kBuildBatchBytes = 64u << 20;

// `LgrBuildKeys`: builds one key (a dynamic index from scratch, in its own
// tree), opening the table with deny-write when it is not open. `filter` null
// builds every record; otherwise the filter evaluator decides which records get
// an entry. Returns 0; `ErrCreatesDuplicateKey` (40) when a record duplicated a
// unique key (every record is still processed);
// `ErrUnsupportedFileDriverFunction` (80) when a filter is given but no
// evaluator is registered or the filter does not compile (nothing changes); or
// the open's, tree's or commit's error. Clears FullBuild.
int LgrBuildKeys(LgrTableDesc& table, LgrKeyDesc& key, const char* filter);

// `LgrRebuildAllKeys`: BUILD(file) (truncate false) and PACK (true): every
// key but index keys, keeping the first error; PACK then cuts the file
// behind its page area and leaves FullBuild as it was.
int LgrRebuildAllKeys(LgrTableDesc& table, bool truncate);

}  // namespace lgr
