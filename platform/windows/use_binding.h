#pragma once
// USE variables: what a control shows and edits, and FROM sources: the rows
// a list or drop list shows. Both point into procedure memory (a record
// field, a global, a local), so they are read and written only by the
// window's own thread under the run baton; what goes to a backend is always
// a copy.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/text.h"

namespace windows {

class Use {
 public:
  enum class Kind { kNone, kText, kNumber, kMemo, kCustom };

  Use() = default;

  // Fixed text in a buffer: blank-padded, cut at a character boundary.
  static Use Text(std::span<char> field);
  template <std::size_t N>
  static Use Text(runtime::Text<N>& text) {
    return Text(text.bytes());
  }
  // Whole numbers (LONG, SHORT, BYTE, ...).
  static Use Number(std::int64_t* value);
  static Use Number(std::int32_t* value);
  static Use Number(std::int16_t* value);
  static Use Number(std::uint8_t* value);
  // A memo buffer: the text up to the first NUL or the end, trailing blanks
  // dropped; line breaks are stored as CR LF and shown as LF.
  static Use Memo(std::span<char> buffer);
  // Anything else, for example a packed DECIMAL through the record layer's
  // conversions: `get` gives the value as text, `set` stores a text and
  // answers whether it fits. `capacity` bytes is what an entry may take (0:
  // no limit of its own).
  static Use Custom(std::function<std::string()> get, std::function<bool(std::string_view)> set,
                    std::size_t capacity = 0);

  Kind kind() const { return kind_; }
  bool bound() const { return kind_ != Kind::kNone; }
  // Bytes the variable holds (text and memo), 0 when it has no such limit.
  std::size_t capacity() const;

  // The value as text: text clipped, a number in decimal, a memo with LF.
  std::string Get() const;
  // Stores a value given as text (memo: LF becomes CR LF). Returns false,
  // leaving the variable, when it does not fit: a text longer than the
  // field, a number the variable cannot hold.
  bool Set(std::string_view value) const;

 private:
  Kind kind_ = Kind::kNone;
  std::span<char> bytes_;
  void* number_ = nullptr;
  int number_size_ = 0;  // 8, 4, 2, or 1 (unsigned)
  std::shared_ptr<std::function<std::string()>> get_;
  std::shared_ptr<std::function<bool(std::string_view)>> set_;
  std::size_t custom_capacity_ = 0;
};

// The rows of a list or drop list: a queue of the procedure's.
// REQUIRES: read only by the window's thread under the run baton.
class RowSource {
 public:
  RowSource() = default;
  RowSource(const RowSource&) = delete;
  RowSource& operator=(const RowSource&) = delete;
  virtual ~RowSource() = default;
  virtual std::size_t RowCount() const = 0;
  // The value of a cell (0-based row and column) before its picture.
  virtual std::string Cell(std::size_t row, std::size_t column) const = 0;
  // The same as a view: of the source's own storage where it holds the
  // text as shown, else of `scratch`, written for it (a list formats every
  // cell of a page at each display). The view lasts until the next call
  // with `scratch` or the next change of the rows.
  virtual std::string_view CellView(std::size_t row, std::size_t column,
                                    std::string& scratch) const {
    scratch = Cell(row, column);
    return scratch;
  }
  // A number that changes whenever a row or a cell may have changed, so
  // that a display of unchanged rows formats nothing; 0 when the source
  // cannot tell (its rows are then formatted at every display).
  virtual std::uint64_t Version() const { return 0; }
};

// Rows kept as texts: for small queues and tests.
class TableSource : public RowSource {
 public:
  std::size_t RowCount() const override { return rows.size(); }
  std::string Cell(std::size_t row, std::size_t column) const override;
  std::vector<std::vector<std::string>> rows;
};

}  // namespace windows
