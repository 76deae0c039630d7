/*
 * Implements the non-modal Edit Section window over a LineTableModel that holds one section's
 * lines. The constructor builds every control, places it at fixed coordinates and fills the
 * section combo, and editing stays disabled until a section is chosen. Edits in the fields reach
 * the model's current entry through small handlers that mark the section changed. showLine fills
 * the fields from the model with showing_ set, so those handlers ignore the changes it makes
 * itself. Switching sections, Close and Config File all pass through confirmUnsavedChanges, and a
 * close ends in closeWindow, which shuts the import window, clears the model and reports to the
 * registry.
 */
#include "launcher/setup/section_editor.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "launcher/bar/spin_arrows.h"
#include "launcher/commands/command_context.h"
#include "launcher/commands/command_runner.h"
#include "launcher/commands/warn_user.h"
#include "launcher/config/config_file.h"
#include "launcher/config/paths.h"
#include "launcher/config/value_forms.h"
#include "launcher/platform/file_dialog.h"
#include "launcher/platform/forms.h"
#include "launcher/setup/comma_warning.h"
#include "launcher/setup/control_help.h"
#include "launcher/setup/section_editor_controls.h"

namespace pegrl32 {
namespace {

constexpr int kSaveQuestionHelp = 31971;
constexpr int kWipeQuestionHelp = 31972;
constexpr int kLineLimitHelp = 31974;
constexpr int kReservedNameHelp = 31985;
constexpr int kNewSectionHelp = 31960;
constexpr int kSelectProgramHelp = 31994;

// Pads the line number to at least two digits: 7 gives "07", and 12 and 123 stay as they are,
// since the width is a minimum.
QString lineText(int line) { return QStringLiteral("%1").arg(line, 2, 10, QLatin1Char('0')); }

}  // namespace

// The model is bound to the configuration at once, but no section is loaded until show, raise or
// the combo picks one.
SectionEditor::SectionEditor(const SectionEditorPorts& ports, WindowRegistry::ClosedFn closed)
    : ports_(ports), closed_(std::move(closed)), model_(ports.ctx.config) {
  setObjectName(QStringLiteral("frmEditSection"));
  setWindowTitle(QStringLiteral("Edit Section"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(false);
  // Layout and the status bar need the controls built first, and enableControls(false) runs last
  // so every child exists when it is disabled.
  buildControls();
  layoutControls();
  placeStatusBar(this, status_);
  fillSectionCombo();
  enableControls(false);
}

void SectionEditor::buildControls() {
  auto named = [](QWidget* w, const QString& name) {
    w->setObjectName(name);
    return w;
  };
  // Each push button skips auto-default so Enter goes to Close, which setDefault marks below,
  // rather than to whichever button has focus.
  auto button = [&](const QString& text, int index) {
    auto* b = new QPushButton(text, this);
    named(b, QStringLiteral("btnAll_%1").arg(index));
    b->setAutoDefault(false);
    return b;
  };
  frame_ = new QFrame(this);
  frame_->setFrameShape(QFrame::StyledPanel);
  frame_->setFrameShadow(QFrame::Sunken);

  sectionLabel_ = new QLabel(QStringLiteral("&Section:"), this);
  named(sectionLabel_, QStringLiteral("lblAll_10"));
  sectionCombo_ = new QComboBox(this);
  named(sectionCombo_, QStringLiteral("cmbSectionName"));
  sectionLabel_->setBuddy(sectionCombo_);
  // activated fires for user picks; while switching_ is set such a pick is ignored, so a switch
  // already under way is not started again.
  connect(sectionCombo_, &QComboBox::activated, this, [this](int index) {
    if (!switching_) setSection(sectionCombo_->itemText(index));
  });

  lineLabel_ = new QLabel(QStringLiteral("Line No:"), this);
  named(lineLabel_, QStringLiteral("lblAll_0"));
  lineNo_ = new QLabel(this);
  named(lineNo_, QStringLiteral("lblLineNo"));
  lineNo_->setFrameShape(QFrame::Box);
  lineNo_->setAlignment(Qt::AlignCenter);
  QFont big = lineNo_->font();
  big.setPointSize(12);
  lineNo_->setFont(big);
  lineSpin_ = new SpinArrows(this);
  named(lineSpin_, QStringLiteral("spnLineNo"));
  lineSpin_->setOrientation(Qt::Vertical);
  // The arrows move one line at a time; stepLine ignores them while no section is loaded.
  connect(lineSpin_, &SpinArrows::up, this, [this] { stepLine(1); });
  connect(lineSpin_, &SpinArrows::down, this, [this] { stepLine(-1); });
  addLine_ = button(QStringLiteral("&Add Line"), 11);
  removeLine_ = button(QStringLiteral("Rem&ove Line"), 12);
  connect(addLine_, &QPushButton::clicked, this, &SectionEditor::addLine);
  connect(removeLine_, &QPushButton::clicked, this, &SectionEditor::removeLine);

  // Rows run name, command, parameters, start-up folder, and edits[] keeps that order for the four
  // members assigned below.
  const std::array<std::pair<const char16_t*, int>, 4> fields = {
      {{u"&Name:", 3}, {u"&Command Line:", 4}, {u"&Parameters:", 7}, {u"Start-up &Dir:", 5}}};
  const std::array<int, 4> boxes = {0, 1, 10, 2};
  std::array<QLineEdit*, 4> edits{};
  for (int i = 0; i < 4; ++i) {
    fieldLabels_[i] = new QLabel(QString::fromUtf16(fields[i].first), this);
    named(fieldLabels_[i], QStringLiteral("lblAll_%1").arg(fields[i].second));
    edits[i] = new QLineEdit(this);
    named(edits[i], QStringLiteral("txtPrgmInfo_%1").arg(boxes[i]));
    fieldLabels_[i]->setBuddy(edits[i]);
    selectAllTextOnFocus(edits[i]);
    // All four edits share one handler, which copies every field back into the current entry
    // whichever one changed.
    connect(edits[i], &QLineEdit::textChanged, this, &SectionEditor::textEdited);
  }
  name_ = edits[0];
  command_ = edits[1];
  parameters_ = edits[2];
  startDir_ = edits[3];
  browse_ = button(QStringLiteral("&Browse"), 2);
  import_ = button(QStringLiteral("&Import"), 5);
  connect(browse_, &QPushButton::clicked, this, &SectionEditor::browse);
  connect(import_, &QPushButton::clicked, this, &SectionEditor::import);

  launchFrame_ = new QGroupBox(QStringLiteral("&Launch Type:"), this);
  named(launchFrame_, QStringLiteral("fraLaunchType"));
  auto* launchGroup = new QButtonGroup(this);
  const std::array<const char16_t*, 3> launchTexts = {u"Normal", u"Hidden", u"On Top"};
  for (int i = 0; i < 3; ++i) {
    launchTypes_[i] = new QRadioButton(QString::fromUtf16(launchTexts[i]), launchFrame_);
    named(launchTypes_[i], QStringLiteral("optLaunchType_%1").arg(i));
    // Launch-type ids are 0 to 2, the same values launchTypeChosen stores in an entry.
    launchGroup->addButton(launchTypes_[i], i);
  }
  connect(launchGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) launchTypeChosen(id);
  });

  sizeLabel_ = new QLabel(QStringLiteral("Si&ze:"), this);
  named(sizeLabel_, QStringLiteral("lblAll_6"));
  auto* sizeGroup = new QButtonGroup(this);
  const std::array<const char16_t*, 4> sizeTexts = {u"Normal", u"Minimised", u"Maximised",
                                                    u"Custom"};
  for (int i = 0; i < 4; ++i) {
    sizes_[i] = new QRadioButton(QString::fromUtf16(sizeTexts[i]), this);
    named(sizes_[i], QStringLiteral("optSize_%1").arg(i + 1));
    // Size ids start at 1, so 4 is Custom, the value sizeChosen and showLine test to enable the
    // position fields.
    sizeGroup->addButton(sizes_[i], i + 1);
  }
  sizeLabel_->setBuddy(sizes_[0]);
  connect(sizeGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) sizeChosen(id);
  });
  const std::array<const char16_t*, 4> positionTexts = {u"&X:", u"&Y:", u"&Width:", u"&Height:"};
  for (int i = 0; i < 4; ++i) {
    positionLabels_[i] = new QLabel(QString::fromUtf16(positionTexts[i]), this);
    named(positionLabels_[i], QStringLiteral("lblSizePosition_%1").arg(i));
    positions_[i] = new QLineEdit(this);
    named(positions_[i], QStringLiteral("txtSizePosition_%1").arg(i));
    positionLabels_[i]->setBuddy(positions_[i]);
    selectAllTextOnFocus(positions_[i]);
    // Each position edit passes its own index 0 to 3 (X, Y, Width, Height) so positionEdited
    // updates the matching entry member.
    connect(positions_[i], &QLineEdit::textChanged, this, [this, i] { positionEdited(i); });
  }

  close_ = button(QStringLiteral("Close"), 0);
  close_->setDefault(true);
  configFile_ = button(QStringLiteral("Config &File"), 4);
  save_ = button(QStringLiteral("Sa&ve Section"), 15);
  reset_ = button(QStringLiteral("&Reset Section"), 13);
  wipe_ = button(QStringLiteral("Wip&e Section"), 14);
  // Close goes through the same unsaved-changes question as the title bar's close button.
  connect(close_, &QPushButton::clicked, this, [this] { requestClose(true); });
  connect(configFile_, &QPushButton::clicked, this, &SectionEditor::configFile);
  connect(save_, &QPushButton::clicked, this, &SectionEditor::saveSection);
  connect(reset_, &QPushButton::clicked, this, &SectionEditor::resetSection);
  connect(wipe_, &QPushButton::clicked, this, &SectionEditor::wipeSection);

  status_ = new QLabel(this);
  named(status_, QStringLiteral("lblStatusBar"));
  status_->setFrameShape(QFrame::Panel);
  status_->setFrameShadow(QFrame::Sunken);

  new FormHelp(this, status_, ports_.ctx.state.confirmations, ports_.ctx.help,
               sectionEditorControls());
}

void SectionEditor::layoutControls() {
  // Labels in a column at the left of the frame, fields beside them, the
  // window's buttons in a column at the right.
  constexpr int kLabelX = 20, kFieldX = 116, kFieldW = 300, kRowH = 23, kButtonW = 96;
  // All geometry is absolute and the window size is fixed at the end, so moving a control means
  // checking its neighbours by hand.
  frame_->setGeometry(8, 8, 424, 300);
  sectionLabel_->setGeometry(kLabelX, 22, 90, kRowH);
  sectionCombo_->setGeometry(kFieldX, 22, kFieldW, kRowH);
  lineLabel_->setGeometry(kLabelX, 56, 90, 26);
  lineNo_->setGeometry(kFieldX, 56, 40, 26);
  lineSpin_->setGeometry(kFieldX + 42, 56, 17, 26);
  addLine_->setGeometry(kFieldX + 74, 56, 108, 26);
  removeLine_->setGeometry(kFieldX + 192, 56, 108, 26);
  const std::array<int, 4> rows = {94, 122, 150, 178};
  // Command and Parameters are 94 narrower to leave room for Browse and Import: the field ends at
  // 116+206=322 and the button starts at 116+300-86=330.
  const std::array<int, 4> widths = {kFieldW, kFieldW - 94, kFieldW - 94, kFieldW};
  for (int i = 0; i < 4; ++i) {
    fieldLabels_[i]->setGeometry(kLabelX, rows[i], 94, kRowH);
    (i == 0   ? name_
     : i == 1 ? command_
     : i == 2 ? parameters_
              : startDir_)
        ->setGeometry(kFieldX, rows[i], widths[i], kRowH);
  }
  browse_->setGeometry(kFieldX + kFieldW - 86, rows[1], 86, kRowH);
  import_->setGeometry(kFieldX + kFieldW - 86, rows[2], 86, kRowH);
  launchFrame_->setGeometry(kLabelX, 208, 396, 46);
  for (int i = 0; i < 3; ++i) launchTypes_[i]->setGeometry(12 + i * 110, 20, 104, 20);
  sizeLabel_->setGeometry(kLabelX, 260, 60, 20);
  // Size buttons sit 88 apart, at x 70, 158, 246 and 334.
  for (int i = 0; i < 4; ++i) sizes_[i]->setGeometry(70 + i * 88, 260, 86, 20);
  const std::array<int, 4> lefts = {kLabelX, 118, 216, 316};
  const std::array<int, 4> labelWidths = {20, 20, 46, 50};
  for (int i = 0; i < 4; ++i) {
    positionLabels_[i]->setGeometry(lefts[i], 280, labelWidths[i], kRowH);
    // Each field starts two pixels right of its label: Width's field runs from 216+46+2=264 to
    // 312, just before Height's label at 316.
    positions_[i]->setGeometry(lefts[i] + labelWidths[i] + 2, 280, 48, kRowH);
  }
  const int buttonX = 444;
  close_->setGeometry(buttonX, 14, kButtonW, 26);
  configFile_->setGeometry(buttonX, 46, kButtonW, 26);
  save_->setGeometry(buttonX, 122, kButtonW, 26);
  reset_->setGeometry(buttonX, 154, kButtonW, 26);
  wipe_->setGeometry(buttonX, 186, kButtonW, 26);
  setFixedSize(548, 341);
}

void SectionEditor::fillSectionCombo() {
  // The new-section entry comes first, then the user sections; index -1 leaves nothing selected
  // until a section is loaded.
  sectionCombo_->clear();
  sectionCombo_->addItem(QString::fromUtf16(kNewSection));
  sectionCombo_->addItems(ports_.ctx.config.listUserSections());
  sectionCombo_->setCurrentIndex(-1);
}

void SectionEditor::restoreComboSelection() {
  // Called when a switch ends, so a cancelled or rejected choice puts the combo back on the
  // section still loaded.
  if (model_.hasSection()) {
    selectComboItem(sectionCombo_, model_.section(), ComboMode::Select);
  } else {
    sectionCombo_->setCurrentIndex(-1);
  }
}

void SectionEditor::enableControls(bool on) {
  // With no section only the combo, Close and Config File stay usable.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (w == sectionCombo_ || w == sectionLabel_ || w == close_ || w == configFile_ ||
        w == frame_ || w == status_ || w->parentWidget() != this) {
      continue;
    }
    w->setEnabled(on);
  }
}

void SectionEditor::show(const OpenRequest& request) {
  // Centred only here; raise leaves the window where it is.
  centerForm(this, 2);
  QDialog::show();
  setSection(request.section);
}

void SectionEditor::raise(const OpenRequest& request) {
  QDialog::show();
  QDialog::raise();
  activateWindow();
  setSection(request.section);
}

void SectionEditor::setSection(const QString& requested) {
  // switching_ stays set on every path out and is cleared only by end(), which also realigns the
  // combo with the model.
  switching_ = true;
  QString name = requested;
  auto end = [this] {
    restoreComboSelection();
    switching_ = false;
  };
  // A nullopt result (nothing unsaved) is not Cancel, so the switch goes on; on Yes the section
  // has already been saved.
  if (confirmUnsavedChanges() == Answer::Cancel) return end();
  // Matching is case-insensitive, so "(new section)" also asks for a name; a cancelled or blank
  // answer ends the switch and keeps the current section.
  if (name.compare(QString::fromUtf16(kNewSection), Qt::CaseInsensitive) == 0) {
    const std::optional<QString> typed =
        ports_.ctx.prompts.inputBox({QStringLiteral("Please enter the Section Name to be created:"),
                                     QString::fromUtf16(kApplicationTitle),
                                     {},
                                     kNewSectionHelp});
    name = typed.value_or(QString()).trimmed();
    if (name.isEmpty()) return end();
  }
  // An empty name skips both name checks and is handled below.
  if (!name.isEmpty() && isReservedSection(name)) {
    warnUser(ports_.ctx, QStringLiteral("Invalid (reserved) section name."), kReservedNameHelp);
    return end();
  }
  if (!name.isEmpty() && !isValidSectionName(name)) {
    // Brackets or control characters would write a header that reads back
    // as another section.
    warnUser(ports_.ctx, QStringLiteral("Invalid section name."), kReservedNameHelp);
    return end();
  }
  // An empty name unloads the section: fields blank, editing controls disabled.
  if (name.isEmpty()) {
    model_.clear();
    showLine();
    enableControls(false);
    return end();
  }
  // A name not yet in the combo, such as a newly typed one, is added and selected before loading.
  if (sectionCombo_->currentText() != name) {
    selectComboItem(sectionCombo_, name, ComboMode::SelectOrAdd);
  }
  model_.load(name);
  enableControls(true);
  showLine();
  end();
}

std::optional<Answer> SectionEditor::confirmUnsavedChanges() {
  // No question is asked without a loaded section or without changes, and the nullopt result lets
  // callers carry on.
  if (!model_.hasSection() || !model_.changed()) return std::nullopt;
  const Answer answer = ports_.ctx.prompts.messageBox(
      {QStringLiteral("The settings in the [") + model_.section() +
           QStringLiteral("] section have changed.\n\nDo you want to save the changes?"),
       QString::fromUtf16(kApplicationTitle), MessageIcon::Exclamation, MessageButtons::YesNoCancel,
       kSaveQuestionHelp});
  // A save that writes nothing (a comma in a line) keeps the window.
  if (answer == Answer::Yes && !saveSection()) return Answer::Cancel;
  return answer;
}

void SectionEditor::showLine() {
  // showing_ makes the textChanged and toggled handlers fired by the setText and setChecked calls
  // below return without writing back or marking the section changed.
  showing_ = true;
  if (!model_.hasSection()) {
    lineNo_->clear();
    for (QLineEdit* e : {name_, command_, parameters_, startDir_}) e->clear();
    for (QLineEdit* e : positions_) e->clear();
    // With no section the radios fall back to Normal size and Normal launch, and the position
    // fields are disabled.
    sizes_[0]->setChecked(true);
    launchTypes_[0]->setChecked(true);
    for (int i = 0; i < 4; ++i) {
      positionLabels_[i]->setEnabled(false);
      positions_[i]->setEnabled(false);
    }
  } else {
    const LaunchEntry& e = model_.entry(model_.current());
    lineNo_->setText(lineText(model_.current()));
    name_->setText(e.name);
    command_->setText(e.command);
    startDir_->setText(e.startDir);
    parameters_->setText(e.parameters);
    const std::array<std::int16_t, 4> values = {e.x, e.y, e.width, e.height};
    for (int i = 0; i < 4; ++i) positions_[i]->setText(QString::number(values[i]));
    // Stored values outside the button range are clamped: size 0 shows as Normal, 9 as Custom, and
    // a launch type of 5 as On Top.
    const int size = std::clamp<int>(e.size, 1, 4);
    sizes_[size - 1]->setChecked(true);
    for (int i = 0; i < 4; ++i) {
      // Position fields are editable only for Custom size (4).
      positionLabels_[i]->setEnabled(size == 4);
      positions_[i]->setEnabled(size == 4);
    }
    launchTypes_[std::clamp<int>(e.launchType, 0, 2)]->setChecked(true);
  }
  showing_ = false;
}

void SectionEditor::stepLine(int by) {
  if (!model_.hasSection()) return;
  // setCurrent decides whether the step is in range; the fields are refreshed only when it
  // accepted the new line.
  if (model_.setCurrent(model_.current() + by)) showLine();
}

void SectionEditor::textEdited() {
  // Changes made while showLine fills the fields, or with no section, are not stored.
  if (showing_ || !model_.hasSection()) return;
  LaunchEntry& e = model_.currentEntry();
  e.name = name_->text();
  e.command = command_->text();
  e.startDir = startDir_->text();
  e.parameters = parameters_->text();
  model_.markChanged();
}

void SectionEditor::positionEdited(int field) {
  if (showing_ || !model_.hasSection()) return;
  // Text that roundedInt16 rejects leaves the entry's number unchanged, though the section is
  // still marked changed.
  const std::optional<std::int16_t> value = roundedInt16(positions_[field]->text());
  if (value) {
    LaunchEntry& e = model_.currentEntry();
    std::array<std::int16_t*, 4> fields = {&e.x, &e.y, &e.width, &e.height};
    *fields[field] = *value;
  }
  model_.markChanged();
}

void SectionEditor::sizeChosen(int size) {
  // The enabled state follows the choice even while showLine fills the fields, before the guard
  // below returns.
  for (int i = 0; i < 4; ++i) {
    positionLabels_[i]->setEnabled(size == 4 && model_.hasSection());
    positions_[i]->setEnabled(size == 4 && model_.hasSection());
  }
  if (showing_ || !model_.hasSection()) return;
  // The button id is the stored size, 1 Normal to 4 Custom.
  model_.currentEntry().size = static_cast<std::int16_t>(size);
  model_.markChanged();
}

void SectionEditor::launchTypeChosen(int type) {
  if (showing_ || !model_.hasSection()) return;
  model_.currentEntry().launchType = static_cast<std::int16_t>(type);
  model_.markChanged();
}

void SectionEditor::addLine() {
  if (!model_.hasSection()) return;
  // A full table only warns; showLine runs either way to show whatever line the model now has
  // current.
  if (model_.addLine() == LineTableModel::AddResult::Full) {
    warnUser(ports_.ctx, QStringLiteral("Cannot add another line. Upper line limit reached."),
             kLineLimitHelp);
  }
  showLine();
}

void SectionEditor::removeLine() {
  if (!model_.hasSection()) return;
  // Removing the only line turns into wiping the whole section, which still asks for confirmation.
  if (model_.removeLine() == LineTableModel::RemoveResult::OnlyLine) {
    wipeSection();
    return;
  }
  // The line that moved up is shown, so no edit lands on stale fields.
  showLine();
}

bool SectionEditor::saveSection() {
  if (!model_.hasSection()) return false;
  // lineWithComma gives a line's index, or a negative number when no line holds a comma.
  const int bad = model_.lineWithComma();
  if (bad >= 0) {
    // The offending line is made current and shown so the user sees the field named in the
    // warning.
    model_.setCurrent(bad);
    showLine();
    const LaunchEntry& e = model_.entry(bad);
    warnComma(ports_.ctx, withComma({e.name, e.command, e.startDir}));
    return false;
  }
  // The model's result is passed on, so confirmUnsavedChanges can keep the window when nothing was
  // written.
  return model_.save();
}

void SectionEditor::resetSection() {
  if (!model_.hasSection()) return;
  model_.reset();
  showLine();
}

void SectionEditor::wipeSection() {
  if (!model_.hasSection()) return;
  const QString name = model_.section();
  const Answer answer = ports_.ctx.prompts.messageBox(
      {QStringLiteral("Are you sure you want to erase the current section: [") + name +
           QStringLiteral("] (This operation cannot be undone)?"),
       QString::fromUtf16(kApplicationTitle), MessageIcon::Question, MessageButtons::YesNo,
       kWipeQuestionHelp});
  // Any answer but Yes leaves the section untouched.
  if (answer != Answer::Yes) return;
  // Forgotten before the switch, so that nothing asks to write it back.
  model_.wipe();
  // switching_ keeps the combo's removal from being taken as a user's pick.
  switching_ = true;
  selectComboItem(sectionCombo_, name, ComboMode::Remove);
  switching_ = false;
  // Switching to no section clears the fields and disables editing.
  setSection(QString());
}

void SectionEditor::browse() {
  if (!model_.hasSection()) return;
  FileDialogOptions options;
  // The filter is a description, a bar, then semicolon-separated patterns, handed to
  // showFileDialog as it stands.
  options.filter = QStringLiteral("Program Files|*.bat;*.com;*.exe;*.pif");
  options.filterIndex = 1;
  options.title = QStringLiteral("Select Program");
  options.defaultExt = QStringLiteral("exe");
  options.mustExist = true;
  options.helpContext = kSelectProgramHelp;
  const QString file = showFileDialog(ports_.ctx.prompts, options);
  // An empty result means no file was chosen.
  if (file.isEmpty()) return;
  const QString folder = directoryOf(file);
  // A comma in the path or its folder is refused before anything is written to the fields.
  if (const QString comma = withComma({file, folder}); !comma.isEmpty()) {
    warnComma(ports_.ctx, comma);
    return;
  }
  // Setting the texts fires textEdited, which stores them in the current entry and marks the
  // section changed.
  command_->setText(file);
  startDir_->setText(folder);
}

void SectionEditor::acceptImportedProgram(const QString& name, const QString& command,
                                          const QString& startDir, int size) {
  if (!model_.hasSection()) return;
  // Commas are refused here too, before any field is filled.
  if (const QString comma = withComma({name, command, startDir}); !comma.isEmpty()) {
    warnComma(ports_.ctx, comma);
    return;
  }
  name_->setText(name);
  command_->setText(command);
  startDir_->setText(startDir);
  // Checking a size fires sizeChosen, which stores it; out-of-range sizes are clamped, so 0
  // becomes Normal and 7 Custom.
  sizes_[std::clamp(size, 1, 4) - 1]->setChecked(true);
  // Marks the section changed even if no field's handler did.
  model_.markChanged();
}

void SectionEditor::import() {
  // Nothing happens without a loaded section or when no import window can be made.
  if (!model_.hasSection() || !ports_.registry.hasFactory(WindowRole::Import)) return;
  // Out of the import window's way, at the right edge of the screen.
  if (const QScreen* s = screen()) {
    const QRect area = s->geometry();
    // The frame's right edge meets the screen's right edge and its top sits a third of the spare
    // height down: on a 1080-high screen with a 380-high frame, y is top + 233.
    move(area.right() + 1 - frameGeometry().width(),
         area.top() + (area.height() - frameGeometry().height()) / 3);
  }
  OpenRequest request;
  request.callingForm = 2;
  ports_.registry.open(WindowRole::Import, request);
}

void SectionEditor::configFile() {
  // The flag survives only a completed close, because requestClose clears it when the save
  // question is cancelled.
  editIniFile_ = true;
  requestClose(true);
}

CloseResult SectionEditor::requestClose(bool) {
  // Once closed, further requests report Closed without asking again.
  if (gone_) return CloseResult::Closed;
  if (confirmUnsavedChanges() == Answer::Cancel) {
    editIniFile_ = false;
    return CloseResult::Cancelled;
  }
  closeWindow();
  return CloseResult::Closed;
}

void SectionEditor::closeWindow() {
  if (gone_) return;
  gone_ = true;
  // The import window, which fills this editor's fields, is closed first, as a close not made by
  // the user.
  if (RegisteredWindow* importer = ports_.registry.window(WindowRole::Import)) {
    importer->requestClose(false);
  }
  hide();
  model_.clear();
  // The flag and the runner are read into locals before closed_(), so nothing after the callback
  // reads this window's members.
  const bool editIni = editIniFile_;
  CommandRunner& runner = ports_.runner;
  closed_();
  // The window is gone before the edit starts: its OK may restart the bar.
  if (editIni) {
    LaunchEntry entry;
    entry.command = QStringLiteral("Edit Ini File");
    runner.runCommand(entry);
  }
}

// QDialog::reject is not called, so Esc saves without closing; a failed save leaves the window as
// it was.
void SectionEditor::reject() { saveSection(); }

void SectionEditor::closeEvent(QCloseEvent* event) {
  // Qt's own close is refused; requestClose decides, and closeWindow hides the window when it
  // goes.
  event->ignore();
  requestClose(true);
}

}  // namespace pegrl32
