#pragma once
// The record-backed sides of a RecordCopy: a source that walks one of this
// thread's files in record order through a view, and a target that ADDs to
// another. The target's batches run the file in STREAM mode and FLUSH it at
// their end, so a crash loses at most one timer event's adds and the file
// is never left between two states.
//
// REQUIRES: both files open on this thread; used under the run baton.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "app/data/files.h"
#include "app/standard/kept_error.h"
#include "app/standard/record_copy.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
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
// size in bytes. A failed read is standard warning 35 naming
// `read_error_name`; a view that does not open is warning 36.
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
      StandardWarning(36);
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

  void ReportReadError() override { StandardWarning(35, read_error_name_); }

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
    if (streaming_) return;
    records::FileStream(file_);
    streaming_ = true;
  }

  bool EndBatch() override {
    if (!streaming_) return true;
    streaming_ = false;
    records::FileFlush(file_);
    if (di::ErrorCode() == 0) return true;
    windows::Stop(message_(di::ErrorMessage()));
    return false;
  }

 private:
  const GlobalFile& file_;
  R& (*record_)();
  Message message_;
  bool streaming_ = false;
};

}  // namespace sitlog
