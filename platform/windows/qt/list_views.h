#pragma once
// The list controls. PagedListView shows an immediate list: exactly the
// page of rows the procedure holds, with native scrolling off; every key,
// click and wheel turn goes to the model as raw input, and a QScrollBar of
// 0..100 beside it gives the scroll events and the thumb position.
// QueueListView shows a list over a whole queue: rows appended as the
// queue grows, scrolled by its own scroll bar.
// REQUIRES: GUI thread only.

#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>
#include <cstdint>

#include "platform/windows/backend.h"
#include "platform/windows/qt/dialog_units.h"
#include "platform/windows/qt/key_map.h"
#include "platform/windows/qt/rows_model.h"

namespace windows::qt {

class ListControl;

// The view inside a list control: its input becomes raw input.
class ListTree final : public QTreeView {
  Q_OBJECT

 public:
  explicit ListTree(ListControl* owner);
  void SetRowHeight(int px);
  int row_height() const { return row_height_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  ListControl* owner_;
  int row_height_ = 16;
};

class ListControl : public QWidget {
  Q_OBJECT

 public:
  ListControl(int field, bool immediate, InputSink sink, QWidget* parent);

  // Shows the model's state of the control.
  void Apply(const ControlView& view, const DialogUnits& du);
  // A list over a whole queue: rows added at its end.
  void AppendRows(RowsModel::Rows rows);

  bool immediate() const { return immediate_; }
  ListTree* tree() const { return tree_; }
  QScrollBar* bar() const { return bar_; }
  RowsModel* rows() const { return model_; }
  int field() const { return field_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class ListTree;
  void Send(RawInput in);
  void SendRow(RawInput::Kind kind, int row);
  void OnBarAction(int action);
  void OnSectionResized(int column, int old_size, int new_size);
  void Layout();

  const int field_;
  const bool immediate_;
  InputSink sink_;
  ListTree* tree_;
  QScrollBar* bar_ = nullptr;  // immediate lists only
  RowsModel* model_;
  DialogUnits du_;
  std::uint64_t rows_version_ = 0;
  std::string format_;
  int selected_ = 0;
  int thumb_ = 0;
  bool vscroll_ = false;
  bool applying_ = false;
};

class PagedListView final : public ListControl {
  Q_OBJECT

 public:
  PagedListView(int field, InputSink sink, QWidget* parent)
      : ListControl(field, true, std::move(sink), parent) {}
};

class QueueListView final : public ListControl {
  Q_OBJECT

 public:
  QueueListView(int field, InputSink sink, QWidget* parent)
      : ListControl(field, false, std::move(sink), parent) {}
};

}  // namespace windows::qt
