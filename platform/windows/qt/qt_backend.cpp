/*
 * Carries a procedure thread's render operations and modal requests over to the GUI thread. Each
 * Backend method copies its arguments into a lambda, and Post queues that lambda on the Gui
 * object, so the lambdas run inside the Qt event loop in the order they were called. GuiWindow
 * objects live in windows_, keyed by WindowId, and are touched only on the GUI thread. requests_
 * and answered_ track the requests shown, so each one is answered at most once, either by the user
 * through Answer or by Withdraw. The Gui event filter records whether the last input was a key
 * press, and a focus change becomes kFocus raw input for the window that holds the widget.
 */
#include "platform/windows/qt/qt_backend.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleFactory>
#include <cstdio>

#include "platform/windows/qt/assets.h"
#include "platform/windows/qt/gui_window.h"
#include "platform/windows/qt/mdi_arrange.h"
#include "platform/windows/window_system.h"

namespace windows::qt {

// The GUI thread's end of the queue, and the watch on what the user's last
// input was (a popup asked from the keyboard opens under the control).
class QtBackend::Gui final : public QObject {
 public:
  // Installed on the whole application, so every key and mouse press passes through the filter.
  // The destructor removes it again, so the application keeps no filter pointing at a deleted
  // object.
  explicit Gui(QtBackend* owner) : owner_(owner) { qApp->installEventFilter(this); }
  ~Gui() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    (void)watched;
    switch (event->type()) {
      case QEvent::KeyPress:
        owner_->last_input_key_ = true;
        break;
      case QEvent::MouseButtonPress:
        owner_->last_input_key_ = false;
        break;
      default:
        break;
    }
    // Returning false only observes the event: every event still reaches its widget.
    return false;
  }

 private:
  QtBackend* owner_;
};

namespace {

// Mnemonics are underlined at all times, as the windows were designed.
class ShortcutStyle final : public QProxyStyle {
 public:
  explicit ShortcutStyle(QStyle* base) : QProxyStyle(base) { setObjectName("siteloftStyle"); }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override {
    // Answers this one hint with 1 whatever the base style says; every other hint is left to the
    // base style.
    if (hint == QStyle::SH_UnderlineShortcut) return 1;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
};

}  // namespace

QtBackend::QtBackend() : gui_(new Gui(this)) {
  // The loop ends by Quit, when the program's threads have ended, never
  // because no window is shown: between the upgrades' progress windows and
  // the frame there is none.
  QApplication::setQuitOnLastWindowClosed(false);
  // A window whose declaration names no icon, and every box and dialog,
  // shows the program's own.
  QApplication::setWindowIcon(IconFor(kProgramIcon));
  // Once ShortcutStyle is installed, its object name matches, so a second backend does not wrap
  // the proxy again.
  if (QApplication::style()->objectName() != QLatin1String("siteloftStyle")) {
    // A fresh copy of the current style, created by name, becomes the proxy's base, and the proxy
    // becomes the application style.
    QApplication::setStyle(new ShortcutStyle(QStyleFactory::create(QApplication::style()->name())));
  }
  // gui_ is the connection's context, so the lambda runs on the GUI thread and the connection ends
  // when gui_ is deleted.
  QObject::connect(qApp, &QApplication::focusChanged, gui_,
                   [this](QWidget* old_widget, QWidget* now) { OnFocusChanged(old_widget, now); });
}

QtBackend::~QtBackend() {
  // The windows are destroyed first, while gui_ still exists. Then the request widgets still alive
  // are deleted; the QPointer is null for any widget that is already gone.
  windows_.clear();
  for (auto& [id, w] : requests_) {
    if (w) delete w.data();
  }
  delete gui_;
}

template <class F>
void QtBackend::Post(F f) {
  // Qt::QueuedConnection posts the functor even when the caller is on the GUI thread, so it never
  // runs inline. Calls made from one thread keep their order.
  QMetaObject::invokeMethod(gui_, std::move(f), Qt::QueuedConnection);
}

void QtBackend::Run() {
  // quit_ lets a Quit that came before Run make Run return at once instead of entering the loop.
  if (quit_) return;
  QApplication::exec();
}

void QtBackend::Quit() {
  quit_ = true;
  // The exit is queued behind every render operation already posted, so those operations are
  // carried out before the loop ends.
  QMetaObject::invokeMethod(
      gui_,
      [this] {
        // A halt's box stays until the user has read it; the loop ends
        // when it goes.
        if (halt_box_) {
          // WA_DeleteOnClose, set in Halting, makes the box emit destroyed when the user closes
          // it, and only then does the loop exit.
          QObject::connect(halt_box_.data(), &QObject::destroyed,
                           [] { QCoreApplication::exit(0); });
          return;
        }
        QCoreApplication::exit(0);
      },
      Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Render operations

void QtBackend::OpenWindow(WindowId id, int thread, const WindowDecl& decl, const WindowView& view,
                           std::vector<ControlView> controls) {
  // decl, view and controls are copied or moved into the lambda, because it runs later on another
  // thread.
  Post([this, id, thread, decl, view, controls = std::move(controls)] {
    QMdiArea* area = nullptr;
    // Only an MDI child whose frame is already open gets an area; every other window is opened
    // with area null.
    if (decl.kind == WindowKind::kMdiChild || decl.kind == WindowKind::kMdiChildNoCaption) {
      if (GuiWindow* f = frame()) area = f->mdi_area();
    }
    auto w = std::make_unique<GuiWindow>(this, id, thread, decl, area);
    GuiWindow* raw = w.get();
    // The window is stored before Open runs, so window(id) and OnFocusChanged already find it
    // during Open.
    windows_[id] = std::move(w);
    raw->Open(view, controls);
  });
}

void QtBackend::UpdateWindow(WindowId id, const WindowView& view) {
  Post([this, id, view] {
    // An update for an id that was closed, or never opened, is dropped.
    if (GuiWindow* w = window(id)) w->Update(view);
  });
}

void QtBackend::UpdateControl(WindowId id, ControlView view) {
  Post([this, id, view = std::move(view)] {
    if (GuiWindow* w = window(id)) w->UpdateControl(view);
  });
}

void QtBackend::AppendRows(WindowId id, int field, std::vector<std::vector<std::string>> rows) {
  // The rows are moved once into the shared_ptr and moved out again on the GUI thread, so the
  // lambda never copies them.
  auto shared = std::make_shared<std::vector<std::vector<std::string>>>(std::move(rows));
  Post([this, id, field, shared] {
    if (GuiWindow* w = window(id)) w->AppendRows(field, std::move(*shared));
  });
}

void QtBackend::RemoveControl(WindowId id, int field) {
  Post([this, id, field] {
    if (GuiWindow* w = window(id)) w->RemoveControl(field);
  });
}

void QtBackend::CloseWindow(WindowId id) {
  Post([this, id] {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    // The window leaves the map before Close, so nothing reached through window(id) during Close
    // finds it. It is destroyed after Close returns.
    std::unique_ptr<GuiWindow> w = std::move(it->second);
    windows_.erase(it);
    w->Close();
    w.reset();
  });
}

void QtBackend::DoStandardAction(WindowId frame_id, StandardAction action) {
  Post([this, frame_id, action] {
    GuiWindow* f = window(frame_id);
    // If frame_id names no window with an MDI area, the application frame is used instead. With
    // neither, the action is ignored.
    if (!f || !f->mdi_area()) f = frame();
    if (!f || !f->mdi_area()) return;
    switch (action) {
      case StandardAction::kTile:
        f->mdi_area()->tileSubWindows();
        break;
      case StandardAction::kCascade:
        Cascade(f->mdi_area());
        break;
      case StandardAction::kArrangeIcons:
        ArrangeIcons(f->mdi_area());
        break;
      default:
        break;
    }
  });
}

void QtBackend::SetClipboard(std::string text) {
  Post([text] { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); });
}

void QtBackend::Beep() {
  Post([] { QApplication::beep(); });
}

void QtBackend::Halting(std::string text) {
  {
    std::lock_guard lock(halt_mu_);
    // The text is stored under the lock before the box is posted, so halt_text() sees it while the
    // box is still queued. An empty text clears the stored text and shows nothing.
    halt_text_ = text;
  }
  if (text.empty()) return;
  std::fprintf(stderr, "%s\n", text.c_str());
  // Shown without modality: the procedure threads are unwinding, and the
  // program ends once the box is closed (see Quit).
  Post([this, text] {
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Halt"),
                                QString::fromStdString(text), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // halt_box_ is a QPointer, so it turns null when the box deletes itself on close; Quit checks
    // it.
    halt_box_ = box;
    box->show();
  });
}

QWidget* QtBackend::halt_box() const { return halt_box_.data(); }

std::string QtBackend::halt_text() const {
  std::lock_guard lock(halt_mu_);
  return halt_text_;
}

// ---------------------------------------------------------------------------
// GUI-side helpers

GuiWindow* QtBackend::window(WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second.get();
}

GuiWindow* QtBackend::frame() const {
  for (const auto& [id, w] : windows_) {
    // Returns the first kAppFrame in id order, or null while none is open.
    if (w->decl().kind == WindowKind::kAppFrame) return w.get();
  }
  return nullptr;
}

QStatusBar* QtBackend::FrameStatusBar() const {
  GuiWindow* f = frame();
  return f ? f->status_bar() : nullptr;
}

bool QtBackend::FrameAwaitsItsSize() const {
  GuiWindow* f = frame();
  return f != nullptr && f->awaits_size();
}

void QtBackend::SetFocusQuietly(QWidget* w) {
  // quiet_focus_ holds only during the setFocus call. A focusChanged delivered within that call
  // shows the control's message but sends no kFocus input.
  quiet_focus_ = true;
  w->setFocus(Qt::OtherFocusReason);
  quiet_focus_ = false;
}

void QtBackend::OnFocusChanged(QWidget* old_widget, QWidget* now) {
  (void)old_widget;
  if (!now) return;
  // The first window whose surface contains the new focus widget handles the change. A widget in
  // no window's surface, or one that FieldOf maps to 0, sends nothing.
  for (const auto& [id, w] : windows_) {
    if (!w->surface() || !w->surface()->isAncestorOf(now)) continue;
    const int field = w->FieldOf(now);
    if (field == 0) return;
    w->ShowControlMessage(field);
    if (quiet_focus_) return;
    RawInput in;
    in.kind = RawInput::Kind::kFocus;
    in.field = field;
    in.focus_version = w->view().focus_version;
    w->Send(std::move(in));
    return;
  }
}

QWidget* QtBackend::ParentFor(WindowId window_id) const {
  // A request is parented to the top-level widget of its window's host. For an unknown window it
  // goes to the frame's host, and with neither it gets null.
  if (GuiWindow* w = window(window_id)) return w->host()->window();
  if (GuiWindow* f = frame()) return f->host();
  return nullptr;
}

void QtBackend::SetPrintSetupHandler(PrintSetupHandler handler) {
  Post([this, handler] { print_setup_ = handler; });
}

QWidget* QtBackend::RequestWidget(RequestId id) const {
  auto it = requests_.find(id);
  return it == requests_.end() ? nullptr : it->second.data();
}

std::vector<RequestId> QtBackend::OpenRequests() const {
  std::vector<RequestId> out;
  for (const auto& [id, w] : requests_) {
    // Leaves out requests whose widget is gone and those already answered or withdrawn.
    if (w && !answered_.count(id)) out.push_back(id);
  }
  return out;
}

void QtBackend::Answer(RequestId id, ModalAnswer answer) {
  // Delivers at most once per id: a second answer, or an answer after Withdraw, delivers nothing.
  if (answered_.count(id)) return;
  answered_[id] = true;
  windows::DeliverAnswer(id, std::move(answer));
}

void QtBackend::Request(RequestId id, WindowId window_id, int thread, const ModalRequest& request) {
  (void)thread;
  // The request is copied into the lambda and shown on the GUI thread; the thread number is not
  // used.
  Post([this, id, window_id, request] { ShowRequest(id, window_id, request); });
}

void QtBackend::Withdraw(RequestId id) {
  Post([this, id] {
    answered_[id] = true;  // nobody waits for it any more
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    if (QWidget* w = it->second.data()) {
      w->hide();
      // The widget is hidden at once and deleted once control returns to the event loop.
      w->deleteLater();
    }
    requests_.erase(it);
  });
}

}  // namespace windows::qt
