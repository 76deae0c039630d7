#include "launcher/bar/icon_library.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <cstdlib>

#include "launcher/bar/pe_icons.h"

namespace pegrl32 {
namespace {

QString extensionOf(const QString& file) { return QFileInfo(file).suffix().toLower(); }

bool isThemeName(const QString& file) {
  return !file.isEmpty() && !file.contains(u'/') && !QFileInfo::exists(file);
}

bool isPeFile(const QString& file) {
  static const QStringList kPe = {"exe", "dll", "icl"};
  return kPe.contains(extensionOf(file));
}

// Runs read over the bytes of file, kept by cache when there is one;
// false when the file cannot be read. Small files are read, large ones
// mapped: unmapping costs more than reading a few hundred kilobytes.
template <typename Read>
bool withFileBytes(const QString& file, IconFileCache* cache, Read read) {
  constexpr qint64 kReadAtMost = 1 << 20;
  if (cache != nullptr) {
    if (const QByteArray* kept = cache->find(file)) {
      read(reinterpret_cast<const uchar*>(kept->constData()), static_cast<std::size_t>(kept->size()));
      return true;
    }
  }
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const qint64 size = f.size();
  if (size <= 0) return false;
  if (size > kReadAtMost) {
    if (const uchar* bytes = f.map(0, size)) {
      read(bytes, static_cast<std::size_t>(size));
      return true;
    }
  }
  QByteArray bytes = f.readAll();
  read(reinterpret_cast<const uchar*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
  if (cache != nullptr) cache->keep(file, std::move(bytes));
  return true;
}

int peFileIconCount(const QString& file) {
  int count = 0;
  withFileBytes(file, nullptr,
                [&](const uchar* bytes, std::size_t size) { count = peIconCount(bytes, size); });
  return count;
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

// Icon group index of a PE file, rebuilt as an ICO and decoded by Qt.
QImage peFileIcon(const QString& file, int index, int size, IconFileCache* cache) {
  std::vector<std::uint8_t> ico;
  withFileBytes(file, cache, [&](const uchar* bytes, std::size_t length) {
    ico = peIconGroupAsIco(bytes, length, index);
  });
  if (ico.empty()) return {};
  QByteArray bytes(reinterpret_cast<const char*>(ico.data()), static_cast<qsizetype>(ico.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  return nearestFrame(reader, size);
}

}  // namespace

const QByteArray* IconFileCache::find(const QString& file) const {
  auto it = files_.find(file);
  return it == files_.end() ? nullptr : &it->second;
}

void IconFileCache::keep(const QString& file, QByteArray bytes) {
  if (bytes.size() > kKeptAtMost - kept_) return;
  kept_ += bytes.size();
  files_[file] = std::move(bytes);
}

bool isPictureFile(const QString& file) {
  static const QStringList kPictures = {"bmp", "rle", "wmf", "png", "xpm",
                                        "gif", "jpg", "jpeg", "svg"};
  return kPictures.contains(extensionOf(file));
}

int iconCount(const QString& file) {
  if (isThemeName(file)) return QIcon::hasThemeIcon(file) ? 1 : 0;
  if (!QFileInfo(file).isFile()) return 0;
  if (isPictureFile(file)) return QImageReader(file).canRead() ? 1 : 0;
  if (extensionOf(file) == u"ico") return QImageReader(file).canRead() ? 1 : 0;
  if (isPeFile(file)) return peFileIconCount(file);
  return 0;
}

QImage iconImage(const QString& file, int index, int size, IconFileCache* cache) {
  // Each kind is opened once: a count first would read every file twice.
  if (index < 0) return {};
  QImage image;
  if (isThemeName(file)) {
    const QIcon icon = QIcon::fromTheme(file);
    if (index > 0 || icon.isNull()) return {};
    image = icon.pixmap(size, size).toImage();
  } else if (isPeFile(file)) {
    image = peFileIcon(file, index, size, cache);
  } else if (index > 0) {
    return {};
  } else if (isPictureFile(file)) {
    QImageReader reader(file);
    reader.setScaledSize(QSize(size, size));
    image = reader.read();
  } else if (extensionOf(file) == u"ico") {
    QImageReader reader(file);
    image = nearestFrame(reader, size);
  }
  if (image.isNull()) return {};
  if (image.size() != QSize(size, size)) {
    image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return image;
}

}  // namespace pegrl32
