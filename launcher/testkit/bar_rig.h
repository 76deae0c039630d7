#pragma once
// The real bar over fake desktop ports and a configuration file in a
// temporary folder (which is also the program's folder). Test code only:
// the bar's widget tests and the screenshot program use it.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "launcher/bar/bar_window.h"
#include "launcher/commands/launcher_state.h"
#include "launcher/testkit/bar_fakes.h"
#include "launcher/testkit/fake_desktop.h"

namespace pegrl32::testkit {

struct BarRig : FakeDesktop {
  BarRig() {
    bar.setProgramDir(dir.path());
    bar.setConfigHome(dir.filePath(QStringLiteral("xdg")));
    bar.setCaptionHeight([this] { return captionHeight; });
    bar.setCursorSource([this] { return cursor; });
    bar.setTips(&tips);
    bar.setMenus(&menus);
    bar.setPictures(&pictures);
  }
  ~BarRig() { QDir::setCurrent(startFolder); }
  BarRig(const BarRig&) = delete;
  BarRig& operator=(const BarRig&) = delete;

  QString configPath() const { return dir.filePath(QStringLiteral("pegrl32.ini")); }
  void writeConfig(const QByteArray& text, const QString& name = QStringLiteral("pegrl32.ini")) {
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text);
  }
  QByteArray configBytes() const {
    QFile f(state.settings.configFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Writes text as pegrl32.ini and starts the bar on it.
  bool start(const QByteArray& text, const QStringList& arguments = {}) {
    writeConfig(text);
    return bar.start(arguments);
  }

  QString startFolder = QDir::currentPath();
  QTemporaryDir dir;
  LauncherState state;
  ConfigFile config{state.settings};
  FakeKeyState keys;
  FakeSystemFigures figures;
  FakePopupMenus menus;
  FakeButtonPictures pictures;
  FakeTipWindow tips;
  int captionHeight = 25;
  QPoint cursor{-1000, -1000};
  Bar bar{BarPorts{state, config, prompts, help, busy, starter, opener, windows, watch, screenSaver,
                   session, clock, keys, figures}};
};

}  // namespace pegrl32::testkit
