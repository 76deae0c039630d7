/*
 * Implements the bar window. The constructor bundles the ports into one command context that the
 * runner and the windows share. Pictures, menus and tips default to the bar's own objects but can
 * be swapped through setters, where null restores the default. A hot-key timer and a tip timer are
 * paused around every popup and restarted after it. Entry handles pack the table generation with a
 * button and slot, so a rebuilt table turns old handles into null. Closing goes through
 * queryUnload and then unload. Boolean properties write their option only when they change.
 */
#include "launcher/bar/bar_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QScreen>
#include <QStyle>

#include "launcher/bar/about_window.h"
#include "launcher/bar/artwork.h"
#include "launcher/bar/button_setup_hooks.h"
#include "launcher/bar/move_strip.h"
#include "launcher/bar/spin_arrows.h"
#include "launcher/platform/forms.h"

namespace pegrl32 {

// The caption height and cursor position are read through functions each time they are needed, not
// stored.
Bar::Bar(const BarPorts& ports, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      ports_(ports),
      ctx_{ports.state,       ports.config,  *this,        ports.prompts, ports.help,
           ports.busy,        ports.starter, ports.opener, ports.windows, ports.watch,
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
  // The tip window asks for the bar's frame only when it needs it, so it always gets the current
  // rectangle.
  ownTips_.setBarRect([this] { return frameGeometry(); });
  // The About window is created on demand and opened on the bar's screen when it has one.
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
  // Control on a scroller arrow pages, and without Control it scrolls by one: up is +1 and down is
  // −1.
  connect(scroller_, &SpinArrows::up, this, [this](Qt::KeyboardModifiers m) {
    pageScrollTo(m & Qt::ControlModifier ? BuiltinCommand::PageBy : BuiltinCommand::ScrollBy, 1);
  });
  connect(scroller_, &SpinArrows::down, this, [this](Qt::KeyboardModifiers m) {
    pageScrollTo(m & Qt::ControlModifier ? BuiltinCommand::PageBy : BuiltinCommand::ScrollBy, -1);
  });
  // Runs whenever a registered window opens or closes. During unload it must not re-enable the
  // bar.
  registry_.onChange = [this] {
    // The bar takes no input while the options dialog is open.
    if (!unloading_) setEnabled(!optionsOpen());
    repaintBar();
  };
  // This sets up drawing from whatever layout the state holds now. initializeBar does it again
  // after reading the file.
  drawing_.initialize(ports_.state.barLayout, palette());
  watchScreens();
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
  // The generation takes the high 32 bits, the button is shifted up by 4, and the slot fills the
  // low 4 bits. The slot is shift × kMouseKeys + mouse − 1. For example, generation 2, button 3
  // and slot 5 give (2 << 32) | 0x35.
  const std::uint64_t slot = static_cast<std::uint64_t>(shift * kMouseKeys + (mouse - 1));
  return EntryHandle{(static_cast<std::uint64_t>(generation_) << 32) |
                     (static_cast<std::uint64_t>(button) << 4) | slot};
}

LaunchEntry* Bar::entry(EntryHandle handle) {
  // A handle from before the last table rebuild, or a null handle, finds nothing.
  if (handle.isNull() || (handle.id >> 32) != generation_) return nullptr;
  const std::uint64_t button = (handle.id & 0xFFFFFFFFu) >> 4;
  const int slot = static_cast<int>(handle.id & 0xFu);
  if (button < 1 || button >= buttons_.size() || slot >= kShiftStates * kMouseKeys) return nullptr;
  // The slot is decoded back as shift = slot / kMouseKeys and mouse = slot % kMouseKeys + 1.
  return &buttons_[button].entry(slot / kMouseKeys, slot % kMouseKeys + 1);
}

void Bar::run(const QString& command, const QString& argument) {
  LaunchEntry e;
  e.command = command;
  e.parameters = argument;
  runner_.runCommand(e);
}

// ---- closing -------------------------------------------------------------

bool Bar::queryUnload(bool ask) {
  // Open setup windows are closed first, and cancelling one of them cancels the exit. The question
  // is asked only when asking is requested and Confirm_Bar_Exit is on.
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
  // This is set first, so a registry change fired by closing windows below does not re-enable the
  // bar.
  unloading_ = true;
  // The position is saved before anything else changes. It is written only for a floating
  // location.
  saveFloatPosition(ports_.state.barLayout.location);
  setAcceptDrops(false);
  timer0_.stop();
  timer2_.stop();
  ports_.help.close();
  // False closes the other windows without asking, since queryUnload already had its chance to
  // cancel.
  registry_.closeAll(false);
  tips_->closeTip();
  // unloaded_ makes later exit, endSession and close calls skip a second unload.
  unloaded_ = true;
  hide();
  emit unloadedBar();
}

void Bar::exit() {
  if (unloaded_ || !queryUnload(true)) return;
  unload();
}

// Ends the session without asking, unlike exit.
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

// ---- properties ----------------------------------------------------------

bool Bar::setBoolProperty(bool& member, bool value, const char16_t* option) {
  // Returns true only when the value changed, and only then is the option written.
  if (member == value) return false;
  member = value;
  ports_.config.writeOptionBool(QStringView(option), value);
  return true;
}

void Bar::setAlwaysOnTop(bool on) {
  // The window's topmost state is changed only when the option actually changed.
  if (setBoolProperty(alwaysOnTop_, on, u"Always_On_Top")) setTopmost(this, on);
}
void Bar::setRightClickMenus(bool on) {
  setBoolProperty(rightClickMenus_, on, u"RightButtonForMenus");
}
void Bar::setMouseKeysInMenus(bool on) {
  setBoolProperty(mouseKeysInMenus_, on, u"MouseKeysInMenus");
}
void Bar::setUseHotKey(bool on) { setBoolProperty(useHotKey_, on, u"Use_HotKey"); }
void Bar::setConfigInMenus(bool on) { setBoolProperty(configInMenus_, on, u"ConfigOptionInMenus"); }

void Bar::setToolTips(bool on) {
  if (!setBoolProperty(toolTips_, on, u"ShowToolTips")) return;
  // The tip timer may run only with tips on and the bar not minimized. Turning tips off closes the
  // tip and forgets which button it was for.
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
  // Both timers stay stopped while the sections menu is open. The tip timer restarts here whenever
  // tips are on.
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
  // If the choice unloaded the bar, for example through exit, the timers stay stopped.
  if (unloaded_) return;
  timer0_.start();
  if (toolTips_ && !isMinimized()) timer2_.start();
}
void Bar::showMoveMenu() { popupMenu(MenuKind::Move, 0, std::nullopt); }

}  // namespace pegrl32
