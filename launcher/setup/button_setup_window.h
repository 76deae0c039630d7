#pragma once
// The button setup window "Configure Button" over ButtonTableModel. While
// it is open the bar is its button chooser: the bar draws the working
// table with the selected button framed and passes its clicks, drags,
// edit keys and drops to the hooks here. OK writes every changed key in
// one atomic replace; Config File saves, closes and then runs "Edit Ini
// File"; a user's close asks to save when something changed.
//
// REQUIRES: the GUI thread; the bar outlives the window.

#include <QWidget>
#include <array>

#include "launcher/bar/button_setup_hooks.h"
#include "launcher/bar/window_registry.h"
#include "launcher/setup/button_table_model.h"
#include "launcher/setup/icon_receiver.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QRadioButton;

namespace pegrl32 {

class Bar;
class FormHelp;
class IconSource;

class ButtonSetupWindow : public QWidget,
                          public RegisteredWindow,
                          public ButtonSetupHooks,
                          public IconReceiver {
  Q_OBJECT
 public:
  // The dialog buttons by their index.
  enum Button { Ok = 0, Cancel = 1, ConfigFile = 4, Reset = 6, WhatsThis = 20 };

  // icons counts the icons of a browsed file; it outlives the window.
  ButtonSetupWindow(Bar& bar, IconSource& icons, WindowRegistry::ClosedFn closed);
  ~ButtonSetupWindow() override;

  // RegisteredWindow.
  void show(const OpenRequest& request) override;
  void raise(const OpenRequest& request) override;
  CloseResult requestClose(bool fromUser) override;
  ButtonSetupHooks* buttonSetupHooks() override { return this; }
  QWidget* widget() override { return this; }

  // ButtonSetupHooks.
  int selected() override { return model_.selected(); }
  void select(int button) override;
  void move(int from, int to) override;
  void swap(int a, int b) override;
  void command(SetupCommand command) override;
  void showButtonMenu(QPoint at) override;
  void fileDropped(const QString& file) override;
  void focusSetupWindow() override;
  void cancel() override;
  const ButtonTable& workingButtons() override { return model_.working(); }

  // IconReceiver.
  void configIconChange(const QString& file, int index) override;
  void browseIcon() override;

  // The import's answer, set as a user's edit would set it.
  void acceptImportedProgram(const QString& name, const QString& command, const QString& startDir,
                             int size);

  CloseResult clickButton(int index);
  // The menu items by menu (0 Button, 1 Icon, 2 Program, 3 Programs).
  void menuItem(int menu, int index);
  const ButtonTableModel& model() const { return model_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus(QMenuBar* menuBar);
  QWidget* buildBands();
  void applyRepaint(Repaint repaint);
  void apply(const EditResult& result);
  void showEntry();
  void showLabels();
  void entryEdited();
  void refreshMenus();
  void specialIcon(int item);
  // Moves the window aside for a window opened from it (chooser, import).
  void moveAside();
  void appendToSection(const QString& section);
  void browseProgram();
  bool saveAndUnload();
  CloseResult userClose();
  void unload();

  Bar& bar_;
  IconSource& icons_;
  ButtonTableModel model_;
  WindowRegistry::ClosedFn closed_;
  bool unloaded_ = false;
  bool filling_ = false;  // the controls are being filled: no edit
  bool whatsThis_ = false;

  FormHelp* help_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* iconName_ = nullptr;
  QComboBox* toolTip_ = nullptr;
  std::array<QListWidget*, 2> mouseLists_{};
  QLineEdit* name_ = nullptr;
  QComboBox* commandLine_ = nullptr;
  QLineEdit* parameters_ = nullptr;
  QLineEdit* startDir_ = nullptr;
  std::array<QRadioButton*, 3> launchTypes_{};
  QCheckBox* taskSwitch_ = nullptr;
  std::array<QRadioButton*, 5> sizes_{};  // 1 .. 4
  std::array<QLabel*, 4> rectLabels_{};
  std::array<QLineEdit*, 4> rectBoxes_{};
  std::array<QMenu*, 4> menus_{};
  std::array<std::vector<QAction*>, 4> items_;
  QMenu* swapMenu_ = nullptr;
  QMenu* appendMenu_ = nullptr;
};

}  // namespace pegrl32
