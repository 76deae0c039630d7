#pragma once
// The one borderless window that serves as the bar's tool tip and as its
// splash at start-up; with the tip's text and placement as pure functions.

#include <QDateTime>
#include <QRect>
#include <QWidget>

#include "launcher/bar/bar_menus.h"

class QLabel;

namespace pegrl32 {

class Clock;
class SystemFigures;

// The tip's text, blanks around it: the live long form of a special icon,
// else the button's own tip. "" shows no tip.
QString tipText(const TipSubject& subject, const QDateTime& now, SystemFigures& figures);

// The tip's top left for a button (screen coordinates) of a bar at
// location (the bar's window bar) on screen: below or above a horizontal
// bar, beside a vertical one, kept on the screen.
QPoint tipPosition(QRect button, QSize tip, int location, QRect bar, QRect screen);

// The splash's rectangle on a screen: 394 × 71, centred across and one
// third down.
QRect splashRect(QRect screen);

class TipSplashWindow : public QWidget, public TipWindow {
  Q_OBJECT
 public:
  // clock and figures must outlive the window.
  TipSplashWindow(Clock& clock, SystemFigures& figures);

  void showTip(const TipSubject& subject, QRect button, int location, QScreen* screen) override;
  void hideTip() override;
  void closeTip() override;
  void showSplash(QScreen* screen) override;
  void closeSplash() override;

  // The bar's window, for placing tips.
  void setBarRect(std::function<QRect()> bar) { bar_ = std::move(bar); }
  bool splashShown() const { return splash_; }
  QLabel* tipLabel() const { return tip_; }
  QLabel* splashLabel() const { return splashText_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Clock& clock_;
  SystemFigures& figures_;
  std::function<QRect()> bar_;
  QLabel* tip_;
  QLabel* splashText_;
  bool splash_ = false;
};

}  // namespace pegrl32
