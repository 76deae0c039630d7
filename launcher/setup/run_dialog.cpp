/*
 * Builds and drives the command-line window. The constructor builds the controls, attaches help
 * over the control table, starts in the compact layout with Normal size and Normal launch type,
 * reads the keep-open flag and fills the combo from the history, whose newest entry then fills the
 * controls. OK turns the shown values into a LaunchEntry and passes it to the runner. A true
 * result leaves the window open and records nothing; otherwise the entry is recorded and the
 * window either minimizes and refills its list, or unloads. Unload runs at most once, guarded by
 * gone_, so the registry's closed callback fires once whichever path closes the window.
 */
#include "launcher/setup/run_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "launcher/bar/artwork.h"
#include "launcher/config/paths.h"
#include "launcher/platform/file_dialog.h"
#include "launcher/platform/forms.h"
#include "launcher/setup/control_help.h"
#include "launcher/setup/run_dialog_controls.h"

namespace pegrl32 {
namespace {

// Help context passed with the Select Program file dialog; the browse test expects the same id.
constexpr int kSelectProgramHelp = 31994;
// The width of the window's client area.
constexpr int kClientWidth = 431;

// A sunken horizontal frame, used to separate the rows of the advanced part.
QFrame* etchedLine(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// Every control gets an object name because the help table and the tests find controls by those
// names (lblFileName_0 and so on).
QLabel* caption(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

}  // namespace

RunDialog::RunDialog(const SetupPorts& ports, WindowRegistry::ClosedFn closed,
                     std::function<void()> focusBar)
    : QDialog(nullptr),
      ports_(ports),
      model_(ports.ctx.state, ports.ctx.config),
      closed_(std::move(closed)),
      focusBar_(std::move(focusBar)) {
  // The object names set here and in buildControls must match the entries of runDialogControls, or
  // a control loses its help and status text.
  setObjectName(QStringLiteral("frmCommandLine"));
  setWindowTitle(QStringLiteral("Pegrail's Command Line"));
  setWindowIcon(programIcon());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  buildControls();
  // Attached after buildControls, so the controls named in the table already exist when it is
  // given the table.
  new FormHelp(this, nullptr, ports_.ctx.state.confirmations, ports_.ctx.help, runDialogControls());

  // Loading: the compact layout with "Normal" chosen, the option, the list.
  setFull(false);
  sizes_[1]->setChecked(true);
  sizeChosen(1);
  launchTypes_[0]->setChecked(true);
  // setChecked emits no clicked signal, so loading the flag never calls keepOpenClicked and writes
  // nothing to the configuration.
  keepOpen_->setChecked(model_.keepOpen());
  fillHistory();
  // If the history is empty the edit text never changes and no editTextChanged arrives, so this
  // call sets OK's state (disabled for an empty line).
  commandEdited(command_->currentText());
}

RunDialog::~RunDialog() = default;

void RunDialog::buildControls() {
  auto* top = new QHBoxLayout;
  QLabel* commandLabel =
      caption(QStringLiteral("lblFileName_0"), QStringLiteral("&Command Line:"), this);
  keepOpen_ = new QCheckBox(QStringLiteral("&Keep Window Open"), this);
  keepOpen_->setObjectName(QStringLiteral("chkWindowOpen"));
  keepOpen_->setLayoutDirection(Qt::RightToLeft);  // its caption at the left of the box
  connect(keepOpen_, &QCheckBox::clicked, this, [this](bool on) { keepOpenClicked(on); });
  top->addWidget(commandLabel);
  top->addStretch();
  top->addWidget(keepOpen_);

  command_ = new QComboBox(this);
  command_->setObjectName(QStringLiteral("cmbFileName"));
  command_->setEditable(true);
  // Typed text is never added to the list; the list comes only from the model's history.
  command_->setInsertPolicy(QComboBox::NoInsert);
  command_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  command_->setMinimumContentsLength(20);
  commandLabel->setBuddy(command_);
  // The combo takes the focus and keys for its line, which may see them too.
  command_->installEventFilter(this);
  command_->lineEdit()->installEventFilter(this);
  connect(command_, &QComboBox::editTextChanged, this,
          [this](const QString& text) { commandEdited(text); });
  // activated fires for a choice made in the list, not for text typed into the combo.
  connect(command_, &QComboBox::activated, this, [this](int index) { chooseHistoryItem(index); });

  QLabel* parametersLabel =
      caption(QStringLiteral("lblFileName_1"), QStringLiteral("&Parameters:"), this);
  parameters_ = new QLineEdit(this);
  parameters_->setObjectName(QStringLiteral("txtParameters"));
  parametersLabel->setBuddy(parameters_);

  auto* row = new QHBoxLayout;
  // The enum value is both the array index and the suffix of btnFinished_N. The row shows OK,
  // Browse, Advanced, Cancel, which is not index order.
  const std::pair<int, const char*> buttons[] = {
      {Ok, "OK"}, {Browse, "&Browse"}, {Advanced, "&Advanced"}, {Cancel, "Cancel"}};
  for (auto [index, text] : buttons) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setObjectName(QStringLiteral("btnFinished_%1").arg(index));
    // Only OK is default (set below), so Enter in any field presses OK rather than the button that
    // last had focus.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i = index] { clickButton(i); });
    buttons_[index] = b;
    row->addWidget(b);
  }
  buttons_[Ok]->setDefault(true);

  // The advanced part: size, position and launch type.
  advanced_ = new QWidget(this);
  advanced_->setObjectName(QStringLiteral("fraAdvanced"));
  auto* adv = new QVBoxLayout(advanced_);
  adv->setContentsMargins(0, 0, 0, 0);
  adv->addWidget(etchedLine(advanced_));
  auto* sizeRow = new QHBoxLayout;
  sizeLabel_ = caption(QStringLiteral("lblSizePosition_4"), QStringLiteral("Si&ze:"), advanced_);
  sizeRow->addWidget(sizeLabel_);
  // Button ids 1..4 are the RunValues size values and index sizes_ directly; sizes_[0] stays null.
  auto* sizeGroup = new QButtonGroup(this);
  const char* sizeNames[] = {"Normal", "Minimised", "Maximised", "Custom"};
  for (int i = 1; i <= 4; ++i) {
    sizes_[i] = new QRadioButton(QString::fromLatin1(sizeNames[i - 1]), advanced_);
    sizes_[i]->setObjectName(QStringLiteral("optSize_%1").arg(i));
    sizeGroup->addButton(sizes_[i], i);
    sizeRow->addWidget(sizes_[i]);
  }
  sizeRow->addStretch();
  sizeLabel_->setBuddy(sizes_[1]);
  connect(sizeGroup, &QButtonGroup::idClicked, this, [this](int id) { sizeChosen(id); });
  adv->addLayout(sizeRow);
  adv->addWidget(etchedLine(advanced_));

  auto* rect = new QHBoxLayout;
  const char* rectNames[] = {"&X:", "&Y:", "&Width:", "&Height:"};
  for (int i = 0; i < 4; ++i) {
    rectLabels_[i] = caption(QStringLiteral("lblSizePosition_%1").arg(i),
                             QString::fromLatin1(rectNames[i]), advanced_);
    rectBoxes_[i] = new QLineEdit(advanced_);
    rectBoxes_[i]->setObjectName(QStringLiteral("txtSizePosition_%1").arg(i));
    rectBoxes_[i]->setMaximumWidth(56);
    selectAllTextOnFocus(rectBoxes_[i]);
    rectLabels_[i]->setBuddy(rectBoxes_[i]);
    rect->addWidget(rectLabels_[i]);
    rect->addWidget(rectBoxes_[i]);
  }
  rect->addStretch();
  adv->addLayout(rect);
  adv->addWidget(etchedLine(advanced_));

  auto* launchRow = new QHBoxLayout;
  launchLabel_ =
      caption(QStringLiteral("lblSizePosition_5"), QStringLiteral("&Launch Type:"), advanced_);
  launchFrame_ = new QWidget(advanced_);
  launchFrame_->setObjectName(QStringLiteral("fraLaunchType"));
  auto* frame = new QHBoxLayout(launchFrame_);
  frame->setContentsMargins(0, 0, 0, 0);
  auto* launchGroup = new QButtonGroup(this);
  const char* launchNames[] = {"Normal", "Hidden", "On Top"};
  // Ids 0..2 index launchTypes_ and are the launchType values that shownValues reports.
  for (int i = 0; i < 3; ++i) {
    launchTypes_[i] = new QRadioButton(QString::fromLatin1(launchNames[i]), launchFrame_);
    launchTypes_[i]->setObjectName(QStringLiteral("optLaunchType_%1").arg(i));
    launchGroup->addButton(launchTypes_[i], i);
    frame->addWidget(launchTypes_[i]);
  }
  launchLabel_->setBuddy(launchTypes_[0]);
  launchRow->addWidget(launchLabel_);
  launchRow->addWidget(launchFrame_);
  launchRow->addStretch();
  adv->addLayout(launchRow);

  auto* body = new QVBoxLayout(this);
  body->setSizeConstraint(QLayout::SetFixedSize);  // the height follows the layout shown
  body->addLayout(top);
  body->addWidget(command_);
  body->addWidget(parametersLabel);
  body->addWidget(parameters_);
  body->addLayout(row);
  body->addWidget(advanced_);
  // The height is left to the layout, which changes with the layout shown; only the width has a
  // floor.
  setMinimumWidth(kClientWidth);
}

// ---- history -----------------------------------------------------------------

void RunDialog::fillHistory() {
  // Redraw is off while the list is rebuilt item by item.
  setRedraw(command_, false);
  command_->clear();
  // The shown text is historyCaption(text), for example "prog a b", while the raw entry is kept as
  // item data for chooseHistoryItem to parse.
  for (const QString& text : model_.history()) command_->addItem(historyCaption(text), text);
  if (command_->count() > 0) {
    command_->setCurrentIndex(0);
    // The newest entry is item 0 and fills every control, as if the user had picked it.
    chooseHistoryItem(0);
  } else {
    // With no history the line is emptied, which leaves OK disabled.
    command_->setEditText(QString());
  }
  setRedraw(command_, true);
}

void RunDialog::clearHistory() { command_->clear(); }

void RunDialog::chooseHistoryItem(int index) {
  // Guards against an index outside the list, such as the -1 of an empty combo.
  if (index < 0 || index >= command_->count()) return;
  const RunValues v = valuesOfHistoryEntry(command_->itemData(index).toString());
  command_->setEditText(v.commandLine);
  focusText_ = v.commandLine;
  parameters_->setText(v.parameters);
  // Only widens to the full layout, never narrows it. A Normal/Normal entry in a compact window
  // stays compact; in a full window it stays full.
  if (v.size != 1 || v.launchType != LaunchNormal) setFull(true);
  // setFull runs first, so sizeChosen sees full_ already true and a Custom entry enables its
  // rectangle boxes.
  sizes_[v.size]->setChecked(true);
  sizeChosen(v.size);
  // The rectangle text is copied even when the boxes stay disabled, so a later switch to Custom
  // shows the stored values.
  for (int i = 0; i < 4; ++i) rectBoxes_[i]->setText(v.rect[i]);
  launchTypes_[v.launchType]->setChecked(true);
  // During construction the window is not yet shown, so focus is set only when it is visible.
  if (isVisible()) command_->setFocus();
}

// ---- controls ------------------------------------------------------------------

RunValues RunDialog::shownValues() const {
  // Size and launch type come from whichever radio is checked; if none is checked, the RunValues
  // defaults remain.
  RunValues v;
  v.commandLine = command_->currentText();
  v.parameters = parameters_->text();
  for (int i = 1; i <= 4; ++i) {
    if (sizes_[i]->isChecked()) v.size = i;
  }
  for (int i = 0; i < 4; ++i) v.rect[i] = rectBoxes_[i]->text();
  for (int i = 0; i < 3; ++i) {
    if (launchTypes_[i]->isChecked()) v.launchType = i;
  }
  return v;
}

// In the compact layout the advanced part is hidden and disabled. sizeChosen re-applies the
// rectangle rule for the checked size, and adjustSize lets the fixed-size layout shrink or grow
// the height; the test sees the compact height come back exactly.
void RunDialog::setFull(bool full) {
  full_ = full;
  advanced_->setVisible(full);
  sizeLabel_->setEnabled(full);
  launchLabel_->setEnabled(full);
  launchFrame_->setEnabled(full);
  for (int i = 1; i <= 4; ++i) sizes_[i]->setEnabled(full);
  sizeChosen(shownValues().size);
  adjustSize();
}

void RunDialog::sizeChosen(int size) {
  // The rectangle boxes are enabled only in the full layout with Custom (4). Full with Maximised
  // (3), or compact with Custom, leaves them disabled.
  const bool custom = full_ && size == 4;
  for (int i = 0; i < 4; ++i) {
    rectLabels_[i]->setEnabled(custom);
    rectBoxes_[i]->setEnabled(custom);
  }
}

void RunDialog::commandEdited(const QString& text) { buttons_[Ok]->setEnabled(!text.isEmpty()); }

void RunDialog::clickButton(int index) {
  switch (index) {
    case Ok:
      // clickButton can be called directly, not only by a click, so an empty line is refused here
      // as well as by the disabled button.
      if (buttons_[Ok]->isEnabled()) ok();
      break;
    case Cancel:
      cancel();
      break;
    case Browse:
      browse();
      break;
    case Advanced:
      // Toggles the layout and returns the focus to the line, which the button click took away.
      setFull(!full_);
      command_->setFocus();
      break;
    default:
      break;
  }
}

void RunDialog::browse() {
  FileDialogOptions o;
  o.filter = QStringLiteral("Program Files|*.bat;*.com;*.exe;*.pif");
  o.filterIndex = 1;
  o.title = QStringLiteral("Select Program");
  o.mustExist = true;
  o.helpContext = kSelectProgramHelp;
  const QString file = showFileDialog(ports_.ctx.prompts, o);
  // A cancelled dialog returns an empty string and leaves the typed line as it was.
  if (!file.isEmpty()) command_->setEditText(file);
  command_->setFocus();
}

void RunDialog::ok() {
  // runEntryOf is given fileExists so it can check on disk how the typed line splits into program
  // and parameters.
  const LaunchEntry entry =
      runEntryOf(shownValues(), [](const QString& p) { return fileExists(p); });
  if (ports_.runner.runCommand(entry)) {
    command_->setFocus();
    return;
  }
  // The command may have closed this window (an exit, say).
  if (gone_) return;
  // Recorded only after a run that reported no problem; the model writes the history back at once.
  model_.recordRun(entry);
  if (keepOpen_->isChecked()) {
    // The window minimizes, and refilling the list puts the new entry at item 0 and shows it in
    // the controls.
    QDialog::lower();
    showMinimized();
    fillHistory();
  } else {
    unload();
  }
}

void RunDialog::cancel() {
  // With keep-open the window only minimizes, and the bar gets the focus if a callback was given.
  if (keepOpen_->isChecked()) {
    showMinimized();
    if (focusBar_) focusBar_();
  } else {
    unload();
  }
}

// Called only from the user's click, and the new flag is written to the configuration straight
// away.
void RunDialog::keepOpenClicked(bool on) { model_.setKeepOpen(on); }

// ---- opening and closing --------------------------------------------------------

void RunDialog::show(const OpenRequest& request) {
  centerForm(this, 2);
  if (request.minimized) {
    // The attribute is set only for this minimized show, so opening at start-up does not take the
    // focus, then cleared so later shows activate normally.
    setAttribute(Qt::WA_ShowWithoutActivating);
    showMinimized();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    return;
  }
  QDialog::show();
  activateWindow();
  command_->setFocus();
}

void RunDialog::raise(const OpenRequest& request) {
  if (request.minimized) return;
  // Restores a minimized window before raising it.
  showNormal();
  QDialog::raise();
  activateWindow();
  command_->setFocus();
}

// Closes whether or not the user asked; the window never refuses.
CloseResult RunDialog::requestClose(bool) {
  unload();
  return CloseResult::Closed;
}

// Disables the whole window, for example while the options dialog is open.
void RunDialog::setInputEnabled(bool on) { setEnabled(on); }

void RunDialog::unload() {
  // Several paths lead here (OK, Cancel, the close box, requestClose), and one may follow another
  // after the runner returns, so the second call does nothing.
  if (gone_) return;
  gone_ = true;
  hide();
  closed_();
}

bool RunDialog::eventFilter(QObject* watched, QEvent* event) {
  // Both the combo and its line edit are watched because either can hold the focus and receive the
  // keys.
  if (watched == command_ || watched == command_->lineEdit()) {
    if (event->type() == QEvent::FocusIn) {
      focusText_ = command_->currentText();
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      // Esc is consumed here so it never reaches reject; Esc in any other control reaches reject
      // and cancels.
      command_->setEditText(focusText_);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void RunDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  // Only a restore from minimized counts: the focus goes back to the line.
  if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized)) {
    command_->setFocus();
  }
}

void RunDialog::closeEvent(QCloseEvent* event) {
  // The close box goes through the same unload as Cancel, so the registry hears about the close
  // once.
  event->accept();
  unload();
}

// Esc and other rejects follow Cancel, so keep-open is honoured instead of closing the dialog.
void RunDialog::reject() { cancel(); }

}  // namespace pegrl32
