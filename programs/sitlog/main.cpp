// sitlog: the bookmark database. Runs in the current directory, where its
// data files live; its settings file lives in SITLOG_INI_DIR or the user's
// configuration folder.

#include <QApplication>
#include <cstdlib>

#include "app/frame/program_main.h"
#include "platform/windows/qt/qt_backend.h"
#include "platform/windows/window_system.h"
#include "programs/sitlog/report_wiring.h"

int main(int argc, char** argv) {
  // The clipboard monitor needs X selections: under Wayland a program that
  // is not active gets no clipboard. With an X display (XWayland too) xcb
  // is used, unless the user chose a platform.
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') ::setenv("QT_QPA_PLATFORM", "xcb", 0);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Siteloft"));
  windows::qt::QtBackend backend;
  windows::InstallBackend(&backend);
  sitlog::InstallReportOutput(backend);
  sitlog::ProgramOptions options;
  options.gui = &backend;
  const int code = sitlog::ProgramMain(options);
  windows::InstallBackend(nullptr);
  return code;
}
