#pragma once
// The help of a setup window's controls, held as data: each named control
// has a status-bar text and a help id. FormHelp shows the text while the
// mouse is over the control (when status bars were on as the window
// opened) and passes the id of the control that has the focus to the help
// port on F1.
//
// REQUIRES: the GUI thread; the form outlives its FormHelp.

#include <QObject>
#include <QString>
#include <array>
#include <cstddef>
#include <span>

#include "launcher/config/settings.h"

class QLabel;
class QWidget;

namespace pegrl32 {

class HelpPort;

struct ControlHelp {
  const char16_t* name;    // object name of the control
  int helpId;              // its F1 topic
  const char16_t* status;  // its status-bar text
};

// A window's table: its own rows, then the groups of rows it shares with
// other windows.
template <std::size_t... N>
constexpr std::array<ControlHelp, (N + ...)> joinControls(const ControlHelp (&... parts)[N]) {
  std::array<ControlHelp, (N + ...)> out{};
  std::size_t at = 0;
  (
      [&] {
        for (const ControlHelp& row : parts) out[at++] = row;
      }(),
      ...);
  return out;
}

// The table's entry for a control name, or null.
const ControlHelp* findControlHelp(std::span<const ControlHelp> table, const QString& name);

class FormHelp : public QObject {
 public:
  // Watches every control of form named in table. confirmations: the
  // ShowStatusBars option as the window opened. status may be null for a
  // form without a status line.
  FormHelp(QWidget* form, QLabel* status, const Confirmations& confirmations, HelpPort& help,
           std::span<const ControlHelp> table);

  // The help id of widget or its nearest named ancestor; 0 when none.
  int helpIdOf(const QWidget* widget) const;
  // F1: the help topic of the control that has the focus.
  void showFocusedHelp();
  // The topic of the control at a point of the form (What's This).
  void showHelpAt(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* form_;
  QLabel* status_;
  Confirmations confirmations_;
  HelpPort& help_;
  std::span<const ControlHelp> table_;
};

}  // namespace pegrl32
