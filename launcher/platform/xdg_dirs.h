#pragma once
// The freedesktop base folders, from the environment with their defaults.

#include <QString>
#include <QStringList>

namespace pegrl32 {

struct XdgDirs {
  QString configHome;      // $XDG_CONFIG_HOME, default ~/.config
  QStringList configDirs;  // $XDG_CONFIG_DIRS, default /etc/xdg
  QString dataHome;        // $XDG_DATA_HOME, default ~/.local/share
  QStringList dataDirs;    // $XDG_DATA_DIRS, default /usr/local/share:/usr/share

  static XdgDirs fromEnvironment();
  // dataHome, then dataDirs.
  QStringList allDataDirs() const;
};

}  // namespace pegrl32
