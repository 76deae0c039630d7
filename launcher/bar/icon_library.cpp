#include "launcher/bar/icon_library.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <cstdlib>
#include <initializer_list>

#include "launcher/bar/ne_icons.h"
#include "launcher/bar/pe_icons.h"
#include "launcher/bar/wmf_painter.h"

namespace pegrl32 {
namespace {

// The text after the file name's last ".", if any.
QStringView extensionOf(const QString& file) {
  const qsizetype dot = file.lastIndexOf(u'.');
  if (dot < 0 || dot < file.lastIndexOf(u'/')) return {};
  return QStringView(file).mid(dot + 1);
}

bool isOneOf(QStringView extension, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (extension.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

IconFileKind kindByExtension(QStringView extension) {
  if (isOneOf(extension, {"bmp", "rle", "wmf", "png", "xpm", "gif", "jpg", "jpeg", "svg"})) {
    return IconFileKind::Picture;
  }
  if (isOneOf(extension, {"ico"})) return IconFileKind::IconFile;
  if (isOneOf(extension, {"exe", "dll", "icl"})) return IconFileKind::Library;
  return IconFileKind::None;
}

int peFileIconCount(const QString& file) {
  IconFileCache cache;
  const IconFileCache::Library* library = cache.library(file);
  return library == nullptr ? 0 : static_cast<int>(library->groups.size());
}

// The frame of an icon file whose size is nearest to size.
QImage nearestFrame(QImageReader& reader, int size) {
  QImage best;
  int bestDistance = 0;
  const int frames = std::max(1, reader.imageCount());
  for (int i = 0; i < frames; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QImage frame = reader.read();
    if (frame.isNull()) continue;
    const int distance = std::abs(std::max(frame.width(), frame.height()) - size);
    if (best.isNull() || distance < bestDistance) {
      best = frame;
      bestDistance = distance;
    }
  }
  return best;
}

// Icon group index of a PE file, rebuilt as an ICO in memory and decoded
// by Qt.
QImage peFileIcon(const QString& file, int index, int size, IconFileCache& cache) {
  const IconFileCache::Library* library = cache.library(file);
  std::vector<std::uint8_t>& ico = cache.icoBuffer();
  if (library == nullptr || !peIconGroupAsIco(library->data, library->groups, index, ico)) {
    return {};
  }
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(ico.data()),
                                             static_cast<qsizetype>(ico.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  return nearestFrame(reader, size);
}

// A picture file. A file named for a format that Qt decodes itself is read
// as that format first: finding a reader for any other name loads every
// image plugin to ask it, which a bar of PNG pictures would carry for as
// long as it runs. A file whose name belies its contents is read as it
// always was. A drawing (SVG, a metafile) is drawn at the size; others
// are decoded whole, for the caller to scale, which is cheaper than some
// plugins' own scaled decoding. Metafiles are drawn by the bar itself.
QImage readPicture(const QString& file, int size) {
  const QStringView extension = extensionOf(file);
  if (isOneOf(extension, {"wmf"})) return wmfFileImage(file, QSize(size, size));
  if (isOneOf(extension, {"png", "bmp", "xpm"})) {
    QImageReader named(file, extension.toLatin1().toLower());
    named.setAutoDetectImageFormat(false);
    if (named.canRead()) return named.read();
  }
  QImageReader reader(file);
  if (isOneOf(extension, {"svg"})) reader.setScaledSize(QSize(size, size));
  return reader.read();
}

}  // namespace

IconFileCache::IconFileCache() = default;
IconFileCache::~IconFileCache() = default;

const IconFileCache::Library* IconFileCache::library(const QString& file) {
  ++uses_;
  Slot* oldest = &slots_.front();
  for (Slot& slot : slots_) {
    if (slot.lastUse != 0 && slot.file == file) {
      slot.lastUse = uses_;
      return &slot.library;
    }
    if (slot.lastUse < oldest->lastUse) oldest = &slot;
  }
  if (!read(*oldest, file)) {
    oldest->lastUse = 0;  // free for the next library
    return nullptr;
  }
  oldest->file = file;
  oldest->lastUse = uses_;
  return &oldest->library;
}

// Small libraries are read into the slot's memory, large ones mapped:
// unmapping costs more than reading a few hundred kilobytes.
bool IconFileCache::read(Slot& slot, const QString& file) {
  constexpr qint64 kReadAtMost = 1 << 20;
  slot.mapped.reset();
  slot.library = {};
  auto f = std::make_unique<QFile>(file);
  if (!f->open(QIODevice::ReadOnly)) return false;
  const qint64 size = f->size();
  if (size <= 0) return false;
  if (size > kReadAtMost) {
    if (const uchar* bytes = f->map(0, size)) {
      slot.library.data = bytes;
      slot.library.size = static_cast<std::size_t>(size);
      slot.mapped = std::move(f);
    }
  }
  if (slot.mapped == nullptr) {
    slot.bytes.resize(size);
    const qint64 got = f->read(slot.bytes.data(), size);
    if (got <= 0) return false;
    slot.bytes.resize(got);
    slot.library.data = reinterpret_cast<const uchar*>(slot.bytes.constData());
    slot.library.size = static_cast<std::size_t>(got);
  }
  slot.library.groups = peIconGroups(slot.library.data, slot.library.size);
  if (slot.library.groups.empty()) {
    slot.library.groups = neIconGroups(slot.library.data, slot.library.size);
  }
  return true;
}

bool isPictureFile(const QString& file) {
  return kindByExtension(extensionOf(file)) == IconFileKind::Picture;
}

IconFileKind iconFileKind(const QString& file) {
  if (!file.isEmpty() && !file.contains(u'/') && !QFileInfo::exists(file)) {
    return IconFileKind::ThemeName;
  }
  return kindByExtension(extensionOf(file));
}

int iconCount(const QString& file) {
  const IconFileKind kind = iconFileKind(file);
  if (kind == IconFileKind::ThemeName) return QIcon::hasThemeIcon(file) ? 1 : 0;
  if (kind == IconFileKind::None || !QFileInfo(file).isFile()) return 0;
  if (kind == IconFileKind::Library) return peFileIconCount(file);
  // A metafile holds a picture when it draws one; a small drawing is quick.
  if (isOneOf(extensionOf(file), {"wmf"})) {
    return wmfFileImage(file, QSize(16, 16)).isNull() ? 0 : 1;
  }
  return QImageReader(file).canRead() ? 1 : 0;
}

QImage iconImage(const QString& file, int index, int size, IconFileCache* cache) {
  return iconImage(file, iconFileKind(file), index, size, cache);
}

QImage iconImage(const QString& file, IconFileKind kind, int index, int size,
                 IconFileCache* cache) {
  // Each kind is opened once: a count first would read every file twice.
  if (index < 0 || (index > 0 && kind != IconFileKind::Library)) return {};
  QImage image;
  // Pictures fill the square; icons keep their shape.
  Qt::AspectRatioMode aspect = Qt::KeepAspectRatio;
  switch (kind) {
    case IconFileKind::ThemeName: {
      const QIcon icon = QIcon::fromTheme(file);
      if (icon.isNull()) return {};
      image = icon.pixmap(size, size).toImage();
      break;
    }
    case IconFileKind::Library: {
      IconFileCache ownCache;
      image = peFileIcon(file, index, size, cache != nullptr ? *cache : ownCache);
      break;
    }
    case IconFileKind::Picture: {
      image = readPicture(file, size);
      aspect = Qt::IgnoreAspectRatio;
      break;
    }
    case IconFileKind::IconFile: {
      QImageReader reader(file);
      image = nearestFrame(reader, size);
      break;
    }
    case IconFileKind::None:
      return {};
  }
  if (image.isNull()) return {};
  if (image.size() != QSize(size, size)) {
    image = image.scaled(size, size, aspect, Qt::SmoothTransformation);
  }
  return image;
}

}  // namespace pegrl32
