/*
 * Path helpers that read both "/" and "\" as separators; only fileExists and directoryOf consult
 * the file system or the current folder. The splitting helpers all cut at lastSeparator, so a path
 * that mixes both separators splits at whichever comes last.
 */
#include "launcher/config/paths.h"

#include <QDir>
#include <QFileInfo>

namespace pegrl32 {
namespace {

bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// Scans from the end and gives -1 when there is no separator, which fileNameOf turns into position
// 0 through its + 1.
qsizetype lastSeparator(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i) {
    if (isSeparator(path[i])) return i;
  }
  return -1;
}

}  // namespace

QString appendSlash(const QString& path) {
  if (!path.isEmpty() && isSeparator(path.back())) return path;
  return path + u'/';
}

QString driveOf(const QString&) { return QString(); }

bool fileExists(const QString& path) {
  if (path.isEmpty() || path.contains(u'*') || path.contains(u'?')) return false;
  QString native = path;
  native.replace(u'\\', u'/');
  const QFileInfo info(native);
  return info.exists() && !info.isDir();
}

QString directoryOf(const QString& path) {
  const qsizetype sep = lastSeparator(path);
  if (sep >= 0) return path.left(sep + 1);
  return appendSlash(QDir::currentPath());
}

QString fileNameOf(const QString& path, bool noExtension) {
  QString name = path.mid(lastSeparator(path) + 1);
  if (noExtension) {
    // Cuts at the first dot, so "archive.tar.gz" gives "archive" and ".profile" gives an empty
    // name.
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) name.truncate(dot);
  }
  return name;
}

QString abbreviatePath(const QString& path, int maxLen) {
  if (path.size() <= maxLen) return path;
  // Leaves room for the 3 leading characters and "...". For a 29-character path with maxLen 16 the
  // search starts at 19, finds "/" at 20 and gives "/ho.../file.txt". A maxLen below 6 puts the
  // start past the end, so there is no tail.
  const qsizetype from = std::max<qsizetype>(0, path.size() - (maxLen - 6));
  QString tail;
  for (qsizetype i = from; i < path.size(); ++i) {
    if (isSeparator(path[i])) {
      tail = path.mid(i);
      break;
    }
  }
  return path.left(3) + QStringLiteral("...") + tail;
}

}  // namespace pegrl32
