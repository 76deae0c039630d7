#pragma once
// The run dialog "Pegrail's Command Line" (frmCommandLine): the user types
// or picks a command line, optionally parameters, a window size and a
// launch type, and OK runs it through the bar's runner. A run that reports
// no problem goes on top of the command history, which is written back at
// once. With "Keep Window Open" the window minimizes after a run instead
// of closing. It is one window: opening it again shows the open one.
//
// Two layouts: compact (the advanced part hidden and disabled) and full;
// the window takes its height from the layout shown.
//
// REQUIRES: the GUI thread; the ports outlive the window.

#include <QDialog>
#include <array>
#include <functional>

#include "launcher/bar/command_line_hooks.h"
#include "launcher/bar/window_registry.h"
#include "launcher/setup/command_line_model.h"
#include "launcher/setup/options_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pegrl32 {

class RunDialog : public QDialog, public RegisteredWindow, public CommandLineHooks {
  Q_OBJECT
 public:
  // The buttons by their index.
  enum Button { Ok = 0, Cancel = 1, Browse = 2, Advanced = 3 };

  // focusBar gives the bar the focus (Cancel while the window is kept open).
  RunDialog(const SetupPorts& ports, WindowRegistry::ClosedFn closed,
            std::function<void()> focusBar = {});
  ~RunDialog() override;

  // RegisteredWindow: a minimized request shows the window minimized
  // without activating it; raise shows the open window again (a minimized
  // request leaves it as it is).
  void show(const OpenRequest& request) override;
  void raise(const OpenRequest& request) override;
  CloseResult requestClose(bool fromUser) override;
  CommandLineHooks* commandLineHooks() override { return this; }
  QWidget* widget() override { return this; }

  // CommandLineHooks.
  void fillHistory() override;
  void clearHistory() override;
  void setInputEnabled(bool on) override;

  void clickButton(int index);
  // A history item chosen in the list, as a user's choice.
  void chooseHistoryItem(int index);
  bool isFull() const { return full_; }
  RunValues shownValues() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void buildControls();
  void setFull(bool full);
  void sizeChosen(int size);
  void commandEdited(const QString& text);
  void browse();
  void ok();
  void cancel();
  void keepOpenClicked(bool on);
  void unload();

  SetupPorts ports_;
  CommandLineModel model_;
  WindowRegistry::ClosedFn closed_;
  std::function<void()> focusBar_;
  bool full_ = false;
  bool gone_ = false;
  QString focusText_;  // the combo's text as it got the focus, for Esc

  QComboBox* command_ = nullptr;
  QLineEdit* parameters_ = nullptr;
  QCheckBox* keepOpen_ = nullptr;
  std::array<QPushButton*, 4> buttons_{};
  QWidget* advanced_ = nullptr;
  QLabel* sizeLabel_ = nullptr;
  std::array<QRadioButton*, 5> sizes_{};  // 1 .. 4
  std::array<QLabel*, 4> rectLabels_{};
  std::array<QLineEdit*, 4> rectBoxes_{};
  QLabel* launchLabel_ = nullptr;
  QWidget* launchFrame_ = nullptr;
  std::array<QRadioButton*, 3> launchTypes_{};
};

}  // namespace pegrl32
