#pragma once
// What the bar asks of button setup while it is open: the bar then serves
// as its button chooser, drawing and hit-testing the working table.

#include <QPoint>
#include <QString>

#include "launcher/bar/bar_button.h"

namespace pegrl32 {

// The commands that the bar's keys give button setup, in the order of its
// edit menu.
enum class SetupCommand {
  InsertPaste,     // Ctrl+V
  Cut,             // Ctrl+X
  Copy,            // Ctrl+C
  OverwritePaste,  // Ctrl+O
  Delete,          // Ctrl+D, Del
  AddAfter,        // Ctrl+A
  Import,          // Ctrl+I
  Browse,          // Ctrl+B
  Restore,         // Alt+Backspace
  InsertBefore,    // Shift+Ins, Ins
  Clear,           // Shift+Del
  ChooseIcon,      // a double click on the bar
};

class ButtonSetupHooks {
 public:
  ButtonSetupHooks() = default;
  ButtonSetupHooks(const ButtonSetupHooks&) = delete;
  ButtonSetupHooks& operator=(const ButtonSetupHooks&) = delete;
  virtual ~ButtonSetupHooks() = default;

  virtual int selected() = 0;
  virtual void select(int button) = 0;
  // Moves button from to the place of button to.
  virtual void move(int from, int to) = 0;
  virtual void swap(int a, int b) = 0;
  virtual void command(SetupCommand command) = 0;
  // The button-edit menu of the selected button, beside at (bar client
  // coordinates).
  virtual void showButtonMenu(QPoint at) = 0;
  // A file dropped on the bar fills the edited entry.
  virtual void fileDropped(const QString& file) = 0;
  // Ctrl+Tab.
  virtual void focusSetupWindow() = 0;
  // Esc: closes button setup (asking as its close does).
  virtual void cancel() = 0;
  // The working copy of the table that the bar draws; buttons[0] unused.
  virtual const ButtonTable& workingButtons() = 0;
};

}  // namespace pegrl32
