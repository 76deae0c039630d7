#pragma once
// One field of this thread's record buffer of a file, named by its 1-based
// number in the record layout: what a browse list copies into its rows,
// shows in its columns and sets to locate.
//
// REQUIRES: used on the thread whose buffer it names, under the run baton;
// the file instance outlives it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "drivers/driver_interface/layout.h"
#include "platform/records/file_decl.h"

namespace sitlog {

class RecordField {
 public:
  // This thread's instance of `file`, field `number`.
  // REQUIRES: the layout has that field.
  RecordField(const records::FileDecl& file, int number);

  std::span<char> bytes() const { return {record_ + entry_->offset, entry_->element_size}; }
  bool is_text() const;
  std::uint8_t type() const { return entry_->type; }

  // The value as a column shows it: a text without trailing blanks, a
  // number in decimal.
  std::string Shown() const;
  // A text field's bytes, blanks included.
  std::string Text() const { return std::string(bytes().data(), bytes().size()); }
  // Blank-padded; cut at a character when too long.
  void SetText(std::string_view text) const;
  double Number() const;
  // Whole numbers: BYTE, SHORT, USHORT, LONG, ULONG and DECIMAL (scaled by
  // its places); digits a DECIMAL cannot hold are dropped from the top.
  void SetNumber(std::int64_t value) const;
  // Every byte := `byte`.
  void Fill(char byte) const;

 private:
  const di::LayoutEntry* entry_;
  char* record_;
};

}  // namespace sitlog
