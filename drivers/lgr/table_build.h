#pragma once
// Key builds: BUILD(file), PACK, BUILD(key) and BUILD(index, ...), with an
// optional filter. A build reads the table's data records in batches,
// sorts each batch's entries in memory and lays them down as whole leaves
// where the key has no entries in the batch's range, else merges them into
// the key's tree, committing as the bounds below say; BUILD(file) and PACK
// commit all their keys at once. A key's
// KeyMark tells where a later build starts: the first record whose entry
// may be missing. A failed commit stops the build at once with its error;
// the mark then keeps the value last committed.
// REQUIRES: one thread at a time (the run baton).

#include <cstdint>

#include "drivers/lgr/table_desc.h"

namespace lgr {

// Commit every this many changed pages while a build merges entries into a
// key that has some: a build of an ordinary table commits once at its end
// (each commit costs its flushes and rewrites the upper pages), and a huge
// one still never holds an unbounded number of changed pages.
inline constexpr std::uint32_t kBuildCommitPages = 4096;
// Where keys are laid down as whole leaves, commit once the entries laid
// down since the last commit (over every key of the build) reach this many
// bytes. The bound is wider:
// the leaves hold only the new entries, and every commit of a build that
// adds pages of small size classes moves (and journals) the pages of the
// larger classes above them, so each extra commit rewrites about the
// whole file.
inline constexpr std::uint64_t kBuildCommitBytes = 256ull << 20;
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
