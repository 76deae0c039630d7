/*
 * Runs a modeless dialog that shows a file's icons in a row of previews, with a scroll bar paging
 * through them and a highlight square behind the chosen one. Opening or raising sets the file,
 * lays the controls out for the current button size, resets the model and scroll position, draws
 * the previews and places the window. IconChooserModel holds the position and the selection; the
 * window mirrors them into preview pictures, highlight colours and the scroll bar. Select hands
 * the file and index to the receiver that the ports supply, while Browse and every close path go
 * through closeWindow, which reports the close once.
 */
#include "launcher/setup/icon_chooser.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "launcher/config/paths.h"
#include "launcher/platform/colours.h"
#include "launcher/platform/help.h"
#include "launcher/setup/control_help.h"
#include "launcher/setup/icon_receiver.h"
#include "launcher/setup/icon_source.h"
#include "launcher/setup/section_editor_controls.h"

namespace pegrl32 {
namespace {

// The title bar of the active window, and window backgrounds (which hide a
// square against the white box).
constexpr StoredColour kHighlight = 0x80000002;
constexpr StoredColour kBackground = 0x80000005;

// The layout at a picture size of 32 pixels; larger pictures widen the
// previews' pitch and the box so that no preview covers another.
constexpr int kBoxLeft = 96;
constexpr int kBoxTop = 48;
constexpr int kPreviewGap = 10;    // between previews
constexpr int kPreviewInset = 12;  // the box's edge to the first preview
constexpr int kSquareMargin = 5;   // the highlight's frame; squares meet, never overlap
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 25;
constexpr int kFieldHeight = 19;

}  // namespace

// The ports are copied and the close callback is moved in; closed_ is called from closeWindow.
IconChooser::IconChooser(const IconChooserPorts& ports, WindowRegistry::ClosedFn closed)
    : ports_(ports), closed_(std::move(closed)) {
  setObjectName(QStringLiteral("frmChangeIcon"));
  setWindowTitle(QStringLiteral("Change Icon"));
  // A fixed dialog border: a caption with a close box, no size box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setModal(false);

  fileLabel_ = new QLabel(QStringLiteral("File Name:"), this);
  fileLabel_->setObjectName(QStringLiteral("lblAll_0"));
  fileName_ = new QLineEdit(this);
  fileName_->setObjectName(QStringLiteral("txtFileName"));
  fileName_->setReadOnly(true);
  previewLabel_ = new QLabel(QStringLiteral("&Current Icon:"), this);
  previewLabel_->setObjectName(QStringLiteral("lblAll_1"));

  previewBox_ = new QFrame(this);
  previewBox_->setObjectName(QStringLiteral("shpPreviewBox"));
  previewBox_->setFrameShape(QFrame::Box);
  // Auto-fill lets the white palette colour paint the box behind the previews.
  previewBox_->setAutoFillBackground(true);
  QPalette white = previewBox_->palette();
  white.setColor(QPalette::Window, Qt::white);
  previewBox_->setPalette(white);
  // Each highlight frame is created before its preview in the same parent, so the preview is
  // stacked above its square.
  for (int i = 0; i < IconChooserModel::kPreviews; ++i) {
    highlights_[i] = new QFrame(previewBox_);
    highlights_[i]->setObjectName(QStringLiteral("shpHLite_%1").arg(i));
    highlights_[i]->setAutoFillBackground(true);
    previews_[i] = new QLabel(previewBox_);
    previews_[i]->setObjectName(QStringLiteral("imgPreview_%1").arg(i));
    previews_[i]->setAlignment(Qt::AlignCenter);
    // Hidden until drawPreviews finds an icon for this slot.
    previews_[i]->hide();
    // Clicks on previews reach eventFilter, which turns them into selections.
    previews_[i]->installEventFilter(this);
  }

  scroll_ = new QScrollBar(Qt::Horizontal, this);
  scroll_->setObjectName(QStringLiteral("hscBrowseIcons"));
  scroll_->setFocusPolicy(Qt::StrongFocus);
  scroll_->setSingleStep(1);
  // One page step moves by a full row of previews.
  scroll_->setPageStep(IconChooserModel::kPreviews);
  scroll_->installEventFilter(this);
  // The label's mnemonic moves the focus to the scroll bar.
  previewLabel_->setBuddy(scroll_);
  connect(scroll_, &QScrollBar::valueChanged, this, &IconChooser::scrolled);

  close_ = new QPushButton(QStringLiteral("Close"), this);
  close_->setObjectName(QStringLiteral("btnAll_0"));
  select_ = new QPushButton(QStringLiteral("Select"), this);
  select_->setObjectName(QStringLiteral("btnAll_16"));
  // Enter triggers Select.
  select_->setDefault(true);
  browse_ = new QPushButton(QStringLiteral("&Browse"), this);
  browse_->setObjectName(QStringLiteral("btnAll_2"));
  connect(close_, &QPushButton::clicked, this, &IconChooser::closeWindow);
  connect(select_, &QPushButton::clicked, this, &IconChooser::select);
  connect(browse_, &QPushButton::clicked, this, &IconChooser::browse);

  // The dialog parents the FormHelp; with a null status label it gives only F1 help, never hover
  // text.
  new FormHelp(this, nullptr, Confirmations{}, ports_.help, iconChooserControls());
  QWidget::setTabOrder(fileName_, scroll_);
  QWidget::setTabOrder(scroll_, select_);
  QWidget::setTabOrder(select_, close_);
  QWidget::setTabOrder(close_, browse_);
}

void IconChooser::layoutControls() {
  // Without a size port the size is 32, and any result below 1 is raised to 1.
  size_ = std::max(1, ports_.buttonSize ? ports_.buttonSize() : 32);
  const int pitch = size_ + kPreviewGap;
  // At size 32 the pitch is 42, so the box width is 42 per preview plus 15 (two insets of 12, less
  // one gap of 10, plus 1).
  const int boxWidth = IconChooserModel::kPreviews * pitch + 2 * kPreviewInset - kPreviewGap + 1;
  // At size 32 the box is 73 high.
  const int boxHeight = size_ + 41;
  const int buttonsLeft = kBoxLeft + boxWidth + 15;

  fileLabel_->setGeometry(18, 16, kBoxLeft - 20, kFieldHeight);
  fileName_->setGeometry(kBoxLeft, 16, boxWidth, kFieldHeight);
  previewLabel_->setGeometry(16, kBoxTop, kBoxLeft - 18, kFieldHeight);
  previewBox_->setGeometry(kBoxLeft, kBoxTop, boxWidth, boxHeight);
  for (int i = 0; i < IconChooserModel::kPreviews; ++i) {
    // At size 32 previews start at 12, 54, 96 and so on; their highlight squares span 7 to 49, 49
    // to 91, so neighbours touch without overlap.
    const int left = kPreviewInset + i * pitch;
    previews_[i]->setGeometry(left, kPreviewInset, size_, size_);
    highlights_[i]->setGeometry(left - kSquareMargin, kPreviewInset - kSquareMargin,
                                size_ + 2 * kSquareMargin, size_ + 2 * kSquareMargin);
  }
  // The scroll bar lies along the box's bottom edge.
  scroll_->setGeometry(kBoxLeft, kBoxTop + boxHeight - kFieldHeight, boxWidth, kFieldHeight);
  close_->setGeometry(buttonsLeft, 16, kButtonWidth, kButtonHeight);
  select_->setGeometry(buttonsLeft, 48, kButtonWidth, kButtonHeight);
  browse_->setGeometry(buttonsLeft, 88, kButtonWidth, kButtonHeight);
  // At size 32 the window is 48 + 73 + 14 = 135 pixels high.
  setFixedSize(buttonsLeft + kButtonWidth + 16, kBoxTop + boxHeight + 14);
}

void IconChooser::place() {
  // The ports' screen is tried first, then the primary screen; with neither, the window stays
  // where it is.
  QScreen* screen = ports_.screen ? ports_.screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const int left = ports_.buttonWidth ? ports_.buttonWidth() : 0;
  // Offset right by the width the ports report (0 without that port), and centred vertically on
  // the screen.
  move(area.left() + left, area.top() + (area.height() - height()) / 2);
}

// Opening and raising do the same work: the whole file is set again.
void IconChooser::show(const OpenRequest& request) { setIconFile(request.iconFile); }

void IconChooser::raise(const OpenRequest& request) { setIconFile(request.iconFile); }

void IconChooser::setIconFile(const QString& file) {
  file_ = file;
  // The field shows an abbreviated path, while file_ keeps the full one for loading images.
  fileName_->setText(abbreviatePath(file, 30));
  // Must come before drawing, because layoutControls stores the size that drawPreviews asks images
  // for.
  layoutControls();
  model_.setFile(ports_.icons.count(file));
  {
    // Blocked so that resetting the range and value does not fire scrolled; the previews are drawn
    // once below.
    const QSignalBlocker blocker(scroll_);
    scroll_->setRange(0, model_.maximum());
    scroll_->setValue(0);
  }
  drawPreviews();
  place();
  // The QDialog base calls are named explicitly because this class has its own show and raise
  // taking an OpenRequest.
  QDialog::show();
  QDialog::raise();
  activateWindow();
}

void IconChooser::scrolled(int position) {
  model_.scrollTo(position);
  drawPreviews();
}

void IconChooser::drawPreviews() {
  for (int i = 0; i < IconChooserModel::kPreviews; ++i) {
    const int icon = model_.iconAt(i);
    // A negative index marks a slot with no icon at the current position, so the slot hides.
    previews_[i]->setVisible(icon >= 0);
    QPixmap picture;
    if (icon >= 0) {
      const QImage image = ports_.icons.image(file_, icon, size_);
      // A null image leaves the pixmap empty, which clears the picture from an earlier position.
      if (!image.isNull()) picture = QPixmap::fromImage(image);
    }
    previews_[i]->setPixmap(picture);
  }
  applyHighlight();
}

void IconChooser::applyHighlight() {
  for (int i = 0; i < IconChooserModel::kPreviews; ++i) {
    QPalette p = highlights_[i]->palette();
    const StoredColour colour = model_.highlighted(i) ? kHighlight : kBackground;
    // The stored colour is resolved against the dialog's palette.
    p.setColor(QPalette::Window, colourFromStored(colour, palette()));
    highlights_[i]->setPalette(p);
  }
}

void IconChooser::select() {
  // With nothing selected, Select does nothing.
  if (model_.selected() < 0) return;
  // The receiver is fetched on each call; without the port or with a null receiver the choice is
  // dropped.
  if (IconReceiver* receiver = ports_.receiver ? ports_.receiver() : nullptr) {
    receiver->configIconChange(file_, model_.selected());
  }
}

void IconChooser::browse() {
  // The receiver is taken before closing, so browseIcon still reaches it after the window is gone.
  IconReceiver* receiver = ports_.receiver ? ports_.receiver() : nullptr;
  // Gone first: the dialog that follows may open a new chooser.
  closeWindow();
  if (receiver != nullptr) receiver->browseIcon();
}

void IconChooser::closeWindow() {
  // Every call hides, but gone_ lets closed_ run only once across the Close button, Escape, the
  // close box and requestClose.
  hide();
  if (gone_) return;
  gone_ = true;
  closed_();
}

// Always closes and always reports Closed, whatever the flag says.
CloseResult IconChooser::requestClose(bool) {
  closeWindow();
  return CloseResult::Closed;
}

// Escape goes through closeWindow, so the registry hears of the close.
void IconChooser::reject() { closeWindow(); }

void IconChooser::closeEvent(QCloseEvent* event) {
  // The event is accepted and the same close path runs as for the Close button.
  event->accept();
  closeWindow();
}

bool IconChooser::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (watched == scroll_ && type == QEvent::KeyPress) {
    // The arrows move by one icon within the range, whatever the style's
    // own direction for scroll bars.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Right || key == Qt::Key_Left) {
      // The step functions report whether the position moved; the scroll bar is then set to match,
      // and its valueChanged signal redraws through scrolled.
      if (key == Qt::Key_Right ? model_.stepRight() : model_.stepLeft()) {
        scroll_->setValue(model_.position());
      }
      // The arrow is used up even at either end, so the scroll bar never acts on it itself.
      return true;
    }
  }
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    for (int i = 0; i < IconChooserModel::kPreviews; ++i) {
      if (watched != previews_[i]) continue;
      // A press only moves the highlight; a double click also runs Select, and both happen only
      // when click returns true.
      if (type == QEvent::MouseButtonPress) {
        if (model_.click(i)) applyHighlight();
      } else if (model_.click(i)) {
        applyHighlight();
        select();
      }
      // Clicks on a preview are used up here.
      return true;
    }
  }
  // Every other event goes on to QDialog's handling.
  return QDialog::eventFilter(watched, event);
}

}  // namespace pegrl32
