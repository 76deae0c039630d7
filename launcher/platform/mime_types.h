#pragma once
// The MIME type of a file from the freedesktop shared MIME database
// (mime/globs2, mime/magic and mime/subclasses in the XDG data folders):
// by name first, then by the database's content rules, then text or not.

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "launcher/platform/mime_magic.h"
#include "launcher/platform/xdg_dirs.h"

namespace pegrl32 {

class MimeTypes {
 public:
  explicit MimeTypes(const XdgDirs& dirs);

  // True when some folder holds a database.
  bool loaded() const { return loaded_; }
  // The type by name pattern (highest weight, then longest pattern); else
  // by the content rules; else text/plain for text (UTF-8 without control
  // characters), application/octet-stream otherwise; inode/directory for a
  // folder.
  QString typeOf(const QString& path) const;
  // type, then its parents (transitively, breadth first), then text/plain
  // for every text/ type, then application/octet-stream (not for folders).
  QStringList broaderTypes(const QString& type) const;

 private:
  struct Glob {
    int weight;
    QString type;
    QString pattern;
    bool caseSensitive;
  };
  QString typeByName(const QString& fileName) const;

  std::vector<Glob> globs_;
  std::multimap<QString, QString> parents_;
  MimeMagic magic_;
  bool loaded_ = false;
};

}  // namespace pegrl32
