#pragma once
// The rows a list shows, as the model formatted them, with the columns of
// its format: header titles and justification. Rows are replaced whole (a
// page) or appended at the end (a list over a whole queue).

#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

#include "platform/windows/list_format.h"

namespace windows::qt {

class RowsModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  using Rows = std::vector<std::vector<std::string>>;

  explicit RowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // The columns of `format` (nullopt: one column without a header).
  void SetFormat(const std::optional<ListFormat>& format);
  bool HasHeader() const;
  // Replaces every row; false when the rows were the same (nothing done).
  bool Replace(const Rows& rows);
  void Append(Rows rows);
  const std::vector<std::vector<QString>>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Column {
    QString title;
    Qt::Alignment align = Qt::AlignLeft;
    Qt::Alignment header_align = Qt::AlignLeft;
    int indent = 0;
  };
  static std::vector<QString> Convert(const std::vector<std::string>& row);

  std::vector<Column> columns_{Column{}};
  bool header_ = false;
  std::vector<std::vector<QString>> rows_;
};

// The alignment a justification letter asks for.
Qt::Alignment AlignmentOf(char justify);

}  // namespace windows::qt
