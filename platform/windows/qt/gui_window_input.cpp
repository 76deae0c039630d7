#include "platform/windows/qt/gui_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "platform/windows/events.h"
#include "platform/windows/qt/window_host.h"

namespace windows::qt {

// What the window's widgets and its frame report goes, as raw input, to the
// owning thread's queue.
bool GuiWindow::eventFilter(QObject* watched, QEvent* event) {
  // While the widgets go, nothing is reported (and they are not touched).
  if (closing_) return false;
  // menuWidget(), not menuBar(): the latter makes a bar where there is none.
  if (host_ && watched == host_->menuWidget()) {
    if (event->type() == QEvent::Leave) ClearMenuMessage();
    return false;
  }
  // Compared as an object only: while the frame goes, its area is no longer
  // a QMdiArea.
  if (area_viewport_ && watched == area_viewport_.data()) {
    // After the area has taken its new size.
    if (event->type() == QEvent::Resize && fit_deferred_) {
      QTimer::singleShot(0, this, [this] {
        if (fit_deferred_ && !closing_ && !window_host_->FrameAwaitsItsSize()) ApplyGeometry();
      });
    }
    return false;
  }
  QWidget* const outer_widget = outer();
  if (watched == outer_widget) {
    switch (event->type()) {
      case QEvent::Close:
        if (!closing_) {
          // The close box only asks; the window closes when the model says.
          event->ignore();
          RawInput in;
          in.kind = RawInput::Kind::kCloseBox;
          Send(std::move(in));
          return true;
        }
        break;
      case QEvent::Resize:
        awaits_size_ = false;
        [[fallthrough]];
      case QEvent::Move:
      case QEvent::WindowStateChange:
        if (opened_ && !applying_ && !closing_ && !report_pending_) {
          report_pending_ = true;
          QTimer::singleShot(0, this, [this] { ReportGeometry(); });
        }
        break;
      case QEvent::ActivationChange:
        if (!sub_) ReportActivation(host_->isActiveWindow());
        break;
      default:
        break;
    }
    return false;
  }
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const int field = FieldOf(w);
      const ControlView* v = control(field);
      // Clicks on what takes no click of its own (the surface, a picture, a
      // prompt) still reach the window's and the control's alert keys.
      const bool passive = !v || v->kind == ControlKind::kImage ||
                           v->kind == ControlKind::kPrompt || v->kind == ControlKind::kString ||
                           v->kind == ControlKind::kBox || v->kind == ControlKind::kPanel;
      auto* me = static_cast<QMouseEvent*>(event);
      if (passive && (me->button() == Qt::LeftButton || me->button() == Qt::RightButton)) {
        RawInput in;
        in.kind = RawInput::Kind::kClick;
        in.field = field;
        in.button = me->button() == Qt::RightButton ? 2 : 1;
        Send(std::move(in));
      }
      break;
    }
    case QEvent::MouseButtonDblClick: {
      const int field = FieldOf(w);
      const ControlView* v = control(field);
      if (!v || v->kind != ControlKind::kList) {
        RawInput in;
        in.kind = RawInput::Kind::kKey;
        in.field = field;
        in.keycode = key::DoubleClick;
        Send(std::move(in));
      }
      break;
    }
    case QEvent::KeyPress: {
      const int field = FieldOf(w);
      const ControlView* v = control(field);
      if (v && v->kind == ControlKind::kList) break;  // the list sends its own keys
      auto* ke = static_cast<QKeyEvent*>(event);
      const int code = KeyCodeOf(*ke);
      if (code) {
        RawInput in;
        in.kind = RawInput::Kind::kKey;
        in.field = field;
        in.keycode = code;
        in.character = CharacterOf(*ke);
        Send(std::move(in));
        // Enter on a button presses it in the model, which also presses
        // the default button; Qt's own press would come on top.
        if (code == key::Enter && v != nullptr &&
            (v->kind == ControlKind::kButton || v->kind == ControlKind::kToolButton)) {
          return true;
        }
      }
      break;
    }
    case QEvent::FocusOut: {
      // Leaving a changed entry asks for its Accepted.
      const int field = FieldOf(w);
      auto it = controls_.find(field);
      if (it == controls_.end() || !it->second.edited) break;
      const ControlKind kind = it->second.view.kind;
      if (kind == ControlKind::kEntry || kind == ControlKind::kTextBox ||
          kind == ControlKind::kDropCombo) {
        SendAccept(field, 0);
      }
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace windows::qt
