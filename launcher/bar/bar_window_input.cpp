/*
 * Turns mouse presses, drags and releases and key presses into commands, scrolling and
 * button-setup edits. A press is offered first to buttonClicked, which opens menus and then
 * consumes it; otherwise pressed_ records the button and the release runs its entry only when it
 * comes over that same button. While button setup is open a press selects, and a release over
 * another button moves the pressed one, or swaps it with Ctrl. Keys try scrolling first, then the
 * setup keys while setup is open, and otherwise the bar's own shortcuts.
 */
#include "launcher/bar/bar_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "launcher/bar/artwork.h"
#include "launcher/bar/button_setup_hooks.h"
#include "launcher/config/text_fold.h"

namespace pegrl32 {

namespace {

// Mouse keys as entries count them: left 1, right 2, any other 3.
int mouseKeyOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    default:
      return 3;
  }
}

// Shift bits as the mouse events count them: 1 Shift, 2 Ctrl, 4 Alt.
int shiftBits(Qt::KeyboardModifiers mods) {
  return (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
         (mods & Qt::AltModifier ? 4 : 0);
}

}  // namespace

// ---- mouse ---------------------------------------------------------------

bool Bar::buttonClicked(Qt::MouseButton button, Qt::KeyboardModifiers mods, const ButtonHit& hit) {
  const QRect at = clientRectOf(hit);
  if (hit.index == 0) {
    // While button setup is open a press on the command button is swallowed.
    if (buttonSetupOpen()) return true;
    if (button == Qt::RightButton) {
      popupMenu(MenuKind::Main, 0, at);
      return true;
    }
    // A left press on the command button goes on to press tracking; its command runs at release.
    return false;
  }
  if (ButtonSetupHooks* hooks = registry_.buttonSetup()) {
    // In button setup only a right press opens the button menu; other presses go on to select and
    // drag.
    if (button != Qt::RightButton) return false;
    hooks->select(hit.index);
    repaintBar();
    hooks->showButtonMenu(hit.topLeft);
    return true;
  }
  const int bits = shiftBits(mods);
  // At a press Shift+Ctrl counts as Ctrl.
  const int shift = bits == 0 ? 0 : (bits == 1 ? 1 : 2);
  const LaunchEntry& e = buttons_[hit.index].entry(shift, mouseKeyOf(button));
  // A menu opens for Ctrl+right, for any right press when right-click menus are on, or when the
  // entry's command is Menu.
  const bool menu = (button == Qt::RightButton && bits == 2) ||
                    (button == Qt::RightButton && rightClickMenus_) ||
                    sameText(e.command.trimmed(), u"Menu");
  if (!menu) return false;
  popupMenu(MenuKind::Button, hit.index, at);
  return true;
}

void Bar::drawPressed(bool down) {
  if (pressed_ < 0 || !placed_) return;
  pressedLook_ = down;
  // A released command button shows active, as the press made it.
  if (pressed_ == 0 && !down) activeLook_ = true;
  update();
}

void Bar::mousePressEvent(QMouseEvent* event) {
  hideToolTips();
  changeActiveIndicators(true, false);
  // Hit testing works in client coordinates, one pixel in from the widget's.
  const ButtonHit hit = drawing_.buttonFromPoint(view_, event->position().toPoint() - QPoint(1, 1));
  if (hit.index < 0) return;
  if (buttonClicked(event->button(), event->modifiers(), hit)) return;
  pressed_ = hit.index;
  pressedAt_ = hit.topLeft;
  pressedKey_ = event->button();
  if (ButtonSetupHooks* hooks = registry_.buttonSetup()) {
    hooks->select(hit.index);
    repaintBar();
    // A left press in setup starts a drag that the release turns into a move or swap.
    if (event->button() == Qt::LeftButton) setCursor(dragCursor());
    return;
  }
  drawPressed(true);
}

void Bar::mouseMoveEvent(QMouseEvent* event) {
  // Pressed-button feedback: down while the cursor is on the pressed button.
  if (pressed_ < 0 || buttonSetupOpen()) return;
  // Moves are ignored once the key that pressed is no longer held.
  if (!(event->buttons() & pressedKey_)) return;
  const ButtonHit hit = drawing_.buttonFromPoint(view_, event->position().toPoint() - QPoint(1, 1));
  const bool on = hit.index == pressed_;
  if (on != pressedLook_) drawPressed(on);
}

void Bar::mouseReleaseEvent(QMouseEvent* event) {
  hideToolTips();
  if (pressed_ < 0) return;
  const int pressed = pressed_;
  pressed_ = -1;
  const ButtonHit hit = drawing_.buttonFromPoint(view_, event->position().toPoint() - QPoint(1, 1));
  const int bits = shiftBits(event->modifiers());
  ButtonSetupHooks* hooks = registry_.buttonSetup();
  // A release off the pressed button runs nothing.
  if (hit.index != pressed) {
    if (hooks == nullptr) {
      // drawPressed returns at once when pressed_ is negative, so the index is put back just long
      // enough to draw the button up.
      pressed_ = pressed;
      drawPressed(false);
      pressed_ = -1;
    } else if (hit.index > 0 && pressed > 0) {
      if (bits & 2)
        hooks->swap(pressed, hit.index);
      else
        hooks->move(pressed, hit.index);
      repaintBar();
    }
    unsetCursor();
    return;
  }
  unsetCursor();
  // In setup a release on the pressed button only ends the drag.
  if (hooks != nullptr) return;
  pressed_ = pressed;
  drawPressed(false);
  pressed_ = -1;
  const bool left = event->button() == Qt::LeftButton;
  if (pressed == 0) {
    // Plain left on the command button opens about; Ctrl+left opens configuration; other releases
    // do nothing.
    if (left && bits == 0)
      run(QStringLiteral("About Pegrail"));
    else if (left && bits == 2)
      run(QStringLiteral("Configure Pegrail"));
    return;
  }
  if (left && bits == 2) {
    run(QStringLiteral("Configure Button"), QString::number(pressed));
    return;
  }
  // At release Shift is 1, Ctrl 2 and Alt 2; any mix of modifiers runs nothing, unlike a press.
  if (bits != 0 && bits != 1 && bits != 2 && bits != 4) return;
  const int shift = bits == 4 ? 2 : bits;
  const int mouse = mouseKeyOf(event->button());
  // Guards against a press index past the table.
  if (static_cast<std::size_t>(pressed) >= buttons_.size()) return;
  const LaunchEntry e = buttons_[pressed].entry(shift, mouse);
  runner_.runCommand(e, {}, handleOf(pressed, shift, mouse));
}

void Bar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (ButtonSetupHooks* hooks = registry_.buttonSetup()) {
    hooks->command(SetupCommand::ChooseIcon);
    return;
  }
  // Outside button setup a double click is a second press.
  mousePressEvent(event);
}

// ---- keys ----------------------------------------------------------------

bool Bar::scrollKey(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const BarLayout& layout = ports_.state.barLayout;
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
      // The count's sign is passed to pageScrollTo as given; Ctrl turns the step into a page.
      pageScrollTo(ctrl ? BuiltinCommand::PageBy : BuiltinCommand::ScrollBy, 1);
      return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
      pageScrollTo(ctrl ? BuiltinCommand::PageBy : BuiltinCommand::ScrollBy, -1);
      return true;
    case Qt::Key_PageUp:
      pageScrollTo(BuiltinCommand::PageBy, 1);
      return true;
    case Qt::Key_PageDown:
      pageScrollTo(BuiltinCommand::PageBy, -1);
      return true;
    case Qt::Key_Home:
      pageScrollTo(BuiltinCommand::ScrollTo, 1);
      return true;
    case Qt::Key_End:
      pageScrollTo(BuiltinCommand::ScrollTo,
                   std::max(1, layout.numButtons - layout.numberOfButtonsDisplayed + 1));
      return true;
    default:
      return false;
  }
}

bool Bar::setupKey(QKeyEvent* event) {
  ButtonSetupHooks* hooks = registry_.buttonSetup();
  const Qt::KeyboardModifiers mods =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int key = event->key();
  // Each setup command is followed by a repaint, since it may change the working table.
  auto give = [&](SetupCommand c) {
    hooks->command(c);
    repaintBar();
    return true;
  };
  if (mods == Qt::ControlModifier) {
    switch (key) {
      case Qt::Key_V:
        return give(SetupCommand::InsertPaste);
      case Qt::Key_X:
        return give(SetupCommand::Cut);
      case Qt::Key_C:
        return give(SetupCommand::Copy);
      case Qt::Key_O:
        return give(SetupCommand::OverwritePaste);
      case Qt::Key_D:
        return give(SetupCommand::Delete);
      case Qt::Key_A:
        return give(SetupCommand::AddAfter);
      case Qt::Key_I:
        return give(SetupCommand::Import);
      case Qt::Key_B:
        return give(SetupCommand::Browse);
      case Qt::Key_Tab:
        hooks->focusSetupWindow();
        return true;
      default:
        return false;
    }
  }
  if (mods == Qt::AltModifier && key == Qt::Key_Backspace) return give(SetupCommand::Restore);
  if (mods == Qt::ShiftModifier && key == Qt::Key_Insert) return give(SetupCommand::InsertBefore);
  if (mods == Qt::ShiftModifier && key == Qt::Key_Delete) return give(SetupCommand::Clear);
  if (mods == Qt::NoModifier) {
    switch (key) {
      case Qt::Key_Escape:
        hooks->cancel();
        return true;
      case Qt::Key_Insert:
        return give(SetupCommand::InsertBefore);
      case Qt::Key_Delete:
        return give(SetupCommand::Delete);
      default:
        return false;
    }
  }
  return false;
}

void Bar::cycleLocation(int step) {
  BarLayout& layout = ports_.state.barLayout;
  const int previous = layout.location;
  // Locations run 1 to 8 and wrap: 8 stepping 1 gives (7+1+8)%8+1 = 1, and 1 stepping -1 gives 8.
  layout.location = (previous - 1 + step + 8) % 8 + 1;
  // The new location is written before placing, which saves the float position under the previous
  // one.
  ports_.config.writeOption(u"Location", QString::number(layout.location));
  placeBar(previous);
}

bool Bar::barKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int key = event->key();
  if (mods == Qt::ControlModifier) {
    switch (key) {
      case Qt::Key_B:
        run(QStringLiteral("Configure Buttons"));
        return true;
      case Qt::Key_I:
        run(QStringLiteral("Edit Ini File"));
        return true;
      case Qt::Key_R:
        run(QStringLiteral("Command Line"));
        return true;
      case Qt::Key_L:
        run(QStringLiteral("Load Ini File:"));
        return true;
      case Qt::Key_C:
        run(QStringLiteral("Configure Pegrail"));
        return true;
      case Qt::Key_F9:
        run(QStringLiteral("Minimize"));
        return true;
      case Qt::Key_T:
        setAlwaysOnTop(!alwaysOnTop_);
        return true;
      case Qt::Key_U:
        // Clears any stuck press before redrawing everything.
        pressed_ = -1;
        forceTotalRedraw();
        return true;
      case Qt::Key_P:
        cycleLocation(1);
        return true;
      default:
        return false;
    }
  }
  if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_P) {
    cycleLocation(-1);
    return true;
  }
  if (mods == Qt::AltModifier) {
    switch (key) {
      case Qt::Key_F4:
        run(QStringLiteral("Exit Pegrail"));
        return true;
      case Qt::Key_Space:
        popupMenu(MenuKind::Main, 0, commandButtonRect());
        return true;
      case Qt::Key_P:
        popupMenu(MenuKind::Move, 0, std::nullopt);
        return true;
      default:
        return false;
    }
  }
  if (mods == Qt::NoModifier && key == Qt::Key_F10) {
    popupMenu(MenuKind::Main, 0, commandButtonRect());
    return true;
  }
  if (mods == Qt::NoModifier && key == Qt::Key_F1) {
    run(QStringLiteral("Pegrail Help"));
    return true;
  }
  return false;
}

void Bar::keyPressEvent(QKeyEvent* event) {
  hideToolTips();
  if (scrollKey(event)) return;
  // setupKey is called only when setup is open and its hooks exist, since it uses them unchecked.
  const bool handled =
      buttonSetupOpen() && registry_.buttonSetup() != nullptr ? setupKey(event) : barKey(event);
  // Unhandled keys go to QWidget.
  if (!handled) QWidget::keyPressEvent(event);
}

}  // namespace pegrl32
