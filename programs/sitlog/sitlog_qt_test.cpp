// SITLOG on the Qt backend (offscreen): ProgramMain opens the frame with
// its menu bar, items without a procedure greyed, status tips set, and
// File > Exit ends the program with 0; the location browse and form, the
// clipboard monitor, the splash and About as the user meets them.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <string>

#include "app/browse/browse_sitlog.h"
#include "app/data/globals.h"
#include "app/data/sample_data_for_test.h"
#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/forms/update_categories_no_mdi.h"
#include "app/forms/update_sitlog.h"
#include "app/frame/main_frame.h"
#include "app/frame/program_main.h"
#include "app/frame/splash_about.h"
#include "app/import/ask_category.h"
#include "app/import/import_run_for_test.h"
#include "app/standard/procedure.h"
#include "app/tools/monitor_clipboard.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/qt/gui_window.h"
#include "platform/windows/qt/image_control.h"
#include "platform/windows/qt/list_views.h"
#include "platform/windows/qt/qt_backend.h"
#include "platform/windows/qt/rows_model.h"
#include "platform/windows/qt/small_controls.h"
#include "platform/windows/window_system.h"

namespace sitlog {
namespace {

struct SeenAction {
  bool exists = false;
  bool enabled = false;
  std::string status_tip;
};

// Every procedure thread waits, and what they sent the GUI before waiting
// has been applied: a thread that went idle may have posted its last
// updates while the poll's own timer was already due, and a window found
// then can still lack a text its thread set.
bool Settled() {
  runtime::Runtime* rt = runtime::Runtime::Current();
  if (rt == nullptr || !rt->AllThreadsIdle()) return false;
  QCoreApplication::sendPostedEvents();
  return true;
}

// Runs the program on `backend` while `poll` watches it, then takes the
// backend out; answers the exit code.
int RunProgram(windows::qt::QtBackend& backend, QTimer& poll) {
  poll.start(20);
  ProgramOptions options;
  options.gui = &backend;
  const int code = ProgramMain(options);
  poll.stop();
  windows::InstallBackend(nullptr);
  return code;
}

TEST(SitlogQt, FrameShowsItsMenusAndExitEndsWithZero) {
  testing::TestEnvironment env;
  windows::qt::QtBackend backend;
  windows::InstallBackend(&backend);

  std::string caption;
  std::vector<std::string> menus;
  SeenAction import, monitor, print_setup, exit, tile, read_me;
  bool exited = false;
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    windows::qt::GuiWindow* frame = backend.frame();
    if (exited) return;
    if (elapsed.elapsed() > 60000) {
      // Give up: close the frame so that the test ends and fails below.
      exited = true;
      if (frame) windows::PostToWindow(frame->id(), windows::event::CloseWindow, 0);
      return;
    }
    if (!frame || !frame->action(kExitItem)) return;
    caption = frame->host()->windowTitle().toStdString();
    for (QAction* a : frame->host()->menuBar()->actions()) menus.push_back(a->text().toStdString());
    auto seen = [&](int field) {
      SeenAction s;
      if (QAction* a = frame->action(field)) {
        s.exists = true;
        s.enabled = a->isEnabled();
        s.status_tip = a->statusTip().toStdString();
      }
      return s;
    };
    import = seen(-1);
    monitor = seen(-2);
    print_setup = seen(kPrintSetupItem);
    tile = seen(-17);
    read_me = seen(-20);
    exit = seen(kExitItem);
    exited = true;
    frame->action(kExitItem)->trigger();
  });
  poll.start(20);

  ProgramOptions options;
  options.gui = &backend;
  options.procedures[ProcedureId::kReadMe] = [] {};
  const int code = ProgramMain(options);
  poll.stop();
  windows::InstallBackend(nullptr);

  EXPECT_EQ(code, 0);
  EXPECT_EQ(caption, "Siteloft");
  EXPECT_EQ(menus, (std::vector<std::string>{"&File", "&Browse", "&Reports", "&Window", "&Help"}));
  EXPECT_TRUE(import.exists);
  // Items whose procedures are built are enabled.
  EXPECT_TRUE(import.enabled);
  EXPECT_TRUE(monitor.enabled);
  EXPECT_EQ(monitor.status_tip, "Monitor clipboard for URLs...");
  EXPECT_TRUE(print_setup.enabled);  // the report engine brings its printer set-up
  EXPECT_EQ(print_setup.status_tip, "Setup printer");
  EXPECT_TRUE(tile.enabled);
  EXPECT_TRUE(read_me.enabled);
  EXPECT_TRUE(exit.enabled);
  EXPECT_EQ(exit.status_tip, "Exit this application");
  EXPECT_EQ(settings::Read(settings::kSystem, settings::kVersion, ""), "1.5");
}

// The location browse the frame opens over the sample data: five column
// headers, five tabs, "Select Category" shown on the Category tab only.
TEST(SitlogQt, TheLocationBrowseShowsItsColumnsTabsAndButtons) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  windows::qt::QtBackend backend;
  windows::InstallBackend(&backend);

  std::vector<std::string> headers, tabs;
  bool select_on_description = true, select_on_category = false;
  int rows = 0;
  int stage = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    windows::qt::GuiWindow* frame = backend.frame();
    if (stage == 3) return;
    windows::qt::GuiWindow* browse = nullptr;
    for (const windows::OpenWindowInfo& info : windows::OpenWindows()) {
      if (info.label == "BROWSESITLOG$QUICKWINDOW") browse = backend.window(info.id);
    }
    if (elapsed.elapsed() > 60000 || (stage == 2 && browse)) {
      if (browse && stage == 2) {
        QWidget* button = browse->widget(3);
        select_on_category = button && button->isVisible();
      }
      stage = 3;
      if (frame) windows::PostToWindow(frame->id(), windows::event::CloseWindow, 0);
      return;
    }
    if (!browse) return;
    auto* list = qobject_cast<windows::qt::ListControl*>(browse->widget(1));
    if (!list || list->rows()->rowCount() == 0) return;
    if (stage == 0) {
      rows = list->rows()->rowCount();
      QHeaderView* header = list->tree()->header();
      for (int c = 0; c < header->count(); ++c) {
        headers.push_back(
            list->rows()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
      }
      auto* sheet = qobject_cast<windows::qt::SheetWidget*>(browse->widget(2));
      if (sheet) {
        for (int t = 0; t < sheet->tabs()->count(); ++t) {
          tabs.push_back(sheet->tabs()->tabText(t).toStdString());
        }
      }
      QWidget* button = browse->widget(3);
      select_on_description = button && button->isVisible();
      windows::RawInput tab;
      tab.kind = windows::RawInput::Kind::kTab;
      tab.field = 2;
      tab.row = 3;
      windows::Deliver(browse->id(), tab);
      stage = 1;
    } else if (stage == 1) {
      const windows::ControlView* sheet = browse->control(2);
      if (sheet && sheet->selected == 3 && Settled()) stage = 2;
    }
  });
  const int code = RunProgram(backend, poll);

  EXPECT_EQ(code, 0);
  EXPECT_EQ(rows, 9);  // a page of the dozen locations
  EXPECT_EQ(headers,
            (std::vector<std::string>{"Description", "Location", "Category", "Rating", "Keyword"}));
  EXPECT_EQ(tabs,
            (std::vector<std::string>{"Description", "Location", "Category", "Rating", "Keyword"}));
  EXPECT_FALSE(select_on_description);
  EXPECT_TRUE(select_on_category);
}

// The location form over the browse: both tabs, the categories in the
// drop list, the rating's spin box; leaving the location entry of a new
// location fills its blank keyword with the scheme.
TEST(SitlogQt, TheLocationFormShowsItsTabsListAndSpinBox) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  windows::qt::QtBackend backend;
  windows::InstallBackend(&backend);
  namespace f = update_sitlog_field;

  std::vector<std::string> tabs, categories;
  std::string caption, keyword;
  bool spin = false;
  int stage = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    windows::qt::GuiWindow* frame = backend.frame();
    if (stage == 4) return;
    const bool idle = Settled();  // before the windows are looked up: it applies their updates
    windows::qt::GuiWindow* browse = nullptr;
    windows::qt::GuiWindow* form = nullptr;
    for (const windows::OpenWindowInfo& info : windows::OpenWindows()) {
      if (info.label == "BROWSESITLOG$QUICKWINDOW") browse = backend.window(info.id);
      if (info.label == "UPDATESITLOG$QUICKWINDOW") form = backend.window(info.id);
    }
    if (elapsed.elapsed() > 60000 || stage == 3) {
      stage = 4;
      if (frame) windows::PostToWindow(frame->id(), windows::event::CloseWindow, 0);
      return;
    }
    if (stage == 0 && browse && idle) {
      auto* list = qobject_cast<windows::qt::ListControl*>(browse->widget(1));
      if (!list || list->rows()->rowCount() == 0) return;
      windows::RawInput click;
      click.kind = windows::RawInput::Kind::kClick;
      click.field = 4;  // "&Insert"
      windows::Deliver(browse->id(), click);
      stage = 1;
    } else if (stage == 1 && form && idle) {
      auto* combo = qobject_cast<QComboBox*>(form->widget(f::kCategory));
      if (!combo || combo->count() == 0) return;
      caption = form->host()->windowTitle().toStdString();
      for (int i = 0; i < combo->count(); ++i)
        categories.push_back(combo->itemText(i).toStdString());
      auto* sheet = qobject_cast<windows::qt::SheetWidget*>(form->widget(f::kSheet));
      if (sheet) {
        for (int t = 0; t < sheet->tabs()->count(); ++t) {
          tabs.push_back(sheet->tabs()->tabText(t).toStdString());
        }
      }
      spin = qobject_cast<windows::qt::SpinEntry*>(form->widget(f::kRating)) != nullptr;
      windows::RawInput type;
      type.kind = windows::RawInput::Kind::kType;
      type.field = f::kLocation;
      type.text = "http://x";
      windows::Deliver(form->id(), type);
      windows::RawInput leave;
      leave.kind = windows::RawInput::Kind::kAccept;
      leave.field = f::kLocation;
      windows::Deliver(form->id(), leave);
      stage = 2;
    } else if (stage == 2 && form && idle) {
      const windows::ControlView* entry = form->control(f::kKeyword);
      if (!entry || entry->screen.empty()) return;
      keyword = entry->screen;
      stage = 3;
    }
  });
  const int code = RunProgram(backend, poll);

  EXPECT_EQ(code, 0);
  EXPECT_EQ(caption, "Adding Location");
  EXPECT_EQ(tabs, (std::vector<std::string>{"General", "Site Info"}));
  EXPECT_EQ(categories, (std::vector<std::string>{"Mail", "News", "Software"}));
  EXPECT_TRUE(spin);
  EXPECT_EQ(keyword, "http");
}

// The newest open window labelled `label`, or null.
windows::qt::GuiWindow* WindowLabelled(windows::qt::QtBackend& backend, std::string_view label) {
  windows::qt::GuiWindow* found = nullptr;
  for (const windows::OpenWindowInfo& info : windows::OpenWindows()) {
    if (info.label == label) found = backend.window(info.id);
  }
  return found;
}

// Text copied to the application's clipboard while the monitor runs is
// stored at its next timer event, under "Clipboard".
TEST(SitlogQt, TheClipboardMonitorAddsWhatIsCopied) {
  testing::TestEnvironment env;
  QGuiApplication::clipboard()->clear();
  windows::qt::QtBackend backend;
  windows::InstallBackend(&backend);

  std::string status;
  int stage = 0;
  int idle_polls = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    windows::qt::GuiWindow* frame = backend.frame();
    if (stage == 3) return;
    windows::qt::GuiWindow* monitor = WindowLabelled(backend, "Window");
    auto* label = monitor ? qobject_cast<QLabel*>(monitor->widget(kMonitorStatus)) : nullptr;
    if (label) status = label->text().toStdString();
    if (elapsed.elapsed() > 60000 || (stage == 2 && status.starts_with("Added 1:"))) {
      stage = 3;
      if (frame) windows::PostToWindow(frame->id(), windows::event::CloseWindow, 0);
      return;
    }
    if (stage == 0 && frame && frame->action(-2)) {
      frame->action(-2)->trigger();  // File > Clipboard Monitor
      stage = 1;
    } else if (stage == 1 && label) {
      // The monitor reads the clipboard once as it opens; the copy comes
      // after that read, once every thread has stayed idle for a while.
      idle_polls = Settled() ? idle_polls + 1 : 0;
      if (idle_polls < 10) return;
      QGuiApplication::clipboard()->setText(QStringLiteral("see https://example.org/q today"));
      stage = 2;
    }
  });
  const int code = RunProgram(backend, poll);

  EXPECT_EQ(code, 0);
  EXPECT_EQ(status, "Added 1:  https://example.org/q");
  std::vector<std::string> stored;
  for (const auto& l : testing::StoredLocations()) stored.push_back(l.location + " " + l.category);
  EXPECT_EQ(stored, std::vector<std::string>{"https://example.org/q Clipboard"});
}

// The splash is a frameless sub-window of the frame with its drawn logo
// and the version; About is a window of its own captioned "About" with
// "OK" as its default button.
TEST(SitlogQt, SplashAndAboutWindows) {
  testing::TestEnvironment env;
  windows::qt::QtBackend backend;
  windows::InstallBackend(&backend);

  struct Seen {
    bool found = false;
    bool sub_window = false;
    bool frameless = false;
    bool top_level = false;
    bool picture = false;
    std::string caption;
    std::string version;
    std::string ok_text;
    bool ok_default = false;
  } splash, about;
  auto look = [](windows::qt::GuiWindow* w, int version_field, Seen* seen) {
    seen->found = true;
    seen->sub_window = w->sub() != nullptr;
    seen->frameless = w->sub() && (w->sub()->windowFlags() & Qt::FramelessWindowHint);
    seen->top_level = w->outer()->isWindow();
    seen->caption = w->outer()->windowTitle().toStdString();
    auto* image = qobject_cast<windows::qt::ImageControl*>(w->widget(3));
    seen->picture = image && image->has_picture() && image->isVisible();
    if (auto* l = qobject_cast<QLabel*>(w->widget(version_field))) {
      seen->version = l->text().toStdString();
    }
    if (auto* b = qobject_cast<QPushButton*>(w->widget(kAboutOk))) {
      seen->ok_text = b->text().toStdString();
      seen->ok_default = b->isDefault();
    }
  };
  int stage = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    windows::qt::GuiWindow* frame = backend.frame();
    if (stage == 2) return;
    if (elapsed.elapsed() > 60000) {
      stage = 2;
      if (frame) windows::PostToWindow(frame->id(), windows::event::CloseWindow, 0);
      return;
    }
    if (!Settled()) return;
    if (stage == 0) {
      windows::qt::GuiWindow* w = WindowLabelled(backend, kSplashWindowLabel);
      if (!w || !frame || !frame->action(-22)) return;
      look(w, kSplashVersion, &splash);
      frame->action(-22)->trigger();  // Help > About
      stage = 1;
    } else if (windows::qt::GuiWindow* w = WindowLabelled(backend, kAboutWindowLabel)) {
      look(w, kAboutVersion, &about);
      stage = 2;
      windows::PostToWindow(w->id(), windows::event::CloseWindow, 0);
      if (frame) windows::PostToWindow(frame->id(), windows::event::CloseWindow, 0);
    }
  });
  const int code = RunProgram(backend, poll);

  EXPECT_EQ(code, 0);
  ASSERT_TRUE(splash.found);
  EXPECT_TRUE(splash.sub_window);
  EXPECT_TRUE(splash.frameless);
  EXPECT_TRUE(splash.picture);
  EXPECT_EQ(splash.version, "Version 1.5");
  ASSERT_TRUE(about.found);
  EXPECT_FALSE(about.sub_window);
  EXPECT_TRUE(about.top_level);
  EXPECT_EQ(about.caption, "About");
  EXPECT_TRUE(about.picture);
  EXPECT_EQ(about.version, "Version 1.5");
  EXPECT_EQ(about.ok_text, "&OK");
  EXPECT_TRUE(about.ok_default);
}

// The category assignment of an import is a window of its own with the
// list's two columns, and the category form its "&Insert" opens is one
// too.
TEST(SitlogQt, CategoryAssignmentAndItsFormAreWindowsOfTheirOwn) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  windows::qt::QtBackend backend;
  windows::InstallBackend(&backend);

  std::vector<std::string> headers;
  bool dialog_own = false, form_own = false;
  int stage = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer poll;
  auto find = [&](const char* label) -> windows::qt::GuiWindow* {
    for (const windows::OpenWindowInfo& info : windows::OpenWindows()) {
      if (info.label == label) return backend.window(info.id);
    }
    return nullptr;
  };
  QObject::connect(&poll, &QTimer::timeout, [&] {
    windows::qt::GuiWindow* frame = backend.frame();
    if (stage == 3) return;
    const bool idle = Settled();  // before the windows are looked up: it applies their updates
    windows::qt::GuiWindow* dialog = find("QuickWindow");
    windows::qt::GuiWindow* form = find("UPDATECATEGORIESNOMDI$QUICKWINDOW");
    if (elapsed.elapsed() > 60000 ||
        (stage == 2 && form && form->outer() && form->outer()->isVisible())) {
      if (form && form->outer()) form_own = form->outer()->isWindow();
      stage = 3;
      if (form) windows::PostToWindow(form->id(), windows::event::CloseWindow, 0);
      if (dialog) windows::PostToWindow(dialog->id(), windows::event::CloseWindow, 0);
      if (frame) windows::PostToWindow(frame->id(), windows::event::CloseWindow, 0);
      return;
    }
    if (stage != 0 || !dialog || !idle) return;
    auto* list = qobject_cast<windows::qt::ListControl*>(dialog->widget(6));
    if (!list || list->rows()->rowCount() == 0) return;
    for (int c = 0; c < list->tree()->header()->count(); ++c) {
      headers.push_back(
          list->rows()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    }
    dialog_own = dialog->outer() && dialog->outer()->isWindow();
    windows::RawInput click;
    click.kind = windows::RawInput::Kind::kClick;
    click.field = 7;  // "&Insert"
    windows::Deliver(dialog->id(), click);
    stage = 2;
  });
  poll.start(20);

  ProgramOptions options;
  options.gui = &backend;
  // The frame's first procedure asks, as an import does.
  options.procedures[ProcedureId::kBrowseSITLOG] = [] {
    CallProcedure(kRequestSelect, [] { AskCategory("News"); });
  };
  const int code = ProgramMain(options);
  poll.stop();
  windows::InstallBackend(nullptr);

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(dialog_own);
  EXPECT_TRUE(form_own);
  EXPECT_EQ(headers, (std::vector<std::string>{"Category", "Description"}));
}

}  // namespace
}  // namespace sitlog
