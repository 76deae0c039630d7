// The frame's Window menu and a menu title's message, reached with the
// pointer as a user moves it (clicks on the menu bar and its menus, the
// pointer resting on a title and leaving it).

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <cstdio>
#include <functional>
#include <string>

#include "app/frame/main_frame.h"
#include "platform/windows/qt/gui_window.h"
#include "programs/sitlog/screens/real_input.h"
#include "programs/sitlog/screens/routes.h"

namespace sitlog::screens {
namespace {

constexpr unsigned int kEscape = 0xff1b;  // its keysym

QMenuBar* Bar(Screens& s) { return s.frame()->host()->menuBar(); }

// The menu bar's title whose text is `text` (with its "&"), or null.
QAction* Title(Screens& s, const QString& text) {
  for (QAction* a : Bar(s)->actions()) {
    if (a->text() == text) return a;
  }
  return nullptr;
}

QPoint CentreOfTitle(Screens& s, const QString& text) {
  return Bar(s)->mapToGlobal(Bar(s)->actionGeometry(Title(s, text)).center());
}

QString Message(Screens& s) { return s.frame()->status_bar()->currentMessage(); }

// A click on the menu bar's title `title`, then one on the item `field` of
// the menu it opened.
void ChooseWithThePointer(Screens& s, const QString& title, int field) {
  s.Do("click " + title.toStdString(),
       [title](Screens& script) { Input().Click(CentreOfTitle(script, title)); });
  s.WaitUntil(title.toStdString() + " has opened",
              [title](Screens& script) { return Title(script, title)->menu()->isVisible(); });
  s.Do("click item " + std::to_string(field), [title, field](Screens& script) {
    QMenu* menu = Title(script, title)->menu();
    Input().Click(menu->mapToGlobal(menu->actionGeometry(script.frame()->action(field)).center()));
  });
  s.WaitUntil(title.toStdString() + " has closed",
              [title](Screens& script) { return !Title(script, title)->menu()->isVisible(); });
}

QList<QMdiSubWindow*> Children(Screens& s) {
  QList<QMdiSubWindow*> shown;
  for (QMdiSubWindow* sub : s.frame()->mdi_area()->subWindowList(QMdiArea::StackingOrder)) {
    if (sub->isVisible() && !sub->isMinimized()) shown.push_back(sub);
  }
  return shown;
}

void PrintRect(const QRect& r) { std::printf(" %d %d %d %d", r.x(), r.y(), r.width(), r.height()); }

// One line per child, bottom of the stack first: "<what> <rectangle>", and
// first the area's size and a child's title-bar height.
void PrintChildren(Screens& s, const char* what) {
  QMdiArea* area = s.frame()->mdi_area();
  const QList<QMdiSubWindow*> children = Children(s);
  std::printf("area %d %d title %d\n", area->viewport()->width(), area->viewport()->height(),
              children.isEmpty() ? 0 : children.front()->contentsMargins().top());
  for (QMdiSubWindow* sub : children) {
    std::printf("%s", what);
    PrintRect(sub->geometry());
    std::printf("\n");
  }
  std::fflush(stdout);
}

// The stack from the area's corner that Cascade makes: each child a step
// right and down from the one below it.
bool Cascaded(Screens& s) {
  const QList<QMdiSubWindow*> children = Children(s);
  if (children.size() < 2) return false;
  const int step = children[1]->y();
  for (int i = 0; i < children.size(); ++i) {
    if (children[i]->pos() != QPoint(i * step, i * step)) return false;
  }
  return step > 0;
}

bool Tiled(Screens& s) {
  QRect covered;
  for (QMdiSubWindow* sub : Children(s)) covered |= sub->geometry();
  return covered == QRect(QPoint(0, 0), s.frame()->mdi_area()->viewport()->size());
}

}  // namespace

// The browse and the category browse, then Window > Cascade and Window >
// Tile, chosen with the pointer; prints the children's rectangles before
// and after each.
void WindowCascadeTileRoute(Screens& s) {
  WaitForFrameAndBrowse(s);
  s.ChooseMenu(kBrowseCategoriesItem);
  s.WaitUntil("two children", [](Screens& script) { return Children(script).size() == 2; });
  s.Do("print the children", [](Screens& script) { PrintChildren(script, "before"); });
  ChooseWithThePointer(s, QStringLiteral("&Window"), kCascadeItem);
  s.WaitUntil("the children stand cascaded", Cascaded);
  s.Do("print the children", [](Screens& script) { PrintChildren(script, "cascaded"); });
  ChooseWithThePointer(s, QStringLiteral("&Window"), kTileItem);
  s.WaitUntil("the children fill the area", Tiled);
  s.Do("print the children", [](Screens& script) { PrintChildren(script, "tiled"); });
  s.Capture();
}

// The pointer rests on the Help title and leaves it: into the frame's area;
// up onto the frame's title bar; after a click opened Help's menu and one
// beside the frame closed it; after Escape closed it, which leaves the menu
// bar holding the keyboard with Help chosen. Each time the route waits for
// the message to go and prints "<case> <message>".
void MenuTitleMessageRoute(Screens& s) {
  static const QString kHelp = QStringLiteral("&Help");
  // Two motions a moment apart, as a hand makes them: coming from outside
  // the frame, the first only enters it (Qt takes no hover from it).
  const auto rest_on_help = [](Screens& self) {
    self.Do("move the pointer near Help",
            [](Screens& script) { Input().MoveTo(CentreOfTitle(script, kHelp) - QPoint(2, 0)); });
    self.Do("rest the pointer on Help",
            [](Screens& script) { Input().MoveTo(CentreOfTitle(script, kHelp)); });
    self.WaitUntil("Help's message shows", [](Screens& script) {
      return Message(script) == QStringLiteral("Windows Help");
    });
  };
  const auto open_help = [&rest_on_help](Screens& self) {
    rest_on_help(self);
    self.Do("click Help", [](Screens& script) { Input().Click(CentreOfTitle(script, kHelp)); });
    self.WaitUntil("Help has opened",
                   [](Screens& script) { return Title(script, kHelp)->menu()->isVisible(); });
  };
  const auto help_closed = [](Screens& self) {
    self.WaitUntil("Help has closed",
                   [](Screens& script) { return !Title(script, kHelp)->menu()->isVisible(); });
  };
  const auto into_area = [](Screens& self) {
    self.Do("move the pointer into the area", [](Screens& script) {
      QMdiArea* area = script.frame()->mdi_area();
      Input().MoveTo(area->mapToGlobal(QPoint(area->width() - 2, area->height() - 2)));
    });
  };
  const auto gone = [](Screens& self, const char* what) {
    self.WaitUntil("the message has gone",
                   [](Screens& script) { return Message(script).isEmpty(); });
    self.Do("print the message", [what](Screens& script) {
      std::printf("%s \"%s\"\n", what, Message(script).toUtf8().constData());
      std::fflush(stdout);
    });
  };

  WaitForFrameAndBrowse(s);
  rest_on_help(s);
  into_area(s);
  gone(s, "left-into-area");

  rest_on_help(s);
  s.Do("move the pointer onto the frame's title bar", [](Screens& script) {
    QWidget* host = script.frame()->host();
    const QPoint at = CentreOfTitle(script, kHelp);
    Input().MoveTo(QPoint(at.x(), (host->frameGeometry().top() + host->geometry().top()) / 2));
  });
  gone(s, "left-upwards");

  open_help(s);
  s.Do("click beside the frame", [](Screens& script) {
    Input().Click(script.frame()->host()->frameGeometry().bottomRight() + QPoint(20, 20));
  });
  help_closed(s);
  gone(s, "menu-closed");

  open_help(s);
  s.Do("press Escape", [](Screens&) { Input().PressKey(kEscape); });
  help_closed(s);
  into_area(s);
  gone(s, "escaped-and-left");
  s.Capture();
}

}  // namespace sitlog::screens
