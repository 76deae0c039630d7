// What a new user meets in a first session, reached with the pointer and
// the keyboard through the X server: each route prints what the user would
// see ("<what> <values>" lines) for first_session_screens_x11_test.cpp.

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <cstdio>
#include <string>

#include "app/browse/list_settings.h"
#include "app/forms/update_categories.h"
#include "app/forms/update_sitlog.h"
#include "app/frame/main_frame.h"
#include "app/tools/text_viewer.h"
#include "platform/windows/qt/gui_window.h"
#include "platform/windows/qt/list_views.h"
#include "platform/windows/qt/qt_backend.h"
#include "platform/windows/window_system.h"
#include "programs/sitlog/screens/real_input.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {
namespace {

using Kind = windows::RawInput::Kind;

constexpr const char* kBrowse = "BROWSESITLOG$QUICKWINDOW";
constexpr const char* kCategories = "BROWSECATEGORIES$QUICKWINDOW";
constexpr const char* kCategoryForm = "UPDATECATEGORIES$QUICKWINDOW";
constexpr const char* kLocationForm = "UPDATESITLOG$QUICKWINDOW";
constexpr const char* kPicker = "SELECTCATEGORIES$QUICKWINDOW";
constexpr const char* kViewer = "README$VIEWWINDOW";
constexpr const char* kFind = "README$ASC1:SEARCHWINDOW";

// Keysyms of the keys the routes press.
constexpr unsigned int kReturn = 0xff0d;
constexpr unsigned int kHome = 0xff50;
constexpr unsigned int kDown = 0xff54;
constexpr unsigned int kPageDown = 0xff56;
constexpr unsigned int kEnd = 0xff57;

windows::RawInput Raw(Kind kind, int field, std::string text = {}) {
  windows::RawInput in;
  in.kind = kind;
  in.field = field;
  in.text = std::move(text);
  in.changed = !in.text.empty();
  return in;
}

void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

const windows::ControlView* ControlOf(Screens& s, const char* label, int field) {
  windows::qt::GuiWindow* w = s.Window(label);
  return w != nullptr ? w->control(field) : nullptr;
}

// The viewer's lines are in its list widget (they reach it once, then only
// what is added).
void WaitForLines(Screens& s) {
  s.WaitForWindow(kViewer);
  s.WaitUntil("the viewer lists lines", [](Screens& script) {
    windows::qt::GuiWindow* w = script.Window(kViewer);
    auto* list =
        w ? qobject_cast<windows::qt::ListControl*>(w->widget(view_window_field::kList)) : nullptr;
    return list != nullptr && list->tree()->model()->rowCount() > 0;
  });
}

void WaitForRows(Screens& s, const char* label, int field) {
  s.WaitForWindow(label);
  s.WaitUntil(std::string(label) + " lists rows", [label, field](Screens& script) {
    const windows::ControlView* c = ControlOf(script, label, field);
    return c != nullptr && !c->rows.empty();
  });
}

// The centre of a control's widget on the screen.
QPoint CentreOf(Screens& s, const char* label, int field) {
  QWidget* w = s.Window(label)->widget(field);
  return w->mapToGlobal(w->rect().center());
}

// A point on a child's title bar that no child above it covers, away from
// its buttons.
QPoint TitleBarOf(Screens& s, const char* label) {
  QMdiSubWindow* sub = s.Window(label)->sub();
  const QList<QMdiSubWindow*> stack = s.frame()->mdi_area()->subWindowList(QMdiArea::StackingOrder);
  const int y = sub->contentsMargins().top() / 2;
  for (int x = 8; x < sub->width() - 80; x += 8) {
    const QPoint at = sub->geometry().topLeft() + QPoint(x, y);
    bool covered = false;
    for (qsizetype i = stack.indexOf(sub) + 1; i < stack.size(); ++i) {
      covered = covered || (stack[i]->isVisible() && stack[i]->geometry().contains(at));
    }
    if (!covered) return sub->mapToGlobal(QPoint(x, y));
  }
  return sub->mapToGlobal(QPoint(8, y));
}

void ClickOn(Screens& s, const char* label, int field) {
  s.Do(std::string("click field ") + std::to_string(field) + " of " + label,
       [label, field](Screens& script) { Input().Click(CentreOf(script, label, field)); });
}

void PressKeys(Screens& s, const std::string& what, const std::string& keys) {
  s.Do("type " + what, [keys](Screens&) {
    for (char k : keys) Input().PressKey(static_cast<unsigned char>(k));
  });
}

bool IsActiveChild(Screens& s, const char* label) {
  windows::qt::GuiWindow* w = s.Window(label);
  return w != nullptr && w->sub() != nullptr &&
         s.frame()->mdi_area()->activeSubWindow() == w->sub();
}

// The field whose widget has the keyboard focus in the window labelled
// `label`, 0 when the focus is elsewhere.
int FocusIn(Screens& s, const char* label) {
  windows::qt::GuiWindow* w = s.Window(label);
  QWidget* focus = QApplication::focusWidget();
  if (w == nullptr || focus == nullptr || !w->surface()->isAncestorOf(focus)) return 0;
  return w->FieldOf(focus);
}

windows::qt::ListTree* TreeOf(Screens& s, const char* label, int field) {
  auto* list = qobject_cast<windows::qt::ListControl*>(s.Window(label)->widget(field));
  return list != nullptr ? list->tree() : nullptr;
}

// "<what> first <row> last <row> rows <count> bar <shown> height <px>": the
// rows of the viewer's list the user sees (0-based), and whether a scroll
// bar is there to move through the others.
void PrintViewerList(Screens& s, const std::string& what) {
  windows::qt::ListTree* tree = TreeOf(s, kViewer, view_window_field::kList);
  auto* list =
      qobject_cast<windows::qt::ListControl*>(s.Window(kViewer)->widget(view_window_field::kList));
  const QRect shown = tree->viewport()->rect();
  const int first = tree->indexAt(QPoint(2, 2)).row();
  int last = tree->indexAt(QPoint(2, shown.height() - 2)).row();
  if (last < 0) last = tree->model()->rowCount() - 1;  // the rows end above the bottom
  const bool bar = tree->verticalScrollBar()->isVisible() ||
                   (list->bar() != nullptr && list->bar()->isVisible());
  Print(what + " first " + std::to_string(first) + " last " + std::to_string(last) + " rows " +
        std::to_string(tree->model()->rowCount()) + " bar " + std::to_string(bar ? 1 : 0) +
        " height " + std::to_string(list->height()));
}

void PrintChild(const std::string& what, windows::qt::GuiWindow* w) {
  QMdiSubWindow* sub = w->sub();
  const QRect r = sub->geometry();
  Print(what + " " + std::to_string(r.x()) + " " + std::to_string(r.y()) + " " +
        std::to_string(r.width()) + " " + std::to_string(r.height()) + " maximized " +
        std::to_string(sub->isMaximized() ? 1 : 0) + " title " +
        std::to_string(sub->contentsMargins().top()));
}

}  // namespace

// The location browse and the category browse; a category renamed in the
// category form; then a click on the location browse's title bar. Prints
// the category of each row the browse lists.
void StaleBrowseRoute(Screens& s) {
  namespace cf = update_categories_field;
  WaitForFrameAndBrowse(s);
  WaitForRows(s, kBrowse, browse_sitlog_field::kList);
  s.ChooseMenu(kBrowseCategoriesItem);
  WaitForRows(s, kCategories, browse_categories_field::kList);
  windows::RawInput typed = Raw(Kind::kKey, browse_categories_field::kList);
  typed.keycode = 'N';
  typed.character = "n";
  s.Send(kCategories, typed);
  s.Send(kCategories, Raw(Kind::kClick, browse_categories_field::kChange));
  s.WaitForWindow(kCategoryForm);
  s.Send(kCategoryForm, Raw(Kind::kType, cf::kName, "Headlines"));
  s.Send(kCategoryForm, Raw(Kind::kAccept, cf::kName));
  s.Send(kCategoryForm, Raw(Kind::kClick, cf::kOk));
  s.WaitUntilGone(kCategoryForm);
  s.WaitUntil("the category browse is the active child",
              [](Screens& script) { return IsActiveChild(script, kCategories); });
  s.Do("click the location browse's title bar",
       [](Screens& script) { Input().Click(TitleBarOf(script, kBrowse)); });
  s.WaitUntil("the location browse is the active child",
              [](Screens& script) { return IsActiveChild(script, kBrowse); });
  s.Do("print the rows", [](Screens& script) {
    const windows::ControlView* list = ControlOf(script, kBrowse, browse_sitlog_field::kList);
    for (const std::vector<std::string>& row : list->rows.cells()) {
      Print("category " + (row.size() > 2 ? row[2] : std::string()));
    }
  });
  s.Capture(kBrowse);
}

// Help > Read Me; the list clicked, then End, Home and Page Down pressed,
// the wheel turned, and the viewer maximized in the maximized frame;
// prints the rows shown after each.
void ViewerScrollRoute(Screens& s) {
  s.WaitForWindow("MAIN$APPFRAME");
  s.ChooseMenu(kReadMeItem);
  s.WaitUntilGone("ProgressWindow");
  WaitForLines(s);
  s.Do("click the first line", [](Screens& script) {
    windows::qt::ListTree* tree = TreeOf(script, kViewer, view_window_field::kList);
    Input().Click(tree->viewport()->mapToGlobal(QPoint(20, tree->row_height() / 2)));
  });
  s.Do("print the list", [](Screens& script) { PrintViewerList(script, "opened"); });
  s.Do("press End", [](Screens&) { Input().PressKey(kEnd); });
  s.Do("print the list", [](Screens& script) { PrintViewerList(script, "end"); });
  s.Do("press Home", [](Screens&) { Input().PressKey(kHome); });
  s.Do("press Page Down", [](Screens&) { Input().PressKey(kPageDown); });
  s.Do("press Down", [](Screens&) { Input().PressKey(kDown); });
  s.Do("print the list", [](Screens& script) { PrintViewerList(script, "page-down"); });
  s.Do("press Home", [](Screens&) { Input().PressKey(kHome); });
  s.Do("turn the wheel down", [](Screens& script) {
    windows::qt::ListTree* tree = TreeOf(script, kViewer, view_window_field::kList);
    const QPoint at = tree->viewport()->mapToGlobal(tree->viewport()->rect().center());
    for (int turn = 0; turn < 5; ++turn) Input().Wheel(at, true);
  });
  s.Do("print the list", [](Screens& script) { PrintViewerList(script, "wheel"); });
  s.Do("maximize the frame", [](Screens& script) { script.frame()->host()->showMaximized(); });
  s.WaitUntil("the frame is maximized", [](Screens& script) {
    return script.frame()->host()->isMaximized() &&
           script.frame()->mdi_area()->viewport()->height() > 800;
  });
  s.Do("maximize the viewer",
       [](Screens& script) { script.Window(kViewer)->sub()->showMaximized(); });
  s.WaitUntil("the viewer is maximized",
              [](Screens& script) { return script.Window(kViewer)->sub()->isMaximized(); });
  s.Do("print the list", [](Screens& script) { PrintViewerList(script, "maximized"); });
  s.Capture();
}

// Insert in the location browse, clicked; then a few letters typed.
// Prints the field that has the focus and what the location entry holds.
void FormFocusRoute(Screens& s) {
  namespace f = update_sitlog_field;
  WaitForFrameAndBrowse(s);
  WaitForRows(s, kBrowse, browse_sitlog_field::kList);
  ClickOn(s, kBrowse, browse_sitlog_field::kInsert);
  WaitForRows(s, kLocationForm, f::kCategory);
  s.Do("print the focus",
       [](Screens& script) { Print("focus " + std::to_string(FocusIn(script, kLocationForm))); });
  PressKeys(s, "www", "www");
  s.Do("print the location", [](Screens& script) {
    auto* entry = qobject_cast<QLineEdit*>(script.Window(kLocationForm)->widget(f::kLocation));
    Print("location \"" + (entry ? entry->text().toStdString() : std::string("?")) + "\"");
  });
  s.Capture(kLocationForm);
}

// The frame's browse, one from Browse > Locations, the category browse
// and the Read Me viewer, untouched; prints each child's rectangle, then
// ends the program with File > Exit.
void UntouchedChildrenRoute(Screens& s) {
  WaitForFrameAndBrowse(s);
  s.ChooseMenu(kBrowseLocationsItem);
  s.WaitUntil("two location browses", [](Screens&) {
    int browses = 0;
    for (const windows::OpenWindowInfo& info : windows::OpenWindows()) {
      if (info.label == kBrowse) ++browses;
    }
    return browses == 2;
  });
  s.ChooseMenu(kBrowseCategoriesItem);
  s.WaitForWindow(kCategories);
  s.ChooseMenu(kReadMeItem);
  s.WaitUntilGone("ProgressWindow");
  WaitForLines(s);
  s.Do("print the children", [](Screens& script) {
    for (const windows::OpenWindowInfo& info : windows::OpenWindows()) {
      windows::qt::GuiWindow* w = script.backend().window(info.id);
      if (w == nullptr || w->sub() == nullptr) continue;
      PrintChild("child " + info.label, w);
    }
  });
  s.Capture();
  s.ChooseMenu(kExitItem);
}

// Enter in the category picker (its list has the focus), then Enter in
// the Read Me viewer's find window after typing a word; prints whether
// each window is still open and the line the viewer selected.
void EnterPressesDefaultRoute(Screens& s) {
  WaitForFrameAndBrowse(s);
  WaitForRows(s, kBrowse, browse_sitlog_field::kList);
  windows::RawInput tab = Raw(Kind::kTab, browse_sitlog_field::kSheet);
  tab.row = 3;  // "Category"
  s.Send(kBrowse, tab);
  s.Send(kBrowse, Raw(Kind::kClick, browse_sitlog_field::kSelectCategory));
  WaitForRows(s, kPicker, select_categories_field::kList);
  s.WaitUntil("the picker's list has the focus", [](Screens& script) {
    return FocusIn(script, kPicker) == select_categories_field::kList;
  });
  s.Do("press Enter", [](Screens&) { Input().PressKey(kReturn); });
  s.Do("print the picker", [](Screens& script) {
    Print("picker-open " + std::to_string(script.Window(kPicker) != nullptr ? 1 : 0));
  });
  s.ChooseMenu(kReadMeItem);
  s.WaitUntilGone("ProgressWindow");
  WaitForLines(s);
  ClickOn(s, kViewer, view_window_field::kFind);
  s.WaitForWindow(kFind);
  s.WaitUntil("the find text has the focus",
              [](Screens& script) { return FocusIn(script, kFind) == search_window_field::kText; });
  PressKeys(s, "a word", "starting");
  s.Do("press Enter", [](Screens&) { Input().PressKey(kReturn); });
  s.Do("print the find window", [](Screens& script) {
    const windows::ControlView* list = ControlOf(script, kViewer, view_window_field::kList);
    Print("find-open " + std::to_string(script.Window(kFind) != nullptr ? 1 : 0) + " selected " +
          std::to_string(list != nullptr ? list->selected : 0));
  });
  s.Capture();
}

// The location browse maximized, then Change clicked; prints the form's
// child rectangle and the size its design gives it.
void FormOverMaximizedRoute(Screens& s) {
  WaitForFrameAndBrowse(s);
  WaitForRows(s, kBrowse, browse_sitlog_field::kList);
  s.Do("maximize the browse",
       [](Screens& script) { script.Window(kBrowse)->sub()->showMaximized(); });
  s.WaitUntil("the browse is maximized",
              [](Screens& script) { return script.Window(kBrowse)->sub()->isMaximized(); });
  ClickOn(s, kBrowse, browse_sitlog_field::kChange);
  WaitForRows(s, kLocationForm, update_sitlog_field::kCategory);
  s.Do("print the form", [](Screens& script) {
    windows::qt::GuiWindow* form = script.Window(kLocationForm);
    PrintChild("form", form);
    const QRect designed = form->units().Px(windows::Geometry{0, 0, 317, 140});
    Print("designed " + std::to_string(designed.width()) + " " + std::to_string(designed.height()));
    PrintChild("browse", script.Window(kBrowse));
  });
  s.CaptureScreen();
}

}  // namespace sitlog::screens
