#pragma once
// The column format of a list or drop list ("107L|M~Description~@S100@..."):
// per column a width in dialog units, a justification with an optional
// indent, then in any order a right border "|", resizable "M", a header
// "~text~" with its own justification, a picture "@S30@" and a trailing "?".
//
// A parsed format writes itself back byte for byte; a column whose width
// changed rewrites only its width digits.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/picture.h"

namespace windows {

struct ListColumn {
  int width = 0;
  char justify = 'L';                 // 'L', 'R', 'C' or 'D' as written
  std::optional<int> indent;          // "(n)" after the justification
  bool right_border = false;          // "|"
  bool resizable = false;             // "M"
  std::optional<std::string> header;  // "~text~"
  char header_justify = 0;            // 0: as the column
  std::optional<int> header_indent;
  std::optional<runtime::Picture> picture;  // "@...@"; none: the text as it is
  bool question = false;                    // trailing "?"

  // What followed the width digits in the parsed text; empty for a column
  // built in code, which is then written in the canonical order.
  std::string written_tail;
};

class ListFormat {
 public:
  // The format of `text`, or nullopt when it is malformed (no column, a
  // column without width or justification, an unclosed "~" or "@", a
  // picture that is no picture, an unknown modifier).
  static std::optional<ListFormat> Parse(std::string_view text);

  const std::vector<ListColumn>& columns() const { return columns_; }
  std::vector<ListColumn>& columns() {
    written_.reset();
    return columns_;
  }
  // Changes one column's width (0-based column; out of range: nothing).
  void SetWidth(std::size_t column, int width);

  // The format text, made once until the columns change (every display
  // of the list sends it).
  const std::string& Write() const;

  // A cell's value shown under its column's picture.
  std::string FormatCell(std::size_t column, std::string_view value) const;
  // The same into `out`, whose storage is reused. REQUIRES: `value` is not
  // a view of `out`.
  void FormatCellInto(std::size_t column, std::string_view value, std::string& out) const;
  // The same as a view: of `value` where the picture only cuts it (or the
  // column has none), else of `scratch`, written for it. REQUIRES: `value`
  // is not a view of `scratch`.
  std::string_view FormatCellView(std::size_t column, std::string_view value,
                                  std::string& scratch) const;

 private:
  std::vector<ListColumn> columns_;
  mutable std::optional<std::string> written_;
};

}  // namespace windows
