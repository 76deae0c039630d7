/*
 * Runs the import dialog. show sets the calling form, parents the window to the options dialog
 * when that opened it, reads the groups and places the window. Choosing a group refills items_ and
 * the item list in the same order, so a list index is an index into items_. The buttons hand the
 * current item to a receiver found in the window registry by role. unload closes once, re-centres
 * the receiver and reports through closed_.
 */
#include "launcher/import/import_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "launcher/bar/artwork.h"
#include "launcher/commands/warn_user.h"
#include "launcher/platform/forms.h"
#include "launcher/setup/button_setup_window.h"
#include "launcher/setup/comma_warning.h"
#include "launcher/setup/control_help.h"
#include "launcher/setup/import_window_controls.h"
#include "launcher/setup/options_dialog.h"
#include "launcher/setup/section_editor.h"

namespace pegrl32 {
namespace {

constexpr int kImportErrorHelp = 31973;
constexpr int kIconSize = 32;
// The bar's button width comes in twips; 30 twips gives a 2-pixel left offset.
constexpr int kTwipsPerPixel = 15;

}  // namespace

ImportWindow::ImportWindow(const ImportPorts& ports, WindowRegistry::ClosedFn closed)
    : QDialog(nullptr), ports_(ports), closed_(std::move(closed)) {
  setObjectName(QStringLiteral("frmPMImport"));
  setWindowTitle(QStringLiteral("Import From Application Menu"));
  setWindowIcon(programIcon());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  buildControls();
  new FormHelp(this, nullptr, ports_.ctx.state.confirmations, ports_.ctx.help,
               importWindowControls());
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::buildControls() {
  auto* groupsLabel = new QLabel(QStringLiteral("&Groups"), this);
  groupsLabel->setObjectName(QStringLiteral("lblAll_1"));
  groups_ = new QComboBox(this);
  groups_->setObjectName(QStringLiteral("cboDDE_1"));
  groupsLabel->setBuddy(groups_);
  // activated fires only for the user's choices, not for setCurrentIndex, so readGroups and
  // chooseGroup call the choose methods themselves.
  connect(groups_, &QComboBox::activated, this, [this](int i) { chooseGroup(i); });

  auto* itemsLabel = new QLabel(QStringLiteral("I&tems"), this);
  itemsLabel->setObjectName(QStringLiteral("lblAll_0"));
  itemList_ = new QComboBox(this);
  itemList_->setObjectName(QStringLiteral("cboDDE_0"));
  itemList_->setMinimumContentsLength(24);
  itemList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  groups_->setMinimumContentsLength(24);
  groups_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  itemsLabel->setBuddy(itemList_);
  connect(itemList_, &QComboBox::activated, this, [this](int i) { chooseItem(i); });

  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("imgIcon"));
  picture_->setFixedSize(kIconSize, kIconSize);

  auto* left = new QVBoxLayout;
  left->addWidget(groupsLabel);
  left->addWidget(groups_);
  left->addWidget(itemsLabel);
  left->addWidget(itemList_);
  left->addWidget(picture_);
  left->addStretch();

  auto* right = new QVBoxLayout;
  const std::pair<int, const char*> buttons[] = {
      {Close, "Close"}, {Icon, "&Icon"}, {Program, "&Program"}, {Both, "&Both"}};
  for (auto [index, text] : buttons) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    // Each button is named btnAll_ with its index, as btnAll_17 for Icon, which is how the tests
    // find them.
    b->setObjectName(QStringLiteral("btnAll_%1").arg(index));
    // With auto-default off on every button and Close the default, Enter presses Close whichever
    // button has focus.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i = index] { clickButton(i); });
    // buttons_ has 20 slots so that Both (19) fits; the slots between stay null.
    buttons_[index] = b;
    right->addWidget(b);
  }
  buttons_[Close]->setDefault(true);
  right->addStretch();

  auto* body = new QHBoxLayout(this);
  // The dialog takes the layout's size and cannot be resized.
  body->setSizeConstraint(QLayout::SetFixedSize);
  body->addLayout(left, 1);
  body->addLayout(right);
}

void ImportWindow::setCallingForm(int form) {
  // An out-of-range form keeps the previous form and button states.
  if (form < 0 || form > 2) return;
  callingForm_ = form;
  buttons_[Both]->setEnabled(form == 0);
  buttons_[Icon]->setEnabled(form == 0);
}

// ---- lists -------------------------------------------------------------------

void ImportWindow::readGroups() {
  setRedraw(groups_, false);
  groups_->clear();
  // groups() re-reads the menu on every show.
  groups_->addItems(ports_.source.groups());
  setRedraw(groups_, true);
  if (groups_->count() == 0) {
    warnUser(ports_.ctx, QStringLiteral("Error in importing groups from the application menu."),
             kImportErrorHelp);
    // With no groups, the item list and the picture are still cleared.
    chooseGroup(-1);
    return;
  }
  groups_->setCurrentIndex(0);
  chooseGroup(0);
}

void ImportWindow::chooseGroup(int index) {
  itemList_->clear();
  items_.clear();
  // An index outside the list, such as -1 from an empty menu, leaves items_ empty.
  if (index >= 0 && index < groups_->count())
    items_ = ports_.source.items(groups_->itemText(index));
  for (const AppMenuItem& item : items_) itemList_->addItem(item.name);
  if (!items_.empty()) itemList_->setCurrentIndex(0);
  chooseItem(items_.empty() ? -1 : 0);
}

void ImportWindow::chooseItem(int index) {
  // Reset first, so an item with no icon, a failed load or a missing icon port shows an empty
  // picture rather than the previous one.
  shown_ = QImage();
  if (index >= 0 && index < static_cast<int>(items_.size()) && ports_.icon) {
    const AppMenuItem& item = items_[static_cast<std::size_t>(index)];
    if (!item.iconFile.isEmpty()) shown_ = ports_.icon(item.iconFile, item.iconIndex);
  }
  picture_->setPixmap(shown_.isNull() ? QPixmap() : QPixmap::fromImage(shown_));
}

const AppMenuItem* ImportWindow::currentItem() const {
  const int i = itemList_->currentIndex();
  // The index is -1 when the list is empty, so callers get nullptr and do nothing.
  if (i < 0 || i >= static_cast<int>(items_.size())) return nullptr;
  return &items_[static_cast<std::size_t>(i)];
}

// ---- buttons -----------------------------------------------------------------

void ImportWindow::clickButton(int index) {
  switch (index) {
    case Close:
      unload();
      break;
    case Icon:
      // The form is checked here as well, because clickButton can be called while Icon and Both
      // are disabled.
      if (callingForm_ == 0) takeIcon();
      break;
    case Program:
      // Only the options dialog's import closes, and only after a successful take.
      if (takeProgram() && callingForm_ == 1) unload();
      break;
    case Both:
      if (callingForm_ != 0) break;
      takeIcon();
      takeProgram();
      break;
    default:
      break;
  }
}

void ImportWindow::takeIcon() {
  const AppMenuItem* item = currentItem();
  if (item == nullptr) return;
  auto* receiver = dynamic_cast<IconReceiver*>(ports_.registry.window(WindowRole::ButtonSetup));
  if (receiver != nullptr) receiver->configIconChange(item->iconFile, item->iconIndex);
}

bool ImportWindow::takeProgram() {
  const AppMenuItem* item = currentItem();
  if (item == nullptr) return false;
  // The options dialog takes the command line only.
  const QString comma = callingForm_ == 1 ? withComma({item->command})
                                          : withComma({item->name, item->command, item->startDir});
  // withComma gives the text that holds a comma, or empty. On a comma the warning shows that text,
  // such as "tool a,b", and no receiver is called.
  if (!comma.isEmpty()) {
    warnComma(ports_.ctx, comma);
    return false;
  }
  // The default branch is form 0, the button setup window. A receiver that is not open or not of
  // the expected type gives false.
  switch (callingForm_) {
    case 1:
      if (auto* options =
              dynamic_cast<OptionsDialog*>(ports_.registry.window(WindowRole::Options))) {
        options->acceptImportedProgram(item->command, item->size);
        return true;
      }
      return false;
    case 2:
      if (auto* editor =
              dynamic_cast<SectionEditor*>(ports_.registry.window(WindowRole::SectionEditor))) {
        editor->acceptImportedProgram(item->name, item->command, item->startDir, item->size);
        return true;
      }
      return false;
    default:
      if (auto* setup =
              dynamic_cast<ButtonSetupWindow*>(ports_.registry.window(WindowRole::ButtonSetup))) {
        setup->acceptImportedProgram(item->name, item->command, item->startDir, item->size);
        return true;
      }
      return false;
  }
}

// ---- opening and closing -------------------------------------------------------

void ImportWindow::show(const OpenRequest& request) {
  setCallingForm(request.callingForm);
  // Opened from the options dialog, the window holds the dialog's input
  // until it closes.
  if (callingForm_ == 1) {
    if (RegisteredWindow* options = ports_.registry.window(WindowRole::Options)) {
      if (QWidget* parent = options->widget()) {
        // Passing windowFlags() keeps the dialog flags that a plain setParent would reset;
        // WindowModal then blocks input to the options dialog only.
        setParent(parent, windowFlags());
        setWindowModality(Qt::WindowModal);
      }
    }
  }
  readGroups();
  // adjustSize runs before the move so that frameGeometry has the final height.
  adjustSize();
  if (QScreen* s = ports_.screen ? ports_.screen() : nullptr) {
    const QRect area = s->geometry();
    const int width = ports_.buttonWidth ? ports_.buttonWidth() : 0;
    // The left edge is the screen left plus the button width in pixels. The top is one sixth of
    // the free height, e.g. (1080 - 300) / 6 = 130 below the screen top.
    move(area.left() + width / kTwipsPerPixel,
         area.top() + (area.height() - frameGeometry().height()) / 6);
  }
  QDialog::show();
  activateWindow();
}

void ImportWindow::raise(const OpenRequest&) {
  // Leaves the calling form and the lists as they were; nothing is re-read.
  QDialog::show();
  QDialog::raise();
  activateWindow();
}

CloseResult ImportWindow::requestClose(bool) {
  // Always closes; the user is never asked.
  unload();
  return CloseResult::Closed;
}

void ImportWindow::unload() {
  // closeEvent, reject and the Close button can all reach here; the flag makes closed_ run once.
  if (gone_) return;
  gone_ = true;
  hide();
  // Unparenting ends the window-modal hold on the options dialog.
  setParent(nullptr);
  // The receiver was moved out of the way while the import was open.
  const WindowRole role = callingForm_ == 1   ? WindowRole::Options
                          : callingForm_ == 2 ? WindowRole::SectionEditor
                                              : WindowRole::ButtonSetup;
  if (callingForm_ != 0) {
    if (RegisteredWindow* receiver = ports_.registry.window(role)) {
      if (QWidget* w = receiver->widget()) centerForm(w, 2);
    }
  }
  closed_();
}

void ImportWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  unload();
}

// Escape and other rejects go through unload instead of QDialog's own reject.
void ImportWindow::reject() { unload(); }

}  // namespace pegrl32
