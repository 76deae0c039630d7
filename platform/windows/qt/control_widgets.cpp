// How each kind of control is made into a widget, and how a widget shows
// its control's state again: the one place that knows the widget of every
// kind. A widget reports what the user does as raw input of its window.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "platform/windows/control_model.h"
#include "platform/windows/events.h"
#include "platform/windows/picture_size.h"
#include "platform/windows/qt/assets.h"
#include "platform/windows/qt/gui_window.h"
#include "platform/windows/qt/image_control.h"
#include "platform/windows/qt/list_views.h"
#include "platform/windows/qt/small_controls.h"
#include "platform/windows/qt/utf8_limit.h"

namespace windows::qt {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Windows colours are 0x00BBGGRR.
QColor ColorOf(int value) {
  // Red is in the low byte: 0x123456 gives red 0x56, green 0x34 and blue 0x12.
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Text for one row of a drop list: its cells side by side.
QString DropText(const std::vector<std::string>& cells) {
  QStringList parts;
  // Each cell is trimmed before the join, so cells padded with blanks show one space apart. A row
  // with no cells gives an empty string.
  for (const std::string& c : cells) parts << Q(c).trimmed();
  return parts.join(QLatin1Char(' '));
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
  // A negative colour or fill means none: no fill is painted, and the border takes the palette's
  // text colour. The rectangle is shrunk by one pixel so that the right and bottom edges fall
  // inside the widget.
  void paintEvent(QPaintEvent* event) override {
    (void)event;
    QPainter g(this);
    if (fill_ >= 0) g.fillRect(rect(), ColorOf(fill_));
    g.setPen(color_ >= 0 ? ColorOf(color_) : palette().color(QPalette::WindowText));
    g.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  // Both values stay -1 until Set is called; Apply calls Set with the view's colour and
  // fill_color.
  int color_ = -1;
  int fill_ = -1;
};

}  // namespace

// Anything other than wait or up-arrow, kNormal included, maps to the arrow. Apply unsets the
// cursor for kNormal instead of calling this.
Qt::CursorShape ShapeOf(Cursor c) {
  switch (c) {
    case Cursor::kWait:
      return Qt::WaitCursor;
    case Cursor::kUpArrow:
      return Qt::UpArrowCursor;
    case Cursor::kNormal:
      break;
  }
  return Qt::ArrowCursor;
}

// Makes the widget for one control on the window's surface and wires its signals so that user
// actions become RawInput passed to Send. When the declaration asks for it, the widget also goes
// into the tool bar. Tabs, menus and menu items get nullptr. Apply fills the widget in afterwards.
QWidget* GuiWindow::Create(const ControlView& v) {
  const int field = v.field;
  QWidget* parent = surface_;
  // The control is marked edited before its text is sent, so the spin box's editingFinished
  // handler and other readers of edited can tell a change from a visit.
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
    // Buttons, tool buttons, check boxes and radios all share this lambda, so each of them reports
    // button 1.
    in.button = 1;
    Send(std::move(in));
  };
  // The spin box, sheet and list widgets build their own RawInput and send it through this sink.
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
      w = new QLabel(parent);
      break;
    case ControlKind::kImage:
      w = new ImageControl(parent);
      break;
    case ControlKind::kEntry: {
      auto* e = new QLineEdit(parent);
      // The validator refuses any edit that would pass the field's byte limit. Apply later updates
      // the limit with set_max.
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
      // While Apply is setting the text, applying_ is true, so only the kept copy is refreshed and
      // nothing is sent. This keeps model changes from coming back as if the user had typed them.
      connect(t, &QPlainTextEdit::textChanged, this, [this, t, field, type, kept] {
        if (applying_) {
          *kept = {t->toPlainText(), t->textCursor().position()};
          return;
        }
        const ControlView* cv = control(field);
        // A missing view or a max_bytes of 0 means no limit, and the check below is skipped.
        const std::size_t max = cv ? cv->max_bytes : 0;
        QString text = t->toPlainText();
        // Bytes are counted in UTF-8, so a two-byte letter costs two: a 40-byte box holds 40 "y"
        // but only 20 two-byte letters. FitInsertion compares the kept text with the new text to
        // keep the part of the insertion that fits.
        if (max && static_cast<std::size_t>(text.toUtf8().size()) > max) {
          // A paste or a drop keeps what fits of it; typing stops at the
          // capacity.
          const std::optional<FittedEdit> fitted =
              FitInsertion(kept->first, text, t->textCursor().position(), max);
          // The blocker stops setPlainText below from calling this same handler again.
          const QSignalBlocker block(t);
          if (fitted && fitted->text != kept->first) {
            t->setPlainText(fitted->text);
            QTextCursor cursor = t->textCursor();
            cursor.setPosition(fitted->cursor);
            t->setTextCursor(cursor);
            *kept = {fitted->text, fitted->cursor};
            type(fitted->text);
            return;
          }
          // When nothing of the insertion fits, the box goes back to its kept text, cut to max
          // bytes if even that text is over. The cursor returns to its kept place, clamped to the
          // new length, and nothing is sent.
          const QString back = static_cast<std::size_t>(kept->first.toUtf8().size()) <= max
                                   ? kept->first
                                   : CutToBytes(kept->first, max);
          t->setPlainText(back);
          QTextCursor cursor = t->textCursor();
          cursor.setPosition(std::min<int>(kept->second, static_cast<int>(back.size())));
          t->setTextCursor(cursor);
          return;
        }
        *kept = {text, t->textCursor().position()};
        // The text is within the limit, so it becomes the new kept state and goes to the model.
        type(text);
      });
      w = t;
      break;
    }
    case ControlKind::kSpinBox: {
      auto* s = new SpinEntry(field, sink, parent);
      // Leaving the spin box accepts its value only when the user edited the text. Apply clears
      // edited, so passing through the box without typing sends nothing.
      connect(s, &QAbstractSpinBox::editingFinished, this, [this, field] {
        auto it = controls_.find(field);
        if (it != controls_.end() && it->second.edited) SendAccept(field, 0);
      });
      // Typing in the inner line edit only marks the control edited. The value reaches the model
      // through SendAccept when editing finishes.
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
      // Only a drop combo takes typed text. NoInsert keeps typed text out of the rows, which come
      // only from the model through Apply.
      c->setEditable(v.kind == ControlKind::kDropCombo);
      c->setInsertPolicy(QComboBox::NoInsert);
      connect(c, &QComboBox::activated, this, [this, field](int index) {
        RawInput in;
        in.kind = RawInput::Kind::kChoose;
        in.field = field;
        // Model rows are 1-based, so Qt's index 2 is sent as row 3. Apply turns the row back into
        // an index with selected - 1.
        in.row = index + 1;
        Send(std::move(in));
      });
      if (QLineEdit* e = c->lineEdit()) {
        e->setValidator(new ByteLimitValidator(v.max_bytes, e));
        connect(e, &QLineEdit::textEdited, this, type);
        connect(e, &QLineEdit::returnPressed, this,
                [this, field] { SendAccept(field, key::Enter); });
        e->installEventFilter(this);
      }
      w = c;
      break;
    }
    case ControlKind::kList:
      // A list gets its widget after the switch, because which widget it gets depends on its
      // declaration's attributes.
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
    // A field with no declaration, such as one made at run time, counts as not immediate and gets
    // a QueueListView.
    const bool immediate = d != decl_.controls.end() && (d->attrs & attr::Immediate);
    if (immediate) {
      w = new PagedListView(field, sink, parent);
    } else {
      w = new QueueListView(field, sink, parent);
    }
  }
  if (!w) return nullptr;
  // The field property is how FieldOf finds a widget's field; the tool-bar ordering below relies
  // on it.
  w->setProperty(kFieldProperty, field);
  w->installEventFilter(this);
  // The window also filters the inner widgets, so their events reach it as well as those of the
  // outer widget.
  for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
  if (decl_.controls.end() !=
      std::find_if(decl_.controls.begin(), decl_.controls.end(),
                   [field](const ControlDecl& d) { return d.field == field && d.in_toolbar; })) {
    // The first tool-bar control makes the tool bar and later ones share it. It can neither be
    // moved nor float.
    if (!toolbar_) {
      toolbar_ = host_->addToolBar(QStringLiteral("Tools"));
      toolbar_->setMovable(false);
      toolbar_->setFloatable(false);
    }
    // Tool-bar controls stand in the order they were declared.
    auto index_of = [this](int f) {
      return std::find_if(decl_.controls.begin(), decl_.controls.end(),
                          [f](const ControlDecl& d) { return d.field == f; }) -
             decl_.controls.begin();
    };
    QAction* before = nullptr;
    // Among the placed tool-bar controls, the loop picks the one declared soonest after this field
    // and inserts before its action. With fields declared 1, 4, 7 and only 1 and 7 placed, field 4
    // goes before 7. When no later control is placed, the widget goes at the end.
    for (const auto& [other, oc] : controls_) {
      if (oc.tool_action && index_of(other) > index_of(field) &&
          (!before || index_of(other) < index_of(FieldOf(toolbar_->widgetForAction(before))))) {
        before = oc.tool_action;
      }
    }
    // A control declared with a width keeps it in the tool bar.
    if (v.geometry.width > 0) w->setMinimumWidth(du_.PxX(v.geometry.width));
    // The action is kept in the control's entry. Apply then shows or hides the action instead of
    // the widget, since that is how a widget in a tool bar is shown.
    auto it = controls_.find(field);
    QAction* a = before ? toolbar_->insertWidget(before, w) : toolbar_->addWidget(w);
    if (it != controls_.end()) it->second.tool_action = a;
  }
  // Apply sets the final visibility from the view right after creation.
  w->show();
  return w;
}

// Pushes a control's view onto its widget: kind-specific text, values and limits first, then tip,
// enabled state, cursor, position and visibility. Menus and menu items are set on their QAction
// instead, since they have no widget. applying_ stays true throughout, so the text box handler
// does not send Apply's own changes back as typing.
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
      // Only the button the model marks as default is default. With autoDefault off, a button does
      // not become the default just by taking focus.
      b->setAutoDefault(false);
      break;
    }
    case ControlKind::kToolButton: {
      auto* b = static_cast<QToolButton*>(w);
      // A tool button's text names its picture. When IconFor finds no picture, the text itself is
      // shown.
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
      // The buddy is the widget that the prompt's "&" shortcut focuses. In the test form, prompt 2
      // gets entry 3 as its buddy.
      if (QWidget* buddy = widget(BuddyOf(v.field))) l->setBuddy(buddy);
      break;
    }
    case ControlKind::kString: {
      auto* l = static_cast<QLabel*>(w);
      l->setTextFormat(Qt::PlainText);
      // The screen text wins when there is one, so a string control shows its formatted value
      // rather than its declared text.
      l->setText(screen.isEmpty() ? text : screen);
      break;
    }
    case ControlKind::kImage: {
      // A drawn size is in picture units, the same on every screen.
      const QSize drawn = v.image_width > 0 && v.image_height > 0
                              ? QSize(qRound(v.image_width * kPictureUnitPixelsX),
                                      qRound(v.image_height * kPictureUnitPixelsY))
                              : QSize();
      // The drawn size is invalid unless both image dimensions are positive. Otherwise each
      // dimension is converted from picture units to pixels with the constants for each axis.
      static_cast<ImageControl*>(w)->Set(v.text, drawn, v.hscroll, v.vscroll, v.fill_color);
      break;
    }
    case ControlKind::kEntry: {
      auto* e = static_cast<QLineEdit*>(w);
      static_cast<ByteLimitValidator*>(const_cast<QValidator*>(e->validator()))
          ->set_max(v.max_bytes);
      // The text is set only when it differs, so an update that sends back what is already shown
      // keeps the user's cursor and selection.
      if (e->text() != screen) e->setText(screen);
      // The widget now holds the model's value, so it no longer counts as edited.
      c.edited = false;
      break;
    }
    case ControlKind::kTextBox: {
      auto* t = static_cast<QPlainTextEdit*>(w);
      QString value = screen;
      // Carriage returns are removed because the edit keeps lines with "\n" alone, while the model
      // holds "\r\n", as "one\r\ntwo" in the text box test shows.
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
        // An option's selected value is a 1-based rank among its own radios in controls_ order.
        // With Red (6) and Blue (7) under option 5 and selected 2, Blue is checked and Red is
        // cleared.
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
      // A radio applied on its own first finds its option's selected value, then its own rank
      // among its sibling radios, counted in the same order the option case uses, so the two cases
      // agree.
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
      // Signals are blocked so that clearing, refilling and moving the index send nothing back
      // through the box's signals.
      const QSignalBlocker block(box);
      QStringList items;
      for (const auto& row : v.rows) items << DropText(row);
      QStringList current;
      for (int i = 0; i < box->count(); ++i) current << box->itemText(i);
      // The rows are rebuilt only when their text differs, so updates that change nothing else
      // leave the list and the current row alone.
      if (current != items) {
        box->clear();
        box->addItems(items);
      }
      if (v.drop > 0) box->setMaxVisibleItems(v.drop);
      // selected is 1-based. A value of 0 gives index -1, which leaves no row current.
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
      // Values outside 0 to 100 are clamped to the bar's range, so 140 shows as 100.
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
  // For kNormal the widget's cursor is unset, so it takes the cursor its parent has.
  if (v.cursor == Cursor::kNormal) {
    w->unsetCursor();
  } else {
    w->setCursor(ShapeOf(v.cursor));
  }
  // The widget is placed before its visibility is set.
  Place(c);
  // For a tool-bar control, visibility is set on its action.
  if (c.tool_action) {
    c.tool_action->setVisible(v.shown);
  } else {
    w->setVisible(v.shown);
  }
  applying_ = false;
}

}  // namespace windows::qt
