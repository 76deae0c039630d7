/*
 * Builds and runs the button setup window: a form with icon, mouse-key, launch entry, size and
 * position bands, plus dialog buttons and menus. model_ holds the working copy of the bar's
 * buttons. Widget edits write into it through entryEdited and the tooltip handler, while
 * showLabels and showEntry copy it back into the widgets with filling_ raised, so that copying
 * does not count as an edit. The bar and other windows drive the window through hooks such as
 * select, move, swap, command and fileDropped. Every path that closes the window ends in unload.
 */
#include "launcher/setup/button_setup_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "launcher/bar/artwork.h"
#include "launcher/bar/bar_window.h"
#include "launcher/bar/icon_library.h"
#include "launcher/commands/warn_user.h"
#include "launcher/config/paths.h"
#include "launcher/config/value_forms.h"
#include "launcher/platform/file_dialog.h"
#include "launcher/platform/forms.h"
#include "launcher/setup/button_setup_controls.h"
#include "launcher/setup/comma_warning.h"
#include "launcher/setup/control_help.h"
#include "launcher/setup/save_question.h"

namespace pegrl32 {
namespace {

// Command names offered in the command-line box. They are sorted without case before display, so
// their order here does not matter.
const QStringList& commandItems() {
  static const QStringList list = {"Menu",
                                   "Exit Pegrail",
                                   "Logoff",
                                   "Restart Pegrail",
                                   "Edit Ini File",
                                   "Edit Section:",
                                   "About Pegrail",
                                   "Configure Pegrail",
                                   "Save Ini File As",
                                   "Load Ini File:",
                                   "Command Line",
                                   "Minimize",
                                   "Pegrail Help",
                                   "Pegrail Tutorial",
                                   "Move Pegrail Top",
                                   "Move Pegrail Bottom",
                                   "Move Pegrail Left",
                                   "Move Pegrail Right",
                                   "Move Pegrail Float Horizontal",
                                   "Move Pegrail Float Vertical",
                                   "Move Pegrail Fixed Horizontal",
                                   "Move Pegrail Fixed Vertical",
                                   "Scroll To:",
                                   "Batch:",
                                   "Scroll By:",
                                   "Page To:",
                                   "Page By:",
                                   "Configure Button"};
  return list;
}

// The object name is what the control help table finds the label by.
QLabel* caption(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

}  // namespace

ButtonSetupWindow::ButtonSetupWindow(Bar& bar, IconSource& icons, WindowRegistry::ClosedFn closed)
    : QWidget(nullptr, Qt::Window),
      bar_(bar),
      icons_(icons),
      model_(bar.context().state, bar.buttons()),
      closed_(std::move(closed)) {
  setObjectName(QStringLiteral("frmButtonSetup"));
  setWindowTitle(QStringLiteral("Configure Button"));
  auto* box = new QVBoxLayout(this);
  auto* menuBar = new QMenuBar(this);
  box->setMenuBar(menuBar);
  buildMenus(menuBar);
  box->addWidget(buildBands());
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("lblStatusBar"));
  status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  box->addWidget(status_);
  help_ = new FormHelp(this, status_, bar.context().state.confirmations, bar.context().help,
                       buttonSetupControls());
  // Installs the filter on every child widget that exists at this point, menus and bands included,
  // so eventFilter sees their shortcut keys and What's This clicks. Widgets created later are not
  // filtered.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

ButtonSetupWindow::~ButtonSetupWindow() = default;

// ---- building ----------------------------------------------------------------

QWidget* ButtonSetupWindow::buildBands() {
  // Lays everything out in one six-column grid inside a sunken frame, with row moving down band by
  // band. rule() adds a full-width line and moves to the next row. The dialog buttons sit in a
  // column to the right of the frame.
  auto* page = new QWidget(this);
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(page);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  auto* grid = new QGridLayout(frame);
  int row = 0;
  auto rule = [&] {
    auto* line = new QFrame(frame);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    grid->addWidget(line, row++, 0, 1, 6);
  };
  // The icon band.
  iconName_ = caption(QStringLiteral("lblIconName"), QString(), frame);
  iconName_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  iconName_->setMinimumWidth(260);
  toolTip_ = new QComboBox(frame);
  toolTip_->setObjectName(QStringLiteral("cmbToolTip"));
  toolTip_->setEditable(true);
  toolTip_->addItems(
      {"12 Hour Time", "24 Hour Time", "Date", "Date-Time:", "Disk Space:", "Free Memory"});
  QLabel* tipLabel = caption(QStringLiteral("lblAll_11"), QStringLiteral("&ToolTip:"), frame);
  tipLabel->setBuddy(toolTip_);
  grid->addWidget(caption(QStringLiteral("lblAll_10"), QStringLiteral("Icon:"), frame), row, 0);
  grid->addWidget(iconName_, row++, 1, 1, 5);
  grid->addWidget(tipLabel, row, 0);
  grid->addWidget(toolTip_, row++, 1, 1, 5);
  // Writes straight into the selected button's tooltip. It is skipped while showLabels fills the
  // box and when no button is selected.
  connect(toolTip_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (filling_ || model_.selected() == 0) return;
    model_.button().icon.toolTip = text;
  });
  rule();
  // The mouse-key band.
  const QStringList keyItems[2] = {{"Left Button", "Right Button", "Middle Button"},
                                   {"Not Shifted", "Shift", "Alt"}};
  const char* keyCaptions[2] = {"&MouseButton:", "ShiftSt&ate:"};
  for (int k = 0; k < 2; ++k) {
    mouseLists_[k] = new QListWidget(frame);
    mouseLists_[k]->setObjectName(QStringLiteral("lstMouseShift_%1").arg(k));
    mouseLists_[k]->addItems(keyItems[k]);
    mouseLists_[k]->setCurrentRow(0);
    // Tall enough for exactly three rows plus the frame.
    mouseLists_[k]->setFixedHeight(mouseLists_[k]->sizeHintForRow(0) * 3 + 6);
    QLabel* l =
        caption(QStringLiteral("lblAll_%1").arg(7 + k), QString::fromLatin1(keyCaptions[k]), frame);
    l->setBuddy(mouseLists_[k]);
    // The list's caption with its picture below it.
    auto* picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("imgMouseKey_%1").arg(k));
    picture->setPixmap(QPixmap::fromImage(mouseKeyImage(k)));
    auto* cell = new QVBoxLayout;
    cell->addWidget(l);
    cell->addWidget(picture, 0, Qt::AlignHCenter);
    cell->addStretch();
    grid->addLayout(cell, row, k * 3);
    grid->addWidget(mouseLists_[k], row, k * 3 + 1, 1, 2);
    connect(mouseLists_[k], &QListWidget::currentRowChanged, this, [this](int) {
      // The mouse row is 0-based but passed 1-based; the shift row stays 0-based. For example,
      // Right Button with Alt gives setEditKey(2, 2).
      model_.setEditKey(mouseLists_[0]->currentRow() + 1, mouseLists_[1]->currentRow());
      showEntry();
    });
  }
  ++row;
  rule();
  // The entry band.
  name_ = new QLineEdit(frame);
  name_->setObjectName(QStringLiteral("txtPrgmInfo_0"));
  commandLine_ = new QComboBox(frame);
  commandLine_->setObjectName(QStringLiteral("cmbCommandLine"));
  commandLine_->setEditable(true);
  QStringList commands = commandItems();
  commands.sort(Qt::CaseInsensitive);
  commandLine_->addItems(commands);
  parameters_ = new QLineEdit(frame);
  parameters_->setObjectName(QStringLiteral("txtPrgmInfo_10"));
  startDir_ = new QLineEdit(frame);
  startDir_->setObjectName(QStringLiteral("txtPrgmInfo_2"));
  // Each number is the lblAll_ suffix the control help table uses for that field's label.
  const std::pair<QWidget*, std::pair<int, const char*>> fields[] = {
      {name_, {3, "&Name:"}},
      {commandLine_, {4, "&Command Line:"}},
      {parameters_, {1, "&Parameters:"}},
      {startDir_, {5, "Start-up &Dir:"}}};
  const int entryTop = row;
  for (const auto& [field, label] : fields) {
    QLabel* l = caption(QStringLiteral("lblAll_%1").arg(label.first),
                        QString::fromLatin1(label.second), frame);
    l->setBuddy(field);
    grid->addWidget(l, row, 0);
    grid->addWidget(field, row++, 1, 1, 3);
  }
  auto* launch = new QGroupBox(QStringLiteral("&Launch Type:"), frame);
  launch->setObjectName(QStringLiteral("fraLaunchType"));
  auto* launchBox = new QVBoxLayout(launch);
  const char* launchNames[] = {"Normal", "Hidden", "On Top"};
  for (int i = 0; i < 3; ++i) {
    launchTypes_[i] = new QRadioButton(QString::fromLatin1(launchNames[i]), launch);
    launchTypes_[i]->setObjectName(QStringLiteral("optLaunchType_%1").arg(i));
    launchBox->addWidget(launchTypes_[i]);
    connect(launchTypes_[i], &QRadioButton::toggled, this, [this] { entryEdited(); });
  }
  taskSwitch_ = new QCheckBox(QStringLiteral("Tas&k Switch"), frame);
  taskSwitch_->setObjectName(QStringLiteral("chkTaskSwitch"));
  // Right-to-left puts the check box to the right of its text.
  taskSwitch_->setLayoutDirection(Qt::RightToLeft);
  launchBox->addWidget(taskSwitch_);
  // The launch group spans the four entry rows in columns 4 and 5.
  grid->addWidget(launch, entryTop, 4, 4, 2);
  for (QLineEdit* e : {name_, parameters_, startDir_}) {
    selectAllTextOnFocus(e);
    connect(e, &QLineEdit::textEdited, this, [this] { entryEdited(); });
  }
  connect(commandLine_, &QComboBox::editTextChanged, this, [this] { entryEdited(); });
  connect(taskSwitch_, &QCheckBox::toggled, this, [this] { entryEdited(); });
  rule();
  // The size band.
  QLabel* sizeLabel = caption(QStringLiteral("lblAll_6"), QStringLiteral("Si&ze:"), frame);
  grid->addWidget(sizeLabel, row, 0);
  const char* sizeNames[] = {"Normal", "Minimised", "Maximised", "Custom"};
  auto* sizes = new QButtonGroup(frame);
  for (int i = 1; i <= 4; ++i) {
    sizes_[i] = new QRadioButton(QString::fromLatin1(sizeNames[i - 1]), frame);
    sizes_[i]->setObjectName(QStringLiteral("optSize_%1").arg(i));
    sizes->addButton(sizes_[i], i);
    // Two per row: Normal and Minimised on the first row, Maximised and Custom on the second. This
    // is why row then grows by 2.
    grid->addWidget(sizes_[i], row + (i - 1) / 2, 1 + (i - 1) % 2);
  }
  sizeLabel->setBuddy(sizes_[1]);
  // Only the button that turns on triggers an edit, so a change fires once and not again for the
  // button turned off.
  connect(sizes, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) entryEdited();
  });
  row += 2;
  rule();
  // The position band.
  const char* rectNames[] = {"&X:", "&Y:", "&Width:", "&Height:"};
  auto* position = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    rectBoxes_[i] = new QLineEdit(frame);
    rectBoxes_[i]->setObjectName(QStringLiteral("txtSizePosition_%1").arg(i));
    rectBoxes_[i]->setMaximumWidth(70);
    selectAllTextOnFocus(rectBoxes_[i]);
    rectLabels_[i] = caption(QStringLiteral("lblSizePosition_%1").arg(i),
                             QString::fromLatin1(rectNames[i]), frame);
    rectLabels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rectLabels_[i]->setBuddy(rectBoxes_[i]);
    position->addWidget(rectLabels_[i], 1);
    position->addWidget(rectBoxes_[i]);
    connect(rectBoxes_[i], &QLineEdit::textEdited, this, [this] { entryEdited(); });
  }
  grid->addLayout(position, row++, 0, 1, 6);
  // Column 3 takes the spare width, so the entry fields widen with the window.
  grid->setColumnStretch(3, 1);
  outer->addWidget(frame, 1);
  // The dialog buttons.
  auto* column = new QVBoxLayout;
  // Each button's object name is btnFinished_<enum value>, which the control help table looks up.
  const std::pair<int, const char*> buttons[] = {
      {Ok, "OK"}, {Cancel, "Cancel"}, {Reset, "&Reset"}, {ConfigFile, "Config &File"}};
  for (const auto& [index, text] : buttons) {
    auto* b = new QPushButton(QString::fromLatin1(text), page);
    b->setObjectName(QStringLiteral("btnFinished_%1").arg(index));
    b->setAutoDefault(false);
    // OK is the only default button; all the others have auto-default turned off.
    if (index == Ok) b->setDefault(true);
    connect(b, &QPushButton::clicked, this, [this, i = index] { clickButton(i); });
    column->addWidget(b);
  }
  column->addStretch();
  auto* what = new QPushButton(QStringLiteral("What's This?"), page);
  what->setObjectName(QStringLiteral("btnFinished_20"));
  what->setAutoDefault(false);
  connect(what, &QPushButton::clicked, this, [this] { clickButton(WhatsThis); });
  column->addWidget(what);
  outer->addLayout(column);
  return page;
}

// ---- showing -----------------------------------------------------------------

void ButtonSetupWindow::showLabels() {
  // Raises filling_ around the writes so the tooltip box's editTextChanged does not write back
  // into the model. The icon path is shortened to 40 characters for the label.
  if (model_.selected() == 0) return;
  filling_ = true;
  const BarButton& b = model_.working()[model_.selected()];
  iconName_->setText(abbreviatePath(b.icon.file, 40));
  toolTip_->setEditText(b.icon.toolTip);
  filling_ = false;
}

// Copies the current launch entry into every field with filling_ raised. The X, Y, Width and
// Height boxes are enabled only for size 4 (Custom). A size or launch type out of range leaves its
// radio buttons as they were.
void ButtonSetupWindow::showEntry() {
  if (model_.selected() == 0) return;
  filling_ = true;
  const LaunchEntry& e = model_.entry();
  name_->setText(e.name);
  commandLine_->setEditText(e.command);
  parameters_->setText(e.parameters);
  startDir_->setText(e.startDir);
  const std::int16_t rect[] = {e.x, e.y, e.width, e.height};
  for (int i = 0; i < 4; ++i) {
    rectBoxes_[i]->setText(QString::number(rect[i]));
    rectBoxes_[i]->setEnabled(e.size == 4);
    rectLabels_[i]->setEnabled(e.size == 4);
  }
  if (e.size >= 1 && e.size <= 4) sizes_[e.size]->setChecked(true);
  if (e.launchType >= 0 && e.launchType <= 2) launchTypes_[e.launchType]->setChecked(true);
  taskSwitch_->setChecked(e.taskSwitch);
  filling_ = false;
}

// Rebuilds the whole entry from the widgets on any field change. A position box that does not
// parse keeps its previous value, e.g. typing "abc" in X leaves e.x unchanged. rewriteMoveCommand
// may rewrite the command; only then are all fields redrawn. Otherwise only the position boxes'
// enabled state is updated, so the text being typed is not overwritten.
void ButtonSetupWindow::entryEdited() {
  if (filling_ || model_.selected() == 0) return;
  LaunchEntry& e = model_.entry();
  e.name = name_->text();
  e.command = commandLine_->currentText();
  e.parameters = parameters_->text();
  e.startDir = startDir_->text();
  std::int16_t* rect[] = {&e.x, &e.y, &e.width, &e.height};
  for (int i = 0; i < 4; ++i) {
    if (const std::optional<std::int16_t> n = roundedInt16(rectBoxes_[i]->text())) *rect[i] = *n;
  }
  for (int i = 1; i <= 4; ++i) {
    if (sizes_[i]->isChecked()) e.size = static_cast<std::int16_t>(i);
  }
  for (int i = 0; i < 3; ++i) {
    if (launchTypes_[i]->isChecked()) e.launchType = static_cast<std::int16_t>(i);
  }
  e.taskSwitch = taskSwitch_->isChecked();
  const QString before = e.command;
  rewriteMoveCommand(e);
  if (e.command != before) {
    showEntry();
  } else {
    for (int i = 0; i < 4; ++i) {
      rectBoxes_[i]->setEnabled(e.size == 4);
      rectLabels_[i]->setEnabled(e.size == 4);
    }
  }
}

// PlaceBar re-places the bar at its current location. Any other value except Nothing repaints the
// bar.
void ButtonSetupWindow::applyRepaint(Repaint repaint) {
  switch (repaint) {
    case Repaint::Nothing:
      return;
    case Repaint::PlaceBar:
      bar_.placeBar(bar_.context().state.barLayout.location);
      return;
    default:
      bar_.repaintBar();
      return;
  }
}

// The warning is shown before the repaint.
void ButtonSetupWindow::apply(const EditResult& result) {
  if (result.warning) warnUser(bar_.context(), result.warning->text, result.warning->helpContext);
  applyRepaint(result.repaint);
}

// ---- the hooks ---------------------------------------------------------------

void ButtonSetupWindow::select(int button) {
  // model_.select returns Nothing when there is nothing to change, and then no widget is touched.
  // A button number that is not positive skips the bar repaint here; move and swap pass -from and
  // repaint from the result of their own edit.
  const Repaint r = model_.select(button);
  if (r == Repaint::Nothing) return;
  showLabels();
  showEntry();
  refreshMenus();
  if (button > 0) applyRepaint(r);
}

void ButtonSetupWindow::move(int from, int to) {
  select(-from);
  applyRepaint(model_.move(to));
  showLabels();
  showEntry();
}

void ButtonSetupWindow::swap(int a, int b) {
  select(-a);
  applyRepaint(model_.swap(b));
  showLabels();
  showEntry();
}

// Maps commands from the bar onto the same menu positions as the menus, so they share menuItem's
// checks and redraw.
void ButtonSetupWindow::command(SetupCommand c) {
  switch (c) {
    case SetupCommand::InsertPaste:
      menuItem(0, 9);
      break;
    case SetupCommand::Cut:
      menuItem(0, 7);
      break;
    case SetupCommand::Copy:
      menuItem(0, 8);
      break;
    case SetupCommand::OverwritePaste:
      menuItem(0, 10);
      break;
    case SetupCommand::Delete:
      menuItem(0, 5);
      break;
    case SetupCommand::AddAfter:
      menuItem(0, 3);
      break;
    case SetupCommand::Import:
      menuItem(1, 4);
      break;
    case SetupCommand::Browse:
      menuItem(2, 3);
      break;
    case SetupCommand::Restore:
      menuItem(0, 1);
      break;
    case SetupCommand::InsertBefore:
      menuItem(0, 4);
      break;
    case SetupCommand::Clear:
      menuItem(0, 0);
      break;
    case SetupCommand::ChooseIcon:
      menuItem(1, 3);
      break;
  }
}

// The comma check runs before the selection check, so a name with a comma shows a warning even
// when nothing is selected. The name comes from fileNameOf(file, true) and the start folder from
// the file's folder.
void ButtonSetupWindow::fileDropped(const QString& file) {
  if (file.contains(QLatin1Char(','))) {
    warnComma(bar_.context(), file);
    return;
  }
  if (model_.selected() == 0) return;
  LaunchEntry& e = model_.entry();
  e.command = file;
  e.name = fileNameOf(file, true);
  e.startDir = directoryOf(file);
  showEntry();
}

void ButtonSetupWindow::focusSetupWindow() {
  QWidget::raise();
  activateWindow();
  name_->setFocus();
}

void ButtonSetupWindow::cancel() { userClose(); }

// A comma in any one field cancels the whole import. size is applied only when it is 1 to 4;
// otherwise the entry keeps its own size.
void ButtonSetupWindow::acceptImportedProgram(const QString& name, const QString& command,
                                              const QString& startDir, int size) {
  for (const QString& field : {name, command, startDir}) {
    if (field.contains(QLatin1Char(','))) {
      warnComma(bar_.context(), field);
      return;
    }
  }
  if (model_.selected() == 0) return;
  LaunchEntry& e = model_.entry();
  e.name = name;
  e.command = command;
  e.startDir = startDir;
  if (size >= 1 && size <= 4) e.size = static_cast<std::int16_t>(size);
  showEntry();
}

// ---- closing -----------------------------------------------------------------

CloseResult ButtonSetupWindow::clickButton(int index) {
  // Reset puts the model back and re-places the bar without closing. ConfigFile saves and closes
  // first, and runs "Edit Ini File" only if the save went through. What's This only arms a mode:
  // the next mouse press in a filtered widget shows that widget's help.
  switch (index) {
    case Ok:
      saveAndUnload();
      return CloseResult::Closed;
    case Cancel:
      return userClose();
    case Reset:
      model_.reset();
      showLabels();
      showEntry();
      bar_.placeBar(bar_.context().state.barLayout.location);
      return CloseResult::Closed;
    case ConfigFile: {
      if (!saveAndUnload()) return CloseResult::Cancelled;
      // Gone before the file is edited: the edit's OK restarts the bar.
      CommandRunner& runner = bar_.runner();
      LaunchEntry edit;
      edit.command = QStringLiteral("Edit Ini File");
      runner.runCommand(edit);
      return CloseResult::Closed;
    }
    case WhatsThis:
      whatsThis_ = true;
      setCursor(Qt::WhatsThisCursor);
      return CloseResult::Closed;
    default:
      return CloseResult::Closed;
  }
}

bool ButtonSetupWindow::saveAndUnload() {
  // A button whose text cannot be stored stops the save. The warning shows that text and the
  // button is selected. If the problem is in a mouse-key entry, the two lists are set to it, e.g.
  // mouse 3 with shift 1 selects rows 2 and 1, and their change handler loads that entry into the
  // fields.
  if (const auto unfit = model_.firstUnfit()) {
    warnComma(bar_.context(), unfit->text);
    select(unfit->button);
    if (unfit->mouse > 0) {
      mouseLists_[0]->setCurrentRow(unfit->mouse - 1);
      mouseLists_[1]->setCurrentRow(unfit->shift);
    }
    return false;
  }
  if (!model_.save(bar_.context().config)) return false;  // reported; nothing is lost
  // The bar learns of the new button table before unload restores its layout.
  bar_.buttonTableRewritten();
  hide();
  unload();
  return true;
}

CloseResult ButtonSetupWindow::userClose() {
  // With no changes there is no question; the window just unloads.
  if (!model_.changed()) {
    unload();
    return CloseResult::Closed;
  }
  switch (askToSave(bar_.context().prompts)) {
    case Answer::Yes:
      return saveAndUnload() ? CloseResult::Closed : CloseResult::Cancelled;
    case Answer::No:
      unload();
      return CloseResult::Closed;
    // Any answer other than Yes or No, such as Cancel, keeps the window open.
    default:
      return CloseResult::Cancelled;
  }
}

// Runs at most once, guarded by unloaded_. It closes the Import and IconChooser windows without
// asking, resets the bar to show from its first button with model_.originalCount() buttons, then
// hides and reports the close.
void ButtonSetupWindow::unload() {
  if (unloaded_) return;
  unloaded_ = true;
  WindowRegistry& registry = bar_.registry();
  for (WindowRole role : {WindowRole::Import, WindowRole::IconChooser}) {
    if (RegisteredWindow* w = registry.window(role)) w->requestClose(false);
  }
  BarLayout& layout = bar_.context().state.barLayout;
  layout.firstShown = 1;
  layout.numButtons = model_.originalCount();
  hide();
  // closed_ may end this window's life, so the bar is held in a local and nothing of this window
  // is used after the call.
  Bar& bar = bar_;
  closed_();
  bar.placeBar(layout.location);
}

void ButtonSetupWindow::show(const OpenRequest& request) {
  fixFormSize(this);
  centerForm(this, 2);
  QWidget::show();
  // With no button requested, the first one is selected.
  select(request.button > 0 ? request.button : 1);
  refreshMenus();
  bar_.repaintBar();
}

void ButtonSetupWindow::raise(const OpenRequest& request) {
  if (request.button > 0) select(request.button);
  QWidget::show();
  QWidget::raise();
  activateWindow();
}

// A close that does not come from the user skips the save question and drops unsaved changes.
CloseResult ButtonSetupWindow::requestClose(bool fromUser) {
  if (fromUser) return userClose();
  unload();
  return CloseResult::Closed;
}

void ButtonSetupWindow::closeEvent(QCloseEvent* event) {
  // Once unloaded, the close goes through. Otherwise the save question decides, and Cancel keeps
  // the window open.
  if (unloaded_ || userClose() == CloseResult::Closed) {
    event->accept();
  } else {
    event->ignore();
  }
}

void ButtonSetupWindow::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Tab hands focus back to the bar.
  if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
    bar_.activateWindow();
    bar_.setFocus();
    return;
  }
  // Escape acts like Cancel, save question included.
  if (event->key() == Qt::Key_Escape) {
    userClose();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool ButtonSetupWindow::eventFilter(QObject* watched, QEvent* event) {
  // A ShortcutOverride whose key matches a menu shortcut is ignored and consumed. For example,
  // Shift+Del in a line edit then reaches Button > Clear instead of cutting text.
  if (event->type() == QEvent::ShortcutOverride) {
    // The menu's shortcuts win over the text boxes' own editing keys.
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const auto& items : items_) {
      for (QAction* a : items) {
        if (!a->shortcut().isEmpty() && a->shortcut() == pressed) {
          event->ignore();
          return true;
        }
      }
    }
  }
  // In What's This mode, the first press on any filtered widget is swallowed and turned into help
  // for that widget.
  if (whatsThis_ && event->type() == QEvent::MouseButtonPress) {
    whatsThis_ = false;
    unsetCursor();
    help_->showHelpAt(qobject_cast<QWidget*>(watched));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace pegrl32
