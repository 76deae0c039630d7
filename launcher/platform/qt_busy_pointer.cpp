/*
 * busy_ pairs each override with one restore, so repeated calls stack nothing. The destructor
 * restores a cursor that is still set.
 */
#include "launcher/platform/qt_busy_pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace pegrl32 {

QtBusyPointer::~QtBusyPointer() { setBusy(false); }

void QtBusyPointer::setBusy(bool on) {
  if (on == busy_) return;
  busy_ = on;
  if (on) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace pegrl32
