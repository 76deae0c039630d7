/*
 * Implements BenchSide over the LGR driver. The constructor declares the URL file's fields, its
 * six keys in KeyOrder's order and one memo, then makes one file instance used by every call. Each
 * call clears the driver's error, enters this side's engine and issues a file or key statement,
 * and Ok turns a nonzero code into error_. The instance's record buffer is shared state: Fill
 * writes a whole record into it, Find writes only the location, and the driver leaves the record
 * it reads there for Count. open_ tells Close and the destructor whether a close is due.
 */
#include "bench/lgr_sqlite/lgr_side.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/lgr/lgr_dispatch.h"
#include "os/chartable.h"

namespace bench {
namespace {

// Read and write, others may read and write: the mode SITLOG opens in, and
// the peer of SQLite's normal locking.
constexpr std::intptr_t kOpenMode = di::AccessReadWrite | di::ShareDenyNone;
// What BUILD asks for.
constexpr std::intptr_t kExclusiveMode = di::AccessReadWrite | di::ShareDenyAll;

// This holds only while the Key declarations in the constructor follow KeyOrder's order;
// reordering either one maps orders to the wrong key.
std::size_t KeyIndex(KeyOrder order) { return static_cast<std::size_t>(order); }

}  // namespace

// engine_ takes layer_'s address, so layer_ must be declared before engine_ in order to be built
// first.
LgrSide::LgrSide(const std::string& folder)
    : folder_(folder),
      path_(folder + "/URL_L.LGR"),
      layer_(os::FileLayer::Default()),
      engine_(&layer_),
      declaration_("URL") {
  using di::KeyDup, di::KeyNoCase, di::KeyOpt;
  declaration_.Driver(&lgr::LgrDispatch).NameVariable(255, "").Attributes(di::AttrCreate);
  const int location = declaration_.String("LOCATION", kLocationSize);
  const int description = declaration_.String("DESCRIPTION", kDescriptionSize);
  const int category = declaration_.String("CATEGORY", kCategorySize);
  const int rating = declaration_.Decimal("RATING", 2, 0);
  const int keyword = declaration_.String("KEYWORD", kKeywordSize);
  declaration_.Key("K_LOCATION", {location}, KeyOpt | KeyNoCase);
  declaration_.Key("K_DESCRIPTION", {description}, KeyDup | KeyOpt | KeyNoCase);
  declaration_.Key("K_CATEGORY", {category, description}, KeyDup | KeyNoCase);
  declaration_.Key("K_CATEGORYLOCATION", {category, location}, KeyDup | KeyOpt | KeyNoCase);
  declaration_.Key("K_RATING", {-rating, description, location}, KeyDup | KeyNoCase);
  declaration_.Key("K_KEYWORD", {keyword, description, location}, KeyDup | KeyNoCase);
  declaration_.Memo("SITEINFO", kSiteInfoSize);
  // Made only after every field, key and memo is declared.
  file_ = declaration_.NewInstance();
  file_->SetName(path_);
}

// The instance is reset inside an engine scope, after any close, because its driver state is freed
// under that engine.
LgrSide::~LgrSide() {
  if (open_) Close();
  lgr::LgrScopedEngine scope(engine_);
  file_.reset();  // frees the driver state under its engine
}

// The error is cleared first, so ErrorCode reports only this statement's outcome.
template <typename... Args>
std::int32_t LgrSide::Statement(std::int32_t code, Args... args) {
  di::ClearError();
  lgr::LgrScopedEngine scope(engine_);
  di::FileStatementCall(code, &file_->block(), args...);
  return di::ErrorCode();
}

template <typename... Args>
std::int32_t LgrSide::KeyStatement(std::int32_t code, KeyOrder order, Args... args) {
  di::ClearError();
  lgr::LgrScopedEngine scope(engine_);
  di::KeyStatementCall(code, &file_->key(KeyIndex(order)), args...);
  return di::ErrorCode();
}

// error_ keeps only the latest failure, for example "LGR ADD: error N message".
bool LgrSide::Ok(const char* what, std::int32_t code) {
  if (code == 0) return true;
  error_ =
      std::string("LGR ") + what + ": error " + std::to_string(code) + " " + di::ErrorMessage();
  return false;
}

// A missing file is fine here, so the remove's error is ignored; only a failing CREATE or open
// fails.
bool LgrSide::CreateFresh() {
  if (open_ && !Close()) return false;
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
  if (!Ok("CREATE", Statement(di::OpCreate))) return false;
  return Open();
}

bool LgrSide::Open() {
  if (!Ok("OPEN", Statement(di::OpOpen, kOpenMode))) return false;
  open_ = true;
  // A transaction's control file, should the driver write one, stays with
  // the benchmark's files.
  return Send("TCF=" + folder_ + "/bench.tcf");
}

bool LgrSide::Send(const std::string& option) {
  lgr::LgrScopedEngine scope(engine_);
  di::ClearError();
  di::PushString(option);
  di::FileStatementCall(di::OpSend, &file_->block());
  // Pops SEND's answer so the driver's string stack stays balanced from call to call.
  di::PopString();  // SEND always answers one text
  return Ok("SEND", di::ErrorCode());
}

bool LgrSide::OpenExclusive() {
  if (!Ok("OPEN", Statement(di::OpOpen, kExclusiveMode))) return false;
  open_ = true;
  return true;
}

bool LgrSide::Close() {
  // Cleared before the statement, so a close that fails is not tried again by the destructor.
  open_ = false;
  return Ok("CLOSE", Statement(di::OpClose));
}

// Copies exactly each field's size from the record's strings, so each string must hold at least
// that many bytes.
void LgrSide::Fill(const LocationRecord& record) {
  char* r = file_->record();
  std::memcpy(r + kLocationOffset, record.location.data(), kLocationSize);
  std::memcpy(r + kDescriptionOffset, record.description.data(), kDescriptionSize);
  std::memcpy(r + kCategoryOffset, record.category.data(), kCategorySize);
  // DECIMAL(2,0): sign and hundreds nibbles zero, then tens and units.
  r[kRatingOffset] = 0;
  // The two decimal digits are packed into one byte: rating 47 gives (4 << 4) | 7 = 0x47. The
  // rating must lie between 0 and 99.
  r[kRatingOffset + 1] = static_cast<char>((record.rating / 10) << 4 | record.rating % 10);
  std::memcpy(r + kKeywordOffset, record.keyword.data(), kKeywordSize);
  di::MemoBlock& memo = file_->memo(0);
  os::AssignBlankPadded(memo.Buffer, memo.MaxSize, record.site_info);
}

// Reads the location back from the record buffer the driver just filled. The memo length is 0
// while memo counting is off.
void LgrSide::Count(Tally* tally) {
  std::size_t length = 0;
  if (count_memos_) {
    const di::MemoBlock& memo = file_->memo(0);
    length = TrimmedLength(memo.Buffer, memo.MaxSize);
  }
  tally->Add(std::string_view(file_->record() + kLocationOffset, kLocationSize), length);
}

bool LgrSide::Add(const LocationRecord& record) {
  Fill(record);
  return Ok("ADD", Statement(di::OpAdd));
}

bool LgrSide::BeginBatch() { return Ok("LOGOUT", Statement(di::OpLogout)); }

bool LgrSide::CommitBatch() { return Ok("COMMIT", Statement(di::OpCommit)); }

// A record not found is a success with *found false, and it leaves error_ untouched; any other
// nonzero code fails.
bool LgrSide::Find(const std::string& location, bool* found) {
  std::memcpy(file_->record() + kLocationOffset, location.data(), kLocationSize);
  const std::int32_t code = KeyStatement(di::OpGetByKey, KeyOrder::Location);
  *found = code == 0;
  return code == di::ErrRecordNotFound || Ok("GET by K_LOCATION", code);
}

bool LgrSide::Lookup(const std::string& location, Tally* tally) {
  bool found = false;
  if (!Find(location, &found)) return false;
  if (found) Count(tally);
  return true;
}

// SET places the key before its first entry, and NEXT runs until ErrRecordNotAvailable marks the
// end.
bool LgrSide::Scan(KeyOrder order, Tally* tally) {
  if (!Ok("SET(key)", KeyStatement(di::OpSetKey, order))) return false;
  for (;;) {
    const std::int32_t code = Statement(di::OpNext);
    if (code == di::ErrRecordNotAvailable) return true;
    if (!Ok("NEXT", code)) return false;
    Count(tally);
  }
}

bool LgrSide::Browse(KeyOrder order, const LocationRecord& start, int page, Tally* tally) {
  // Fill loads all of start's fields, so the key's components are in the buffer that SET(key, key)
  // takes its starting values from.
  Fill(start);
  di::KeyBlock* key = &file_->key(KeyIndex(order));
  if (!Ok("SET(key, key)", KeyStatement(di::OpSetKeyValue, order, key))) return false;
  for (std::int32_t step : {di::OpNext, di::OpPrevious}) {
    for (int i = 0; i < page; ++i) {
      const std::int32_t code = Statement(step);
      // The end code stops only the current direction's loop and is not a failure.
      if (code == di::ErrRecordNotAvailable) break;
      if (!Ok(step == di::OpNext ? "NEXT" : "PREVIOUS", code)) return false;
      Count(tally);
    }
  }
  return true;
}

// The record found is current in the buffer, so it is counted before DELETE removes it.
bool LgrSide::Delete(const std::string& location, Tally* tally) {
  bool found = false;
  if (!Find(location, &found)) return false;
  if (!found) return true;
  Count(tally);
  return Ok("DELETE", Statement(di::OpDelete));
}

// The file is rebuilt from nothing and left open for this process alone for Rebuild. The records
// are appended in LOGOUT/COMMIT batches: 2500 records make batches of 1000, 1000 and 500.
bool LgrSide::PrepareRebuild(const std::vector<LocationRecord>& records) {
  if (open_ && !Close()) return false;
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
  if (!Ok("CREATE", Statement(di::OpCreate)) || !OpenExclusive()) return false;
  // APPEND adds a record without its key entries; each key's mark then
  // tells BUILD to build it from the first record on.
  constexpr std::size_t kBatch = 1000;
  for (std::size_t at = 0; at < records.size(); at += kBatch) {
    if (!BeginBatch()) return false;
    for (std::size_t i = at; i < std::min(records.size(), at + kBatch); ++i) {
      Fill(records[i]);
      if (!Ok("APPEND", Statement(di::OpAppend))) return false;
    }
    if (!CommitBatch()) return false;
  }
  return true;
}

bool LgrSide::Rebuild() { return Ok("BUILD", Statement(di::OpBuild)); }

// The file is closed even when the lookup fails. Either failure fails the call, and a failing
// Close overwrites the lookup's error_.
bool LgrSide::OpenLookupClose(const std::string& location, Tally* tally) {
  if (!Ok("OPEN", Statement(di::OpOpen, kOpenMode))) return false;
  open_ = true;
  const bool looked_up = Lookup(location, tally);
  const bool closed = Close();
  return looked_up && closed;
}

// Reads the size through the filesystem rather than the driver, so it works whether or not the
// file is open.
std::uint64_t LgrSide::FileBytes() const {
  std::error_code err;
  const std::uintmax_t size = std::filesystem::file_size(path_, err);
  return err ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace bench
