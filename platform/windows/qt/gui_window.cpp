#include "platform/windows/qt/gui_window.h"

#include "platform/windows/control_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "platform/windows/control_model.h"
#include "platform/windows/events.h"
#include "platform/windows/qt/assets.h"
#include "platform/windows/qt/list_views.h"
#include "platform/windows/qt/qt_backend.h"
#include "platform/windows/qt/screen_fit.h"
#include "platform/windows/qt/small_controls.h"
#include "platform/windows/qt/utf8_limit.h"
#include "platform/windows/window_system.h"

namespace windows::qt {
namespace {

const char kFieldProperty[] = "siteloftField";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Windows colours are 0x00BBGGRR.
QColor ColorOf(int value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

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

// Text for one row of a drop list: its cells side by side.
QString DropText(const std::vector<std::string>& cells) {
  QStringList parts;
  for (const std::string& c : cells) parts << Q(c).trimmed();
  return parts.join(QLatin1Char(' '));
}

Qt::CursorShape ShapeOf(Cursor c) {
  switch (c) {
    case Cursor::kWait: return Qt::WaitCursor;
    case Cursor::kUpArrow: return Qt::UpArrowCursor;
    case Cursor::kNormal: break;
  }
  return Qt::ArrowCursor;
}

// Boxes: a border in one colour, a fill in another.
class BoxWidget final : public QFrame {
 public:
  using QFrame::QFrame;
  void Set(int color, int fill) {
    color_ = color;
    fill_ = fill;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    (void)event;
    QPainter g(this);
    if (fill_ >= 0) g.fillRect(rect(), ColorOf(fill_));
    g.setPen(color_ >= 0 ? ColorOf(color_) : palette().color(QPalette::WindowText));
    g.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  int color_ = -1;
  int fill_ = -1;
};

}  // namespace

GuiWindow::GuiWindow(QtBackend* backend, WindowId id, int thread, const WindowDecl& decl,
                     QMdiArea* mdi)
    : backend_(backend), id_(id), thread_(thread), decl_(decl) {
  font_ = FontFor(decl_.font);
  du_ = DialogUnits::Of(font_);
  const bool child = decl_.kind == WindowKind::kMdiChild || decl_.kind == WindowKind::kMdiChildNoCaption;
  host_ = new QMainWindow(nullptr, child && mdi ? Qt::Widget : Qt::Window);
  host_->setFont(font_);
  host_->setAttribute(Qt::WA_DeleteOnClose, false);
  host_->installEventFilter(this);
  if (decl_.kind == WindowKind::kAppFrame) {
    area_ = new QMdiArea(host_);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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
  }
  if (decl_.min_width > 0) host_->setMinimumWidth(du_.PxX(decl_.min_width));
  if (decl_.min_height > 0) host_->setMinimumHeight(du_.PxY(decl_.min_height) + MenuHeight());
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

void GuiWindow::Send(RawInput in) const {
  windows::Deliver(id_, std::move(in));
}

// ---------------------------------------------------------------------------
// Menus and bars

void GuiWindow::BuildMenus(QMenu* parent_menu, const std::vector<MenuDecl>& items) {
  for (const MenuDecl& m : items) {
    if (m.separator) {
      if (parent_menu) parent_menu->addSeparator();
      continue;
    }
    if (!m.items.empty()) {
      QMenu* menu = parent_menu ? parent_menu->addMenu(Q(m.text))
                                : host_->menuBar()->addMenu(Q(m.text));
      menu->menuAction()->setStatusTip(Q(m.msg));
      if (m.field) actions_[m.field] = menu->menuAction();
      BuildMenus(menu, m.items);
      continue;
    }
    QAction* a = parent_menu ? parent_menu->addAction(Q(m.text))
                             : host_->menuBar()->addAction(Q(m.text));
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

void GuiWindow::BuildStatusBar() {
  if (!decl_.status_bar && decl_.status_zones.empty()) return;
  QStatusBar* bar = host_->statusBar();
  bar->setSizeGripEnabled(decl_.resizable || decl_.kind == WindowKind::kAppFrame);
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

int GuiWindow::MenuHeight() const {
  if (!host_ || decl_.menu_bar.empty()) return 0;
  return host_->menuBar()->sizeHint().height();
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
  centred_ = !decl_.rect.x.has_value() && !decl_.rect.y.has_value();
  applied_ = view_.geometry;
  applied_state_ = WindowState::kNormal;
  if (sub_) {
    sub_->setWindowTitle(Q(view_.caption));
    sub_->show();
  } else {
    host_->show();
  }
  ApplyGeometry();
  opened_ = true;
  Update(view);
  if (sub_) {
    parent_area_->setActiveSubWindow(sub_);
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
      case WindowState::kMaximized: w->showMaximized(); break;
      case WindowState::kIconized: w->showMinimized(); break;
      case WindowState::kNormal: w->showNormal(); break;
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
  if (view_.focus != applied_focus_ || (view_.focus && before.blocked && !view_.blocked)) {
    applied_focus_ = view_.focus;
    if (QWidget* w = widget(view_.focus); w && !view_.blocked) {
      backend_->SetFocusQuietly(w);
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
  const ControlView before = c.view;
  // A list over a whole queue sends its rows only when they are replaced.
  c.view = view;
  if (view.kind == ControlKind::kTab) {
    UpdateSheetTabs(view.parent);
    return;
  }
  Apply(c);
  if (view.kind == ControlKind::kSheet) UpdateSheetTabs(view.field);
  (void)before;
}

void GuiWindow::AppendRows(int field, std::vector<std::vector<std::string>> rows) {
  auto it = controls_.find(field);
  if (it == controls_.end()) return;
  if (auto* list = qobject_cast<ListControl*>(it->second.widget.data())) list->AppendRows(std::move(rows));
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
  Send(std::move(in));
}

QWidget* GuiWindow::Create(const ControlView& v) {
  const int field = v.field;
  QWidget* parent = surface_;
  auto type = [this, field](const QString& text) {
    auto it = controls_.find(field);
    if (it != controls_.end()) it->second.edited = true;
    RawInput in;
    in.kind = RawInput::Kind::kType;
    in.field = field;
    in.text = text.toStdString();
    Send(std::move(in));
  };
  auto click = [this, field] {
    RawInput in;
    in.kind = RawInput::Kind::kClick;
    in.field = field;
    in.button = 1;
    Send(std::move(in));
  };
  const InputSink sink = [this](RawInput in) { Send(std::move(in)); };
  QWidget* w = nullptr;
  switch (v.kind) {
    case ControlKind::kButton: {
      auto* b = new QPushButton(parent);
      connect(b, &QPushButton::clicked, this, click);
      w = b;
      break;
    }
    case ControlKind::kToolButton: {
      auto* b = new QToolButton(parent);
      b->setAutoRaise(true);
      connect(b, &QToolButton::clicked, this, click);
      w = b;
      break;
    }
    case ControlKind::kPrompt:
    case ControlKind::kString:
    case ControlKind::kImage: {
      auto* l = new QLabel(parent);
      if (v.kind == ControlKind::kImage) l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      w = l;
      break;
    }
    case ControlKind::kEntry: {
      auto* e = new QLineEdit(parent);
      e->setValidator(new ByteLimitValidator(v.max_bytes, e));
      connect(e, &QLineEdit::textEdited, this, type);
      connect(e, &QLineEdit::returnPressed, this, [this, field] { SendAccept(field, key::Enter); });
      w = e;
      break;
    }
    case ControlKind::kTextBox: {
      auto* t = new QPlainTextEdit(parent);
      t->setTabChangesFocus(true);
      // What the box held before the last change, to go back to when a
      // change passes the capacity.
      auto kept = std::make_shared<std::pair<QString, int>>();
      connect(t, &QPlainTextEdit::textChanged, this, [this, t, field, type, kept] {
        if (applying_) {
          *kept = {t->toPlainText(), t->textCursor().position()};
          return;
        }
        const ControlView* cv = control(field);
        const std::size_t max = cv ? cv->max_bytes : 0;
        QString text = t->toPlainText();
        if (max && static_cast<std::size_t>(text.toUtf8().size()) > max) {
          // Typing stops at the capacity.
          const QSignalBlocker block(t);
          const QString back = static_cast<std::size_t>(kept->first.toUtf8().size()) <= max
                                   ? kept->first : CutToBytes(kept->first, max);
          t->setPlainText(back);
          QTextCursor cursor = t->textCursor();
          cursor.setPosition(std::min<int>(kept->second, static_cast<int>(back.size())));
          t->setTextCursor(cursor);
          return;
        }
        *kept = {text, t->textCursor().position()};
        type(text);
      });
      w = t;
      break;
    }
    case ControlKind::kSpinBox: {
      auto* s = new SpinEntry(field, sink, parent);
      connect(s, &QAbstractSpinBox::editingFinished, this, [this, field] {
        auto it = controls_.find(field);
        if (it != controls_.end() && it->second.edited) SendAccept(field, 0);
      });
      connect(s->findChild<QLineEdit*>(), &QLineEdit::textEdited, this, [this, field] {
        auto it = controls_.find(field);
        if (it != controls_.end()) it->second.edited = true;
      });
      w = s;
      break;
    }
    case ControlKind::kCheck: {
      auto* c = new QCheckBox(parent);
      connect(c, &QCheckBox::clicked, this, click);
      w = c;
      break;
    }
    case ControlKind::kOption:
    case ControlKind::kGroup: {
      auto* g = new QGroupBox(parent);
      w = g;
      break;
    }
    case ControlKind::kRadio: {
      auto* r = new QRadioButton(parent);
      r->setAutoExclusive(false);  // the model chooses
      connect(r, &QRadioButton::clicked, this, click);
      w = r;
      break;
    }
    case ControlKind::kDropList:
    case ControlKind::kDropCombo: {
      auto* c = new QComboBox(parent);
      c->setEditable(v.kind == ControlKind::kDropCombo);
      c->setInsertPolicy(QComboBox::NoInsert);
      connect(c, &QComboBox::activated, this, [this, field](int index) {
        RawInput in;
        in.kind = RawInput::Kind::kChoose;
        in.field = field;
        in.row = index + 1;
        Send(std::move(in));
      });
      if (QLineEdit* e = c->lineEdit()) {
        e->setValidator(new ByteLimitValidator(v.max_bytes, e));
        connect(e, &QLineEdit::textEdited, this, type);
        connect(e, &QLineEdit::returnPressed, this, [this, field] { SendAccept(field, key::Enter); });
        e->installEventFilter(this);
      }
      w = c;
      break;
    }
    case ControlKind::kList:
      w = nullptr;
      break;
    case ControlKind::kSheet:
      w = new SheetWidget(field, sink, parent);
      break;
    case ControlKind::kProgress: {
      auto* p = new QProgressBar(parent);
      p->setRange(0, 100);
      p->setTextVisible(false);
      w = p;
      break;
    }
    case ControlKind::kBox:
      w = new BoxWidget(parent);
      break;
    case ControlKind::kPanel: {
      auto* f = new QFrame(parent);
      f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      w = f;
      break;
    }
    case ControlKind::kLine: {
      auto* f = new QFrame(parent);
      f->setFrameShadow(QFrame::Sunken);
      w = f;
      break;
    }
    case ControlKind::kTab:
    case ControlKind::kMenu:
    case ControlKind::kMenuItem:
      return nullptr;
  }
  if (v.kind == ControlKind::kList) {
    // Whether the list is immediate shows in its declaration only as the
    // kind of rows it gets: a page with every update, or appends.
    const auto d = std::find_if(decl_.controls.begin(), decl_.controls.end(),
                                [field](const ControlDecl& cd) { return cd.field == field; });
    const bool immediate = d != decl_.controls.end() && (d->attrs & attr::Immediate);
    if (immediate) {
      w = new PagedListView(field, sink, parent);
    } else {
      w = new QueueListView(field, sink, parent);
    }
  }
  if (!w) return nullptr;
  w->setProperty(kFieldProperty, field);
  w->installEventFilter(this);
  for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
  if (decl_.controls.end() != std::find_if(decl_.controls.begin(), decl_.controls.end(),
                                           [field](const ControlDecl& d) {
                                             return d.field == field && d.in_toolbar;
                                           })) {
    if (!toolbar_) {
      toolbar_ = host_->addToolBar(QStringLiteral("Tools"));
      toolbar_->setMovable(false);
      toolbar_->setFloatable(false);
    }
    auto it = controls_.find(field);
    QAction* a = toolbar_->addWidget(w);
    if (it != controls_.end()) it->second.tool_action = a;
  }
  w->show();
  return w;
}

int GuiWindow::BuddyOf(int prompt_field) const {
  for (auto it = controls_.upper_bound(prompt_field); it != controls_.end(); ++it) {
    if (KindCanTakeFocus(it->second.view.kind)) return it->first;
  }
  return 0;
}

void GuiWindow::Apply(Control& c) {
  if (c.view.kind == ControlKind::kMenu || c.view.kind == ControlKind::kMenuItem) {
    if (QAction* a = action(c.view.field)) {
      a->setText(Q(c.view.text));
      a->setStatusTip(Q(c.view.msg));
      a->setEnabled(!c.view.disabled);
      a->setVisible(!c.view.hidden);
      if (a->isCheckable()) a->setChecked(c.view.checked);
    }
    return;
  }
  QWidget* w = c.widget.data();
  if (!w) return;
  const ControlView& v = c.view;
  applying_ = true;
  const QString text = Q(v.text);
  const QString screen = Q(v.screen);
  switch (v.kind) {
    case ControlKind::kButton: {
      auto* b = static_cast<QPushButton*>(w);
      b->setText(text);
      if (!v.icon.empty()) b->setIcon(IconFor(v.icon));
      b->setDefault(v.is_default);
      b->setAutoDefault(false);
      break;
    }
    case ControlKind::kToolButton: {
      auto* b = static_cast<QToolButton*>(w);
      const QIcon icon = IconFor(v.text);
      if (!icon.isNull()) {
        b->setIcon(icon);
      } else {
        b->setText(text);
      }
      break;
    }
    case ControlKind::kPrompt: {
      auto* l = static_cast<QLabel*>(w);
      l->setText(text);
      l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      if (QWidget* buddy = widget(BuddyOf(v.field))) l->setBuddy(buddy);
      break;
    }
    case ControlKind::kString: {
      auto* l = static_cast<QLabel*>(w);
      l->setTextFormat(Qt::PlainText);
      l->setText(screen.isEmpty() ? text : screen);
      break;
    }
    case ControlKind::kImage: {
      auto* l = static_cast<QLabel*>(w);
      const QPixmap p = PictureFor(v.text);
      if (p.isNull()) {
        l->clear();
      } else {
        l->setPixmap(p);
      }
      l->setScaledContents(v.geometry.width > 0 && v.geometry.height > 0);
      break;
    }
    case ControlKind::kEntry: {
      auto* e = static_cast<QLineEdit*>(w);
      static_cast<ByteLimitValidator*>(const_cast<QValidator*>(e->validator()))->set_max(v.max_bytes);
      if (e->text() != screen) e->setText(screen);
      c.edited = false;
      break;
    }
    case ControlKind::kTextBox: {
      auto* t = static_cast<QPlainTextEdit*>(w);
      QString value = screen;
      value.remove(QLatin1Char('\r'));
      if (t->toPlainText() != value) t->setPlainText(value);
      c.edited = false;
      break;
    }
    case ControlKind::kSpinBox:
      static_cast<SpinEntry*>(w)->ShowText(screen);
      c.edited = false;
      break;
    case ControlKind::kCheck: {
      auto* b = static_cast<QCheckBox*>(w);
      b->setText(text);
      b->setChecked(v.checked);
      break;
    }
    case ControlKind::kOption:
    case ControlKind::kGroup:
      static_cast<QGroupBox*>(w)->setTitle(text);
      if (v.kind == ControlKind::kOption) {
        // The radios of the group show the choice.
        int index = 0;
        for (auto& [field, r] : controls_) {
          if (r.view.kind != ControlKind::kRadio || r.view.parent != v.field || !r.widget) continue;
          ++index;
          static_cast<QRadioButton*>(r.widget.data())->setChecked(index == v.selected);
        }
      }
      break;
    case ControlKind::kRadio: {
      auto* r = static_cast<QRadioButton*>(w);
      r->setText(text);
      int index = 0;
      int selected = 0;
      for (auto& [field, other] : controls_) {
        if (other.view.kind == ControlKind::kOption && other.view.field == v.parent) {
          selected = other.view.selected;
        }
      }
      for (auto& [field, other] : controls_) {
        if (other.view.kind != ControlKind::kRadio || other.view.parent != v.parent) continue;
        ++index;
        if (field == v.field) break;
      }
      r->setChecked(index == selected);
      break;
    }
    case ControlKind::kDropList:
    case ControlKind::kDropCombo: {
      auto* box = static_cast<QComboBox*>(w);
      const QSignalBlocker block(box);
      QStringList items;
      for (const auto& row : v.rows) items << DropText(row);
      QStringList current;
      for (int i = 0; i < box->count(); ++i) current << box->itemText(i);
      if (current != items) {
        box->clear();
        box->addItems(items);
      }
      if (v.drop > 0) box->setMaxVisibleItems(v.drop);
      box->setCurrentIndex(v.selected - 1);
      if (box->isEditable()) {
        static_cast<ByteLimitValidator*>(const_cast<QValidator*>(box->lineEdit()->validator()))
            ->set_max(v.max_bytes);
        if (box->currentText() != screen) box->setEditText(screen);
      }
      c.edited = false;
      break;
    }
    case ControlKind::kList:
      static_cast<ListControl*>(w)->Apply(v, du_);
      break;
    case ControlKind::kSheet:
      break;
    case ControlKind::kProgress:
      static_cast<QProgressBar*>(w)->setValue(std::clamp(v.progress, 0, 100));
      break;
    case ControlKind::kBox:
      static_cast<BoxWidget*>(w)->Set(v.color, v.fill_color);
      break;
    case ControlKind::kPanel:
    case ControlKind::kLine:
    case ControlKind::kTab:
    case ControlKind::kMenu:
    case ControlKind::kMenuItem:
      break;
  }
  w->setToolTip(Q(v.tip));
  w->setEnabled(!v.disabled);
  if (v.cursor == Cursor::kNormal) {
    w->unsetCursor();
  } else {
    w->setCursor(ShapeOf(v.cursor));
  }
  Place(c);
  if (c.tool_action) {
    c.tool_action->setVisible(v.shown);
  } else {
    w->setVisible(v.shown);
  }
  applying_ = false;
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
      if (const ControlView* b = control(buddy); b && b->geometry.y == v.geometry.y && b->geometry.height > 0) {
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
  if (!bar) bar = backend_->FrameStatusBar();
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
    g.height = du_.DuY(sub_->height() - m.top() - m.bottom() - MenuHeight());
  } else {
    g.x = du_.DuX(host_->x());
    g.y = du_.DuY(host_->y());
    g.width = du_.DuX(host_->width());
    g.height = du_.DuY(host_->height() - MenuHeight());
  }
  return g;
}

void GuiWindow::ApplyGeometry() {
  if (view_.state != WindowState::kNormal) return;
  const Geometry want = view_.geometry;
  applied_ = want;
  if (want.x != 0 || want.y != 0) centred_ = false;
  QRect px = du_.Px(want);
  px.setHeight(px.height() + MenuHeight());
  QMargins frame;
  if (sub_) frame = sub_->contentsMargins();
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
  const QRect fitted = FitOnScreens(outer_rect, areas, TitleHeight());
  applying_ = true;
  if (sub_) {
    sub_->setGeometry(fitted);
  } else {
    host_->resize(fitted.size());
    host_->move(fitted.topLeft());
  }
  applying_ = false;
  if (fitted != outer_rect) {
    // The model takes the corrected geometry, so that is what is saved.
    correction_reported_ = true;
    RawInput in;
    in.kind = RawInput::Kind::kGeometry;
    in.geometry = ShownGeometry();
    Send(std::move(in));
  } else if (correction_reported_) {
    // A correction still queued would undo this geometry: the newest wins.
    correction_reported_ = false;
    if (!centred_) {
      RawInput in;
      in.kind = RawInput::Kind::kGeometry;
      in.geometry = want;
      Send(std::move(in));
    }
  }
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
    applied_ = *in.geometry;
    centred_ = false;
  }
  applied_state_ = *in.state;
  Send(std::move(in));
}

// ---------------------------------------------------------------------------
// Input

bool GuiWindow::eventFilter(QObject* watched, QEvent* event) {
  // While the widgets go, nothing is reported (and they are not touched).
  if (closing_) return false;
  QWidget* const outer_widget = outer();
  if (watched == outer_widget) {
    switch (event->type()) {
      case QEvent::Close:
        if (!closing_) {
          // The close box only asks; the window closes when the model says.
          event->ignore();
          RawInput in;
          in.kind = RawInput::Kind::kCloseBox;
          Send(std::move(in));
          return true;
        }
        break;
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange:
        if (opened_ && !applying_ && !closing_ && !report_pending_) {
          report_pending_ = true;
          QTimer::singleShot(0, this, [this] { ReportGeometry(); });
        }
        break;
      case QEvent::ActivationChange:
        if (!sub_ && opened_ && !closing_) {
          RawInput in;
          in.kind = host_->isActiveWindow() ? RawInput::Kind::kActivate : RawInput::Kind::kDeactivate;
          Send(std::move(in));
        }
        break;
      default:
        break;
    }
    return false;
  }
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const int field = FieldOf(w);
      const ControlView* v = control(field);
      // Clicks on what takes no click of its own (the surface, a picture, a
      // prompt) still reach the window's and the control's alert keys.
      const bool passive = !v || v->kind == ControlKind::kImage || v->kind == ControlKind::kPrompt ||
                           v->kind == ControlKind::kString || v->kind == ControlKind::kBox ||
                           v->kind == ControlKind::kPanel;
      auto* me = static_cast<QMouseEvent*>(event);
      if (passive && (me->button() == Qt::LeftButton || me->button() == Qt::RightButton)) {
        RawInput in;
        in.kind = RawInput::Kind::kClick;
        in.field = field;
        in.button = me->button() == Qt::RightButton ? 2 : 1;
        Send(std::move(in));
      }
      break;
    }
    case QEvent::MouseButtonDblClick: {
      const int field = FieldOf(w);
      const ControlView* v = control(field);
      if (!v || v->kind != ControlKind::kList) {
        RawInput in;
        in.kind = RawInput::Kind::kKey;
        in.field = field;
        in.keycode = key::DoubleClick;
        Send(std::move(in));
      }
      break;
    }
    case QEvent::KeyPress: {
      const int field = FieldOf(w);
      const ControlView* v = control(field);
      if (v && v->kind == ControlKind::kList) break;  // the list sends its own keys
      auto* ke = static_cast<QKeyEvent*>(event);
      const int code = KeyCodeOf(*ke);
      if (code) {
        RawInput in;
        in.kind = RawInput::Kind::kKey;
        in.field = field;
        in.keycode = code;
        in.character = CharacterOf(*ke);
        Send(std::move(in));
      }
      break;
    }
    case QEvent::FocusOut: {
      // Leaving a changed entry asks for its Accepted.
      const int field = FieldOf(w);
      auto it = controls_.find(field);
      if (it == controls_.end() || !it->second.edited) break;
      const ControlKind kind = it->second.view.kind;
      if (kind == ControlKind::kEntry || kind == ControlKind::kTextBox ||
          kind == ControlKind::kDropCombo) {
        SendAccept(field, 0);
      }
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace windows::qt
