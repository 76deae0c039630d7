/*
 * Builds the six tab pages of the options dialog, fills them from model_.load() and reads them
 * back through shownValues, which feeds both the change check and the save. Controls sit in arrays
 * indexed by the number in their object name (checks_[10] is "chkAll_10"), so fill, shownValues
 * and the help table in options_controls all rely on the same numbering. Combo signals use
 * activated, which fires only on a user's choice, so fill repeats by hand what sizeTypeChosen and
 * locationChosen would do. Every way out (OK, Cancel, the close box, Escape through reject, and
 * requestClose from the registry) ends in unload. The unloaded_ flag makes unload run once, and
 * unload gives the command line back the input that show took away.
 */
#include "launcher/setup/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "launcher/bar/command_line_hooks.h"
#include "launcher/bar/spin_arrows.h"
#include "launcher/platform/colours.h"
#include "launcher/platform/file_dialog.h"
#include "launcher/platform/forms.h"
#include "launcher/setup/comma_warning.h"
#include "launcher/setup/control_help.h"
#include "launcher/setup/options_controls.h"
#include "launcher/setup/save_question.h"
#include "launcher/setup/value_spin.h"

namespace pegrl32 {
namespace {

// Help contexts handed to the colour dialog and the file dialog, which are not controls of this
// form.
constexpr int kColourHelp = 32000;
constexpr int kViewerBrowseHelp = 31998;
// Index of the File Viewer tab, the second addTab in the constructor. save() jumps here, so it
// must follow any change in the tab order.
constexpr int kViewerPage = 1;

// The check boxes that stand for no option: shown greyed and disabled.
constexpr int kGreyedChecks[] = {2, 8, 16};

// Item i stands for location i + 1: fill sets index location - 1 and shownValues adds 1 back.
// Built once and shared by every dialog.
const QStringList& locationNames() {
  static const QStringList names = {
      QStringLiteral("Top"),
      QStringLiteral("Right"),
      QStringLiteral("Bottom"),
      QStringLiteral("Left"),
      QStringLiteral("Float Horizontal"),
      QStringLiteral("Float Vertical"),
      QStringLiteral("Fixed Horizontal"),
      QStringLiteral("Fixed Vertical"),
  };
  return names;
}

// Labels need object names so the help table can find them by name.
QLabel* caption(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

}  // namespace

// QDialog(nullptr) makes the dialog a top-level window of its own. model_ is built from the same
// bar the dialog asks for captionHeight.
OptionsDialog::OptionsDialog(const SetupPorts& ports, OptionsBar& bar,
                             WindowRegistry::ClosedFn closed)
    : QDialog(nullptr),
      ports_(ports),
      bar_(bar),
      model_(ports.ctx.state, ports.ctx.config, bar),
      closed_(std::move(closed)) {
  setObjectName(QStringLiteral("frmBarSetup"));
  setWindowTitle(QStringLiteral("Configure Pegrail"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("SSTab1"));
  // Every page's caption shows: the dialog is as wide as its tabs.
  tabs_->setUsesScrollButtons(false);
  tabs_->addTab(buildGeneral(), QStringLiteral("&General"));
  tabs_->addTab(buildViewer(), QStringLiteral("File &Viewer"));
  tabs_->addTab(buildStartup(), QStringLiteral("&Start-up"));
  tabs_->addTab(buildAppearance(), QStringLiteral("&Appearance"));
  tabs_->addTab(buildConfirmation(), QStringLiteral("Co&nfirmation"));
  tabs_->addTab(buildColours(), QStringLiteral("Co&lours"));

  auto* column = new QVBoxLayout;
  // OK is the default button, so Enter presses it. Every other button turns autoDefault off, so
  // focus on them never takes Enter away from OK.
  QPushButton* ok = button(Ok, QStringLiteral("OK"));
  ok->setDefault(true);
  column->addWidget(ok);
  column->addWidget(button(Cancel, QStringLiteral("Cancel")));
  column->addSpacing(12);
  column->addWidget(button(ConfigFile, QStringLiteral("Config &File")));
  column->addStretch();

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("lblStatusBar"));
  status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // One text line plus 6 pixels. With a 13-pixel font the bar is 19 pixels high.
  status_->setFixedHeight(status_->fontMetrics().height() + 6);

  auto* body = new QHBoxLayout(this);
  // The status label is not in the layout; placeStatusBar puts it below the layout. The bottom
  // margin keeps that strip free: a 19-pixel bar gives a 31-pixel margin.
  body->setContentsMargins(8, 8, 8, status_->height() + 12);
  body->addWidget(tabs_, 1);
  body->addLayout(column);

  // The values are filled in before FormHelp is made, and by then every page, control and the
  // status label exist.
  fill(model_.load());
  help_ = new FormHelp(this, status_, ports_.ctx.state.confirmations, ports_.ctx.help,
                       optionsControls());
  // The dialog always opens on General.
  tabs_->setCurrentIndex(0);
}

OptionsDialog::~OptionsDialog() = default;

// ---- building --------------------------------------------------------------

QPushButton* OptionsDialog::button(int index, const QString& text) {
  // The object name "btnAll_<index>" matches both the Button enum and the help table. The index is
  // copied into the lambda, and the CloseResult that clickButton returns is dropped when a click
  // starts it.
  auto* b = new QPushButton(text, this);
  b->setObjectName(QStringLiteral("btnAll_%1").arg(index));
  b->setAutoDefault(false);
  connect(b, &QPushButton::clicked, this, [this, index] { clickButton(index); });
  return b;
}

QCheckBox* OptionsDialog::check(int index, const QString& text) {
  auto* c = new QCheckBox(text, this);
  c->setObjectName(QStringLiteral("chkAll_%1").arg(index));
  // checks_ has 17 slots, so indexes run from 0 to 16. Every page's check boxes land in this one
  // array.
  checks_[index] = c;
  return c;
}

ValueSpin* OptionsDialog::spin(int index) {
  auto* s = new ValueSpin(index, this);
  spins_[index] = s;
  return s;
}

// The label order on the page differs from the index order. fill and shownValues go by index, so
// only the pairs matter, not the rows.
QWidget* OptionsDialog::buildGeneral() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  int row = 0;
  for (auto [index, text] :
       {std::pair{10, "Show ToolTips"}, std::pair{13, "Show StatusBars"},
        std::pair{14, "'Configure Button...' in Menus"}, std::pair{9, "Show Mouse-Keys in Menus"},
        std::pair{5, "Right-Click for Menus"}, std::pair{6, "Always on Top"},
        std::pair{4, "Use HotKey"}}) {
    grid->addWidget(check(index, QString::fromLatin1(text)), row++, 0, 1, 2);
  }
  grid->addWidget(spin(ScrollerDelaySpin), row, 0);
  grid->addWidget(caption(QStringLiteral("lblAll_2"), QStringLiteral("Scroller Delay"), page),
                  row++, 1);
  grid->addWidget(spin(HistoryEntriesSpin), row, 0);
  grid->addWidget(
      caption(QStringLiteral("lblAll_1"), QStringLiteral("Command History Entries"), page), row++,
      1);
  // Clearing only sets clearHistory_ through clickButton. Nothing is cleared until a save passes
  // the flag on in shownValues.
  auto* clear = new QPushButton(QStringLiteral("Clear History List"), page);
  clear->setObjectName(QStringLiteral("btnAll_8"));
  clear->setAutoDefault(false);
  connect(clear, &QPushButton::clicked, this, [this] { clickButton(ClearHistory); });
  grid->addWidget(clear, row++, 0, 1, 2, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* OptionsDialog::buildViewer() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->addWidget(check(7, QStringLiteral("Use File Viewer")), 0, 0, 1, 4);

  viewerCommand_ = new QLineEdit(page);
  viewerCommand_->setObjectName(QStringLiteral("txtFViewer_0"));
  viewerParameters_ = new QLineEdit(page);
  viewerParameters_->setObjectName(QStringLiteral("txtFViewer_1"));
  QLabel* command = caption(QStringLiteral("lblAll_12"), QStringLiteral("&Command Line:"), page);
  command->setBuddy(viewerCommand_);
  QLabel* parameters = caption(QStringLiteral("lblAll_13"), QStringLiteral("&Parameters:"), page);
  parameters->setBuddy(viewerParameters_);
  grid->addWidget(command, 1, 0);
  grid->addWidget(viewerCommand_, 1, 1, 1, 3);
  grid->addWidget(parameters, 2, 0);
  grid->addWidget(viewerParameters_, 2, 1, 1, 3);

  QLabel* size = caption(QStringLiteral("lblAll_14"), QStringLiteral("Si&ze:"), page);
  grid->addWidget(size, 3, 0);
  auto* sizes = new QButtonGroup(page);
  const char* sizeNames[] = {"Normal", "Minimised", "Maximised", "Custom"};
  // Radio id, viewerSizes_ slot and viewer size value are all the same number from 1 to 4, and
  // slot 0 stays empty. The grid places two per row: 1 at (3,1), 2 at (3,2), 3 at (4,1), 4 at
  // (4,2).
  for (int i = 1; i <= 4; ++i) {
    auto* r = new QRadioButton(QString::fromLatin1(sizeNames[i - 1]), page);
    r->setObjectName(QStringLiteral("optFileViewerSize_%1").arg(i));
    viewerSizes_[i] = r;
    sizes->addButton(r, i);
    grid->addWidget(r, 3 + (i - 1) / 2, 1 + (i - 1) % 2);
  }
  size->setBuddy(viewerSizes_[1]);
  // The clicked id is the size value, so choosing a size enables or disables the position boxes
  // right away.
  connect(sizes, &QButtonGroup::idClicked, this, [this](int id) { viewerSizeChosen(id); });

  const char* rectNames[] = {"&X:", "&Y:", "&Width:", "&Height:"};
  auto* rect = new QGridLayout;
  // Boxes go two per row: X at columns 0–1 and Y at 2–3 of row 0, Width and Height the same in row
  // 1. Column 4 stretches, so the boxes keep their 60-pixel limit.
  for (int i = 0; i < 4; ++i) {
    rectBoxes_[i] = new QLineEdit(page);
    rectBoxes_[i]->setObjectName(QStringLiteral("txtSizePosition_%1").arg(i));
    rectBoxes_[i]->setMaximumWidth(60);
    selectAllTextOnFocus(rectBoxes_[i]);
    rectLabels_[i] = caption(QStringLiteral("lblSizePosition_%1").arg(i),
                             QString::fromLatin1(rectNames[i]), page);
    rectLabels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rectLabels_[i]->setBuddy(rectBoxes_[i]);
    rect->addWidget(rectLabels_[i], i / 2, (i % 2) * 2);
    rect->addWidget(rectBoxes_[i], i / 2, (i % 2) * 2 + 1);
  }
  rect->setColumnStretch(4, 1);
  grid->addLayout(rect, 5, 0, 1, 4);

  auto* buttons = new QHBoxLayout;
  // Browse and Import make "btnAll_2" and "btnAll_5", the names the help table expects.
  for (auto [index, text] : {std::pair{Browse, "&Browse"}, std::pair{Import, "&Import"}}) {
    auto* b = new QPushButton(QString::fromLatin1(text), page);
    b->setObjectName(QStringLiteral("btnAll_%1").arg(index));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i = index] { clickButton(i); });
    buttons->addWidget(b);
  }
  buttons->addStretch();
  grid->addLayout(buttons, 6, 0, 1, 4);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(7, 1);
  return page;
}

QWidget* OptionsDialog::buildStartup() {
  auto* page = new QWidget;
  auto* box = new QVBoxLayout(page);
  box->addWidget(check(8, QStringLiteral("Use Pegrail as Shell")));
  box->addWidget(check(15, QStringLiteral("Use Pegrail's Start-up Section")));
  auto* edit = new QPushButton(QStringLiteral("Edit Start-up Section"), page);
  edit->setObjectName(QStringLiteral("btnAll_9"));
  edit->setAutoDefault(false);
  connect(edit, &QPushButton::clicked, this, [this] { clickButton(EditStartup); });
  box->addWidget(edit, 0, Qt::AlignLeft);
  box->addStretch();
  return page;
}

QWidget* OptionsDialog::buildAppearance() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->addWidget(spin(ButtonsDisplayedSpin), 0, 0);
  grid->addWidget(caption(QStringLiteral("lblAll_0"), QStringLiteral("Buttons Displayed"), page), 0,
                  1);

  auto* frame = new QGroupBox(QStringLiteral("Button Size"), page);
  frame->setObjectName(QStringLiteral("fraButtonSize"));
  auto* inner = new QGridLayout(frame);
  sizeType_ = new QComboBox(frame);
  sizeType_->setObjectName(QStringLiteral("cmbButtonSize"));
  // The item index is the size type value itself: shownValues stores currentIndex and fill sets it
  // straight back, so this order must match the size type numbering.
  sizeType_->addItems({QStringLiteral("Tiny"), QStringLiteral("Small"), QStringLiteral("TitleBar"),
                       QStringLiteral("Normal"), QStringLiteral("Large"),
                       QStringLiteral("Custom")});
  connect(sizeType_, &QComboBox::activated, this, [this](int type) { sizeTypeChosen(type); });
  inner->addWidget(sizeType_, 0, 0, 1, 2);
  inner->addWidget(spin(BorderSizeSpin), 1, 0);
  inner->addWidget(caption(QStringLiteral("lblAll_3"), QStringLiteral("Border Size"), frame), 1, 1);
  inner->addWidget(spin(ImageSizeSpin), 2, 0);
  inner->addWidget(caption(QStringLiteral("lblAll_4"), QStringLiteral("Image Size"), frame), 2, 1);
  inner->setColumnStretch(1, 1);
  grid->addWidget(frame, 1, 0, 3, 2);

  location_ = new QComboBox(page);
  location_->setObjectName(QStringLiteral("cboAll_0"));
  location_->addItems(locationNames());
  // The slot gets the 0-based item index; locationChosen adds 1 to get the location.
  connect(location_, &QComboBox::activated, this, [this](int p) { locationChosen(p); });
  // Its items depend on the location, so fill builds them rather than this method.
  alignment_ = new QComboBox(page);
  alignment_->setObjectName(QStringLiteral("cboAll_1"));
  QLabel* location = caption(QStringLiteral("lblAll_10"), QStringLiteral("Location"), page);
  QLabel* alignment = caption(QStringLiteral("lblAll_11"), QStringLiteral("Alignment"), page);
  grid->addWidget(location, 0, 2);
  grid->addWidget(location_, 1, 2);
  grid->addWidget(alignment, 2, 2);
  grid->addWidget(alignment_, 3, 2, Qt::AlignTop);
  grid->addWidget(check(12, QStringLiteral("Small Separation between buttons")), 4, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(5, 1);
  return page;
}

QWidget* OptionsDialog::buildConfirmation() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  int row = 0;
  // Checks 2 and 16 are created here but greyed out in fill, and no value is read from them.
  for (auto [index, text] :
       {std::pair{1, "Exiting Pegrail"}, std::pair{0, "Logging off Windows"},
        std::pair{3, "Restarting Pegrail"}, std::pair{2, "Shutting Down Windows"},
        std::pair{16, "Rebooting System"}}) {
    grid->addWidget(check(index, QString::fromLatin1(text)), row++, 0);
  }
  auto* frame = new QGroupBox(QStringLiteral("Verbosity"), page);
  frame->setObjectName(QStringLiteral("fraVerbosity"));
  auto* inner = new QVBoxLayout(frame);
  const char* names[] = {"Low (No Warnings)", "Medium (Beeps)", "High (Message Boxes)"};
  // The three radios share the frame as parent, so Qt's auto-exclusivity lets only one be checked.
  // Slot 0 of verbosity_ stays empty.
  for (int i = 1; i <= 3; ++i) {
    verbosity_[i] = new QRadioButton(QString::fromLatin1(names[i - 1]), frame);
    verbosity_[i]->setObjectName(QStringLiteral("optVerbosity_%1").arg(i));
    inner->addWidget(verbosity_[i]);
  }
  // The frame spans as many rows as there are check boxes.
  grid->addWidget(frame, 0, 1, row, 1, Qt::AlignTop);
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* OptionsDialog::buildColours() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  const char* names[] = {"Button Face", "Light Shadow", "Dark Shadow", "Selected Border", "Text"};
  for (int i = 0; i < ColourCount; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(names[i]), page);
    b->setObjectName(QStringLiteral("btnColor_%1").arg(i));
    b->setAutoDefault(false);
    // i is copied, so each button opens the colour dialog for its own slot.
    connect(b, &QPushButton::clicked, this, [this, i] { chooseColour(i); });
    previews_[i] = new QLabel(page);
    previews_[i]->setObjectName(QStringLiteral("lblColor_%1").arg(i));
    previews_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    previews_[i]->setAutoFillBackground(true);
    previews_[i]->setMinimumWidth(48);
    grid->addWidget(b, i, 0);
    grid->addWidget(previews_[i], i, 1);
  }
  // Only the text preview shows text: setColour paints it with the text colour over the face
  // colour.
  previews_[TextColour]->setText(QStringLiteral("abc\n123"));
  previews_[TextColour]->setAlignment(Qt::AlignCenter);
  auto* restore = new QPushButton(QStringLiteral("Restore Defaults"), page);
  restore->setObjectName(QStringLiteral("btnAll_7"));
  restore->setAutoDefault(false);
  connect(restore, &QPushButton::clicked, this, [this] { clickButton(RestoreDefaults); });
  grid->addWidget(restore, 0, 2, Qt::AlignTop);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(ColourCount, 1);
  return page;
}

// ---- values ----------------------------------------------------------------

void OptionsDialog::fill(const OptionValues& v) {
  auto set = [this](int index, bool on) {
    checks_[index]->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  };
  set(10, v.properties.toolTips);
  set(13, v.showStatusBars);
  set(14, v.properties.configInMenus);
  set(9, v.properties.mouseKeysInMenus);
  set(5, v.properties.rightClickMenus);
  set(6, v.properties.alwaysOnTop);
  set(4, v.properties.useHotKey);
  set(7, v.useViewer);
  set(15, v.startupGroup);
  set(12, v.onePixelBorder);
  set(1, v.confirmBarExit);
  set(0, v.confirmWinExit);
  set(3, v.confirmBarRestart);
  // These boxes are set to partly checked and disabled, and shownValues never reads them, so they
  // never change a saved value.
  for (int index : kGreyedChecks) {
    checks_[index]->setTristate(true);
    checks_[index]->setCheckState(Qt::PartiallyChecked);
    checks_[index]->setEnabled(false);
  }
  // spins_ and v.spins share one index order.
  for (int i = 0; i < SpinCount; ++i) spins_[i]->setValue(v.spins[i]);

  viewerCommand_->setText(v.viewerCommand);
  viewerParameters_->setText(v.viewerParameters);
  for (int i = 0; i < 4; ++i) rectBoxes_[i]->setText(v.viewerRect[i]);
  // An out-of-range size leaves no radio checked, but viewerSizeChosen still runs with the raw
  // value, so positionEnabled decides the boxes' state.
  if (v.viewerSize >= 1 && v.viewerSize <= 4) viewerSizes_[v.viewerSize]->setChecked(true);
  viewerSizeChosen(v.viewerSize);

  location_->setCurrentIndex(v.location - 1);
  // The item list is rebuilt for the loaded location. Later, locationChosen only renames items 0
  // and 1 in place, which keeps the current choice.
  alignment_->clear();
  alignment_->addItems(alignmentItems(v.location));
  alignment_->setCurrentIndex(v.justification - 1);
  alignment_->setEnabled(alignmentEnabled(v.location));

  sizeType_->setCurrentIndex(v.sizeType);
  // The arrows show only for Custom. fill has to set them here because setCurrentIndex does not
  // emit activated.
  spins_[BorderSizeSpin]->setArrowsVisible(v.sizeType == CustomSize);
  spins_[ImageSizeSpin]->setArrowsVisible(v.sizeType == CustomSize);

  // With an out-of-range value no radio is checked, and shownValues then reads High (3).
  if (v.verbose >= 1 && v.verbose <= 3) verbosity_[v.verbose]->setChecked(true);
  for (int i = 0; i < ColourCount; ++i) setColour(i, v.colours[i]);
}

OptionValues OptionsDialog::shownValues() const {
  OptionValues v;
  auto on = [this](int index) { return checkToBool(checks_[index]); };
  v.properties.toolTips = on(10);
  v.showStatusBars = on(13);
  v.properties.configInMenus = on(14);
  v.properties.mouseKeysInMenus = on(9);
  v.properties.rightClickMenus = on(5);
  v.properties.alwaysOnTop = on(6);
  v.properties.useHotKey = on(4);
  for (int i = 0; i < SpinCount; ++i) v.spins[i] = spins_[i]->value();
  v.clearHistory = clearHistory_;
  v.useViewer = on(7);
  v.viewerCommand = viewerCommand_->text();
  v.viewerParameters = viewerParameters_->text();
  // If no radio is checked, the size reads as 1. The group allows at most one checked, so the loop
  // finds that one.
  v.viewerSize = 1;
  for (int i = 1; i <= 4; ++i) {
    if (viewerSizes_[i]->isChecked()) v.viewerSize = i;
  }
  for (int i = 0; i < 4; ++i) v.viewerRect[i] = rectBoxes_[i]->text();
  v.startupGroup = on(15);
  v.sizeType = sizeType_->currentIndex();
  v.onePixelBorder = on(12);
  v.location = location_->currentIndex() + 1;
  v.justification = alignment_->currentIndex() + 1;
  v.confirmBarExit = on(1);
  v.confirmWinExit = on(0);
  v.confirmBarRestart = on(3);
  // Falls back to High (3) when none is checked.
  v.verbose = 3;
  for (int i = 1; i <= 3; ++i) {
    if (verbosity_[i]->isChecked()) {
      v.verbose = i;
      break;
    }
  }
  // Colours come from colours_, which setColour keeps current, not from the preview palettes.
  v.colours = colours_;
  return v;
}

void OptionsDialog::sizeTypeChosen(int type) {
  // The preset gets the caption height along with the current border and image values, and returns
  // the new border and image sizes.
  const SizePreset p =
      sizePreset(type, bar_.captionHeight(),
                 {spins_[BorderSizeSpin]->value(), spins_[ImageSizeSpin]->value()});
  spins_[BorderSizeSpin]->setValue(p.border);
  spins_[ImageSizeSpin]->setValue(p.image);
  spins_[BorderSizeSpin]->setArrowsVisible(type == CustomSize);
  spins_[ImageSizeSpin]->setArrowsVisible(type == CustomSize);
}

void OptionsDialog::locationChosen(int position) {
  // position is 0-based and alignmentItems takes the 1-based location, so item 0 ("Top") asks for
  // location 1.
  const QStringList names = alignmentItems(position + 1);
  alignment_->setItemText(0, names[0]);
  alignment_->setItemText(1, names[1]);
  alignment_->setEnabled(alignmentEnabled(position + 1));
}

void OptionsDialog::viewerSizeChosen(int size) {
  for (int i = 0; i < 4; ++i) {
    // All four labels and boxes share one state, given by positionEnabled for the chosen size.
    rectLabels_[i]->setEnabled(positionEnabled(size));
    rectBoxes_[i]->setEnabled(positionEnabled(size));
  }
}

void OptionsDialog::setColour(int index, StoredColour colour) {
  // The new colour is stored first, because the text preview reads both colours_[FaceColour] and
  // colours_[TextColour].
  colours_[index] = colour;
  auto paint = [this](QLabel* label, StoredColour back, std::optional<StoredColour> fore) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, colourFromStored(back, palette()));
    if (fore) pal.setColor(QPalette::WindowText, colourFromStored(*fore, palette()));
    label->setPalette(pal);
  };
  // A change to the face repaints two previews: the text preview, whose background is the face
  // colour, and, through the next test, the face's own preview. A change to the text colour
  // repaints only the text preview.
  if (index == TextColour || index == FaceColour) {
    paint(previews_[TextColour], colours_[FaceColour], colours_[TextColour]);
  }
  if (index != TextColour) paint(previews_[index], colour, std::nullopt);
}

void OptionsDialog::chooseColour(int index) {
  // An empty optional means the colour dialog gave no colour, and the stored colour stays as it
  // was.
  if (const std::optional<StoredColour> c =
          ports_.ctx.prompts.colourDialog(colours_[index], kColourHelp)) {
    setColour(index, *c);
  }
}

void OptionsDialog::browseViewer() {
  FileDialogOptions o;
  o.filter = QStringLiteral("Program Files|*.bat;*.com;*.exe;*.pif");
  o.filterIndex = 1;  // "All Files": programs here carry no extension
  o.title = QStringLiteral("Select File Viewer");
  o.defaultExt = QStringLiteral("exe");
  o.mustExist = true;
  o.helpContext = kViewerBrowseHelp;
  const QString file = showFileDialog(ports_.ctx.prompts, o);
  // An empty name means no file was chosen, and the field is left alone.
  if (file.isEmpty()) return;
  // A path with a comma is warned about and not taken; acceptImportedProgram refuses it too, and
  // save also warns.
  if (file.contains(QLatin1Char(','))) {
    warnComma(ports_.ctx, file);
    return;
  }
  viewerCommand_->setText(file);
}

void OptionsDialog::acceptImportedProgram(const QString& command, int size) {
  if (command.contains(QLatin1Char(','))) {
    warnComma(ports_.ctx, command);
    return;
  }
  viewerCommand_->setText(command);
  // An out-of-range size keeps the current radio and the current state of the position boxes.
  if (size >= 1 && size <= 4) {
    viewerSizes_[size]->setChecked(true);
    viewerSizeChosen(size);
  }
}

// ---- buttons and closing ---------------------------------------------------

CloseResult OptionsDialog::clickButton(int index) {
  switch (index) {
    case Ok:
      // If save returns false, the dialog stays open on the viewer page with the warning shown.
      if (save()) unload();
      return CloseResult::Closed;
    case Cancel:
      return userClose();
    case Browse:
      browseViewer();
      break;
    case ConfigFile: {
      // A failed save keeps the dialog open, and the file is not edited.
      if (!save()) break;
      unload();
      // The dialog is gone before the file is edited, since the edit's OK
      // restarts the bar. Nothing of this object is touched afterwards.
      CommandRunner& runner = ports_.runner;
      LaunchEntry edit;
      edit.command = QStringLiteral("Edit Ini File");
      runner.runCommand(edit);
      return CloseResult::Closed;
    }
    case Import: {
      OpenRequest r;
      // The Import window is opened through the registry. Its answer comes back through
      // acceptImportedProgram.
      r.callingForm = 1;
      ports_.registry.open(WindowRole::Import, r);
      break;
    }
    case RestoreDefaults: {
      const auto defaults = defaultColours();
      // Going through setColour keeps colours_ and every preview in step.
      for (int i = 0; i < ColourCount; ++i) setColour(i, defaults[i]);
      break;
    }
    case ClearHistory:
      clearHistory_ = true;
      break;
    case EditStartup: {
      const Answer a = confirmSaveChanges();
      // Cancel keeps the dialog open, and so does Yes when the save fails. No closes without
      // saving: unchanged values give No without asking, so the section is then edited straight
      // away.
      if (a == Answer::Cancel || (a == Answer::Yes && !save())) return CloseResult::Cancelled;
      unload();
      CommandRunner& runner = ports_.runner;
      LaunchEntry edit;
      edit.command = QStringLiteral("Edit Section:");
      edit.parameters = QStringLiteral("Startup");
      runner.runCommand(edit);
      return CloseResult::Closed;
    }
    default:
      break;
  }
  return CloseResult::Closed;
}

Answer OptionsDialog::confirmSaveChanges() {
  // model_ compares the shown values with what it loaded. When nothing differs, the user is never
  // asked.
  if (!model_.changed(shownValues())) return Answer::No;
  return askToSave(ports_.ctx.prompts);
}

CloseResult OptionsDialog::userClose() {
  switch (confirmSaveChanges()) {
    case Answer::Yes:
      // A failed save keeps the dialog open, so the user can correct the viewer field.
      if (!save()) return CloseResult::Cancelled;
      unload();
      return CloseResult::Closed;
    case Answer::No:
      unload();
      return CloseResult::Closed;
    default:
      return CloseResult::Cancelled;
  }
}

bool OptionsDialog::save() {
  const OptionValues v = shownValues();
  // The check runs before hiding, so a refused save leaves the dialog visible with the offending
  // field focused.
  if (!model_.viewerFits(v)) {
    warnComma(ports_.ctx, v.viewerCommand);
    tabs_->setCurrentIndex(kViewerPage);
    viewerCommand_->setFocus();
    return false;
  }
  // The dialog is hidden before the model writes. It is not unloaded here; each caller does that
  // when save succeeds.
  hide();
  model_.save(v, ports_.registry.commandLine());
  return true;
}

void OptionsDialog::unload() {
  // unload can be reached more than once, for example from closeEvent after OK has already
  // unloaded. The flag keeps the import window, the command line and closed_ from being handled
  // twice.
  if (unloaded_) return;
  unloaded_ = true;
  if (RegisteredWindow* import = ports_.registry.window(WindowRole::Import)) {
    import->requestClose(false);
  }
  if (CommandLineHooks* commandLine = ports_.registry.commandLine()) {
    commandLine->setInputEnabled(true);
  }
  hide();
  // Called last, after the dialog's own state is settled.
  closed_();  // the bar takes input again
}

void OptionsDialog::show(const OpenRequest&) {
  // Input stays off for as long as the dialog is open; unload turns it back on.
  if (CommandLineHooks* commandLine = ports_.registry.commandLine()) {
    commandLine->setInputEnabled(false);
  }
  fixFormSize(this);
  centerForm(this, 2);
  QDialog::show();
  // The status bar is placed after showing, once the window has its final size.
  placeStatusBar(this, status_);
}

void OptionsDialog::raise(const OpenRequest&) {
  // Shows the dialog again before raising it, since save() may have hidden it.
  QDialog::show();
  QDialog::raise();
  activateWindow();
}

CloseResult OptionsDialog::requestClose(bool fromUser) {
  if (fromUser) return userClose();
  // A close that does not come from the user unloads without asking and without saving.
  unload();
  return CloseResult::Closed;
}

void OptionsDialog::closeEvent(QCloseEvent* event) {
  // Once unloaded, the close is simply accepted. Otherwise the user is asked, and the window stays
  // open unless userClose reports Closed.
  if (unloaded_ || userClose() == CloseResult::Closed) {
    event->accept();
  } else {
    event->ignore();
  }
}

// Escape reaches reject. Routing it to userClose instead of QDialog::reject means a Cancel at the
// save question keeps the dialog open.
void OptionsDialog::reject() { userClose(); }

void OptionsDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The status label is outside the layout, so it must be placed again on every resize.
  placeStatusBar(this, status_);
}

}  // namespace pegrl32
