#pragma once
// "Import From Application Menu" (frmPMImport): takes a program item of the
// application menu into the window that opened it: the button setup window
// (calling form 0: icon and program), the options dialog's file viewer (1:
// the program only; the window is modal to the dialog and closes after one
// take) or the section editor's line (2: the program only). It runs
// nothing and writes nothing; the receiver stores what it takes when it is
// saved. A field that would receive a comma is refused with the comma
// warning, and nothing is filled then.
//
// REQUIRES: the GUI thread; the ports outlive the window.

#include <QDialog>
#include <QImage>
#include <array>
#include <functional>
#include <vector>

#include "launcher/bar/window_registry.h"
#include "launcher/commands/command_context.h"
#include "launcher/import/application_menu_source.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScreen;

namespace pegrl32 {

struct ImportPorts {
  CommandContext& ctx;
  WindowRegistry& registry;
  ApplicationMenuSource& source;
  // The 32 x 32 picture of an icon file (a theme name, a picture or icon
  // file); a null image when there is none.
  std::function<QImage(const QString& file, int index)> icon;
  // The bar's button width: the window's left edge is that many twips.
  std::function<int()> buttonWidth;
  std::function<QScreen*()> screen;
};

class ImportWindow : public QDialog, public RegisteredWindow {
  Q_OBJECT
 public:
  // The buttons by their index.
  enum Button { Close = 0, Icon = 17, Program = 18, Both = 19 };

  ImportWindow(const ImportPorts& ports, WindowRegistry::ClosedFn closed);
  ~ImportWindow() override;

  // RegisteredWindow: show takes the request's calling form and reads the
  // menu; raise brings the open window to the front.
  void show(const OpenRequest& request) override;
  void raise(const OpenRequest& request) override;
  CloseResult requestClose(bool fromUser) override;
  QWidget* widget() override { return this; }

  // 0 button setup, 1 options dialog, 2 section editor; 1 and 2 disable
  // Icon and Both. Other values are ignored.
  void setCallingForm(int form);
  int callingForm() const { return callingForm_; }

  void clickButton(int index);
  // A group or an item chosen in its list, as a user's choice.
  void chooseGroup(int index);
  void chooseItem(int index);
  // The icon shown for the current item (null when none).
  QImage shownIcon() const { return shown_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void buildControls();
  void readGroups();
  const AppMenuItem* currentItem() const;
  void takeIcon();
  // False when the receiver refused the item or is not there.
  bool takeProgram();
  void unload();

  ImportPorts ports_;
  WindowRegistry::ClosedFn closed_;
  int callingForm_ = 0;
  bool gone_ = false;
  std::vector<AppMenuItem> items_;
  QImage shown_;

  QComboBox* groups_ = nullptr;
  QComboBox* itemList_ = nullptr;
  QLabel* picture_ = nullptr;
  std::array<QPushButton*, 20> buttons_{};
};

}  // namespace pegrl32
