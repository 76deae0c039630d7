/*
 * Looks up control rows by object name and puts one event filter on a form and on each of its
 * listed controls. Hover events on a listed control write that row's status text into the status
 * label, and leaving clears it. F1 that reaches the form is handled by climbing from the focused
 * widget through its parents to the first listed name, then passing that row's help id to the help
 * port.
 */
#include "launcher/setup/control_help.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>

#include "launcher/platform/forms.h"
#include "launcher/platform/help.h"

namespace pegrl32 {

// Linear scan where the first match wins, so a name repeated in a joined table resolves to its
// earliest row.
const ControlHelp* findControlHelp(std::span<const ControlHelp> table, const QString& name) {
  for (const ControlHelp& c : table) {
    if (name == QStringView(c.name)) return &c;
  }
  return nullptr;
}

FormHelp::FormHelp(QWidget* form, QLabel* status, const Confirmations& confirmations,
                   HelpPort& help, std::span<const ControlHelp> table)
    : QObject(form),
      form_(form),
      status_(status),
      confirmations_(confirmations),
      help_(help),
      table_(table) {
  // Only children that exist at construction are watched; controls added later get no hover text.
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (findControlHelp(table, w->objectName()) != nullptr) w->installEventFilter(this);
  }
  // F1 that no control takes reaches the form.
  form->installEventFilter(this);
}

int FormHelp::helpIdOf(const QWidget* widget) const {
  // The walk stops before the form itself, so the form's own name never supplies an id.
  for (const QWidget* w = widget; w != nullptr && w != form_; w = w->parentWidget()) {
    if (const ControlHelp* c = findControlHelp(table_, w->objectName())) return c->helpId;
  }
  return 0;
}

void FormHelp::showFocusedHelp() { showHelpAt(form_->focusWidget()); }

void FormHelp::showHelpAt(QWidget* widget) {
  // An id of 0 means no topic, so nothing is shown.
  if (const int id = helpIdOf(widget)) help_.showContext(id);
}

bool FormHelp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
      showFocusedHelp();
      return true;
    }
    return false;
  }
  if (status_ == nullptr) return false;  // a form without a status line
  if (event->type() == QEvent::Enter) {
    if (const ControlHelp* c = findControlHelp(table_, watched->objectName())) {
      showStatusText(confirmations_, QString::fromUtf16(c->status), status_);
    }
  } else if (event->type() == QEvent::Leave) {
    // Off the control, over the page or the bare form: the line clears.
    showStatusText(confirmations_, QString(), status_);
  }
  return false;
}

}  // namespace pegrl32
