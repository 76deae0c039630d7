/*
 * Answers window-state, palette and activation changes, follows screen changes, and runs the two
 * timers' ticks. Screen signals are folded by two pending flags into one queued placement.
 * tickHotKey runs every kHotKeyMs: it brings the bar forward on Shift with Scroll Lock, refreshes
 * the active look, and once in ten ticks follows the caption height and redraws live pictures.
 * tickTips shows the tip of the part under the cursor and switches its timer to kTipNextMs once a
 * tip is up; hideToolTips sets it back to kTipFirstMs.
 */
#include "launcher/bar/bar_window.h"

#include <QApplication>
#include <QScreen>

#include "launcher/bar/spin_arrows.h"

namespace pegrl32 {

// ---- window events and timers -------------------------------------------

void Bar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    // The bar keeps its fixed size, so a maximized state is undone at once.
    if (windowState() & Qt::WindowMaximized) setWindowState(windowState() & ~Qt::WindowMaximized);
    const bool minimized = isMinimized();
    // The title shows only while minimized.
    setWindowTitle(minimized ? QString::fromUtf16(kApplicationTitle) : QString());
    // Tips are paused while minimized and resume on restore only if tool tips are on.
    timer2_.setEnabled(toolTips_ && !minimized);
    if (!minimized && isVisible() && isEnabled()) repaintBar();
  } else if (event->type() == QEvent::PaletteChange && placed_) {
    // Colours derive from the palette, so a palette change rebuilds metrics, pictures and
    // placement.
    forceTotalRedraw();
  } else if (event->type() == QEvent::ActivationChange) {
    changeActiveIndicators(isActiveWindow(), false);
  }
}

void Bar::watchScreens() {
  auto follow = [this](QScreen* s) {
    connect(s, &QScreen::geometryChanged, this, [this] { screenChanged(true); });
    connect(s, &QScreen::availableGeometryChanged, this, [this] { screenChanged(false); });
  };
  for (QScreen* s : QGuiApplication::screens()) follow(s);
  auto* app = qGuiApp;
  if (app == nullptr) return;
  connect(app, &QGuiApplication::screenAdded, this, [this, follow](QScreen* s) {
    follow(s);
    screenChanged(true);
  });
  connect(app, &QGuiApplication::screenRemoved, this, [this] { screenChanged(true); });
  connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { screenChanged(true); });
}

void Bar::screenChanged(bool display) {
  // A change comes in several signals (a new mode changes both rectangles,
  // a removed monitor moves the window first): the bar is placed once,
  // after the toolkit has taken them all.
  const bool queued = displayChangePending_ || workAreaChangePending_;
  (display ? displayChangePending_ : workAreaChangePending_) = true;
  // Only the first signal queues the call; later ones just set their flag until it runs.
  if (queued) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // A display change wins over a work-area change when both came in.
        const bool newDisplay = displayChangePending_;
        displayChangePending_ = workAreaChangePending_ = false;
        if (!placed_ || unloaded_) return;
        // A new display: metrics and pictures as at start; a panel that came
        // or went: the place only. A floating bar keeps where it stands.
        if (newDisplay) {
          forceTotalRedraw();
        } else {
          placeBar(ports_.state.barLayout.location);
        }
      },
      Qt::QueuedConnection);
}

void Bar::minimize() { showMinimized(); }

void Bar::tickHotKey() {
  if (useHotKey_ && ports_.keys.shiftDown() && ports_.keys.scrollLockDown()) {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    ports_.windows.activate(static_cast<WindowId>(winId()));
  }
  // Nothing past the hot key while minimized or while a button is held.
  if (isMinimized() || pressed_ >= 0) return;
  changeActiveIndicators(QApplication::activeWindow() != nullptr, false);
  // With kHotKeyMs 100 the counter runs 0 to 9, so the rest runs once a second.
  secondCounter_ = (secondCounter_ + 1) % (1000 / kHotKeyMs);
  if (buttonSetupOpen() || secondCounter_ != 0) return;
  BarLayout& layout = ports_.state.barLayout;
  // Button sizes following the caption height are recomputed only when the caption height changes.
  if (layout.buttonSizeType == 2) {
    const int h = captionHeight_();
    if (h != lastCaptionHeight_) {
      lastCaptionHeight_ = h;
      layout.buttonSize = titleBarButtonSize(h);
      forceTotalRedraw();
    }
  }
  // redrawLive returns the indexes whose pictures changed; only those buttons are repainted.
  for (int i : pictures_->redrawLive(buttons_, pictureStyle())) redrawButton(i);
}

void Bar::hideToolTips() {
  tips_->hideTip();
  tipButton_ = -1;
  timer2_.setInterval(kTipFirstMs);
}

void Bar::tickTips() {
  if (!toolTips_) {
    timer2_.stop();
    return;
  }
  if (buttonSetupOpen() || pressed_ >= 0 || isMinimized()) return;
  const QPoint local = mapFromGlobal(cursor_());
  if (!rect().contains(local)) {
    if (tipButton_ != -1) hideToolTips();
    return;
  }
  TipSubject subject;
  QRect buttonRect;
  // The scroller is checked before the buttons and stands as index -2.
  if (scroller_->isVisible() && scroller_->geometry().contains(local)) {
    subject.index = -2;
    subject.toolTip = QStringLiteral("Button Scroller");
    buttonRect = scroller_->geometry();
  } else {
    const ButtonHit hit = drawing_.buttonFromPoint(view_, local - QPoint(1, 1));
    if (hit.index < 0) return;  // the shown tip stays
    subject.index = hit.index;
    if (hit.index == 0) {
      subject.toolTip = QStringLiteral("Command Button");
    } else if (static_cast<std::size_t>(hit.index) < buttons_.size()) {
      subject.toolTip = buttons_[hit.index].icon.toolTip;
      subject.iconFile = buttons_[hit.index].icon.file;
    }
    buttonRect = clientRectOf(hit).translated(1, 1);
  }
  // Over the same part the shown tip stays and the timer keeps its short interval.
  if (subject.index == tipButton_) return;
  tipButton_ = subject.index;
  tips_->showTip(subject, QRect(mapToGlobal(buttonRect.topLeft()), buttonRect.size()),
                 ports_.state.barLayout.location, screen());
  timer2_.setInterval(kTipNextMs);
}

}  // namespace pegrl32
