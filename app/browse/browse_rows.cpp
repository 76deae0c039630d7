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
  starts_.push_back(0);
  for (int column : columns_) {
    starts_.push_back(starts_.back() + entries[static_cast<std::size_t>(column)].element_size);
  }
}

std::string BrowseRows::Cell(std::size_t row, std::size_t column) const {
  std::string scratch;
  return std::string(CellView(row, column, scratch));
}

std::string_view BrowseRows::CellView(std::size_t row, std::size_t column,
                                      std::string& scratch) const {
  const BrowseRow& r = rows_[row];
  if (column < columns_.size()) {
    const di::LayoutEntry& e = file_.declaration().layout().entries[
        static_cast<std::size_t>(columns_[column])];
    const records::BoundValue value{e.type, r.fields.data() + starts_[column],
                                    static_cast<std::uint32_t>(e.element_size), e.digits, e.places};
    if (value.is_text()) return runtime::Clip(value.Text());
    const records::FilterValue read = value.Read();
    if (read.is_number) {
      read.AsTextInto(scratch);
    } else {
      scratch.assign(runtime::Clip(read.text));
    }
    return scratch;
  }
  if (memo_ && column == columns_.size()) return r.memo;
  return {};
}

void BrowseRows::FillFromRecord(BrowseRow& row) const {
  // The thread's instance is looked up once for every field of the row.
  records::FileInstance& instance = records::ThisThreadFiles().For(file_);
  const std::vector<di::LayoutEntry>& entries = instance.block().Layout->entries;
  row.fields.resize(starts_.back());
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const di::LayoutEntry& e = entries[static_cast<std::size_t>(columns_[i])];
    std::copy_n(instance.record() + e.offset, e.element_size, row.fields.data() + starts_[i]);
  }
  if (memo_) {
    row.memo = MemoText(file_);
  } else {
    row.memo.clear();
  }
}

void BrowseRows::ToRecord(const BrowseRow& row) const {
  // The thread's instance is looked up once for every field of the row.
  records::FileInstance& instance = records::ThisThreadFiles().For(file_);
  const std::vector<di::LayoutEntry>& entries = instance.block().Layout->entries;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const di::LayoutEntry& e = entries[static_cast<std::size_t>(columns_[i])];
    std::copy_n(row.fields.data() + starts_[i], e.element_size, instance.record() + e.offset);
  }
  if (memo_) SetMemoText(file_, row.memo);
}

}  // namespace sitlog
