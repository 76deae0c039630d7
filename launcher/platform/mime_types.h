#pragma once
// The MIME type of a file from the freedesktop shared MIME database
// (mime/globs2 and mime/subclasses in the XDG data folders), with a look at
// the content when no name pattern matches.

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "launcher/platform/xdg_dirs.h"

namespace pegrl32 {

class MimeTypes {
 public:
  explicit MimeTypes(const XdgDirs& dirs);

  // True when some folder holds a database.
  bool loaded() const { return loaded_; }
  // The type by name pattern (highest weight, then longest pattern); else
  // by content: text/plain for text, application/octet-stream otherwise;
  // inode/directory for a folder.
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
  bool loaded_ = false;
};

}  // namespace pegrl32
