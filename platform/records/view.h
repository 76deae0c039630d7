#pragma once
// Views: reading a primary file through a filter, in the order the file
// has when the view is opened. A View belongs to its procedure and reads
// that thread's instance of the file (or the instance the procedure owns).
//
// OPEN(view) takes the file's order (a key, or record order) and never
// opens or moves the file; CLOSE(view) never touches the file, so closing
// the file first is harmless. NEXT and PREVIOUS read the file's NEXT or
// PREVIOUS until a record passes the filter or an error comes; the driver's
// error (33 at the end) passes through unchanged. POSITION, RESET and
// REGET use the key forms in key order and the file forms in record order.
//
// REQUIRES: used on the thread that made it, holding the run baton.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/records/filter.h"
#include "platform/records/statements.h"

namespace records {

struct ViewDecl {
  const FileDecl* primary = nullptr;
  std::vector<int> fields;  // projected field numbers of the primary file (1-based)
  bool memo = false;        // the file's memo is projected
};

class View {
 public:
  // A view of a threaded primary file: this thread's instance.
  explicit View(const ViewDecl& decl);
  // A view of an instance its procedure owns.
  View(const ViewDecl& decl, FileInstance& primary);
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  ~View();

  // view{property} = value: PropFilter sets the filter text; other
  // properties are accepted and ignored.
  void SetProperty(std::int32_t property, std::string_view value);
  // Sets the filter text ("" passes every record). A syntax error or an
  // unknown name posts di::ErrInvalidFilterExpression now, and the view then
  // passes no record until a good text is set: it never shows records a
  // filter was meant to hide.
  void SetFilter(std::string_view text);

  // A key range: `inside` answers whether the record just read (in the
  // record buffer) lies inside the range. A NEXT or PREVIOUS that meets a
  // record outside it ends there as the end of the file does: `ErrRecordNotAvailable` (33),
  // the record buffer and memos put back as they were before the read. A
  // range only stops reads, so it suits an order in which the range's
  // records stand together; start the reads at the range's edge. An empty
  // function removes the range.
  void SetKeyRange(std::function<bool()> inside);

  // OPEN(view, mode): takes the primary file's order (the file must be
  // open) and compiles the filter again against the names bound now.
  void Open(std::intptr_t mode);
  // CLOSE(view): forgets the order; the file stays as it is.
  void Close();

  void Next();
  void Previous();
  // The same, and the position of the record read into `position` (its
  // storage reused), as GetPosition would answer right after the read; the
  // driver writes it with the read when it can, saving a POSITION for each
  // record. Empty after an error.
  void Next(Position& position);
  void Previous(Position& position);
  Position GetPosition();
  // The same into `out`, whose storage is reused (a page of rows read
  // again and again allocates nothing for its positions).
  void GetPosition(Position& out);
  void Reset(std::string_view position);
  // Reads the record again, memo included whatever the projection.
  void Reget(std::string_view position);
  void Watch();

  bool is_open() const { return open_; }
  // The 0-based key ordering the view, or -1 for record order; while open.
  int order_key() const { return order_key_; }

 private:
  FileInstance& Primary() const { return primary_.Resolve(); }
  bool RefuseClosed();
  // `position`, when given, is emptied before each record is read.
  void Read(std::int32_t code, Position* position = nullptr);
  // `file` is Primary(), looked up once by the caller.
  void ReadFrom(FileInstance& file, std::int32_t code, Position* position);
  void ReadWithPosition(std::int32_t code, Position& position);
  void ToPosition(std::string_view position, std::int32_t key_op, std::int32_t file_op);
  bool CompileFilter();

  ViewDecl decl_;
  FileRef primary_;
  bool open_ = false;
  int order_key_ = -1;
  std::string filter_text_;
  bool filter_refused_ = false;
  std::unique_ptr<Filter> filter_;
  std::function<bool()> inside_;
  // What a read stopped by the key range puts back; kept between reads so
  // that a read allocates nothing.
  std::string record_before_;
  std::vector<std::string> memos_before_;
};

}  // namespace records
