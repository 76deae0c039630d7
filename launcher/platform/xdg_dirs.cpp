/*
 * Fills XdgDirs from the XDG base-directory environment variables. A variable that is unset or
 * empty gets the standard default, built from the home folder where the default needs it.
 */
#include "launcher/platform/xdg_dirs.h"

#include <QDir>

namespace pegrl32 {
namespace {

QString envOr(const char* name, const QString& fallback) {
  const QString v = qEnvironmentVariable(name);
  return v.isEmpty() ? fallback : v;
}

// Splits on ':' and drops empty pieces, so "/a::/b:" gives {"/a", "/b"}. A variable set to just
// ":" gives an empty list, not the fallback.
QStringList listOr(const char* name, const QString& fallback) {
  QStringList items;
  for (const QString& d : envOr(name, fallback).split(u':')) {
    if (!d.isEmpty()) items.append(d);
  }
  return items;
}

}  // namespace

XdgDirs XdgDirs::fromEnvironment() {
  const QString home = QDir::homePath();
  XdgDirs d;
  d.configHome = envOr("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
  d.configDirs = listOr("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
  d.dataHome = envOr("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
  d.dataDirs = listOr("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
  return d;
}

// dataHome comes first, so it is searched before the shared folders.
QStringList XdgDirs::allDataDirs() const { return QStringList{dataHome} + dataDirs; }

}  // namespace pegrl32
