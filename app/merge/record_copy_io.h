#pragma once
// The record-backed sides of a RecordCopy: a source that walks one of this
// thread's files in record order through a view, and a target that ADDs to
// another. A target's batch is one transaction frame (LOGOUT ... COMMIT)
// on its file, so a timer event's adds reach the disk in one journalled
// commit and a crash loses at most that event's adds. When no frame can
// begin (another thread's frame is open, or the file's lock is not had
// within a second) the batch runs the file in STREAM mode and FLUSHes it,
// which commits every few records and is much slower, but as safe.
//
// REQUIRES: both files open on this thread; used under the run baton.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "app/data/files.h"
#include "app/merge/record_copy.h"
#include "app/standard/kept_error.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/records/transaction_frame.h"
#include "platform/records/view.h"
#include "platform/windows/modal.h"

namespace sitlog {

// One record of a file with its memo's text ("" for a file without one,
// or when the memo is not read).
template <class R>
struct RecordWithMemo {
  R record{};
  std::string memo;
};

// Walks `file` in record order through `view`; each record counts for its
// size in bytes. A failed read is standard warning `kRecordRetrievalError` (35) naming
// `read_error_name`; a view that does not open is warning `kViewOpenError` (36).
template <class R>
class FileCopySource : public CopySource<RecordWithMemo<R>> {
 public:
  using Read = typename CopySource<RecordWithMemo<R>>::Read;

  FileCopySource(const GlobalFile& file, R& (*record)(), const records::ViewDecl& view,
                 std::string read_error_name, bool read_memo)
      : file_(file),
        record_(record),
        view_(view),
        read_error_name_(std::move(read_error_name)),
        read_memo_(read_memo) {}

  bool Open(std::int64_t* total) override {
    records::FileSend(file_, "QUICKSCAN=on");  // the answer tells nothing needed here
    records::FileSet(file_);
    if (di::ErrorCode() == 0) {
      view_.SetFilter("");
      if (di::ErrorCode() == 0) view_.Open(0x40);
    }
    if (di::ErrorCode() != 0) {
      StandardWarning(Warning::kViewOpenError);
      return false;
    }
    *total = static_cast<std::int64_t>(records::FileCountRecords(file_)) *
             static_cast<std::int64_t>(sizeof(R));
    return true;
  }

  Read Next(RecordWithMemo<R>* out, std::int64_t* bytes) override {
    view_.Next();
    const std::int32_t code = di::ErrorCode();
    if (code == di::ErrRecordNotAvailable) return Read::kEnd;
    if (code != 0) {
      // Kept for the warning: the commit of the target's batch comes first.
      KeepCurrentError();
      return Read::kError;
    }
    out->record = record_();
    if (read_memo_) out->memo = MemoText(file_);
    *bytes = static_cast<std::int64_t>(sizeof(R));
    return Read::kItem;
  }

  void ReportReadError() override {
    StandardWarning(Warning::kRecordRetrievalError, read_error_name_);
  }

  void Close() override {
    if (view_.is_open()) view_.Close();
    records::FileSend(file_, "QUICKSCAN=off");
  }

 private:
  const GlobalFile& file_;
  R& (*record_)();
  records::View view_;
  std::string read_error_name_;
  bool read_memo_;
};

// ADDs records to `file`. A duplicate key is kAlreadyStored; any other
// failure is kFailed with the text `message` makes of the error's text.
template <class R>
class FileCopyTarget : public CopyTarget<RecordWithMemo<R>> {
 public:
  using Added = typename CopyTarget<RecordWithMemo<R>>::Added;
  using Message = std::function<std::string(const std::string& error_text)>;

  FileCopyTarget(const GlobalFile& file, R& (*record)(), Message message)
      : file_(file), record_(record), message_(std::move(message)) {}
  FileCopyTarget(const FileCopyTarget&) = delete;
  FileCopyTarget& operator=(const FileCopyTarget&) = delete;
  ~FileCopyTarget() override { EndBatch(); }

  Added Add(const RecordWithMemo<R>& item, std::string* message) override {
    record_() = item.record;
    if (!file_.memo_name().empty()) SetMemoText(file_, item.memo);
    records::FileAdd(file_);
    const std::int32_t code = di::ErrorCode();
    if (code == 0) return Added::kAdded;
    if (code == di::ErrCreatesDuplicateKey) return Added::kAlreadyStored;
    *message = message_(di::ErrorMessage());
    return Added::kFailed;
  }

  void BeginBatch() override {
    if (batch_ != Batch::kNone) return;
    if (records::Logout(kLockSeconds, file_) == 0) {
      batch_ = Batch::kFrame;
      return;
    }
    records::FileStream(file_);
    batch_ = Batch::kStream;
  }

  bool EndBatch() override {
    const Batch batch = batch_;
    batch_ = Batch::kNone;
    switch (batch) {
      case Batch::kNone:
        return true;
      case Batch::kFrame:
        if (records::Commit() == 0) return true;
        break;
      case Batch::kStream:
        records::FileFlush(file_);
        if (di::ErrorCode() == 0) return true;
        break;
    }
    windows::Stop(message_(di::ErrorMessage()));
    return false;
  }

 private:
  enum class Batch { kNone, kFrame, kStream };
  // How long a batch waits for the file's lock before it streams instead.
  static constexpr std::intptr_t kLockSeconds = 1;

  const GlobalFile& file_;
  R& (*record_)();
  Message message_;
  Batch batch_ = Batch::kNone;
};

}  // namespace sitlog
