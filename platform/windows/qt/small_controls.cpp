/*
 * Widgets that turn user input into RawInput records for an InputSink instead of changing their
 * own state. SpinEntry sends typed text and single spin steps, and SheetTabBar sends the tab asked
 * for; what the widgets show changes only through ShowText and SetTabs. SheetWidget lays a
 * SheetTabBar over a framed pane and passes focus to the bar.
 */
#include "platform/windows/qt/small_controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace windows::qt {

SpinEntry::SpinEntry(int field, InputSink sink, QWidget* parent)
    : QAbstractSpinBox(parent), field_(field), sink_(std::move(sink)) {
  setKeyboardTracking(true);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    RawInput in;
    in.kind = RawInput::Kind::kType;
    in.field = field_;
    in.text = text.toStdString();
    sink_(std::move(in));
  });
}

// stepBy(-3) sends three inputs of value -1 each.
void SpinEntry::stepBy(int steps) {
  // One step each; the model moves the value and keeps it in range.
  for (int i = 0; i < std::abs(steps); ++i) {
    RawInput in;
    in.kind = RawInput::Kind::kSpin;
    in.field = field_;
    in.value = steps < 0 ? -1 : 1;
    sink_(std::move(in));
  }
}

// Every text is Acceptable, so the widget never blocks a keystroke; range checks are left to
// whoever receives the kType input.
QValidator::State SpinEntry::validate(QString& input, int& pos) const {
  (void)input;
  (void)pos;
  return QValidator::Acceptable;
}

void SpinEntry::ShowText(const QString& text) {
  // Skips an equal text so setText does not reset the cursor while the user types.
  if (lineEdit()->text() != text) lineEdit()->setText(text);
}

SheetTabBar::SheetTabBar(int field, InputSink sink, QWidget* parent)
    : QTabBar(parent), field_(field), sink_(std::move(sink)) {
  setDrawBase(false);
  setExpanding(false);
  setUsesScrollButtons(true);
}

void SheetTabBar::Choose(int index) {
  // An index out of range or already current sends nothing; the row counts from 1, so index 0 goes
  // as row 1.
  if (index < 0 || index >= count() || index == currentIndex()) return;
  RawInput in;
  in.kind = RawInput::Kind::kTab;
  in.field = field_;
  in.row = index + 1;
  sink_(std::move(in));
}

void SheetTabBar::mousePressEvent(QMouseEvent* event) {
  // The base handler is not called, so a click never switches the tab by itself.
  if (event->button() == Qt::LeftButton) Choose(tabAt(event->position().toPoint()));
  event->accept();
}

void SheetTabBar::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      Choose(currentIndex() - 1);
      break;
    case Qt::Key_Right:
      Choose(currentIndex() + 1);
      break;
    default:
      QTabBar::keyPressEvent(event);
      return;
  }
  event->accept();
}

// The wheel is swallowed so scrolling cannot change the tab.
void SheetTabBar::wheelEvent(QWheelEvent* event) { event->accept(); }

SheetWidget::SheetWidget(int field, InputSink sink, QWidget* parent) : QWidget(parent) {
  pane_ = new QFrame(this);
  pane_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  tabs_ = new SheetTabBar(field, std::move(sink), this);
  setFocusProxy(tabs_);
}

void SheetWidget::SetTabs(const QStringList& texts, int current) {
  // Blocks the bar's signals while tabs are removed, renamed or made current.
  const QSignalBlocker block(tabs_);
  while (tabs_->count() > static_cast<int>(texts.size())) tabs_->removeTab(tabs_->count() - 1);
  for (int i = 0; i < texts.size(); ++i) {
    if (i < tabs_->count()) {
      if (tabs_->tabText(i) != texts[i]) tabs_->setTabText(i, texts[i]);
    } else {
      tabs_->addTab(texts[i]);
    }
  }
  if (current >= 1 && current <= tabs_->count()) tabs_->setCurrentIndex(current - 1);
  // The tab bar's height may have changed, so the bar and pane are laid out again.
  resizeEvent(nullptr);
}

void SheetWidget::resizeEvent(QResizeEvent* event) {
  if (event) QWidget::resizeEvent(event);
  const int h = tabs_->sizeHint().height();
  tabs_->setGeometry(0, 0, width(), h);
  // The pane starts one pixel above the bar's bottom, so the two overlap by one line.
  pane_->setGeometry(0, h - 1, width(), std::max(0, height() - h + 1));
}

}  // namespace windows::qt
