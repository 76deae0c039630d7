/*
 * Provides the single frameless window that serves as the bar's tool tip and as its start-up
 * splash, together with pure functions for the tip's text, the tip's position and the splash's
 * rectangle. splash_ records which role the window is in. While it is set, paintEvent draws the
 * splash's bevels and icon, and hideTip and closeTip leave the window alone. showTip clears
 * splash_, recolours the window, sizes it to its label and places it with tipPosition. showSplash
 * recolours the window, places it with splashRect and waits briefly for the display to map it
 * before painting.
 */
#include "launcher/bar/tip_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <algorithm>

#include "launcher/bar/artwork.h"
#include "launcher/bar/bar_geometry.h"
#include "launcher/bar/date_time_format.h"
#include "launcher/bar/special_icons.h"
#include "launcher/bar/system_texts.h"
#include "launcher/commands/command_context.h"
#include "launcher/config/text_fold.h"
#include "launcher/platform/clock.h"
#include "launcher/platform/colours.h"

namespace pegrl32 {
namespace {

constexpr StoredColour kTipBack = 0x80000018u;
constexpr StoredColour kTipText = 0x80000017u;
// Style 5 is above 3, so tips get long labels and stay in a unit until 10^5 of it.
constexpr int kLongStyle = 5;
constexpr QSize kSplashSize(394, 71);
// How long the splash waits for the display to show it before start-up
// goes on regardless.
constexpr int kSplashExposeMs = 1000;

}  // namespace

// Special icon names are compared through sameText and startsWithText; any other icon keeps
// subject.toolTip. "Date-Time:" is 10 characters and "Disk Space:" is 11, so mid keeps what
// follows the colon. For example, "Date-Time:ddd~hh:nn" passes "ddd~hh:nn" to formatDateTime.
QString tipText(const TipSubject& subject, const QDateTime& now, SystemFigures& figures) {
  const QString& icon = subject.iconFile;
  QString text = subject.toolTip;
  if (sameText(icon, u"Date")) {
    text = formatDateTime(now, QStringLiteral("Medium Date"));
  } else if (sameText(icon, u"24 Hour Time")) {
    text = formatDateTime(now, QStringLiteral("Short Time"));
  } else if (sameText(icon, u"12 Hour Time")) {
    text = formatDateTime(now, QStringLiteral("Medium Time"));
  } else if (sameText(icon, u"Free Memory")) {
    text = QStringLiteral("Free Memory: ") + freeMemoryPercentText(figures, kLongStyle);
  } else if (startsWithText(icon, u"Date-Time:")) {
    text = formatDateTime(now, icon.mid(10));
  } else if (startsWithText(icon, u"Disk Space:")) {
    const QString path = icon.mid(11);
    text = QStringLiteral("Disk ") + (path.isEmpty() ? QStringLiteral("/") : path) + u' ' +
           freeDiskSpaceText(figures, path, kLongStyle);
  }
  // An empty text reaches showTip unpadded so it can show nothing; any other text gets one blank
  // on each side.
  if (text.isEmpty()) return QString();
  return u' ' + text + u' ';
}

// A horizontal bar puts the tip above the button when the bar is at the bottom, or when it is
// undocked with its centre in the lower half of the screen. Otherwise the tip goes below. A
// vertical bar puts the tip on the left when the bar is at the right, or when it is undocked in
// the right half.
QPoint tipPosition(QRect button, QSize tip, int location, QRect bar, QRect screen) {
  const QPoint middle = bar.center();
  QPoint at;
  if (isHorizontal(location)) {
    const bool above = location == LocationBottom ||
                       (!isDocked(location) && middle.y() > screen.top() + screen.height() / 2);
    // Below means a 24 px gap: button (70,1,34,34) gives y 59. Above sits 4 px over the button:
    // top 765 with a 20-high tip gives y 741.
    at.setY(above ? button.top() - tip.height() - 4 : button.top() + button.height() + 24);
    // The x position starts at the button's left edge and is clamped so the right edge stays on
    // screen: button 950, tip 100 and screen 1000 give 900. The std::max keeps the upper bound at
    // or above the lower when the tip is wider than the screen.
    at.setX(std::clamp(button.left(), screen.left(),
                       std::max(screen.left(), screen.left() + screen.width() - tip.width())));
  } else {
    const bool left = location == LocationRight ||
                      (!isDocked(location) && middle.x() > screen.left() + screen.width() / 2);
    at.setX(left ? button.left() - tip.width() : button.left() + button.width() + 2);
    // Centres the tip on the button: top 70, height 34 and tip height 20 give 77. The clamp below
    // then keeps the tip inside the screen's height.
    const int y = button.top() + (button.height() - tip.height()) / 2;
    at.setY(std::clamp(y, screen.top(),
                       std::max(screen.top(), screen.top() + screen.height() - tip.height())));
  }
  return at;
}

// Centred across, and one third of the leftover height down. A 1000×800 screen gives x
// (1000-394)/2 = 303 and y (800-71)/3 = 243.
QRect splashRect(QRect screen) {
  return QRect(screen.left() + (screen.width() - kSplashSize.width()) / 2,
               screen.top() + (screen.height() - kSplashSize.height()) / 3, kSplashSize.width(),
               kSplashSize.height());
}

TipSplashWindow::TipSplashWindow(Clock& clock, SystemFigures& figures)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint),
      clock_(clock),
      figures_(figures),
      tip_(new QLabel(this)),
      splashText_(new QLabel(this)) {
  setObjectName(QStringLiteral("frmTipSplash"));
  // Showing the tip does not take activation from the window the user is working in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  tip_->setObjectName(QStringLiteral("lblTip"));
  // Together with the window sized 4×2 larger than the label, this leaves a 2 px margin at the
  // sides and 1 px above and below.
  tip_->move(2, 1);
  splashText_->setObjectName(QStringLiteral("lbl"));
  QFont big = splashText_->font();
  big.setPointSize(12);
  splashText_->setFont(big);
  splashText_->setAlignment(Qt::AlignCenter);
  splashText_->hide();
  // The palette's Window colour fills the background behind the labels; the tip and splash colours
  // are applied by swapping the palette.
  setAutoFillBackground(true);
}

void TipSplashWindow::showTip(const TipSubject& subject, QRect button, int location,
                              QScreen* screen) {
  // Hiding first means an empty text leaves no old tip on screen.
  hide();
  const QString text = tipText(subject, clock_.localNow(), figures_);
  if (text.isEmpty()) return;
  // A tip takes over the window from a showing splash.
  splash_ = false;
  splashText_->hide();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colourFromStored(kTipBack, QGuiApplication::palette()));
  pal.setColor(QPalette::WindowText, colourFromStored(kTipText, QGuiApplication::palette()));
  setPalette(pal);
  tip_->setText(text);
  // The window's title names the tip too, for tools that read the screen.
  setWindowTitle(text.trimmed());
  // adjustSize fits the label to its text before the window takes its size from the label.
  tip_->adjustSize();
  tip_->show();
  resize(tip_->width() + 4, tip_->height() + 2);
  // Falls back to the primary screen, and then to an empty rectangle when there is no screen at
  // all.
  const QScreen* s = screen != nullptr ? screen : QGuiApplication::primaryScreen();
  const QRect area = s != nullptr ? s->geometry() : QRect();
  // Without a setBarRect callback, the button's rectangle is used as the bar when deciding which
  // half of the screen an undocked bar is in.
  const QRect bar = bar_ ? bar_() : button;
  move(tipPosition(button, size(), location, bar, area));
  show();
  raise();
}

// While the splash is up this does nothing, so hiding a tip cannot remove the splash.
void TipSplashWindow::hideTip() {
  if (!splash_) hide();
}

void TipSplashWindow::closeTip() {
  if (!splash_) close();
}

// The tip's text is cleared and the splash takes the application's button colours.
void TipSplashWindow::showSplash(QScreen* screen) {
  splash_ = true;
  tip_->clear();
  tip_->hide();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Button));
  pal.setColor(QPalette::WindowText, QGuiApplication::palette().color(QPalette::ButtonText));
  setPalette(pal);
  const QScreen* s = screen != nullptr ? screen : QGuiApplication::primaryScreen();
  // Falls back to an 800×600 area when there is no screen.
  setGeometry(splashRect(s != nullptr ? s->geometry() : QRect(0, 0, 800, 600)));
  splashText_->setText(QStringLiteral("Loading ") + QString::fromUtf16(kApplicationTitle));
  // Right of the icon, centred in the rest of the window.
  splashText_->setGeometry(60, 0, width() - 60, height());
  splashText_->show();
  show();
  raise();
  // Painted at once: start-up runs before the event loop does, so the
  // display's answer to the showing is taken here (no user input), and the
  // window is drawn before start-up goes on.
  // (Qt marks the widget mapped once the display has shown it; a widget
  // that is not mapped is not drawn.)
  const QDeadlineTimer deadline(kSplashExposeMs);
  // Events other than user input run until Qt marks the window mapped or 1000 ms pass. The 1 ms
  // sleep keeps the wait from spinning busily. Once the time runs out, start-up goes on even if
  // the window is not mapped.
  while (!testAttribute(Qt::WA_Mapped) && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!testAttribute(Qt::WA_Mapped)) QThread::msleep(1);
  }
  // repaint draws immediately rather than queueing an update that only a running event loop would
  // deliver.
  repaint();
}

void TipSplashWindow::closeSplash() {
  // Does nothing unless the splash is showing, so it never hides a tip.
  if (!splash_) return;
  splash_ = false;
  splashText_->hide();
  hide();
}

void TipSplashWindow::paintEvent(QPaintEvent*) {
  // Only the splash is custom-painted. A tip shows just its label over the filled background.
  if (!splash_) return;
  QPainter p(this);
  const QPalette& pal = QGuiApplication::palette();
  // Both bevel colours are read from stored colour values against the application palette.
  const QColor light = colourFromStored(0x80000014u, pal);
  const QColor shadow = colourFromStored(0x80000010u, pal);
  // Light on the top and left with shadow on the bottom and right gives a raised edge.
  auto raised = [&](QRect r) {
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(shadow);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  };
  // The rectangle is shrunk by one pixel so the right and bottom lines land on the window's last
  // pixel.
  raised(rect().adjusted(0, 0, -1, -1));
  p.drawImage(QRect(18, 18, 32, 32), programIconImage(32));
  // Draws a raised frame around the icon after the icon itself.
  raised(QRect(16, 16, 35, 35));
}

}  // namespace pegrl32
