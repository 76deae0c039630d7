#pragma once
// The options dialog "Configure Pegrail": six pages of the bar's options
// over OptionsModel. It is modeless and never runs an event loop of its
// own; while it is open the bar (through the window registry) and an open
// command-line window take no input. OK saves and closes; Config File
// saves, closes and then runs "Edit Ini File"; a user's close asks to save
// when something changed.
//
// REQUIRES: the GUI thread; every referenced object outlives the dialog.

#include <QDialog>
#include <array>
#include <memory>

#include "launcher/bar/window_registry.h"
#include "launcher/commands/command_context.h"
#include "launcher/commands/command_runner.h"
#include "launcher/setup/options_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace pegrl32 {

class FormHelp;
class ValueSpin;

// What a setup window works with.
struct SetupPorts {
  CommandContext& ctx;
  CommandRunner& runner;
  WindowRegistry& registry;
};

class OptionsDialog : public QDialog, public RegisteredWindow {
  Q_OBJECT
 public:
  // The dialog's buttons by their index.
  enum Button {
    Ok = 0,
    Cancel = 1,
    Browse = 2,
    ConfigFile = 4,
    Import = 5,
    RestoreDefaults = 7,
    ClearHistory = 8,
    EditStartup = 9
  };

  OptionsDialog(const SetupPorts& ports, OptionsBar& bar, WindowRegistry::ClosedFn closed);
  ~OptionsDialog() override;

  // RegisteredWindow.
  void show(const OpenRequest& request) override;
  void raise(const OpenRequest& request) override;
  CloseResult requestClose(bool fromUser) override;
  QWidget* widget() override { return this; }

  // The import's answer: the viewer's command line and size, set as a
  // user's edit would set them. A command line with a comma is refused.
  void acceptImportedProgram(const QString& command, int size);

  // Presses one of the dialog's buttons. Cancel gives Cancelled when the
  // user kept the dialog open.
  CloseResult clickButton(int index);

  // What the controls show now.
  OptionValues shownValues() const;
  const OptionsModel& model() const { return model_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildGeneral();
  QWidget* buildViewer();
  QWidget* buildStartup();
  QWidget* buildAppearance();
  QWidget* buildConfirmation();
  QWidget* buildColours();
  QPushButton* button(int index, const QString& caption);
  QCheckBox* check(int index, const QString& caption);
  ValueSpin* spin(int index);

  void fill(const OptionValues& v);
  void sizeTypeChosen(int type);
  void locationChosen(int position);
  void viewerSizeChosen(int size);
  void setColour(int index, StoredColour colour);
  void chooseColour(int index);
  void browseViewer();
  // The save question's answer; No without asking when nothing changed.
  Answer confirmSaveChanges();
  // The user's close: asks when something changed.
  CloseResult userClose();
  // Saves unless the viewer's text form refuses it (then warns, focuses
  // the field and gives false).
  bool save();
  // Unloads: the import window goes, the command line takes input again,
  // the registry forgets the dialog.
  void unload();

  SetupPorts ports_;
  OptionsBar& bar_;
  OptionsModel model_;
  WindowRegistry::ClosedFn closed_;
  bool unloaded_ = false;
  bool clearHistory_ = false;
  std::array<StoredColour, ColourCount> colours_{};

  QTabWidget* tabs_ = nullptr;
  QLabel* status_ = nullptr;
  FormHelp* help_ = nullptr;
  std::array<QCheckBox*, 17> checks_{};
  std::array<ValueSpin*, SpinCount> spins_{};
  std::array<QRadioButton*, 5> viewerSizes_{};  // 1 .. 4
  std::array<QRadioButton*, 4> verbosity_{};    // 1 .. 3
  std::array<QLabel*, 4> rectLabels_{};
  std::array<QLineEdit*, 4> rectBoxes_{};
  std::array<QLabel*, ColourCount> previews_{};
  QLineEdit* viewerCommand_ = nullptr;
  QLineEdit* viewerParameters_ = nullptr;
  QComboBox* sizeType_ = nullptr;
  QComboBox* location_ = nullptr;
  QComboBox* alignment_ = nullptr;
};

}  // namespace pegrl32
