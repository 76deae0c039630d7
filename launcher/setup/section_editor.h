#pragma once
// The "Edit Section" window (frmEditSection): steps through the lines of
// one line section, edits each as a launch entry, adds and removes lines,
// and saves, reloads or erases the whole section. It is not modal; the
// bar's "Edit Section:" command opens it or switches it to a section.
//
// REQUIRES: the GUI thread.

#include <QDialog>
#include <array>

#include "launcher/bar/window_registry.h"
#include "launcher/platform/prompts.h"
#include "launcher/setup/line_table_model.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pegrl32 {

class CommandRunner;
class SpinArrows;
struct CommandContext;

// What the editor works with. Each must outlive it.
struct SectionEditorPorts {
  CommandContext& ctx;
  CommandRunner& runner;
  WindowRegistry& registry;
};

class SectionEditor : public QDialog, public RegisteredWindow {
  Q_OBJECT
 public:
  static constexpr char16_t kNewSection[] = u"(New Section)";

  SectionEditor(const SectionEditorPorts& ports, WindowRegistry::ClosedFn closed);

  // RegisteredWindow: both switch to the request's section.
  void show(const OpenRequest& request) override;
  void raise(const OpenRequest& request) override;
  // Asks to save unsaved edits whatever the way of closing; Cancelled
  // keeps the window.
  CloseResult requestClose(bool fromUser) override;
  QWidget* widget() override { return this; }

  // Switches to a section ("" none; kNewSection asks for a name). Unsaved
  // edits are offered for saving first; Cancel keeps the section.
  void setSection(const QString& name);
  const LineTableModel& model() const { return model_; }

  // The import's receiver: fills the current line as an edit would.
  void acceptImportedProgram(const QString& name, const QString& command, const QString& startDir,
                             int size);

  // The buttons.
  void addLine();
  void removeLine();
  // False when nothing was written (no section, or a line holds a comma).
  bool saveSection();
  void resetSection();
  void wipeSection();
  void browse();
  void import();
  void configFile();

  // Esc saves the section (it is the cancel button).
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void layoutControls();
  void fillSectionCombo();
  // The combo shows the current section again (nothing when none).
  void restoreComboSelection();
  void enableControls(bool on);
  void showLine();
  void stepLine(int by);
  void textEdited();
  void positionEdited(int field);
  void sizeChosen(int size);
  void launchTypeChosen(int type);
  // Yes, No or Cancel when the section has unsaved edits (Yes saved it);
  // nullopt when there was nothing to ask.
  std::optional<Answer> confirmUnsavedChanges();
  void closeWindow();

  SectionEditorPorts ports_;
  WindowRegistry::ClosedFn closed_;
  LineTableModel model_;
  bool showing_ = false;    // filling the fields: edits are not taken back
  bool switching_ = false;  // the switch selects in the combo itself
  bool editIniFile_ = false;
  bool gone_ = false;

  QFrame* frame_;
  QLabel* sectionLabel_;
  QComboBox* sectionCombo_;
  QLabel* lineLabel_;
  QLabel* lineNo_;
  SpinArrows* lineSpin_;
  QPushButton* addLine_;
  QPushButton* removeLine_;
  std::array<QLabel*, 4> fieldLabels_{};  // name, command, parameters, folder
  QLineEdit* name_;
  QLineEdit* command_;
  QLineEdit* parameters_;
  QLineEdit* startDir_;
  QPushButton* browse_;
  QPushButton* import_;
  QGroupBox* launchFrame_;
  std::array<QRadioButton*, 3> launchTypes_{};
  QLabel* sizeLabel_;
  std::array<QRadioButton*, 4> sizes_{};  // Normal .. Custom
  std::array<QLabel*, 4> positionLabels_{};
  std::array<QLineEdit*, 4> positions_{};  // X, Y, Width, Height
  QPushButton* close_;
  QPushButton* configFile_;
  QPushButton* save_;
  QPushButton* reset_;
  QPushButton* wipe_;
  QLabel* status_;
};

}  // namespace pegrl32
