// windows_qt_sample: the Qt backend showing a frame with two MDI children.
//   windows_qt_sample [--screenshot FILE]
// With --screenshot the program writes a PNG of its frame once both
// children are open and every thread waits, then closes itself.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "platform/runtime/program_frame.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/qt/gui_window.h"
#include "platform/windows/qt/qt_backend.h"
#include "platform/windows/qt/sample/sample_windows.h"
#include "platform/windows/window_system.h"

int main(int argc, char** argv) {
  QString screenshot;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = QString::fromLocal8Bit(argv[i + 1]);
  }
  // Without a session bus Qt may try to launch one, forking from a process
  // that already runs threads (under the sanitizers the child can hang on
  // their lock): an address that fails at once keeps a bare X server enough.
  if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/windows-qt-sample-bus");
  }
  QApplication app(argc, argv);
  windows::qt::QtBackend backend;
  windows::InstallBackend(&backend);

  if (!screenshot.isEmpty()) {
    auto* poll = new QTimer(&app);
    auto* settled = new int(0);
    QObject::connect(poll, &QTimer::timeout, &app, [&backend, poll, settled, screenshot] {
      windows::qt::GuiWindow* frame = backend.frame();
      runtime::Runtime* rt = runtime::Runtime::Current();
      const bool ready =
          frame && frame->mdi_area()->subWindowList().size() >= 2 && rt && rt->AllThreadsIdle();
      // Several quiet polls in a row: every update has been painted.
      *settled = ready ? *settled + 1 : 0;
      if (*settled < 5) return;
      poll->stop();
      delete settled;
      QDir().mkpath(QFileInfo(screenshot).absolutePath());
      const bool saved = frame->host()->grab().save(screenshot, "PNG");
      std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write",
                   screenshot.toLocal8Bit().constData());
      windows::RawInput close;
      close.kind = windows::RawInput::Kind::kCloseBox;
      windows::Deliver(frame->id(), close);
    });
    poll->start(100);
  }

  runtime::Program program;
  program.main_name = "Main";
  program.main = windows::qt::sample::SampleMain;
  program.backend = &backend;
  const int code = runtime::RunProgram(program);
  windows::InstallBackend(nullptr);
  return code;
}
