#include "launcher/bar/icon_library.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <cstdlib>

namespace pegrl32 {
namespace {

QString extensionOf(const QString& file) { return QFileInfo(file).suffix().toLower(); }

bool isThemeName(const QString& file) {
  return !file.isEmpty() && !file.contains(u'/') && !QFileInfo::exists(file);
}

// The frame of an icon file whose size is nearest to size.
QImage nearestFrame(const QString& file, int size) {
  QImageReader reader(file);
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

}  // namespace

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
  return 0;
}

QImage iconImage(const QString& file, int index, int size) {
  if (index < 0 || index >= iconCount(file)) return {};
  QImage image;
  if (isThemeName(file)) {
    image = QIcon::fromTheme(file).pixmap(size, size).toImage();
  } else if (isPictureFile(file)) {
    QImageReader reader(file);
    reader.setScaledSize(QSize(size, size));
    image = reader.read();
  } else {
    image = nearestFrame(file, size);
  }
  if (image.isNull()) return {};
  if (image.size() != QSize(size, size)) {
    image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return image;
}

}  // namespace pegrl32
