#pragma once
// The bench that command tests run on: a launcher state over a temporary
// configuration file, the fake bar and the fake desktop ports. Test code
// only. The current folder is put back when the rig goes, since running a
// program follows its StartDir.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "launcher/commands/command_context.h"
#include "launcher/commands/command_runner.h"
#include "launcher/commands/fake_bar_host.h"
#include "launcher/testkit/fake_desktop.h"
#include "launcher/testkit/printers.h"

namespace pegrl32::testkit {

struct CommandRig : FakeDesktop {
  CommandRig() {
    state.settings.configFile = dir.filePath(QStringLiteral("PEGRL32.ini"));
    state.barLayout.numButtons = 12;
  }
  ~CommandRig() { QDir::setCurrent(startFolder); }
  CommandRig(const CommandRig&) = delete;
  CommandRig& operator=(const CommandRig&) = delete;

  void writeConfig(const QByteArray& text) {
    QFile f(state.settings.configFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text);
  }
  QString path(const QString& name) const { return dir.filePath(name); }

  QString startFolder = QDir::currentPath();
  QTemporaryDir dir;
  LauncherState state;
  ConfigFile config{state.settings};
  FakeBarHost host;
  CommandContext ctx{state,   config, host,    prompts, help,        busy,
                     starter, opener, windows, watch,   screenSaver, session};
  CommandRunner runner{ctx};
};

}  // namespace pegrl32::testkit
