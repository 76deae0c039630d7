#pragma once
// The SQLite side: one table holding the location record's fields without
// their trailing blanks (the collation compares as if padded) and its memo,
// one index per key with the same components, direction and uniqueness
// (partial where the key leaves blank values out), text compared through
// the fold collation. Statements are prepared once per connection, outside
// every timed loop; browse pages are keyset queries on row values; reads
// copy each row into a record buffer as an application would. Rollback
// journal, full syncs, normal locking, a cache as large as LGR's clean-page
// budget that keeps changed pages until the commit; optionally a file that
// gives its free pages back on request (auto_vacuum=INCREMENTAL).
// REQUIRES: one thread.

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/lgr_sqlite/bench_side.h"

namespace bench {

class SqliteSide : public BenchSide {
 public:
  enum class Vacuum { kNone, kIncremental };

  // The file is `folder`/URL_L.sqlite; nothing is opened yet. With
  // kIncremental a file made by CreateFresh runs auto_vacuum=INCREMENTAL
  // and TrimFreePages gives its free pages back.
  explicit SqliteSide(const std::string& folder, Vacuum vacuum = Vacuum::kNone);
  ~SqliteSide() override;

  const char* name() const override { return "SQLite"; }
  bool CreateFresh() override;
  bool Open() override;
  bool OpenExclusive() override;
  bool Close() override;
  bool Add(const LocationRecord& record) override;
  bool BeginBatch() override;
  bool CommitBatch() override;
  bool Lookup(const std::string& location, Tally* tally) override;
  bool Scan(KeyOrder order, Tally* tally) override;
  bool Browse(KeyOrder order, const LocationRecord& start, int page, Tally* tally) override;
  bool Delete(const std::string& location, Tally* tally) override;
  bool PrepareRebuild(const std::vector<LocationRecord>& records) override;
  bool Rebuild() override;
  bool OpenLookupClose(const std::string& location, Tally* tally) override;
  bool LookupKeptOpen(const std::string& location, Tally* tally) override;
  bool TrimFreePages() override;
  std::uint64_t FileBytes() const override;
  std::uint64_t Syncs() const override;
  const std::string& error() const override { return error_; }

  // Runs `sql` once, with `texts` bound to its parameters in order
  // (trimmed, as the table stores text), inside one transaction of its
  // own. Answers the rows it changed, or -1 (error() says why).
  // REQUIRES: Open() succeeded.
  std::int64_t RunInTransaction(const std::string& sql, const std::vector<std::string>& texts);

  // The settings every connection gets, as the header prints them.
  static const std::string& Settings();
  // The page cache of every connection: LGR's clean-page budget, in KiB.
  static std::int64_t CacheKiB();

 private:
  struct Statements {
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* lookup = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* reindex = nullptr;
    std::array<sqlite3_stmt*, 6> scan{};
    std::array<sqlite3_stmt*, 6> forward{};
    std::array<sqlite3_stmt*, 6> backward{};
  };

  // Opens a connection with the settings and the collation; with
  // `statements`, prepares them too.
  bool Connect(bool statements);
  bool Prepare(const std::string& sql, sqlite3_stmt** out);
  bool Fail(const char* what);
  // Steps a statement that answers no rows, then resets it.
  bool Exec(sqlite3_stmt* statement, const char* what);
  // Copies the current row into the record buffer and memo; counts it.
  void ReadRow(sqlite3_stmt* statement, Tally* tally);
  // Binds `record`'s values of `order`'s components from parameter 1 on.
  void BindKey(sqlite3_stmt* statement, KeyOrder order, const LocationRecord& record);
  // Steps through at most `limit` rows (negative: all) into `tally`;
  // resets the statement.
  bool ReadRows(sqlite3_stmt* statement, int limit, Tally* tally, const char* what);
  void Finalize();

  std::string path_;
  Vacuum vacuum_;
  sqlite3* db_ = nullptr;
  Statements st_;
  // The last row read, as the record buffer and memo hold it.
  LocationRecord row_;
  std::int64_t row_id_ = 0;
  std::string error_;
};

}  // namespace bench
