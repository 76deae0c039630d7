#pragma once
// The pictures that icon files hold, shared by the bar and the setup
// windows: a picture file holds one picture; an ".ico" file one icon (the
// image nearest the asked size is taken); a program or library file
// (".exe", ".dll", ".icl", of the PE or the older NE format) one icon per
// icon group, in resource order (pe_icons.h, ne_icons.h); a name of the
// icon theme (no "/", and no file of that name) one icon. Anything else
// holds none, so loading it fails.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "launcher/bar/pe_icons.h"

class QFile;

namespace pegrl32 {

// What an icon file names: a name of the icon theme (no "/", and no file
// of that name), or by its extension, in any case, a picture file, an
// ".ico" file, a program or library file or none of these.
enum class IconFileKind { ThemeName, Picture, IconFile, Library, None };
// Looks on the disk only for a name without "/".
IconFileKind iconFileKind(const QString& file);

// Picture files by their extension, in any case.
bool isPictureFile(const QString& file);

// Keeps the last few icon libraries read while it lives, their bytes and
// their icon groups, so that one pass over many icons (the bar's pictures,
// the chooser's previews) reads and parses a library once for a run of its
// icons. A library changed during the pass is seen as it was; a new pass
// sees it anew. The memory of a library let go is reused for the next one:
// fresh memory costs more than reading a small library again.
class IconFileCache {
 public:
  // A library's bytes and the icon groups read from them.
  struct Library {
    const uchar* data = nullptr;
    std::size_t size = 0;
    PeIconGroups groups;
  };

  IconFileCache();
  IconFileCache(const IconFileCache&) = delete;
  IconFileCache& operator=(const IconFileCache&) = delete;
  ~IconFileCache();

  // The library file, read unless it is kept; null when it cannot be read.
  const Library* library(const QString& file);
  // Memory for rebuilding one icon group at a time.
  std::vector<std::uint8_t>& icoBuffer() { return ico_; }

 private:
  struct Slot {
    QString file;
    std::unique_ptr<QFile> mapped;  // large libraries are mapped, not read
    QByteArray bytes;
    Library library;
    std::uint64_t lastUse = 0;
  };
  bool read(Slot& slot, const QString& file);

  static constexpr std::size_t kKept = 4;
  std::array<Slot, kKept> slots_;
  std::uint64_t uses_ = 0;
  std::vector<std::uint8_t> ico_;
};

// How many icons file holds.
int iconCount(const QString& file);
// Icon index of file at size × size pixels; a null image when there is no
// such icon or it cannot be decoded. cache, when given, keeps the library
// files read for the pass it belongs to.
QImage iconImage(const QString& file, int index, int size, IconFileCache* cache = nullptr);
// The same for a file whose kind the caller has worked out.
QImage iconImage(const QString& file, IconFileKind kind, int index, int size,
                 IconFileCache* cache = nullptr);

}  // namespace pegrl32
