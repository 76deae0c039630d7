// pegrl32, the button bar: wires the bar to the desktop's real ports and
// runs it. One bar per user and X display, unless "/I" names a file.

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cstdio>

#include "launcher/bar/bar_window.h"
#include "launcher/bar/config_location.h"
#include "launcher/commands/launcher_state.h"
#include "launcher/commands/warn_user.h"
#include "launcher/import/desktop_application_menu.h"
#include "launcher/import/import_windows.h"
#include "launcher/platform/desktop_services.h"
#include "launcher/platform/freedesktop_opener.h"
#include "launcher/platform/help_viewer.h"
#include "launcher/platform/linux_process_starter.h"
#include "launcher/platform/on_demand_help.h"
#include "launcher/platform/os_system_figures.h"
#include "launcher/platform/qt_busy_pointer.h"
#include "launcher/platform/qt_clock.h"
#include "launcher/platform/qt_prompts.h"
#include "launcher/platform/window_watch.h"
#include "launcher/platform/xcb_key_state.h"
#include "launcher/platform/xcb_window_port.h"
#include "launcher/platform/xdg_dirs.h"
#include "launcher/setup/icon_source.h"
#include "launcher/setup/setup_windows.h"
#include "os/memory_trim.h"

namespace {

int termPipe[2] = {-1, -1};

void onTerm(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(termPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pegrl32;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "pegrl32: no X display (DISPLAY is not set)\n");
    return 1;
  }
  // The bar's docking, hot key and window ports speak X11.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("pegrl32"));
  QApplication::setQuitOnLastWindowClosed(false);
  const QStringList arguments = app.arguments().mid(1);
  // Icon theme names: the desktop's theme, else hicolor, then Adwaita.
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("hicolor"));
  QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

  std::unique_ptr<InstanceLock> lock =
      InstanceLock::acquire(instanceLockFolder(), qEnvironmentVariable("DISPLAY"));
  if (!lock && !configFileArgument(arguments)) return 0;

  LauncherState state;
  ConfigFile config(state.settings);
  // The viewer's window and the window port's X connection are made at
  // their first use: most starts need neither.
  OnDemandHelp help([] { return std::make_unique<HelpViewer>(); });
  QtPrompts prompts(nullptr, &help);
  QtBusyPointer busy;
  LinuxProcessStarter starter;
  FreedesktopOpener opener(starter);
  XcbWindowPort windows;
  QtClock clock;
  WindowWatch watch(windows, clock);
  DesktopScreenSaver screenSaver;
  LogindSession session;
  // The hot key is read over Qt's own X connection: a second one would cost
  // its buffers for as long as the bar runs.
  XcbKeyState keys(XcbKeyState::Connection::Application);
  OsSystemFigures figures;

  Bar bar(BarPorts{state, config, prompts, help, busy, starter, opener, windows, watch, screenSaver,
                   session, clock, keys, figures});
  bar.setProgramDir(QCoreApplication::applicationDirPath());
  bar.setConfigHome(XdgDirs::fromEnvironment().configHome);
  LibraryIconSource icons;
  registerSetupWindows(bar, icons);
  DesktopApplicationMenu menu(ApplicationMenuPlaces::fromEnvironment());
  registerImportWindow(bar, menu);
  connectWriteFailures(bar.context());
  QObject::connect(&bar, &Bar::unloadedBar, &app, &QCoreApplication::quit);

  // The session's end asks nothing and keeps the float position.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &bar,
                   [&bar](QSessionManager&) { bar.endSession(); });
  std::unique_ptr<QSocketNotifier> termNotifier;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, termPipe) == 0) {
    termNotifier = std::make_unique<QSocketNotifier>(termPipe[0], QSocketNotifier::Read);
    QObject::connect(termNotifier.get(), &QSocketNotifier::activated, &bar, [&bar] {
      char byte;
      [[maybe_unused]] const ssize_t n = ::read(termPipe[0], &byte, 1);
      bar.endSession();
    });
    struct sigaction action = {};
    action.sa_handler = onTerm;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
  }

  if (!bar.start(arguments)) return 0;
  // Start-up's passing work (the splash, reading the font configuration and
  // the file, decoding the pictures) leaves freed heap pages and a deep
  // stack that the bar would otherwise keep for as long as it runs.
  os::ReleaseUnusedMemory();
  return app.exec();
}
