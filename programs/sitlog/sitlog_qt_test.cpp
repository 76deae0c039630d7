// SITLOG on the Qt backend (offscreen): ProgramMain opens the frame with
// its menu bar, items without a procedure greyed, status tips set, and
// File > Exit ends the program with 0.

#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QTimer>
#include <string>

#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/frame/main_frame.h"
#include "app/frame/program_main.h"
#include "platform/windows/qt/gui_window.h"
#include "platform/windows/qt/qt_backend.h"
#include "platform/windows/window_system.h"

namespace sitlog {
namespace {

struct SeenAction {
  bool exists = false;
  bool enabled = false;
  std::string status_tip;
};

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
  EXPECT_TRUE(import.enabled);  // the import window is built
  EXPECT_TRUE(monitor.enabled);  // the clipboard monitor is built
  EXPECT_EQ(monitor.status_tip, "Monitor clipboard for URLs...");
  EXPECT_FALSE(print_setup.enabled);
  EXPECT_EQ(print_setup.status_tip, "Setup printer");
  EXPECT_TRUE(tile.enabled);
  EXPECT_TRUE(read_me.enabled);
  EXPECT_TRUE(exit.enabled);
  EXPECT_EQ(exit.status_tip, "Exit this application");
  EXPECT_EQ(settings::Read(settings::kSystem, settings::kVersion, ""), "1.5");
}

}  // namespace
}  // namespace sitlog
