#pragma once
// The page of rows a browse list holds, and the list control's view of it.
// A row keeps copies of the listed fields' bytes, a copy of the memo where
// the list keeps one, and its view position.
//
// REQUIRES: used on the list's procedure thread, under the run baton.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/browse/slot_ring.h"
#include "platform/records/bound_value.h"
#include "platform/records/statements.h"
#include "platform/windows/use_binding.h"

namespace sitlog {

class GlobalFile;

struct BrowseRow {
  // The listed fields' bytes, one after another in column order: one piece
  // of memory a row, which a page that slides reuses.
  std::string fields;
  std::string memo;            // the memo's text, where the list keeps one
  records::Position position;  // POSITION(view) when it was read
};

class BrowseRows : public windows::RowSource {
 public:
  // The listed fields of `file` (1-based layout numbers) and whether the
  // memo is kept; the memo is the last column.
  BrowseRows(const GlobalFile& file, std::vector<int> columns, bool memo);

  // RowSource: each field as a column shows it, then the memo.
  std::size_t RowCount() const override { return rows_.size(); }
  std::string Cell(std::size_t row, std::size_t column) const override;
  // Text fields are shown from the row's own bytes, clipped.
  std::string_view CellView(std::size_t row, std::size_t column,
                            std::string& scratch) const override;

  // RecordToRow: `row` made of this thread's record buffer (and memo),
  // its storage reused; its position is left alone. A page that slides
  // keeps using the rows that leave it.
  void FillFromRecord(BrowseRow& row) const;
  // RowToRecord: the row back into the record buffer (and memo).
  void ToRecord(const BrowseRow& row) const;

  // Every way to change the rows goes through a non-const accessor, which
  // counts as a change of Version().
  SlotRing<BrowseRow>& rows() {
    ++version_;
    return rows_;
  }
  const SlotRing<BrowseRow>& rows() const { return rows_; }
  bool empty() const { return rows_.empty(); }
  int count() const { return static_cast<int>(rows_.size()); }
  // Row n, 1-based. REQUIRES: 1 <= n <= count().
  BrowseRow& at(int n) {
    ++version_;
    return rows_[static_cast<std::size_t>(n - 1)];
  }
  const BrowseRow& row(int n) const { return rows_[static_cast<std::size_t>(n - 1)]; }
  std::uint64_t Version() const override { return version_; }

 private:
  // A column as a cell shows it, worked out once from the layout: every
  // row's cells take the same way.
  struct CellColumn {
    records::BoundValue value;  // `bytes`: the offset in a row's fields
    bool padded_text = false;   // STRING: all its bytes, clipped
    bool text = false;          // any text type: its bytes, clipped
  };
  // Bytes of the record buffer copied into a row's fields in one piece:
  // neighbouring fields listed in their order.
  struct CopyRun {
    std::size_t record_offset = 0;
    std::size_t fields_offset = 0;
    std::size_t size = 0;
  };

  const GlobalFile& file_;
  std::vector<int> columns_;
  // Where column i's bytes start in a row's fields (i = columns: their end).
  std::vector<std::size_t> starts_;
  std::vector<CellColumn> cells_;
  std::vector<CopyRun> copies_;
  bool memo_;
  SlotRing<BrowseRow> rows_;
  std::uint64_t version_ = 1;
};

}  // namespace sitlog
