#include "launcher/bar/bar_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include "launcher/bar/about_window.h"
#include "launcher/bar/artwork.h"
#include "launcher/bar/button_setup_hooks.h"
#include "launcher/bar/spin_arrows.h"
#include "launcher/commands/warn_user.h"
#include "launcher/config/options.h"
#include "launcher/config/text_fold.h"
#include "launcher/platform/colours.h"
#include "launcher/platform/forms.h"

namespace pegrl32 {

// The move strip: a left press drags the bar through the window manager.
class MoveStrip : public QWidget {
 public:
  explicit MoveStrip(Bar* bar) : QWidget(bar), bar_(bar) {
    setObjectName(QStringLiteral("lblMoveForm"));
    setAutoFillBackground(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    bar_->hideToolTips();
    bar_->changeActiveIndicators(true, false);
    if (event->button() == Qt::LeftButton && bar_->windowHandle() != nullptr) {
      bar_->windowHandle()->startSystemMove();
    }
  }

 private:
  Bar* bar_;
};

namespace {

constexpr StoredColour kActiveCaption = 0x80000002u;
constexpr StoredColour kInactiveCaption = 0x80000003u;
constexpr int kInvalidValueHelp = 31990;
constexpr int kScrollPromptHelp = 31962;

int mouseKeyOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    default: return 3;
  }
}

// Shift bits as the mouse events count them: 1 Shift, 2 Ctrl, 4 Alt.
int shiftBits(Qt::KeyboardModifiers mods) {
  return (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
         (mods & Qt::AltModifier ? 4 : 0);
}

}  // namespace

Bar::Bar(const BarPorts& ports, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      ports_(ports),
      ctx_{ports.state,   ports.config, *this,         ports.prompts,     ports.help,
           ports.busy,    ports.starter, ports.opener, ports.windows,     ports.watch,
           ports.screenSaver, ports.session},
      runner_(ctx_),
      ownPictures_(ctx_, ports.clock, ports.figures, [this] { return programDir_; }),
      ownTips_(ports.clock, ports.figures),
      pictures_(&ownPictures_),
      menus_(&ownMenus_),
      tips_(&ownTips_),
      captionHeight_([] { return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight); }),
      cursor_([] { return QCursor::pos(); }),
      strip_(new MoveStrip(this)),
      scroller_(new SpinArrows(this)),
      timer0_(ports.clock, kHotKeyMs, [this] { tickHotKey(); }),
      timer2_(ports.clock, kTipFirstMs, [this] { tickTips(); }) {
  setObjectName(QStringLiteral("frmBar"));
  ownTips_.setBarRect([this] { return frameGeometry(); });
  registry_.registerFactory(WindowRole::About, [this](WindowRegistry::ClosedFn closed) {
    auto about = std::make_unique<AboutWindow>(ports_.clock, ports_.figures, std::move(closed));
    if (screen() != nullptr) about->setScreen(screen());
    return about;
  });
  setWindowIcon(programIcon());
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  scroller_->setObjectName(QStringLiteral("spnPager"));
  connect(scroller_, &SpinArrows::up, this, [this](Qt::KeyboardModifiers m) {
    pageScrollTo(m & Qt::ControlModifier ? BuiltinCommand::PageBy : BuiltinCommand::ScrollBy, 1);
  });
  connect(scroller_, &SpinArrows::down, this, [this](Qt::KeyboardModifiers m) {
    pageScrollTo(m & Qt::ControlModifier ? BuiltinCommand::PageBy : BuiltinCommand::ScrollBy, -1);
  });
  registry_.onChange = [this] {
    // The bar takes no input while the options dialog is open.
    if (!unloading_) setEnabled(!optionsOpen());
    repaintBar();
  };
  drawing_.initialize(ports_.state.barLayout, palette());
}

Bar::~Bar() {
  timer0_.stop();
  timer2_.stop();
}

void Bar::setPictures(ButtonPictures* pictures) {
  pictures_ = pictures != nullptr ? pictures : &ownPictures_;
}
void Bar::setMenus(PopupMenus* menus) { menus_ = menus != nullptr ? menus : &ownMenus_; }
void Bar::setTips(TipWindow* tips) { tips_ = tips != nullptr ? tips : &ownTips_; }

QWidget* Bar::moveStrip() const { return strip_; }

bool Bar::buttonSetupOpen() const { return registry_.isOpen(WindowRole::ButtonSetup); }
bool Bar::optionsOpen() const { return registry_.isOpen(WindowRole::Options); }

// ---- entries -------------------------------------------------------------

EntryHandle Bar::handleOf(int button, int shift, int mouse) const {
  const std::uint64_t slot = static_cast<std::uint64_t>(shift * kMouseKeys + (mouse - 1));
  return EntryHandle{(static_cast<std::uint64_t>(generation_) << 32) |
                     (static_cast<std::uint64_t>(button) << 4) | slot};
}

LaunchEntry* Bar::entry(EntryHandle handle) {
  if (handle.isNull() || (handle.id >> 32) != generation_) return nullptr;
  const std::uint64_t button = (handle.id & 0xFFFFFFFFu) >> 4;
  const int slot = static_cast<int>(handle.id & 0xFu);
  if (button < 1 || button >= buttons_.size() || slot >= kShiftStates * kMouseKeys) return nullptr;
  return &buttons_[button].entry(slot / kMouseKeys, slot % kMouseKeys + 1);
}

void Bar::run(const QString& command, const QString& argument) {
  LaunchEntry e;
  e.command = command;
  e.parameters = argument;
  runner_.runCommand(e);
}

// ---- placing and drawing -------------------------------------------------

PictureStyle Bar::pictureStyle() const {
  return {drawing_.pictureSize(), drawing_.faceColour(), drawing_.textColour()};
}

void Bar::loadPictures() { pictures_->loadAll(buttons_, pictureStyle()); }

QImage Bar::loadPicture(const IconValue& icon) {
  return pictures_->loadButtonPicture(icon.file, icon.index, pictureStyle(), true);
}

void Bar::placeBar(int previousLocation) {
  saveFloatPosition(previousLocation);
  BarLayout& layout = ports_.state.barLayout;
  const QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  PlacementInput in;
  in.location = layout.location;
  in.justification = layout.justification;
  in.displayed = layout.numberOfButtonsDisplayed;
  in.numButtons = layout.numButtons;
  in.metrics = drawing_.metrics();
  if (s != nullptr) {
    in.screen = s->geometry();
    in.workArea = s->availableGeometry();
  }
  // The defaults are the button extent in twips, read as pixels.
  in.floatX = readIntOption(ports_.config, u"FloatX", in.metrics.width * 15);
  in.floatY = readIntOption(ports_.config, u"FloatY", in.metrics.height * 15);
  const BarPlacement p = pegrl32::placeBar(in);
  layout.location = p.location;
  layout.justification = p.justification;

  view_.placement = p;
  view_.firstShown = layout.firstShown;
  view_.displayed = layout.numberOfButtonsDisplayed;
  view_.numButtons = layout.numButtons;

  strip_->setGeometry(p.strip.translated(1, 1));
  strip_->setVisible(p.stripShown);
  scroller_->setOrientation(isHorizontal(p.location) ? Qt::Horizontal : Qt::Vertical);
  scroller_->setBevel(layout.borderSize);
  scroller_->setColours(drawing_.darkColour(), drawing_.faceColour(), drawing_.lightColour(),
                        drawing_.textColour());
  scroller_->setGeometry(p.scroller.translated(1, 1));
  scroller_->setVisible(p.scrollerShown);

  setFixedSize(p.window.size());
  move(p.window.topLeft());
  image_ = QImage(p.window.size() - QSize(2, 2), QImage::Format_RGB32);
  stripColour_ = 0;
  repaintBar();
  if (!unloaded_) show();
}

void Bar::repaintBar() {
  if (image_.isNull()) return;
  const BarLayout& layout = ports_.state.barLayout;
  view_.firstShown = layout.firstShown;
  ButtonSetupHooks* hooks = registry_.buttonSetup();
  const ButtonTable& table = hooks != nullptr ? hooks->workingButtons() : buttons_;
  if (hooks != nullptr) view_.numButtons = static_cast<int>(table.size()) - 1;
  else view_.numButtons = layout.numButtons;
  auto picture = [&table](int i) {
    return i >= 1 && static_cast<std::size_t>(i) < table.size() ? table[i].picture : QImage();
  };
  drawing_.paintBar(image_, view_, kCommandActive, picture,
                    hooks != nullptr ? hooks->selected() : 0);
  activeLook_ = true;
  changeActiveIndicators(true, true);
  update();
}

void Bar::redrawButton(int index) {
  auto at = drawing_.buttonCoordinatesFromIndex(view_, index);
  if (!at || image_.isNull()) return;
  QPainter p(&image_);
  drawing_.drawButton(p, kButtonRaised, buttons_[index].picture, *at);
  p.end();
  update();
}

void Bar::changeActiveIndicators(bool active, bool force) {
  if (image_.isNull()) return;
  if (active && (!activeLook_ || force)) {
    QPainter p(&image_);
    drawing_.drawCommandButton(p, view_, kCommandActive);
    activeLook_ = true;
    update();
  } else if (!active && (activeLook_ || force)) {
    QPainter p(&image_);
    drawing_.drawCommandButton(p, view_, kCommandInactive);
    activeLook_ = false;
    update();
  }
  const StoredColour colour = activeLook_ ? kActiveCaption : kInactiveCaption;
  if (colour != stripColour_) {
    stripColour_ = colour;
    QPalette pal = strip_->palette();
    pal.setColor(QPalette::Window, colourFromStored(colour, palette()));
    strip_->setPalette(pal);
  }
}

void Bar::forceTotalRedraw() { relayout(ports_.state.barLayout.location); }

void Bar::relayout(int previousLocation) {
  drawing_.initialize(ports_.state.barLayout, palette());
  loadPictures();
  placeBar(previousLocation);
}

void Bar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(QPoint(1, 1), image_);
  p.setPen(palette().color(QPalette::Shadow));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

QRect Bar::commandButtonRect() const {
  const int start = view_.placement.stripEnd();
  const QPoint at = isHorizontal(view_.placement.location) ? QPoint(start, 0) : QPoint(0, start);
  return QRect(at, QSize(drawing_.buttonWidth(), drawing_.buttonHeight()));
}

std::optional<QPoint> Bar::buttonCentre(int button) const {
  std::optional<QPoint> at;
  if (button == 0) {
    at = commandButtonRect().topLeft();
  } else {
    at = drawing_.buttonCoordinatesFromIndex(view_, button);
  }
  if (!at) return std::nullopt;
  return fromClient(*at + QPoint(drawing_.buttonWidth() / 2, drawing_.buttonHeight() / 2));
}

QRect Bar::clientRectOf(const ButtonHit& hit) const {
  return QRect(hit.topLeft, QSize(drawing_.buttonWidth(), drawing_.buttonHeight()));
}

// ---- scrolling -----------------------------------------------------------

void Bar::pageScrollTo(BuiltinCommand command, int n) {
  BarLayout& layout = ports_.state.barLayout;
  if (n == 0) {
    InputRequest ask;
    switch (command) {
      case BuiltinCommand::ScrollTo: ask.prompt = QStringLiteral("Enter button to scroll to."); break;
      case BuiltinCommand::ScrollBy: ask.prompt = QStringLiteral("Enter number of buttons to scroll by."); break;
      case BuiltinCommand::PageTo: ask.prompt = QStringLiteral("Enter page to scroll to."); break;
      case BuiltinCommand::PageBy: ask.prompt = QStringLiteral("Enter number of pages to scroll by."); break;
      default: return;
    }
    ask.title = QString::fromUtf16(kApplicationTitle);
    ask.helpContext = kScrollPromptHelp;
    const std::optional<QString> answer = ports_.prompts.inputBox(ask);
    if (!answer) {
      repaintBar();
      return;
    }
    const std::optional<std::int32_t> value = numericLong(*answer);
    if (!value) {
      warnUser(ctx_, QStringLiteral("Invalid Value."), kInvalidValueHelp);
      return;
    }
    n = *value;
  }
  const int f = scrollTarget(command, n, layout.firstShown, layout.numberOfButtonsDisplayed,
                             layout.numButtons);
  if (f != layout.firstShown) {
    layout.firstShown = f;
    repaintBar();
  }
}

// ---- mouse ---------------------------------------------------------------

bool Bar::buttonClicked(Qt::MouseButton button, Qt::KeyboardModifiers mods, const ButtonHit& hit) {
  const QRect at = clientRectOf(hit);
  if (hit.index == 0) {
    if (buttonSetupOpen()) return true;
    if (button == Qt::RightButton) {
      popupMenu(MenuKind::Main, 0, at);
      return true;
    }
    return false;
  }
  if (ButtonSetupHooks* hooks = registry_.buttonSetup()) {
    if (button != Qt::RightButton) return false;
    hooks->select(hit.index);
    repaintBar();
    hooks->showButtonMenu(hit.topLeft);
    return true;
  }
  const int bits = shiftBits(mods);
  // At a press Shift+Ctrl counts as Ctrl.
  const int shift = bits == 0 ? 0 : (bits == 1 ? 1 : 2);
  const LaunchEntry& e = buttons_[hit.index].entry(shift, mouseKeyOf(button));
  const bool menu = (button == Qt::RightButton && bits == 2) ||
                    (button == Qt::RightButton && rightClickMenus_) ||
                    sameText(e.command.trimmed(), u"Menu");
  if (!menu) return false;
  popupMenu(MenuKind::Button, hit.index, at);
  return true;
}

void Bar::drawPressed(bool down) {
  if (pressed_ < 0 || image_.isNull()) return;
  pressedLook_ = down;
  QPainter p(&image_);
  if (pressed_ == 0) {
    drawing_.drawCommandButton(p, view_, down ? kCommandPressed : kCommandActive);
  } else if (static_cast<std::size_t>(pressed_) < buttons_.size()) {
    drawing_.drawButton(p, down ? kButtonPressed : kButtonRaised, buttons_[pressed_].picture,
                        pressedAt_);
  }
  p.end();
  update();
}

void Bar::mousePressEvent(QMouseEvent* event) {
  hideToolTips();
  changeActiveIndicators(true, false);
  const ButtonHit hit = drawing_.buttonFromPoint(view_, event->position().toPoint() - QPoint(1, 1));
  if (hit.index < 0) return;
  if (buttonClicked(event->button(), event->modifiers(), hit)) return;
  pressed_ = hit.index;
  pressedAt_ = hit.topLeft;
  pressedKey_ = event->button();
  if (ButtonSetupHooks* hooks = registry_.buttonSetup()) {
    hooks->select(hit.index);
    repaintBar();
    if (event->button() == Qt::LeftButton) setCursor(dragCursor());
    return;
  }
  drawPressed(true);
}

void Bar::mouseMoveEvent(QMouseEvent* event) {
  // Pressed-button feedback: down while the cursor is on the pressed button.
  if (pressed_ < 0 || buttonSetupOpen()) return;
  if (!(event->buttons() & pressedKey_)) return;
  const ButtonHit hit = drawing_.buttonFromPoint(view_, event->position().toPoint() - QPoint(1, 1));
  const bool on = hit.index == pressed_;
  if (on != pressedLook_) drawPressed(on);
}

void Bar::mouseReleaseEvent(QMouseEvent* event) {
  hideToolTips();
  if (pressed_ < 0) return;
  const int pressed = pressed_;
  pressed_ = -1;
  const ButtonHit hit = drawing_.buttonFromPoint(view_, event->position().toPoint() - QPoint(1, 1));
  const int bits = shiftBits(event->modifiers());
  ButtonSetupHooks* hooks = registry_.buttonSetup();
  if (hit.index != pressed) {
    if (hooks == nullptr) {
      pressed_ = pressed;
      drawPressed(false);
      pressed_ = -1;
    } else if (hit.index > 0 && pressed > 0) {
      if (bits & 2) hooks->swap(pressed, hit.index);
      else hooks->move(pressed, hit.index);
      repaintBar();
    }
    unsetCursor();
    return;
  }
  unsetCursor();
  if (hooks != nullptr) return;
  pressed_ = pressed;
  drawPressed(false);
  pressed_ = -1;
  const bool left = event->button() == Qt::LeftButton;
  if (pressed == 0) {
    if (left && bits == 0) run(QStringLiteral("About Pegrail"));
    else if (left && bits == 2) run(QStringLiteral("Configure Pegrail"));
    return;
  }
  if (left && bits == 2) {
    run(QStringLiteral("Configure Button"), QString::number(pressed));
    return;
  }
  if (bits != 0 && bits != 1 && bits != 2 && bits != 4) return;
  const int shift = bits == 4 ? 2 : bits;
  const int mouse = mouseKeyOf(event->button());
  if (static_cast<std::size_t>(pressed) >= buttons_.size()) return;
  const LaunchEntry e = buttons_[pressed].entry(shift, mouse);
  runner_.runCommand(e, {}, handleOf(pressed, shift, mouse));
}

void Bar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (ButtonSetupHooks* hooks = registry_.buttonSetup()) {
    hooks->command(SetupCommand::ChooseIcon);
    return;
  }
  // Outside button setup a double click is a second press.
  mousePressEvent(event);
}

// ---- keys ----------------------------------------------------------------

bool Bar::scrollKey(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const BarLayout& layout = ports_.state.barLayout;
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
      pageScrollTo(ctrl ? BuiltinCommand::PageBy : BuiltinCommand::ScrollBy, 1);
      return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
      pageScrollTo(ctrl ? BuiltinCommand::PageBy : BuiltinCommand::ScrollBy, -1);
      return true;
    case Qt::Key_PageUp: pageScrollTo(BuiltinCommand::PageBy, 1); return true;
    case Qt::Key_PageDown: pageScrollTo(BuiltinCommand::PageBy, -1); return true;
    case Qt::Key_Home: pageScrollTo(BuiltinCommand::ScrollTo, 1); return true;
    case Qt::Key_End:
      pageScrollTo(BuiltinCommand::ScrollTo,
                   std::max(1, layout.numButtons - layout.numberOfButtonsDisplayed + 1));
      return true;
    default: return false;
  }
}

bool Bar::setupKey(QKeyEvent* event) {
  ButtonSetupHooks* hooks = registry_.buttonSetup();
  const Qt::KeyboardModifiers mods =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int key = event->key();
  auto give = [&](SetupCommand c) {
    hooks->command(c);
    repaintBar();
    return true;
  };
  if (mods == Qt::ControlModifier) {
    switch (key) {
      case Qt::Key_V: return give(SetupCommand::InsertPaste);
      case Qt::Key_X: return give(SetupCommand::Cut);
      case Qt::Key_C: return give(SetupCommand::Copy);
      case Qt::Key_O: return give(SetupCommand::OverwritePaste);
      case Qt::Key_D: return give(SetupCommand::Delete);
      case Qt::Key_A: return give(SetupCommand::AddAfter);
      case Qt::Key_I: return give(SetupCommand::Import);
      case Qt::Key_B: return give(SetupCommand::Browse);
      case Qt::Key_Tab: hooks->focusSetupWindow(); return true;
      default: return false;
    }
  }
  if (mods == Qt::AltModifier && key == Qt::Key_Backspace) return give(SetupCommand::Restore);
  if (mods == Qt::ShiftModifier && key == Qt::Key_Insert) return give(SetupCommand::InsertBefore);
  if (mods == Qt::ShiftModifier && key == Qt::Key_Delete) return give(SetupCommand::Clear);
  if (mods == Qt::NoModifier) {
    switch (key) {
      case Qt::Key_Escape: hooks->cancel(); return true;
      case Qt::Key_Insert: return give(SetupCommand::InsertBefore);
      case Qt::Key_Delete: return give(SetupCommand::Delete);
      default: return false;
    }
  }
  return false;
}

void Bar::cycleLocation(int step) {
  BarLayout& layout = ports_.state.barLayout;
  const int previous = layout.location;
  layout.location = (previous - 1 + step + 8) % 8 + 1;
  ports_.config.writeOption(u"Location", QString::number(layout.location));
  placeBar(previous);
}

bool Bar::barKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int key = event->key();
  if (mods == Qt::ControlModifier) {
    switch (key) {
      case Qt::Key_B: run(QStringLiteral("Configure Buttons")); return true;
      case Qt::Key_I: run(QStringLiteral("Edit Ini File")); return true;
      case Qt::Key_R: run(QStringLiteral("Command Line")); return true;
      case Qt::Key_L: run(QStringLiteral("Load Ini File:")); return true;
      case Qt::Key_C: run(QStringLiteral("Configure Pegrail")); return true;
      case Qt::Key_F9: run(QStringLiteral("Minimize")); return true;
      case Qt::Key_T: setAlwaysOnTop(!alwaysOnTop_); return true;
      case Qt::Key_U:
        pressed_ = -1;
        forceTotalRedraw();
        return true;
      case Qt::Key_P: cycleLocation(1); return true;
      default: return false;
    }
  }
  if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_P) {
    cycleLocation(-1);
    return true;
  }
  if (mods == Qt::AltModifier) {
    switch (key) {
      case Qt::Key_F4: run(QStringLiteral("Exit Pegrail")); return true;
      case Qt::Key_Space: popupMenu(MenuKind::Main, 0, commandButtonRect()); return true;
      case Qt::Key_P: popupMenu(MenuKind::Move, 0, std::nullopt); return true;
      default: return false;
    }
  }
  if (mods == Qt::NoModifier && key == Qt::Key_F10) {
    popupMenu(MenuKind::Main, 0, commandButtonRect());
    return true;
  }
  if (mods == Qt::NoModifier && key == Qt::Key_F1) {
    run(QStringLiteral("Pegrail Help"));
    return true;
  }
  return false;
}

void Bar::keyPressEvent(QKeyEvent* event) {
  hideToolTips();
  if (scrollKey(event)) return;
  const bool handled = buttonSetupOpen() && registry_.buttonSetup() != nullptr ? setupKey(event)
                                                                                : barKey(event);
  if (!handled) QWidget::keyPressEvent(event);
}

// ---- drops ---------------------------------------------------------------

QStringList Bar::localFiles(const QMimeData* data) {
  QStringList files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files.append(url.toLocalFile());
  }
  return files;
}

int Bar::dropTarget(QPoint widgetPos, const QStringList& files) const {
  if (files.isEmpty() || optionsOpen()) return -1;
  if (!rect().adjusted(1, 1, -1, -1).contains(widgetPos)) return -1;
  const int n = drawing_.buttonFromPoint(view_, widgetPos - QPoint(1, 1)).index;
  return n > 0 ? n : -1;
}

void Bar::dragEnterEvent(QDragEnterEvent* event) {
  if (optionsOpen() || localFiles(event->mimeData()).isEmpty()) return;
  event->acceptProposedAction();
}

void Bar::dragMoveEvent(QDragMoveEvent* event) {
  if (dropTarget(event->position().toPoint(), localFiles(event->mimeData())) > 0) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void Bar::dropEvent(QDropEvent* event) {
  const QStringList files = localFiles(event->mimeData());
  const int n = dropTarget(event->position().toPoint(), files);
  if (n <= 0) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  handleDrop(n, files, event->modifiers() & Qt::ControlModifier);
}

void Bar::handleDrop(int button, const QStringList& files, bool ctrl) {
  if (ButtonSetupHooks* hooks = registry_.buttonSetup()) {
    hooks->fileDropped(files.first());
    repaintBar();
    return;
  }
  if (static_cast<std::size_t>(button) >= buttons_.size()) return;
  const int mouse = ctrl ? 2 : 1;
  const LaunchEntry e = buttons_[button].entry(0, mouse);
  if (sameText(e.command.trimmed(), u"Command Line")) {
    for (const QString& file : files) {
      LaunchEntry program;
      // "/?" would ask for parameters; "//?" is given back as it is and
      // names the same file.
      program.command = QString(file).replace(QStringLiteral("/?"), QStringLiteral("//?"));
      program.startDir = QFileInfo(file).absolutePath();
      program.size = 1;
      runner_.runCommand(program);
    }
    return;
  }
  runner_.runCommand(e, files, handleOf(button, 0, mouse));
}

// ---- closing -------------------------------------------------------------

bool Bar::queryUnload(bool ask) {
  if (registry_.closeSetupWindows(true) == CloseResult::Cancelled) return false;
  if (ask && ports_.state.confirmations.confirmBarExit) {
    MessageRequest q;
    q.text = QStringLiteral("Do you really want to Exit Pegrail?");
    q.title = QString::fromUtf16(kApplicationTitle);
    q.icon = MessageIcon::Critical;
    q.buttons = MessageButtons::YesNo;
    if (ports_.prompts.messageBox(q) != Answer::Yes) return false;
  }
  return true;
}

void Bar::unload() {
  unloading_ = true;
  saveFloatPosition(ports_.state.barLayout.location);
  setAcceptDrops(false);
  timer0_.stop();
  timer2_.stop();
  ports_.help.close();
  registry_.closeAll(false);
  tips_->closeTip();
  unloaded_ = true;
  hide();
  emit unloadedBar();
}

void Bar::exit() {
  if (unloaded_ || !queryUnload(true)) return;
  unload();
}

void Bar::endSession() {
  if (unloaded_) return;
  unload();
}

void Bar::closeEvent(QCloseEvent* event) {
  if (unloaded_) {
    event->accept();
    return;
  }
  // X11 cannot tell a task manager from a window menu: every close asks.
  if (!queryUnload(true)) {
    event->ignore();
    return;
  }
  unload();
  event->accept();
}

void Bar::saveFloatPosition(int location) {
  if (!isFloating(location)) return;
  const QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  const QRect area = s != nullptr ? s->geometry() : QRect();
  const QPoint at = pos();
  ports_.config.writeOption(
      u"FloatX", QString::number(storedFloatCoordinate(at.x(), area.left() + area.width())));
  ports_.config.writeOption(
      u"FloatY", QString::number(storedFloatCoordinate(at.y(), area.top() + area.height())));
}

// ---- window events and timers -------------------------------------------

void Bar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    if (windowState() & Qt::WindowMaximized) setWindowState(windowState() & ~Qt::WindowMaximized);
    const bool minimized = isMinimized();
    setWindowTitle(minimized ? QString::fromUtf16(kApplicationTitle) : QString());
    timer2_.setEnabled(toolTips_ && !minimized);
    if (!minimized && isVisible() && isEnabled()) repaintBar();
  } else if (event->type() == QEvent::PaletteChange && !image_.isNull()) {
    forceTotalRedraw();
  } else if (event->type() == QEvent::ActivationChange) {
    changeActiveIndicators(isActiveWindow(), false);
  }
}

void Bar::minimize() { showMinimized(); }

void Bar::tickHotKey() {
  if (useHotKey_ && ports_.keys.shiftDown() && ports_.keys.scrollLockDown()) {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    ports_.windows.activate(static_cast<WindowId>(winId()));
  }
  if (isMinimized() || pressed_ >= 0) return;
  changeActiveIndicators(QApplication::activeWindow() != nullptr, false);
  secondCounter_ = (secondCounter_ + 1) % (1000 / kHotKeyMs);
  if (buttonSetupOpen() || secondCounter_ != 0) return;
  BarLayout& layout = ports_.state.barLayout;
  if (layout.buttonSizeType == 2) {
    const int h = captionHeight_();
    if (h != lastCaptionHeight_) {
      lastCaptionHeight_ = h;
      layout.buttonSize = titleBarButtonSize(h);
      forceTotalRedraw();
    }
  }
  for (int i : pictures_->redrawLive(buttons_, pictureStyle())) redrawButton(i);
}

void Bar::hideToolTips() {
  tips_->hideTip();
  tipButton_ = -1;
  timer2_.setInterval(kTipFirstMs);
}

void Bar::tickTips() {
  if (!toolTips_) {
    timer2_.stop();
    return;
  }
  if (buttonSetupOpen() || pressed_ >= 0 || isMinimized()) return;
  const QPoint local = mapFromGlobal(cursor_());
  if (!rect().contains(local)) {
    if (tipButton_ != -1) hideToolTips();
    return;
  }
  TipSubject subject;
  QRect buttonRect;
  if (scroller_->isVisible() && scroller_->geometry().contains(local)) {
    subject.index = -2;
    subject.toolTip = QStringLiteral("Button Scroller");
    buttonRect = scroller_->geometry();
  } else {
    const ButtonHit hit = drawing_.buttonFromPoint(view_, local - QPoint(1, 1));
    if (hit.index < 0) return;  // the shown tip stays
    subject.index = hit.index;
    if (hit.index == 0) {
      subject.toolTip = QStringLiteral("Command Button");
    } else if (static_cast<std::size_t>(hit.index) < buttons_.size()) {
      subject.toolTip = buttons_[hit.index].icon.toolTip;
      subject.iconFile = buttons_[hit.index].icon.file;
    }
    buttonRect = clientRectOf(hit).translated(1, 1);
  }
  if (subject.index == tipButton_) return;
  tipButton_ = subject.index;
  tips_->showTip(subject, QRect(mapToGlobal(buttonRect.topLeft()), buttonRect.size()),
                 ports_.state.barLayout.location, screen());
  timer2_.setInterval(kTipNextMs);
}

// ---- properties ----------------------------------------------------------

bool Bar::setBoolProperty(bool& member, bool value, const char16_t* option) {
  if (member == value) return false;
  member = value;
  ports_.config.writeOptionBool(QStringView(option), value);
  return true;
}

void Bar::setAlwaysOnTop(bool on) {
  if (setBoolProperty(alwaysOnTop_, on, u"Always_On_Top")) setTopmost(this, on);
}
void Bar::setRightClickMenus(bool on) { setBoolProperty(rightClickMenus_, on, u"RightButtonForMenus"); }
void Bar::setMouseKeysInMenus(bool on) { setBoolProperty(mouseKeysInMenus_, on, u"MouseKeysInMenus"); }
void Bar::setUseHotKey(bool on) { setBoolProperty(useHotKey_, on, u"Use_HotKey"); }
void Bar::setConfigInMenus(bool on) { setBoolProperty(configInMenus_, on, u"ConfigOptionInMenus"); }

void Bar::setToolTips(bool on) {
  if (!setBoolProperty(toolTips_, on, u"ShowToolTips")) return;
  timer2_.setEnabled(on && !isMinimized());
  if (on) {
    hideToolTips();
  } else {
    tips_->closeTip();
    tipButton_ = -1;
  }
}

// ---- other windows -------------------------------------------------------

void Bar::openAbout() { registry_.open(WindowRole::About); }
void Bar::openOptions() { registry_.open(WindowRole::Options); }
void Bar::openButtonSetup(int button) {
  OpenRequest r;
  r.button = button;
  registry_.open(WindowRole::ButtonSetup, r);
}
void Bar::openSectionEditor(const QString& section) {
  OpenRequest r;
  r.section = section;
  registry_.open(WindowRole::SectionEditor, r);
}
void Bar::openCommandLine(bool minimized) {
  OpenRequest r;
  r.minimized = minimized;
  registry_.open(WindowRole::CommandLine, r);
}
std::optional<QString> Bar::chooseSection() {
  timer0_.stop();
  timer2_.stop();
  std::optional<QString> chosen = menus_->chooseSection();
  timer0_.start();
  if (toolTips_) timer2_.start();
  return chosen;
}

void Bar::popupMenu(MenuKind kind, int button, std::optional<QRect> at) {
  timer0_.stop();
  timer2_.stop();
  menus_->popup(kind, button, at);
  if (unloaded_) return;
  timer0_.start();
  if (toolTips_ && !isMinimized()) timer2_.start();
}
void Bar::showMoveMenu() { popupMenu(MenuKind::Move, 0, std::nullopt); }

}  // namespace pegrl32
