#include "platform/windows/qt/list_views.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "platform/windows/control_model.h"
#include "platform/windows/events.h"

namespace windows::qt {
namespace {

// Every row of a list is as high as the model says, so that the rows shown
// are the rows the model counts.
class RowHeightDelegate final : public QStyledItemDelegate {
 public:
  RowHeightDelegate(ListTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(tree_->row_height());
    return s;
  }

 private:
  ListTree* tree_;
};

}  // namespace

// ---------------------------------------------------------------------------
// ListTree

ListTree::ListTree(ListControl* owner) : QTreeView(owner), owner_(owner) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideRight);
  setItemDelegate(new RowHeightDelegate(this));
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSortIndicatorShown(false);
  setContextMenuPolicy(Qt::DefaultContextMenu);
}

void ListTree::SetRowHeight(int px) {
  if (px == row_height_) return;
  row_height_ = std::max(px, 1);
  // Uniform row heights are measured once; a new height needs a new layout.
  doItemsLayout();
}

void ListTree::keyPressEvent(QKeyEvent* event) {
  const int code = KeyCodeOf(*event);
  if (code == 0 || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    event->ignore();
    return;
  }
  RawInput in;
  in.kind = RawInput::Kind::kKey;
  in.keycode = code;
  in.character = CharacterOf(*event);
  owner_->Send(std::move(in));
  event->accept();  // the selection moves only when the model says so
}

void ListTree::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const QModelIndex at = indexAt(event->position().toPoint());
  const int row = at.isValid() ? at.row() + 1 : 0;
  // A right click below the rows still asks for the list's popup menu
  // (an empty list offers Insert there).
  if (row == 0 && event->button() != Qt::RightButton) return;
  if (event->button() == Qt::LeftButton) {
    owner_->SendRow(RawInput::Kind::kListClick, row);
  } else if (event->button() == Qt::RightButton) {
    owner_->SendRow(RawInput::Kind::kListRightClick, row);
  }
  event->accept();
}

void ListTree::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && at.isValid()) {
    owner_->SendRow(RawInput::Kind::kListDoubleClick, at.row() + 1);
  }
  event->accept();
}

void ListTree::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void ListTree::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void ListTree::wheelEvent(QWheelEvent* event) {
  // A list over a whole queue scrolls by itself, its selection staying.
  if (!owner_->immediate()) {
    QTreeView::wheelEvent(event);
    return;
  }
  const int delta = event->angleDelta().y();
  if (delta != 0) {
    const int notches = std::max(1, std::abs(delta) / 120);
    for (int i = 0; i < notches; ++i) {
      RawInput in;
      in.kind = delta > 0 ? RawInput::Kind::kWheelUp : RawInput::Kind::kWheelDown;
      owner_->Send(std::move(in));
    }
  }
  event->accept();
}

// The right click is the list's own (NewSelection with key code 2); no
// context menu of the toolkit's.
void ListTree::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

// ---------------------------------------------------------------------------
// ListControl

ListControl::ListControl(int field, bool immediate, InputSink sink, QWidget* parent)
    : QWidget(parent), field_(field), immediate_(immediate), sink_(std::move(sink)) {
  tree_ = new ListTree(this);
  model_ = new RowsModel(this);
  tree_->setModel(model_);
  if (immediate_) {
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setRange(0, 100);
    bar_->setSingleStep(1);
    bar_->setPageStep(10);
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->hide();
    connect(bar_, &QAbstractSlider::actionTriggered, this, &ListControl::OnBarAction);
    connect(bar_, &QAbstractSlider::sliderReleased, this, [this] {
      RawInput in;
      in.kind = RawInput::Kind::kThumb;
      in.value = bar_->sliderPosition();
      Send(std::move(in));
    });
  } else {
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
  connect(tree_->header(), &QHeaderView::sectionResized, this, &ListControl::OnSectionResized);
  setFocusProxy(tree_);
}

void ListControl::Send(RawInput in) {
  in.field = field_;
  in.rows_version = rows_version_;
  if (sink_) sink_(std::move(in));
}

void ListControl::SendRow(RawInput::Kind kind, int row) {
  RawInput in;
  in.kind = kind;
  in.row = row;
  in.button = kind == RawInput::Kind::kListRightClick ? 2 : 1;
  Send(std::move(in));
}

void ListControl::OnBarAction(int action) {
  int code = 0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      code = key::Up;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      code = key::Down;
      break;
    case QAbstractSlider::SliderPageStepSub:
      code = key::PgUp;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      code = key::PgDn;
      break;
    case QAbstractSlider::SliderToMinimum:
      code = key::CtrlHome;
      break;
    case QAbstractSlider::SliderToMaximum:
      code = key::CtrlEnd;
      break;
    default:
      return;  // a drag: its position goes when the thumb is released
  }
  // The thumb stays where the model put it until the model moves it.
  bar_->setSliderPosition(thumb_);
  RawInput in;
  in.kind = RawInput::Kind::kKey;
  in.keycode = code;
  Send(std::move(in));
}

void ListControl::OnSectionResized(int column, int old_size, int new_size) {
  (void)old_size;
  if (applying_) return;
  RawInput in;
  in.kind = RawInput::Kind::kColumnWidth;
  in.row = column + 1;
  in.value = du_.DuX(new_size);
  Send(std::move(in));
}

void ListControl::Layout() {
  const bool bar_shown = bar_ && vscroll_;
  const int bar_width = bar_shown ? bar_->sizeHint().width() : 0;
  tree_->setGeometry(0, 0, std::max(0, width() - bar_width), height());
  if (bar_) {
    bar_->setGeometry(width() - bar_width, 0, bar_width, height());
    bar_->setVisible(bar_shown);
  }
}

void ListControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void ListControl::Apply(const ControlView& view, const DialogUnits& du) {
  applying_ = true;
  du_ = du;
  const bool new_version = view.rows_version != rows_version_;
  rows_version_ = view.rows_version;
  if (view.format != format_) {
    format_ = view.format;
    model_->SetFormat(ListFormat::Parse(view.format));
    tree_->setHeaderHidden(!model_->HasHeader());
  }
  const std::optional<ListFormat> format = ListFormat::Parse(format_);
  if (format) {
    const auto& cols = format->columns();
    for (std::size_t i = 0; i < cols.size(); ++i) {
      const int px = du.PxX(cols[i].width);
      if (tree_->header()->sectionSize(static_cast<int>(i)) != px) {
        tree_->header()->resizeSection(static_cast<int>(i), px);
      }
      tree_->header()->setSectionResizeMode(
          static_cast<int>(i), cols[i].resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
  }
  tree_->SetRowHeight(du.PxY(kListRowHeight));
  tree_->header()->setFixedHeight(du.PxY(kListHeaderHeight));
  if (new_version || (!immediate_ && !view.rows.empty())) {
    // A list's rows are replaced only when they changed (a list over a
    // whole queue: when they are all sent again).
    model_->Replace(view.rows);
  }
  // A list over a whole queue brings its selected row into view when the
  // selection moved, not at every redisplay: the rows the user scrolled
  // to stay.
  const bool moved = view.selected != selected_ || new_version;
  selected_ = view.selected;
  if (selected_ >= 1 && selected_ <= model_->rowCount()) {
    const QModelIndex index = model_->index(selected_ - 1, 0);
    tree_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!immediate_ && moved) tree_->scrollTo(index);
  } else {
    tree_->selectionModel()->clearSelection();
  }
  if (immediate_) tree_->verticalScrollBar()->setValue(0);
  vscroll_ = view.vscroll;
  thumb_ = view.thumb;
  if (bar_ && !bar_->isSliderDown()) bar_->setSliderPosition(thumb_);
  Layout();
  applying_ = false;
}

void ListControl::AppendRows(RowsModel::Rows rows) { model_->Append(std::move(rows)); }

}  // namespace windows::qt
