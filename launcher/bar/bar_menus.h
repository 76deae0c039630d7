#pragma once
// The bar's popup menus and its tip window, as the bar window calls them.
// The menus and the tips are made elsewhere; until they are in place the
// bar uses the stand-ins here, which show nothing.

#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

class QScreen;

namespace pegrl32 {

enum class MenuKind {
  Move,        // "0"
  Button,      // "1,n"
  Main,        // "2"
  Sections,    // "3"
  ButtonEdit,  // "4", button setup's menu of a button
};

class PopupMenus {
 public:
  PopupMenus() = default;
  PopupMenus(const PopupMenus&) = delete;
  PopupMenus& operator=(const PopupMenus&) = delete;
  virtual ~PopupMenus() = default;

  // Shows the menu of kind (for Button: of button) beside at, a rectangle
  // in the bar's client coordinates, or at the cursor when at is nullopt,
  // and runs the choice.
  virtual void popup(MenuKind kind, int button, std::optional<QRect> at) = 0;
  // The sections menu at the cursor; the chosen section, or nullopt.
  virtual std::optional<QString> chooseSection() = 0;
};

class NoPopupMenus : public PopupMenus {
 public:
  void popup(MenuKind, int, std::optional<QRect>) override {}
  std::optional<QString> chooseSection() override { return std::nullopt; }
};

// What a tip is shown for.
struct TipSubject {
  int index = -1;    // -2 the scroller, 0 the command button, n a button
  QString toolTip;   // "Button Scroller", "Command Button", or the button's
  QString iconFile;  // the button's Icon file (special icons show values)
};

// One borderless window serves as the tip and as the splash.
class TipWindow {
 public:
  TipWindow() = default;
  TipWindow(const TipWindow&) = delete;
  TipWindow& operator=(const TipWindow&) = delete;
  virtual ~TipWindow() = default;

  // Shows the tip for subject beside button (screen coordinates) of a bar
  // at location on screen.
  virtual void showTip(const TipSubject& subject, QRect button, int location, QScreen* screen) = 0;
  virtual void hideTip() = 0;
  // Closes the window (tips turned off).
  virtual void closeTip() = 0;
  virtual void showSplash(QScreen* screen) = 0;
  virtual void closeSplash() = 0;
};

class NoTipWindow : public TipWindow {
 public:
  void showTip(const TipSubject&, QRect, int, QScreen*) override {}
  void hideTip() override {}
  void closeTip() override {}
  void showSplash(QScreen*) override {}
  void closeSplash() override {}
};

}  // namespace pegrl32
