/*
 * Holds a list's rows as QStrings, together with a column layout built from a ListFormat, and
 * serves both to Qt views through the table-model methods. SetFormat rebuilds the columns and
 * resets the model only when the column count changes. Replace swaps in a whole page, and only
 * when it differs from the rows held. Append adds rows at the end with insert notifications. data
 * and headerData read the column's alignment and indent.
 */
#include "platform/windows/qt/rows_model.h"

namespace windows::qt {

// 'R' and 'D' align right and 'C' centres, in either case. Any other letter, including 0, aligns
// left. Every result is also vertically centred.
Qt::Alignment AlignmentOf(char justify) {
  switch (justify) {
    case 'R':
    case 'r':
    case 'D':
    case 'd':
      return Qt::AlignRight | Qt::AlignVCenter;
    case 'C':
    case 'c':
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

void RowsModel::SetFormat(const std::optional<ListFormat>& format) {
  std::vector<Column> columns;
  bool header = false;
  if (format) {
    for (const ListColumn& c : format->columns()) {
      Column col;
      col.title = c.header ? QString::fromStdString(*c.header) : QString();
      col.align = AlignmentOf(c.justify);
      // A header_justify of 0 falls back to the column's own justify.
      col.header_align = AlignmentOf(c.header_justify ? c.header_justify : c.justify);
      col.indent = c.indent.value_or(0);
      header = header || c.header.has_value();
      columns.push_back(col);
    }
  }
  // An absent or empty format still yields one plain column, so columnCount is never 0.
  if (columns.empty()) columns.push_back(Column{});
  // A change in column count resets the model. With the same count, only change signals go out:
  // going from 3 columns to 3 emits headerDataChanged over sections 0..2 and one dataChanged over
  // every cell.
  const bool reshape = columns.size() != columns_.size();
  if (reshape) beginResetModel();
  columns_ = std::move(columns);
  header_ = header;
  if (reshape) {
    endResetModel();
  } else {
    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(columns_.size()) - 1);
    if (!rows_.empty()) {
      emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
  }
}

bool RowsModel::HasHeader() const { return header_; }

std::vector<QString> RowsModel::Convert(const std::vector<std::string>& row) {
  std::vector<QString> out;
  out.reserve(row.size());
  for (const std::string& cell : row) out.push_back(QString::fromStdString(cell));
  return out;
}

bool RowsModel::Replace(const Rows& rows) {
  std::vector<std::vector<QString>> converted;
  converted.reserve(rows.size());
  for (const auto& r : rows) converted.push_back(Convert(r));
  // The rows are converted before the comparison, so they are compared in the stored form. Equal
  // rows emit nothing and return false.
  if (converted == rows_) return false;
  beginResetModel();
  rows_ = std::move(converted);
  endResetModel();
  return true;
}

void RowsModel::Append(Rows rows) {
  if (rows.empty()) return;
  // With 3 rows held and 2 appended, first is 3 and beginInsertRows announces rows 3..4.
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  rows_.reserve(rows_.size() + rows.size());
  for (const auto& r : rows) rows_.push_back(Convert(r));
  endInsertRows();
}

int RowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const Column& col = columns_[static_cast<std::size_t>(index.column())];
  if (role == Qt::DisplayRole) {
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    const auto c = static_cast<std::size_t>(index.column());
    // A row with fewer cells than there are columns shows empty cells.
    if (c >= row.size()) return QString();
    QString text = row[c].trimmed();
    // Each cell is trimmed and then indented: with indent 2, " abc " shows as "  abc".
    if (col.indent > 0) text = QString(col.indent, QLatin1Char(' ')) + text;
    return text;
  }
  if (role == Qt::TextAlignmentRole) return static_cast<int>(col.align);
  return {};
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const Column& col = columns_[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) return col.title;
  if (role == Qt::TextAlignmentRole) return static_cast<int>(col.header_align);
  return {};
}

}  // namespace windows::qt
