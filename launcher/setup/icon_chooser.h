#pragma once
// The "Change Icon" window (frmChangeIcon): the icons of one file five at
// a time, for button setup to try one after the other. It is not modal and
// stays open after a choice; it hands the choice to button setup.
//
// REQUIRES: the GUI thread.

#include <QDialog>
#include <array>
#include <functional>

#include "launcher/bar/window_registry.h"
#include "launcher/setup/icon_chooser_model.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScreen;
class QScrollBar;

namespace pegrl32 {

class HelpPort;
class IconReceiver;
class IconSource;

// What the chooser reads and calls. The references must outlive it.
struct IconChooserPorts {
  IconSource& icons;
  HelpPort& help;
  // Button setup while it is open, else null.
  std::function<IconReceiver*()> receiver;
  // The bar's picture size and button width in pixels, and its screen.
  std::function<int()> buttonSize;
  std::function<int()> buttonWidth;
  std::function<QScreen*()> screen;
};

class IconChooser : public QDialog, public RegisteredWindow {
  Q_OBJECT
 public:
  IconChooser(const IconChooserPorts& ports, WindowRegistry::ClosedFn closed);

  // RegisteredWindow: show and raise set the request's file.
  void show(const OpenRequest& request) override;
  void raise(const OpenRequest& request) override;
  CloseResult requestClose(bool fromUser) override;
  QWidget* widget() override { return this; }

  // Sets the window up for file and shows it.
  void setIconFile(const QString& file);
  const QString& iconFile() const { return file_; }
  const IconChooserModel& model() const { return model_; }

  // The buttons' actions.
  void select();
  void browse();

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutControls();
  void place();
  void scrolled(int position);
  void drawPreviews();
  void applyHighlight();
  void closeWindow();

  IconChooserPorts ports_;
  WindowRegistry::ClosedFn closed_;
  bool gone_ = false;
  QString file_;
  IconChooserModel model_;
  int size_ = 32;

  QLabel* fileLabel_;
  QLineEdit* fileName_;
  QLabel* previewLabel_;
  QFrame* previewBox_;
  std::array<QFrame*, IconChooserModel::kPreviews> highlights_{};
  std::array<QLabel*, IconChooserModel::kPreviews> previews_{};
  QScrollBar* scroll_;
  QPushButton* close_;
  QPushButton* select_;
  QPushButton* browse_;
};

}  // namespace pegrl32
