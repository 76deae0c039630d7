#pragma once
// The pictures that icon files hold, shared by the bar and the setup
// windows: a picture file holds one picture; an ".ico" file one icon (the
// image nearest the asked size is taken); a PE file (".exe", ".dll",
// ".icl") one icon per icon group, in resource order (pe_icons.h); a name
// of the icon theme (no "/", and no file of that name) one icon. Anything
// else holds none, so loading it fails.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <map>

namespace pegrl32 {

// Picture files by their extension, in any case.
bool isPictureFile(const QString& file);

// Keeps the bytes of the icon libraries read while it lives, so that one
// pass over many icons (the bar's pictures, the chooser's previews) reads
// each library once. A library changed during the pass is seen as it was;
// a new pass sees it anew. Libraries beyond the cap are read each time.
class IconFileCache {
 public:
  IconFileCache() = default;
  IconFileCache(const IconFileCache&) = delete;
  IconFileCache& operator=(const IconFileCache&) = delete;

  // The bytes kept for file; null when there are none.
  const QByteArray* find(const QString& file) const;
  // Keeps bytes as file's while the cap allows.
  void keep(const QString& file, QByteArray bytes);

 private:
  static constexpr qsizetype kKeptAtMost = 64 << 20;
  std::map<QString, QByteArray> files_;
  qsizetype kept_ = 0;
};

// How many icons file holds.
int iconCount(const QString& file);
// Icon index of file at size × size pixels; a null image when there is no
// such icon or it cannot be decoded. cache, when given, keeps the library
// files read for the pass it belongs to.
QImage iconImage(const QString& file, int index, int size, IconFileCache* cache = nullptr);

}  // namespace pegrl32
