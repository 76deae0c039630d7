#include "bench/lgr_sqlite/sqlite_side.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/lgr_sqlite/counting_vfs.h"
#include "bench/lgr_sqlite/fold_collation.h"
#include "drivers/lgr/page_cache.h"

namespace bench {
namespace {

// Columns of every SELECT, in this order.
constexpr const char* kColumns = "location, description, category, rating, keyword, siteinfo, id";
// Positions in kColumns. ReadRow fetches by these, so they must change together with that list.
constexpr int kLocationColumn = 0, kDescriptionColumn = 1, kCategoryColumn = 2, kRatingColumn = 3,
              kKeywordColumn = 4, kSiteInfoColumn = 5, kIdColumn = 6;

struct Component {
  const char* column;
  bool descending;
};

// One entry per key: CreateFresh builds the index from it, and every query takes its INDEXED BY
// name, WHERE filter and ORDER BY from the same entry.
struct KeySql {
  const char* index;
  bool unique;
  std::vector<Component> components;
  // The key leaves blank values out: the partial index's condition, which
  // every query through the index repeats word for word so that SQLite
  // may use it.
  std::string blank_filter;
};

// Text is stored and bound without its trailing blanks (the collation
// compares as if padded), so an all-blank field is the empty text.
constexpr const char* kBlank = "''";

// `text` without its trailing blanks, as SQLite gets it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// SQLITE_STATIC makes SQLite read the caller's bytes when the statement steps, so `text` must stay
// alive and unchanged until then. Each caller here steps before its text goes away.
int BindText(sqlite3_stmt* s, int param, std::string_view text) {
  const std::string_view trimmed = Trim(text);
  return sqlite3_bind_text(s, param, trimmed.data(), static_cast<int>(trimmed.size()),
                           SQLITE_STATIC);
}

// Entry i serves KeyOrder value i, because KeyOf casts the enum to the index, so this order must
// follow KeyOrder's. k_location and k_description leave blank values out, and k_categorylocation
// leaves out rows where both fields are blank.
const std::array<KeySql, 6>& Keys() {
  static const std::array<KeySql, 6> keys = {{
      {"k_location", true, {{"location", false}}, std::string("location <> ") + kBlank},
      {"k_description", false, {{"description", false}}, std::string("description <> ") + kBlank},
      {"k_category", false, {{"category", false}, {"description", false}}, ""},
      {"k_categorylocation",
       false,
       {{"category", false}, {"location", false}},
       std::string("(category <> ") + kBlank + " OR location <> " + kBlank + ")"},
      {"k_rating", false, {{"rating", true}, {"description", false}, {"location", false}}, ""},
      {"k_keyword", false, {{"keyword", false}, {"description", false}, {"location", false}}, ""},
  }};
  return keys;
}

const KeySql& KeyOf(KeyOrder order) { return Keys()[static_cast<std::size_t>(order)]; }

// Location's filter with "location = ?1" gives " WHERE location <> '' AND location = ?1". No
// filter and no condition give the empty string.
std::string Where(const KeySql& key, const std::string& condition) {
  if (key.blank_filter.empty()) return condition.empty() ? "" : " WHERE " + condition;
  return " WHERE " + key.blank_filter + (condition.empty() ? "" : " AND " + condition);
}

// `reverse` flips each column's direction. id ends the list, so rows with equal keys keep one
// order, which the keyset conditions rely on. k_rating gives " ORDER BY rating DESC, description,
// location, id" forward and " ORDER BY rating, description DESC, location DESC, id DESC" reversed.
std::string OrderBy(const KeySql& key, bool reverse) {
  std::string sql = " ORDER BY ";
  for (const Component& c : key.components) {
    sql += c.column;
    sql += (c.descending != reverse) ? " DESC, " : ", ";
  }
  return sql + (reverse ? "id DESC" : "id");
}

// Entries at or after (?1..?k) in key order; with `before`, the entries
// strictly before (?1..?k, id ?k+1) instead. Components that run in the
// first one's direction are compared as one row value, on which SQLite
// seeks in the index; a first component that descends (rating) carries a
// plain range and the ascending rest a row value of their own.
std::string Param(int n) {
  std::string text = "?";
  text += std::to_string(n);
  return text;
}

// The forward condition takes the start row itself (>=) and has no id. The backward one is strict
// and includes id, so the row it starts from is not read twice. For example, k_location forward
// gives "(location) >= (?1)" and k_category backward gives "(category, description, id) < (?1, ?2,
// ?3)".
std::string KeysetCondition(const KeySql& key, bool before) {
  std::vector<std::string> columns, params;
  int param = 1;
  for (const Component& c : key.components) {
    columns.push_back(c.column);
    params.push_back(Param(param++));
  }
  if (before) {
    columns.push_back("id");
    params.push_back(Param(param));
  }
  const auto row = [](const std::vector<std::string>& items, std::size_t from) {
    std::string text = "(";
    for (std::size_t i = from; i < items.size(); ++i) {
      if (i > from) text += ", ";
      text += items[i];
    }
    text += ")";
    return text;
  };
  const Component& first = key.components[0];
  if (!first.descending) return row(columns, 0) + (before ? " < " : " >= ") + row(params, 0);
  // Forward through a descending rating means falling ratings: k_rating forward gives "rating <=
  // ?1 AND (rating < ?1 OR (description, location) >= (?2, ?3))". Backward, the range rises
  // instead.
  const bool up = before;  // the range grows upward
  const std::string c1 = first.column;
  const std::string strict = up ? " > ?1" : " < ?1";
  const std::string loose = up ? " >= ?1" : " <= ?1";
  if (columns.size() == 1) return c1 + loose;
  return c1 + loose + " AND (" + c1 + strict + " OR " + row(columns, 1) +
         (before ? " < " : " >= ") + row(params, 1) + ")";
}

}  // namespace

std::int64_t SqliteSide::CacheKiB() {
  return static_cast<std::int64_t>(lgr::kDefaultCleanBudget >> 10);
}

// Built once, for the header. It states the values Connect sets, and the two are kept in step by
// hand.
const std::string& SqliteSide::Settings() {
  static const std::string settings =
      "journal_mode=DELETE, synchronous=FULL, locking_mode=NORMAL, page_size=4096, cache_size=" +
      std::to_string(CacheKiB()) + " KiB (LGR's clean-page budget), cache_spill=OFF";
  return settings;
}

SqliteSide::SqliteSide(const std::string& folder, Vacuum vacuum)
    : path_(folder + "/URL_L.sqlite"), vacuum_(vacuum) {}

SqliteSide::~SqliteSide() {
  if (db_ != nullptr) Close();
}

// Always false, so callers can write `return Fail(...)` or `ok || Fail(...)`. With no connection,
// the message says the open failed.
bool SqliteSide::Fail(const char* what) {
  error_ =
      std::string("SQLite ") + what + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open");
  return false;
}

// PERSISTENT tells SQLite the statement will be kept and reused. The error quotes at most the
// first 200 characters of the SQL.
bool SqliteSide::Prepare(const std::string& sql, sqlite3_stmt** out) {
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) !=
      SQLITE_OK) {
    error_ = "SQLite prepare: " + std::string(sqlite3_errmsg(db_)) + " in " + sql.substr(0, 200);
    return false;
  }
  return true;
}

// Order matters: the VFS must be registered before the open that names it, and lgrfold before any
// statement that uses the collation. With `statements` false, only the connection is made:
// CreateFresh has no table yet, and OpenLookupClose prepares its own query.
bool SqliteSide::Connect(bool statements) {
  if (RegisterCountingVfs() != SQLITE_OK) {
    error_ = "SQLite: the counting VFS cannot be registered";
    return false;
  }
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      kCountingVfsName) != SQLITE_OK) {
    // sqlite3_open_v2 can hand back a connection even when it fails. Fail reads its message first,
    // then Close releases it.
    Fail("open");
    Close();
    return false;
  }
  if (RegisterFoldCollation(db_) != SQLITE_OK) return Fail("collation");
  // LGR keeps clean pages up to its budget and every changed page until
  // the commit; SQLite's cache gets the same budget (a negative size counts
  // KiB) and, without spilling, keeps changed pages as LGR does, so neither
  // writes or syncs in the middle of a transaction.
  const std::string pragmas =
      "PRAGMA page_size=4096; PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
      "PRAGMA locking_mode=NORMAL; PRAGMA cache_size=-" +
      std::to_string(CacheKiB()) + "; PRAGMA cache_spill=OFF;";
  if (sqlite3_exec(db_, pragmas.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Fail("pragmas");
  }
  if (!statements) return true;

  // INDEXED BY makes preparation fail when SQLite cannot use the named index, so a filter that
  // drifts from the index's condition shows up as an error.
  const std::string select = std::string("SELECT ") + kColumns + " FROM sitlog INDEXED BY ";
  const KeySql& by_location = KeyOf(KeyOrder::Location);
  // RETURNING hands the deleted row back, so Delete reads and tallies it like a lookup.
  if (!Prepare("INSERT INTO sitlog(location, description, category, rating, keyword, siteinfo) "
               "VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
               &st_.insert) ||
      !Prepare("BEGIN", &st_.begin) || !Prepare("COMMIT", &st_.commit) ||
      !Prepare(select + by_location.index + Where(by_location, "location = ?1"), &st_.lookup) ||
      !Prepare("DELETE FROM sitlog INDEXED BY k_location" + Where(by_location, "location = ?1") +
                   " RETURNING location, description, category, rating, keyword, siteinfo, id",
               &st_.erase) ||
      !Prepare("REINDEX sitlog", &st_.reindex)) {
    return false;
  }
  // Per key: a full scan, a forward page and a backward page. LIMIT takes ?20, above any key
  // parameter (at most three components plus id), so the two never collide.
  for (std::size_t i = 0; i < Keys().size(); ++i) {
    const KeySql& key = Keys()[i];
    if (!Prepare(select + key.index + Where(key, "") + OrderBy(key, false), &st_.scan[i]) ||
        !Prepare(select + key.index + Where(key, KeysetCondition(key, false)) +
                     OrderBy(key, false) + " LIMIT ?20",
                 &st_.forward[i]) ||
        !Prepare(select + key.index + Where(key, KeysetCondition(key, true)) + OrderBy(key, true) +
                     " LIMIT ?20",
                 &st_.backward[i])) {
      return false;
    }
  }
  return true;
}

// Finalizing a null statement does nothing, so a set left half prepared is finalized too. Clearing
// st_ keeps a later call from finalizing the same statements again.
void SqliteSide::Finalize() {
  for (sqlite3_stmt* s : {st_.insert, st_.begin, st_.commit, st_.lookup, st_.erase, st_.reindex}) {
    sqlite3_finalize(s);
  }
  for (auto* list : {&st_.scan, &st_.forward, &st_.backward}) {
    for (sqlite3_stmt* s : *list) sqlite3_finalize(s);
  }
  st_ = Statements{};
}

// The old file and its journal are removed first, and a missing file is no error, so no leftover
// journal reaches the new database.
bool SqliteSide::CreateFresh() {
  if (db_ != nullptr && !Close()) return false;
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
  std::filesystem::remove(path_ + "-journal", ignored);
  if (!Connect(false)) return false;
  // Only an empty file takes the vacuum mode: it comes before the table.
  if (vacuum_ == Vacuum::kIncremental && sqlite3_exec(db_, "PRAGMA auto_vacuum=INCREMENTAL;",
                                                      nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Fail("auto_vacuum");
  }
  // Every text column except siteinfo uses lgrfold. The loop then adds indexes such as "CREATE
  // UNIQUE INDEX k_location ON sitlog(location) WHERE location <> '';" and "CREATE INDEX k_rating
  // ON sitlog(rating DESC, description, location);".
  std::string schema =
      "CREATE TABLE sitlog(id INTEGER PRIMARY KEY,"
      " location TEXT NOT NULL COLLATE lgrfold, description TEXT NOT NULL COLLATE lgrfold,"
      " category TEXT NOT NULL COLLATE lgrfold, rating INTEGER NOT NULL,"
      " keyword TEXT NOT NULL COLLATE lgrfold, siteinfo TEXT NOT NULL);";
  for (const KeySql& key : Keys()) {
    schema += std::string("CREATE ") + (key.unique ? "UNIQUE " : "") + "INDEX " + key.index +
              " ON sitlog(";
    for (std::size_t i = 0; i < key.components.size(); ++i) {
      schema += std::string(i > 0 ? ", " : "") + key.components[i].column +
                (key.components[i].descending ? " DESC" : "");
    }
    schema += ")" + (key.blank_filter.empty() ? "" : " WHERE " + key.blank_filter) + ";";
  }
  if (sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Fail("schema");
  }
  // Reopened through Open so the statements are prepared now that the table exists.
  Close();
  return Open();
}

bool SqliteSide::Open() { return Connect(true); }

// REINDEX takes its exclusive lock by itself.
bool SqliteSide::OpenExclusive() { return Open(); }

// Statements are finalized first, since sqlite3_close answers SQLITE_BUSY while any remain. db_ is
// cleared even when the close fails.
bool SqliteSide::Close() {
  Finalize();
  const int rc = sqlite3_close(db_);
  db_ = nullptr;
  if (rc != SQLITE_OK) {
    error_ = "SQLite close: " + std::string(sqlite3_errstr(rc));
    return false;
  }
  return true;
}

// The reset right after the step readies the statement for new binds. Only SQLITE_DONE counts as
// success, so a statement that yields a row fails here.
bool SqliteSide::Exec(sqlite3_stmt* statement, const char* what) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc == SQLITE_DONE || Fail(what);
}

// The padded text fields are bound trimmed. site_info already has no trailing blanks and goes in
// as it is.
bool SqliteSide::Add(const LocationRecord& r) {
  sqlite3_stmt* s = st_.insert;
  BindText(s, 1, r.location);
  BindText(s, 2, r.description);
  BindText(s, 3, r.category);
  sqlite3_bind_int(s, 4, r.rating);
  BindText(s, 5, r.keyword);
  sqlite3_bind_text(s, 6, r.site_info.data(), static_cast<int>(r.site_info.size()), SQLITE_STATIC);
  return Exec(s, "INSERT");
}

// Prepared, run in its own BEGIN ... COMMIT and finalized on each call. It answers how many rows
// the statement changed (COMMIT leaves that count alone), or -1 when any step fails.
std::int64_t SqliteSide::RunInTransaction(const std::string& sql,
                                          const std::vector<std::string>& texts) {
  sqlite3_stmt* s = nullptr;
  if (!Prepare(sql, &s)) return -1;
  for (std::size_t i = 0; i < texts.size(); ++i) BindText(s, static_cast<int>(i) + 1, texts[i]);
  const bool ok = BeginBatch() && Exec(s, "statement") && CommitBatch();
  sqlite3_finalize(s);
  return ok ? sqlite3_changes64(db_) : -1;
}

bool SqliteSide::BeginBatch() { return Exec(st_.begin, "BEGIN"); }
bool SqliteSide::CommitBatch() { return Exec(st_.commit, "COMMIT"); }

// Column text is valid only until the next step, so each field is copied into row_, a buffer
// reused across rows, which therefore holds the trimmed stored values. Memo bytes are counted only
// when count_memos_ is set.
void SqliteSide::ReadRow(sqlite3_stmt* s, Tally* tally) {
  const auto text = [s](int column, std::string* out) {
    out->assign(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
  };
  text(kLocationColumn, &row_.location);
  text(kDescriptionColumn, &row_.description);
  text(kCategoryColumn, &row_.category);
  row_.rating = sqlite3_column_int(s, kRatingColumn);
  text(kKeywordColumn, &row_.keyword);
  text(kSiteInfoColumn, &row_.site_info);
  row_id_ = sqlite3_column_int64(s, kIdColumn);
  tally->Add(row_.location, count_memos_ ? row_.site_info.size() : 0);
}

// A negative limit reads to the end. Stopping at the limit leaves rc at SQLITE_ROW, which succeeds
// like SQLITE_DONE. A lookup that finds nothing gets DONE at once and leaves the tally unchanged.
bool SqliteSide::ReadRows(sqlite3_stmt* s, int limit, Tally* tally, const char* what) {
  int rc = SQLITE_ROW;
  for (int n = 0; limit < 0 || n < limit; ++n) {
    rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) break;
    ReadRow(s, tally);
  }
  sqlite3_reset(s);
  return rc == SQLITE_ROW || rc == SQLITE_DONE || Fail(what);
}

bool SqliteSide::Lookup(const std::string& location, Tally* tally) {
  BindText(st_.lookup, 1, location);
  return ReadRows(st_.lookup, 1, tally, "SELECT by location");
}

bool SqliteSide::Scan(KeyOrder order, Tally* tally) {
  return ReadRows(st_.scan[static_cast<std::size_t>(order)], -1, tally, "SELECT ORDER BY");
}

// Parameters follow the key's column order from ?1, so k_rating binds ?1 rating, ?2 description
// and ?3 location. rating is the only non-text column, so any other name binds it.
// SQLITE_TRANSIENT copies the bytes, so the source record may change after binding.
void SqliteSide::BindKey(sqlite3_stmt* s, KeyOrder order, const LocationRecord& r) {
  int param = 1;
  for (const Component& c : KeyOf(order).components) {
    const std::string_view column = c.column;
    const std::string* text = column == "location"      ? &r.location
                              : column == "description" ? &r.description
                              : column == "category"    ? &r.category
                              : column == "keyword"     ? &r.keyword
                                                        : nullptr;
    if (text == nullptr) {
      sqlite3_bind_int(s, param++, r.rating);
    } else {
      const std::string_view trimmed = Trim(*text);
      sqlite3_bind_text(s, param++, trimmed.data(), static_cast<int>(trimmed.size()),
                        SQLITE_TRANSIENT);
    }
  }
}

// Reads one page forward from `start`, itself included, and if that page was full, one page
// backward from its last row, which is excluded. With page 10, forward gives rows r to r+9 and
// backward gives r+8 down to r-1.
bool SqliteSide::Browse(KeyOrder order, const LocationRecord& start, int page, Tally* tally) {
  const std::size_t i = static_cast<std::size_t>(order);
  sqlite3_stmt* forward = st_.forward[i];
  BindKey(forward, order, start);
  sqlite3_bind_int(forward, 20, page);
  const std::uint64_t before = tally->count;
  if (!ReadRows(forward, page, tally, "keyset forward")) return false;
  // A sequence that ran off the end is over: reading on, in either
  // direction, finds nothing until the next positioning, as in LGR.
  if (tally->count - before < static_cast<std::uint64_t>(page)) return true;
  // Backward from the last row read.
  sqlite3_stmt* backward = st_.backward[i];
  const LocationRecord last = row_;
  BindKey(backward, order, last);
  // The id goes to the parameter right after the key's components, where KeysetCondition placed
  // it.
  sqlite3_bind_int64(backward, static_cast<int>(KeyOf(order).components.size()) + 1, row_id_);
  sqlite3_bind_int(backward, 20, page);
  return ReadRows(backward, page, tally, "keyset backward");
}

bool SqliteSide::Delete(const std::string& location, Tally* tally) {
  BindText(st_.erase, 1, location);
  return ReadRows(st_.erase, -1, tally, "DELETE");
}

// The table already holds `records` (the last bulk add's); REINDEX takes
// its exclusive lock by itself.
bool SqliteSide::PrepareRebuild(const std::vector<LocationRecord>&) {
  // The records go unused: only a connection is needed, opened here if none is.
  return db_ != nullptr || Open();
}

bool SqliteSide::Rebuild() { return Exec(st_.reindex, "REINDEX"); }

// Pays for a whole connection per lookup: connect without the kept statements, prepare only this
// query, then close. False when either the read or the close fails.
bool SqliteSide::OpenLookupClose(const std::string& location, Tally* tally) {
  if (!Connect(false)) return false;
  const KeySql& key = KeyOf(KeyOrder::Location);
  sqlite3_stmt* lookup = nullptr;
  bool ok = Prepare(std::string("SELECT ") + kColumns + " FROM sitlog INDEXED BY " + key.index +
                        Where(key, "location = ?1"),
                    &lookup);
  if (ok) {
    BindText(lookup, 1, location);
    ok = ReadRows(lookup, 1, tally, "first query");
  }
  sqlite3_finalize(lookup);
  return Close() && ok;
}

// The connection stays open across calls, its statement prepared once, as
// a program that keeps its database open would look up.
bool SqliteSide::LookupKeptOpen(const std::string& location, Tally* tally) {
  // Only the first call opens. Later calls reuse the statements prepared then.
  if (db_ == nullptr && !Open()) return false;
  return Lookup(location, tally);
}

// With auto_vacuum=INCREMENTAL, incremental_vacuum with no count releases every free page and
// shrinks the file. Otherwise the file is left as it is.
bool SqliteSide::TrimFreePages() {
  if (vacuum_ != Vacuum::kIncremental) return true;
  if (sqlite3_exec(db_, "PRAGMA incremental_vacuum;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Fail("incremental_vacuum");
  }
  return true;
}

// Counts only the main database file. A missing file gives 0.
std::uint64_t SqliteSide::FileBytes() const {
  std::error_code err;
  const std::uintmax_t size = std::filesystem::file_size(path_, err);
  return err ? 0 : static_cast<std::uint64_t>(size);
}

std::uint64_t SqliteSide::Syncs() const { return CountingVfsSyncs(); }

}  // namespace bench
