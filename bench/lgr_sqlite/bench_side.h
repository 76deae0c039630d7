#pragma once
// One side of the comparison: the location file behind one engine. Both
// sides answer the same calls, so that every workload runs the same code
// against each. A call that fails returns false and leaves its reason in
// error(); the workload then stops and the run fails.
// REQUIRES: one thread.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/lgr_sqlite/location_records.h"
#include "bench/lgr_sqlite/tally.h"

namespace bench {

// The six keys of the location file, in declaration order.
enum class KeyOrder { Location, Description, Category, CategoryLocation, Rating, Keyword };

struct KeyInfo {
  KeyOrder order;
  const char* name;  // as the table shows it
  bool browse;       // a browse list orders by it
};

inline constexpr std::array<KeyInfo, 6> kKeys = {{
    {KeyOrder::Location, "location", true},
    {KeyOrder::Description, "description", true},
    {KeyOrder::Category, "category", true},
    {KeyOrder::CategoryLocation, "category+location", false},
    {KeyOrder::Rating, "rating", true},
    {KeyOrder::Keyword, "keyword", true},
}};

class BenchSide {
 public:
  BenchSide() = default;
  BenchSide(const BenchSide&) = delete;
  BenchSide& operator=(const BenchSide&) = delete;
  virtual ~BenchSide() = default;

  virtual const char* name() const = 0;

  // Removes the file if it exists, creates it empty and opens it.
  virtual bool CreateFresh() = 0;
  virtual bool Open() = 0;
  // Opens the file for this process alone, as a key rebuild needs it.
  virtual bool OpenExclusive() = 0;
  virtual bool Close() = 0;

  // Adds one record; outside a batch the add is committed on its own.
  virtual bool Add(const LocationRecord& record) = 0;
  // A batch: every change until CommitBatch is committed together.
  virtual bool BeginBatch() = 0;
  virtual bool CommitBatch() = 0;

  // The record whose location is `location` (padded; case ignored); a
  // record found goes into `tally`, none found is not a failure.
  virtual bool Lookup(const std::string& location, Tally* tally) = 0;
  // Every record in `order`, first to last.
  virtual bool Scan(KeyOrder order, Tally* tally) = 0;
  // A browse page: from the first entry at or after `start`'s value in
  // `order`, `page` records forward, then `page` records backward from the
  // last one read; a forward read that runs off the end ends the sequence,
  // so nothing is read backward then.
  virtual bool Browse(KeyOrder order, const LocationRecord& start, int page, Tally* tally) = 0;
  // Deletes the record whose location is `location` (committed on its
  // own); a record deleted goes into `tally`.
  virtual bool Delete(const std::string& location, Tally* tally) = 0;
  // Leaves the file holding `records` (the last bulk add's) with every key
  // to be built from them, opened for this process alone. LGR appends them
  // to a fresh file without keys (APPEND), so that its BUILD builds every
  // entry as REINDEX does; SQLite's table holds them already.
  virtual bool PrepareRebuild(const std::vector<LocationRecord>& records) = 0;
  // Builds every key from the records. REQUIRES: PrepareRebuild.
  virtual bool Rebuild() = 0;
  // With the file closed: opens it, looks `location` up, closes it again.
  virtual bool OpenLookupClose(const std::string& location, Tally* tally) = 0;
  // Looks `location` up as a program that keeps its file open would: LGR
  // opens and closes around it as OpenLookupClose does (its kept pages
  // serve the next open), SQLite opens once and keeps the connection and
  // its statement across calls. Close() ends a kept connection.
  virtual bool LookupKeptOpen(const std::string& location, Tally* tally) = 0;
  // Gives the file's free pages back to the filesystem where the engine
  // leaves that to the program (SQLite's incremental_vacuum); LGR trims its
  // file at close by itself. REQUIRES: the file is open.
  virtual bool TrimFreePages() = 0;

  // The size of the file on disk (0 when it cannot be read).
  virtual std::uint64_t FileBytes() const = 0;
  // Flushes (fsync) made so far through this side's file layer.
  virtual std::uint64_t Syncs() const = 0;
  virtual const std::string& error() const = 0;

  // Whether a record read adds its memo's length to the tally. A workload
  // times its reads without it (finding a blank-padded memo's length is
  // the benchmark's own work, not the engine's) and checks memos in an
  // untimed pass.
  void set_count_memos(bool on) { count_memos_ = on; }

 protected:
  bool count_memos_ = true;
};

}  // namespace bench
