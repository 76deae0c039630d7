// sitlog: the bookmark database. Runs in the current directory, where its
// data files live; its settings file lives in SITLOG_INI_DIR or the user's
// configuration folder.

#include <QApplication>

#include "app/frame/program_main.h"
#include "platform/windows/qt/qt_backend.h"
#include "platform/windows/window_system.h"
#include "programs/sitlog/report_wiring.h"

int main(int argc, char** argv) {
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
