#pragma once
// The About window (frmAbout): the program's name, version and system, and
// the memory figures, refreshed every 2 seconds while it is open. It blocks
// input to the bar's other windows (window modality, no nested loop).
//
// REQUIRES: the GUI thread.

#include <QDialog>

#include "launcher/bar/repeating_timer.h"
#include "launcher/bar/window_registry.h"

class QLabel;
class QPushButton;

namespace pegrl32 {

class Clock;
class SystemFigures;

// "64-Bit Version 1.0 (Build 123)": the build's own word size.
QString aboutVersionLine();
// "Linux Version 6.1.0": the running kernel's type and version.
QString aboutSystemLine();

class AboutWindow : public QDialog, public RegisteredWindow {
  Q_OBJECT
 public:
  static constexpr int kRefreshMs = 2000;

  // clock and figures must outlive the window.
  AboutWindow(Clock& clock, SystemFigures& figures, WindowRegistry::ClosedFn closed);

  void show(const OpenRequest& request) override;
  void raise(const OpenRequest& request) override;
  CloseResult requestClose(bool fromUser) override;
  QWidget* widget() override { return this; }

  bool refreshRunning() const { return refresh_.running(); }

 public slots:
  // Sets the memory figures anew when their text changed.
  void refreshResources();

 protected:
  void done(int result) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void closeWindow();

  SystemFigures& figures_;
  WindowRegistry::ClosedFn closed_;
  RepeatingTimer refresh_;
  bool gone_ = false;
  QLabel* resources_;
  QPushButton* ok_;
};

}  // namespace pegrl32
