#include "platform/windows/qt/gui_window.h"

#include "platform/windows/control_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "platform/windows/control_model.h"
#include "platform/windows/events.h"
#include "platform/windows/picture_size.h"
#include "platform/windows/qt/assets.h"
#include "platform/windows/qt/image_control.h"
#include "platform/windows/qt/list_views.h"
#include "platform/windows/qt/screen_fit.h"
#include "platform/windows/qt/small_controls.h"
#include "platform/windows/qt/utf8_limit.h"
#include "platform/windows/window_system.h"

namespace windows::qt {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool IsContainer(ControlKind kind) {
  switch (kind) {
    case ControlKind::kSheet:
    case ControlKind::kGroup:
    case ControlKind::kOption:
    case ControlKind::kPanel:
    case ControlKind::kBox:
      return true;
    default:
      return false;
  }
}

}  // namespace

GuiWindow::GuiWindow(WindowHost* host, WindowId id, int thread, const WindowDecl& decl,
                     QMdiArea* mdi)
    : window_host_(host), id_(id), thread_(thread), decl_(decl) {
  font_ = FontFor(decl_.font);
  du_ = decl_.picture_units ? DialogUnits(kPictureUnitPixelsX, kPictureUnitPixelsY)
                            : DialogUnits::Of(font_);
  const bool child =
      decl_.kind == WindowKind::kMdiChild || decl_.kind == WindowKind::kMdiChildNoCaption;
  host_ = new QMainWindow(nullptr, child && mdi ? Qt::Widget : Qt::Window);
  host_->setFont(font_);
  host_->setAttribute(Qt::WA_DeleteOnClose, false);
  host_->installEventFilter(this);
  if (decl_.kind == WindowKind::kAppFrame) {
    area_ = new QMdiArea(host_);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A child opened or activated over a maximized one keeps its own
    // state: each window's state is its model's, and a form is drawn at
    // its designed size whatever its caller does.
    area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    host_->setCentralWidget(area_);
  }
  surface_ = new QWidget(area_ ? static_cast<QWidget*>(area_) : host_);
  surface_->setObjectName(QStringLiteral("surface"));
  surface_->installEventFilter(this);
  if (!area_) {
    host_->setCentralWidget(surface_);
  } else {
    surface_->hide();  // a frame shows no controls of its own
  }
  if (!decl_.icon.empty()) host_->setWindowIcon(IconFor(decl_.icon));
  BuildMenus(nullptr, decl_.menu_bar);
  if (!decl_.menu_bar.empty()) host_->menuBar()->installEventFilter(this);
  BuildStatusBar();
  if (child && mdi) {
    parent_area_ = mdi;
    sub_ = new QMdiSubWindow(nullptr);
    sub_->setWidget(host_);
    sub_->setAttribute(Qt::WA_DeleteOnClose, false);
    if (decl_.kind == WindowKind::kMdiChildNoCaption) sub_->setWindowFlags(Qt::FramelessWindowHint);
    if (!decl_.icon.empty()) sub_->setWindowIcon(IconFor(decl_.icon));
    mdi->addSubWindow(sub_);
    sub_->installEventFilter(this);
    area_viewport_ = mdi->viewport();
    area_viewport_->installEventFilter(this);
    // A child is activated inside the frame (a click on its title bar or
    // anywhere in it, the Window menu, another child closing): the frame's
    // own activation says nothing of it.
    connect(mdi, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* now) { ReportActivation(now != nullptr && now == sub_); });
  }
  if (decl_.min_width > 0) host_->setMinimumWidth(du_.PxX(decl_.min_width));
  if (decl_.min_height > 0) host_->setMinimumHeight(du_.PxY(decl_.min_height) + BarsHeight());
}

GuiWindow::~GuiWindow() {
  closing_ = true;
  if (area_) {
    // Children of other threads may outlive the frame (the program ends):
    // their windows stay theirs to delete.
    for (QMdiSubWindow* child : area_->subWindowList()) {
      child->hide();
      area_->removeSubWindow(child);
    }
  }
  QWidget* top = sub_ ? static_cast<QWidget*>(sub_.data()) : host_.data();
  sub_ = nullptr;
  host_ = nullptr;
  delete top;  // a sub-window deletes its host with it
}

QWidget* GuiWindow::outer() const {
  if (sub_) return sub_.data();
  return host_.data();
}

void GuiWindow::Send(RawInput in) const { windows::Deliver(id_, std::move(in)); }

// ---------------------------------------------------------------------------
// Menus and bars

void GuiWindow::BuildMenus(QMenu* parent_menu, const std::vector<MenuDecl>& items) {
  for (const MenuDecl& m : items) {
    if (m.separator) {
      if (parent_menu) parent_menu->addSeparator();
      continue;
    }
    if (!m.items.empty()) {
      QMenu* menu =
          parent_menu ? parent_menu->addMenu(Q(m.text)) : host_->menuBar()->addMenu(Q(m.text));
      menu->menuAction()->setStatusTip(Q(m.msg));
      // A title's message stays until something clears it; an item's goes
      // when the pointer leaves the item (Qt's own).
      if (!parent_menu) connect(menu, &QMenu::aboutToHide, this, [this] { ClearMenuMessage(); });
      if (m.field) actions_[m.field] = menu->menuAction();
      BuildMenus(menu, m.items);
      continue;
    }
    QAction* a =
        parent_menu ? parent_menu->addAction(Q(m.text)) : host_->menuBar()->addAction(Q(m.text));
    a->setStatusTip(Q(m.msg));
    a->setCheckable(m.check_item);
    a->setChecked(m.checked);
    if (m.field) actions_[m.field] = a;
    const int field = m.field;
    connect(a, &QAction::triggered, this, [this, a, field] {
      // The check mark is the model's; it changes when the procedure says.
      if (const ControlView* v = control(field); v && a->isCheckable()) a->setChecked(v->checked);
      RawInput in;
      in.kind = RawInput::Kind::kMenu;
      in.field = field;
      Send(std::move(in));
    });
  }
}

// The menu bar's message goes to the status bar that showed it: the
// window's own, else the frame's.
void GuiWindow::ClearMenuMessage() {
  if (closing_ || !host_ || !host_->menuWidget()) return;
  QStatusTipEvent none{QString()};
  QCoreApplication::sendEvent(host_->menuWidget(), &none);
}

void GuiWindow::BuildStatusBar() {
  if (!decl_.status_bar && decl_.status_zones.empty()) return;
  QStatusBar* bar = host_->statusBar();
  bar->setSizeGripEnabled(Resizable());
  const std::size_t count = std::max<std::size_t>(decl_.status_zones.size(), 1);
  for (std::size_t i = 0; i < count; ++i) {
    auto* label = new QLabel(bar);
    const int width = i < decl_.status_zones.size() ? decl_.status_zones[i] : 0;
    if (width > 0) {
      label->setMinimumWidth(du_.PxX(width));
      bar->addWidget(label, 0);
    } else {
      bar->addWidget(label, 1);
    }
    zones_.push_back(label);
  }
}

QStatusBar* GuiWindow::status_bar() const {
  if (!host_ || zones_.empty()) return nullptr;
  return host_->statusBar();
}

QLabel* GuiWindow::status_zone(int zone) const {
  if (zone < 1 || static_cast<std::size_t>(zone) > zones_.size()) return nullptr;
  return zones_[static_cast<std::size_t>(zone) - 1];
}

bool GuiWindow::Resizable() const { return decl_.resizable || decl_.kind == WindowKind::kAppFrame; }

// The menu bar and the tool bar lie above the controls: the model's window
// is the area below them.
int GuiWindow::BarsHeight() const {
  if (!host_) return 0;
  int height = decl_.menu_bar.empty() ? 0 : host_->menuBar()->sizeHint().height();
  if (toolbar_) height += toolbar_->sizeHint().height();
  return height;
}

// ---------------------------------------------------------------------------
// Opening, updating, closing

void GuiWindow::Open(const WindowView& view, const std::vector<ControlView>& controls) {
  view_ = view;
  for (const ControlView& v : controls) {
    Control& c = controls_[v.field];
    c.view = v;
    c.widget = Create(v);
  }
  for (auto& [field, c] : controls_) Apply(c);
  for (auto& [field, c] : controls_) {
    if (c.view.kind == ControlKind::kSheet) UpdateSheetTabs(field);
  }
  Restack();
  host_->setWindowTitle(Q(view_.caption));
  centred_ = !view_.placed;
  applied_ = view_.geometry;
  applied_state_ = WindowState::kNormal;
  if (sub_) {
    sub_->setWindowTitle(Q(view_.caption));
    sub_->show();
    ApplyGeometry();
  } else {
    // Placed before it is shown: it appears at its place and size at once,
    // and children opened right after it are centred in its real area, not
    // in the default size a top-level window is shown at.
    ApplyGeometry();
    host_->show();
  }
  opened_ = true;
  Update(view);
  if (sub_) {
    parent_area_->setActiveSubWindow(sub_);
    // Shown, it may have become active before it counted as open.
    ReportActivation(parent_area_->activeSubWindow() == sub_);
  } else {
    host_->raise();
    host_->activateWindow();
  }
}

void GuiWindow::Update(const WindowView& view) {
  const WindowView before = view_;
  view_ = view;
  host_->setWindowTitle(Q(view_.caption));
  if (sub_) sub_->setWindowTitle(Q(view_.caption));
  if (view_.state != applied_state_) {
    applying_ = true;
    QWidget* w = outer();
    switch (view_.state) {
      case WindowState::kMaximized:
        // The window manager sizes a maximized frame later: until then its
        // area is not the one the children will have.
        if (area_) awaits_size_ = true;
        w->showMaximized();
        break;
      case WindowState::kIconized:
        w->showMinimized();
        break;
      case WindowState::kNormal:
        w->showNormal();
        break;
    }
    applied_state_ = view_.state;
    applying_ = false;
    if (view_.state == WindowState::kNormal) ApplyGeometry();
  } else if (view_.state == WindowState::kNormal && !(view_.geometry == applied_)) {
    ApplyGeometry();
  }
  // A blocked window takes no input but can still be moved: only its
  // contents are disabled, never its frame.
  const bool enabled = !view_.blocked;
  if (!area_) surface_->setEnabled(enabled);
  if (!decl_.menu_bar.empty()) host_->menuBar()->setEnabled(enabled);
  if (toolbar_) toolbar_->setEnabled(enabled);
  if (view_.cursor == Cursor::kNormal) {
    host_->unsetCursor();
  } else {
    host_->setCursor(ShapeOf(view_.cursor));
  }
  for (std::size_t i = 0; i < zones_.size(); ++i) {
    const QString text = i < view_.status_texts.size() ? Q(view_.status_texts[i]) : QString();
    if (zones_[i]->text() != text) zones_[i]->setText(text);
  }
  // The program's every move of the focus is shown, also one to where the
  // model already had it while the user had moved it elsewhere.
  if (view_.focus != applied_focus_ || view_.focus_version != before.focus_version ||
      (view_.focus && before.blocked && !view_.blocked)) {
    applied_focus_ = view_.focus;
    if (QWidget* w = widget(view_.focus); w && !view_.blocked) {
      window_host_->SetFocusQuietly(w);
      ShowControlMessage(view_.focus);
    }
  }
}

void GuiWindow::UpdateControl(const ControlView& view) {
  auto it = controls_.find(view.field);
  if (it == controls_.end()) {
    Control& c = controls_[view.field];
    c.view = view;
    c.widget = Create(view);
    Apply(c);
    if (view.kind == ControlKind::kTab) UpdateSheetTabs(view.parent);
    if (IsContainer(view.kind)) Restack();
    return;
  }
  Control& c = it->second;
  // An immediate list sends its rows only when they change: the rows it
  // has stay in its view. (A list over a whole queue keeps its appended
  // rows in its widget alone.)
  const auto* list = qobject_cast<ListControl*>(c.widget.data());
  const bool keep_rows = list != nullptr && list->immediate() && view.rows.empty() &&
                         view.rows_version == c.view.rows_version;
  SharedRows rows = std::move(c.view.rows);
  c.view = view;
  if (keep_rows) c.view.rows = std::move(rows);
  if (view.kind == ControlKind::kTab) {
    UpdateSheetTabs(view.parent);
    return;
  }
  Apply(c);
  if (view.kind == ControlKind::kSheet) UpdateSheetTabs(view.field);
}

void GuiWindow::AppendRows(int field, std::vector<std::vector<std::string>> rows) {
  auto it = controls_.find(field);
  if (it == controls_.end()) return;
  if (auto* list = qobject_cast<ListControl*>(it->second.widget.data()))
    list->AppendRows(std::move(rows));
}

void GuiWindow::RemoveControl(int field) {
  auto it = controls_.find(field);
  if (it == controls_.end()) return;
  if (it->second.tool_action && toolbar_) toolbar_->removeAction(it->second.tool_action);
  if (it->second.widget) it->second.widget->deleteLater();
  const ControlKind kind = it->second.view.kind;
  const int parent = it->second.view.parent;
  controls_.erase(it);
  if (kind == ControlKind::kTab) UpdateSheetTabs(parent);
}

void GuiWindow::Close() {
  closing_ = true;
  if (outer()) outer()->hide();
}

// ---------------------------------------------------------------------------
// Controls

QWidget* GuiWindow::widget(int field) const {
  auto it = controls_.find(field);
  return it == controls_.end() ? nullptr : it->second.widget.data();
}

QAction* GuiWindow::action(int field) const {
  auto it = actions_.find(field);
  return it == actions_.end() ? nullptr : it->second;
}

const ControlView* GuiWindow::control(int field) const {
  auto it = controls_.find(field);
  return it == controls_.end() ? nullptr : &it->second.view;
}

int GuiWindow::FieldOf(const QWidget* w) const {
  for (const QWidget* at = w; at; at = at->parentWidget()) {
    if (at == surface_ || at == host_) return 0;
    const QVariant f = at->property(kFieldProperty);
    if (f.isValid()) {
      const int field = f.toInt();
      return controls_.count(field) ? field : 0;
    }
  }
  return 0;
}

void GuiWindow::SendAccept(int field, int keycode) {
  auto it = controls_.find(field);
  if (it != controls_.end()) it->second.edited = false;
  RawInput in;
  in.kind = RawInput::Kind::kAccept;
  in.field = field;
  in.keycode = keycode;
  in.presses_default = keycode == key::Enter;
  Send(std::move(in));
}

int GuiWindow::BuddyOf(int prompt_field) const {
  // A tool-bar prompt names the control declared after it.
  const auto decl =
      std::find_if(decl_.controls.begin(), decl_.controls.end(),
                   [prompt_field](const ControlDecl& d) { return d.field == prompt_field; });
  if (decl != decl_.controls.end() && decl->in_toolbar) {
    for (auto next = decl + 1; next != decl_.controls.end(); ++next) {
      if (KindCanTakeFocus(next->kind)) return next->field;
    }
    return 0;
  }
  for (auto it = controls_.upper_bound(prompt_field); it != controls_.end(); ++it) {
    if (KindCanTakeFocus(it->second.view.kind)) return it->first;
  }
  return 0;
}

void GuiWindow::Place(Control& c) {
  QWidget* w = c.widget.data();
  if (!w || c.tool_action) return;
  const ControlView& v = c.view;
  QRect r = du_.Px(v.geometry);
  const QSize hint = w->sizeHint();
  if (v.geometry.width <= 0) r.setWidth(hint.width());
  if (v.geometry.height <= 0) {
    int h = hint.height();
    // A prompt without a height stands in line with the control beside it.
    if (v.kind == ControlKind::kPrompt) {
      const int buddy = BuddyOf(v.field);
      if (const ControlView* b = control(buddy);
          b && b->geometry.y == v.geometry.y && b->geometry.height > 0) {
        h = du_.PxY(b->geometry.height);
      }
    }
    r.setHeight(h);
  }
  if (v.kind == ControlKind::kLine) {
    static_cast<QFrame*>(w)->setFrameShape(r.width() >= r.height() ? QFrame::HLine : QFrame::VLine);
  }
  if (w->geometry() != r) w->setGeometry(r);
}

void GuiWindow::UpdateSheetTabs(int sheet) {
  auto it = controls_.find(sheet);
  if (it == controls_.end()) return;
  auto* s = qobject_cast<SheetWidget*>(it->second.widget.data());
  if (!s) return;
  QStringList texts;
  for (const auto& [field, c] : controls_) {
    if (c.view.kind == ControlKind::kTab && c.view.parent == sheet) texts << Q(c.view.text);
  }
  s->SetTabs(texts, it->second.view.selected);
}

// Containers stand behind the controls they hold: the largest lowest.
void GuiWindow::Restack() {
  std::vector<std::pair<long long, QWidget*>> containers;
  for (auto& [field, c] : controls_) {
    if (!c.widget || !IsContainer(c.view.kind)) continue;
    const QRect r = c.widget->geometry();
    containers.emplace_back(static_cast<long long>(r.width()) * r.height(), c.widget.data());
  }
  std::sort(containers.begin(), containers.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [area, w] : containers) w->lower();
}

void GuiWindow::ShowControlMessage(int field) {
  const ControlView* v = control(field);
  QStatusBar* bar = status_bar();
  if (!bar) bar = window_host_->FrameStatusBar();
  if (!bar) return;
  if (v && !v->msg.empty()) {
    bar->showMessage(Q(v->msg));
  } else {
    bar->clearMessage();
  }
}

// ---------------------------------------------------------------------------
// Geometry

std::vector<QRect> GuiWindow::Areas() const {
  std::vector<QRect> areas;
  if (sub_ && parent_area_) {
    areas.push_back(QRect(QPoint(0, 0), parent_area_->viewport()->size()));
    return areas;
  }
  for (QScreen* s : QGuiApplication::screens()) areas.push_back(s->availableGeometry());
  return areas;
}

int GuiWindow::TitleHeight() const {
  if (sub_) return std::max(sub_->contentsMargins().top(), 4);
  const int frame_title = host_->frameGeometry().height() - host_->geometry().height();
  return std::max(frame_title, 20);
}

Geometry GuiWindow::ShownGeometry() const {
  Geometry g;
  if (sub_) {
    const QMargins m = sub_->contentsMargins();
    g.x = du_.DuX(sub_->x());
    g.y = du_.DuY(sub_->y());
    g.width = du_.DuX(sub_->width() - m.left() - m.right());
    g.height = du_.DuY(sub_->height() - m.top() - m.bottom() - BarsHeight());
  } else {
    // The client rectangle, the one ApplyGeometry places: the window
    // manager's frame around it is not known before the window is shown,
    // so a corner that included it would creep at every start.
    const QRect client = host_->geometry();
    g.x = du_.DuX(client.x());
    g.y = du_.DuY(client.y());
    g.width = du_.DuX(client.width());
    g.height = du_.DuY(client.height() - BarsHeight());
  }
  return g;
}

void GuiWindow::ApplyGeometry() {
  if (view_.state != WindowState::kNormal) return;
  const Geometry want = view_.geometry;
  applied_ = want;
  if (view_.placed) centred_ = false;
  QRect px = du_.Px(want);
  px.setHeight(px.height() + BarsHeight());
  // The rectangle with its title bar: a sub-window's frame is its own and
  // its corner is the position; a top-level window's position is its
  // client's, with the window manager's title bar above it.
  QMargins frame;
  if (sub_) {
    frame = sub_->contentsMargins();
  } else {
    frame.setTop(TitleHeight());
    px.translate(0, -frame.top());
  }
  QRect outer_rect(px.topLeft(), QSize(px.width() + frame.left() + frame.right(),
                                       px.height() + frame.top() + frame.bottom()));
  const std::vector<QRect> areas = Areas();
  if (centred_ && !areas.empty()) {
    QRect area = areas.front();
    if (!sub_) {
      if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
    }
    outer_rect.moveCenter(area.center());
    if (sub_) outer_rect.moveTop(std::max(outer_rect.top(), 0));
  }
  // A child of a frame that awaits its maximized size would be fitted to
  // the area the frame had before: it stands as it is asked until then.
  fit_deferred_ = sub_ && window_host_->FrameAwaitsItsSize();
  const QRect fitted = fit_deferred_ ? outer_rect : FitOnScreens(outer_rect, areas, TitleHeight());
  applying_ = true;
  if (sub_) {
    sub_->setGeometry(fitted);
  } else {
    const QRect client = fitted.adjusted(0, frame.top(), 0, 0);
    // A window without a sizing border tells the window manager its size
    // is fixed: otherwise the manager gives it a resize handle, a strip
    // along its bottom edge below the last row of controls.
    if (!Resizable()) host_->setFixedSize(client.size());
    host_->setGeometry(client);
  }
  applying_ = false;
  if (centred_) {
    // The model takes the place a centred window was given, so that is
    // what is saved; unless the program places the window meanwhile.
    RawInput in;
    in.kind = RawInput::Kind::kGeometry;
    in.geometry = ShownGeometry();
    in.placing = true;
    // When the model takes it back, the window is already there: no move
    // by the rounding to dialog units.
    applied_ = *in.geometry;
    Send(std::move(in));
  } else if (fitted != outer_rect) {
    // The model takes the corrected geometry, so that is what is saved.
    correction_reported_ = true;
    RawInput in;
    in.kind = RawInput::Kind::kGeometry;
    in.geometry = ShownGeometry();
    Send(std::move(in));
  } else if (correction_reported_) {
    // A correction still queued would undo this geometry: the newest wins.
    correction_reported_ = false;
    RawInput in;
    in.kind = RawInput::Kind::kGeometry;
    in.geometry = want;
    Send(std::move(in));
  }
}

void GuiWindow::ReportActivation(bool active) {
  if (!opened_ || closing_ || active == active_reported_) return;
  active_reported_ = active;
  RawInput in;
  in.kind = active ? RawInput::Kind::kActivate : RawInput::Kind::kDeactivate;
  Send(std::move(in));
}

void GuiWindow::ReportGeometry() {
  report_pending_ = false;
  if (closing_ || !outer()) return;
  RawInput in;
  in.kind = RawInput::Kind::kGeometry;
  const Qt::WindowStates s = outer()->windowState();
  if (s & Qt::WindowMinimized) {
    in.state = WindowState::kIconized;
  } else if (s & Qt::WindowMaximized) {
    in.state = WindowState::kMaximized;
    in.geometry = ShownGeometry();
  } else {
    in.state = WindowState::kNormal;
    in.geometry = ShownGeometry();
    // Until the program places a centred window, where it stands is the
    // backend's place.
    in.placing = centred_;
    applied_ = *in.geometry;
    centred_ = false;
  }
  applied_state_ = *in.state;
  Send(std::move(in));
}

}  // namespace windows::qt
