/*
 * Builds, once for each list, a plan for copying the listed fields between the file's record
 * buffer and a row's packed bytes, then shows cells straight from those bytes. The constructor
 * walks the columns in list order. For each one it records where it starts in a row (starts_), how
 * its cell is shown (cells_) and which copy run holds it (copies_). FillFromRecord and ToRecord
 * replay the same runs in opposite directions, so a row's bytes go back only to the fields they
 * came from.
 */
#include "app/browse/browse_rows.h"

#include <algorithm>
#include <utility>

#include "app/browse/record_field.h"
#include "app/data/files.h"
#include "platform/records/bound_value.h"
#include "platform/records/thread_files.h"
#include "platform/runtime/text.h"

namespace sitlog {

BrowseRows::BrowseRows(const GlobalFile& file, std::vector<int> columns, bool memo)
    : file_(file), columns_(std::move(columns)), memo_(memo) {
  const std::vector<di::LayoutEntry>& entries = file_.declaration().layout().entries;
  starts_.reserve(columns_.size() + 1);
  // starts_ ends up one longer than columns_; its last entry is the total size of a row's fields,
  // which FillFromRecord resizes each row to.
  starts_.push_back(0);
  for (int column : columns_) {
    const di::LayoutEntry& e = entries[static_cast<std::size_t>(column)];
    // The value has no bytes yet; CellView copies it and points the copy at a row's bytes for each
    // cell.
    const records::BoundValue value{e.type, nullptr, static_cast<std::uint32_t>(e.element_size),
                                    e.digits, e.places};
    cells_.push_back(
        {.value = value, .padded_text = e.type == di::TypeString, .text = value.is_text()});
    const std::size_t start = starts_.back();
    // Example: fields at record offsets 0 (size 100) and 100 (size 255), listed in that order,
    // make one run of 355 bytes. A field listed out of record order or after a gap starts a new
    // run. A run's row side is always contiguous, because start is the end of the previous run's
    // row bytes.
    if (!copies_.empty() && copies_.back().record_offset + copies_.back().size == e.offset) {
      copies_.back().size += e.element_size;
    } else {
      copies_.push_back(
          {.record_offset = e.offset, .fields_offset = start, .size = e.element_size});
    }
    starts_.push_back(start + e.element_size);
  }
}

std::string BrowseRows::Cell(std::size_t row, std::size_t column) const {
  std::string scratch;
  return std::string(CellView(row, column, scratch));
}

std::string_view BrowseRows::CellView(std::size_t row, std::size_t column,
                                      std::string& scratch) const {
  const BrowseRow& r = rows_[row];
  if (column < cells_.size()) {
    const CellColumn& cell = cells_[column];
    const char* bytes = r.fields.data() + starts_[column];
    // STRING bytes are clipped in place, so no copy is made.
    if (cell.padded_text) return runtime::Clip({bytes, cell.value.size});
    records::BoundValue value = cell.value;
    value.bytes = bytes;
    if (cell.text) return runtime::Clip(value.Text());
    // Numbers are formatted into the caller's scratch, so the returned view lasts only until
    // scratch is next written.
    value.ReadTextInto(scratch);
    return scratch;
  }
  // The memo is the one column after the listed fields; any other column shows empty.
  if (memo_ && column == columns_.size()) return r.memo;
  return {};
}

void BrowseRows::FillFromRecord(BrowseRow& row) const {
  // The thread's instance is looked up once for every field of the row.
  records::FileInstance& instance = records::ThisThreadFiles().For(file_);
  // resize keeps the row's existing storage when a sliding page reuses it.
  row.fields.resize(starts_.back());
  for (const CopyRun& run : copies_) {
    std::copy_n(instance.record() + run.record_offset, run.size,
                row.fields.data() + run.fields_offset);
  }
  if (memo_) {
    row.memo = MemoText(file_);
  } else {
    // Clearing stops a reused row from showing the memo of the record it held before.
    row.memo.clear();
  }
}

void BrowseRows::ToRecord(const BrowseRow& row) const {
  // The thread's instance is looked up once for every field of the row.
  records::FileInstance& instance = records::ThisThreadFiles().For(file_);
  for (const CopyRun& run : copies_) {
    std::copy_n(row.fields.data() + run.fields_offset, run.size,
                instance.record() + run.record_offset);
  }
  // Without a kept memo the buffer's memo is left untouched, which the test checks.
  if (memo_) SetMemoText(file_, row.memo);
}

}  // namespace sitlog
