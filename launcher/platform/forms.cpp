/*
 * Helpers for the setup forms over Qt widgets: check-box conversion, text selection on focus, the
 * status label, fixed sizes, the stay-on-top flag, placement on the screen and a combo box lookup.
 * Each function acts only on the widgets it is given; the one object it leaves behind is the event
 * filter that selectAllTextOnFocus parents to its box.
 */
#include "launcher/platform/forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "launcher/config/text_fold.h"

namespace pegrl32 {
namespace {

// Selects the whole text after the focus event and the click that caused
// it have been handled, so that the click does not undo the selection.
class SelectAllOnFocus : public QObject {
 public:
  using QObject::QObject;

  // A zero-length timer runs the selection after the pending mouse events; the QPointer turns the
  // call into a no-op if the box is deleted first.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(watched);
      QTimer::singleShot(0, this, [box] {
        if (box) selectAllText(box);
      });
    }
    // Returning false lets the focus event reach the box as usual.
    return false;
  }
};

}  // namespace

bool checkToBool(const QCheckBox* box) { return box->checkState() == Qt::Checked; }

int boolToCheck(bool value) { return value ? Qt::Checked : Qt::Unchecked; }

void selectAllText(QLineEdit* box) { box->selectAll(); }

// Parented to the box, the filter is deleted together with it.
void selectAllTextOnFocus(QLineEdit* box) { box->installEventFilter(new SelectAllOnFocus(box)); }

void showStatusText(const Confirmations& confirmations, const QString& text, QLabel* status) {
  if (confirmations.showStatusBars && status->text() != text) status->setText(text);
}

void placeStatusBar(QWidget* form, QLabel* status) {
  const QRect inner = form->contentsRect();
  // Example: a 300x200 form with no contents margins and a 20-pixel label gives (0, 180, 292, 20);
  // bottom() is the height minus 1, hence the +1.
  status->setGeometry(inner.left(), inner.bottom() + 1 - status->height(), inner.width() - 8,
                      status->height());
}

void fixFormSize(QWidget* form) {
  form->adjustSize();
  form->setFixedSize(form->size());
}

void setRedraw(QWidget* widget, bool on) { widget->setUpdatesEnabled(on); }

void setTopmost(QWidget* window, bool on) {
  if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
  if (QWindow* handle = window->windowHandle()) {
    // Told to the native window as it stands: re-creating it would give it
    // a new id, unmap it and lose its focus.
    window->overrideWindowFlags(window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    handle->setFlags(window->windowFlags());
    return;
  }
  window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

void centerForm(QWidget* window, int divisor) {
  // Divisor 0 would divide by zero, so the window stays where it is.
  if (divisor == 0) return;
  // A window not yet on a screen is placed on the primary screen.
  const QScreen* screen =
      window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const QSize size = window->frameGeometry().size();
  window->move(area.left() + (area.width() - size.width()) / 2,
               area.top() + (area.height() - size.height()) / divisor);
}

// The first case-insensitive match wins; a later duplicate is never selected or removed.
int selectComboItem(QComboBox* combo, const QString& text, ComboMode mode) {
  int found = -1;
  for (int i = 0; i < combo->count(); ++i) {
    if (sameText(combo->itemText(i), text)) {
      found = i;
      break;
    }
  }
  switch (mode) {
    case ComboMode::Select:
      if (found < 0) return kComboAbsent;
      combo->setCurrentIndex(found);
      return kComboDone;
    case ComboMode::SelectOrAdd:
      if (found >= 0) {
        combo->setCurrentIndex(found);
        return kComboAlreadyPresent;
      }
      combo->addItem(text);
      combo->setCurrentIndex(combo->count() - 1);
      return kComboDone;
    case ComboMode::Remove:
      if (found < 0) return kComboAbsent;
      combo->removeItem(found);
      combo->setCurrentIndex(-1);
      return kComboDone;
  }
  return kComboAbsent;
}

}  // namespace pegrl32
