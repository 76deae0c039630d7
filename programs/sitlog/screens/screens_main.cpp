// sitlog_screens: SITLOG driven to one route and pictured.
//   sitlog_screens ROUTE [PNG]
//   sitlog_screens --list
// Runs in the current folder (the data files) with SITLOG_INI_DIR as the
// program does, on the X display it is given (QT_QPA_PLATFORM=xcb). The
// picture goes to PNG, by default $SITELOFT_SOURCE_DIR/docs/screenshots/
// ROUTE.png. Exit code 0 once the picture is written; 2 for a bad
// argument; 3 when a step never became ready.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/frame/program_main.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/qt/gui_window.h"
#include "platform/windows/qt/qt_backend.h"
#include "platform/windows/window_system.h"
#include "programs/sitlog/report_wiring.h"
#include "programs/sitlog/screens/screens.h"

namespace {

using sitlog::screens::Route;
using sitlog::screens::Screens;

// Polls per second, quiet polls before a step, and polls a step may wait.
constexpr int kPollMs = 50;
constexpr int kQuietPolls = 8;
constexpr int kPatiencePolls = 60 * 1000 / kPollMs;

const Route* FindRoute(const std::string& name) {
  for (const Route& r : sitlog::screens::Routes()) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

QString DefaultPicture(const std::string& route) {
  const char* root = std::getenv("SITELOFT_SOURCE_DIR");
  const QString folder = root != nullptr ? QString::fromLocal8Bit(root) : QDir::currentPath();
  return folder + QStringLiteral("/docs/screenshots/") + QString::fromStdString(route) +
         QStringLiteral(".png");
}

// Everything waits (no procedure thread runs, no input is queued).
bool Quiet() {
  runtime::Runtime* rt = runtime::Runtime::Current();
  if (rt == nullptr || !rt->AllThreadsIdle()) return false;
  for (const windows::OpenWindowInfo& info : windows::OpenWindows()) {
    // A window below its thread's top keeps a move or resize queued until
    // it is on top again: that is no work in progress.
    if (info.top && info.queued != 0) return false;
  }
  return true;
}

// Runs the script one step at a time on the GUI thread.
class Runner {
 public:
  Runner(Screens& script, QString png) : script_(script), png_(std::move(png)) {}

  void Poll() {
    if (done_) {
      if (saved_) Close();
      return;
    }
    const std::vector<Screens::Step>& steps = script_.steps();
    quiet_ = Quiet() ? quiet_ + 1 : 0;
    if (++waited_ > kPatiencePolls) return GiveUp(steps[next_].what);
    if (quiet_ < kQuietPolls || !steps[next_].ready(script_)) return;
    std::fprintf(stderr, "sitlog_screens: %s\n", steps[next_].what.c_str());
    steps[next_].act(script_);
    ++next_;
    quiet_ = 0;
    waited_ = 0;
    if (next_ == steps.size()) Finish();
  }

 private:
  void Finish() {
    done_ = true;
    QDir().mkpath(QFileInfo(png_).absolutePath());
    const bool saved = !script_.picture().isNull() && script_.picture().save(png_, "PNG");
    saved_ = saved;
    std::fprintf(stderr, "sitlog_screens: %s %s (%dx%d)\n", saved ? "wrote" : "could not write",
                 png_.toLocal8Bit().constData(), script_.picture().width(),
                 script_.picture().height());
    if (!saved) std::_Exit(3);
  }

  // The user ends the program: the newest window's close box, one window
  // per poll, until Main's frame has closed too. A window that refuses to
  // close for long does not keep the picture from counting.
  void Close() {
    if (++closing_polls_ > kPatiencePolls / 3) std::_Exit(0);
    if (!Quiet()) return;
    windows::WindowId newest = 0;
    for (const windows::OpenWindowInfo& info : windows::OpenWindows()) {
      if (info.top && info.id > newest) newest = info.id;
    }
    if (newest == 0) return;
    windows::RawInput close;
    close.kind = windows::RawInput::Kind::kCloseBox;
    windows::Deliver(newest, close);
  }

  void GiveUp(const std::string& what) {
    done_ = true;
    std::fprintf(
        stderr, "sitlog_screens: never ready: %s\n%s%s", what.c_str(),
        windows::DescribeWindows().c_str(),
        runtime::Runtime::Current() ? runtime::Runtime::Current()->DescribeThreads().c_str() : "");
    std::_Exit(3);
  }

  Screens& script_;
  QString png_;
  std::size_t next_ = 0;
  int quiet_ = 0;
  int waited_ = 0;
  bool done_ = false;
  bool saved_ = false;
  int closing_polls_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Route& r : sitlog::screens::Routes())
      std::printf("%.*s\n", int(r.name.size()), r.name.data());
    return 0;
  }
  const Route* route = argc >= 2 ? FindRoute(argv[1]) : nullptr;
  if (route == nullptr || argc > 3) {
    std::fprintf(stderr, "usage: sitlog_screens ROUTE [PNG] (sitlog_screens --list)\n");
    return 2;
  }
  const QString png = argc == 3 ? QString::fromLocal8Bit(argv[2]) : DefaultPicture(argv[1]);

  // Without a session bus Qt's accessibility bridge may wait for one to be
  // launched, and the GUI thread never starts: an address that fails at
  // once keeps a bare X server enough.
  if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sitlog-screens-bus");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Siteloft"));
  windows::qt::QtBackend backend;
  windows::InstallBackend(&backend);
  sitlog::InstallReportOutput(backend);

  Screens script(backend);
  route->write(script);
  if (script.steps().empty()) return 2;
  Runner runner(script, png);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&runner] { runner.Poll(); });
  poll.start(kPollMs);

  sitlog::ProgramOptions options;
  options.gui = &backend;
  const int code = sitlog::ProgramMain(options);
  poll.stop();
  windows::InstallBackend(nullptr);
  return code;
}
