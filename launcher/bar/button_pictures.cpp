#include "launcher/bar/button_pictures.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>

namespace pegrl32 {

std::vector<int> QtPictureStandIn::loadAll(ButtonTable& buttons, const PictureStyle& style) {
  std::vector<int> failed;
  for (std::size_t i = 1; i < buttons.size(); ++i) {
    BarButton& b = buttons[i];
    b.picture = QImage();
    const QString& file = b.icon.file;
    if (file.isEmpty()) continue;
    if (QFileInfo(file).isFile()) {
      QImageReader reader(file);
      reader.setScaledSize(QSize(style.size, style.size));
      b.picture = reader.read();
    } else if (!file.contains(u'/') && QIcon::hasThemeIcon(file)) {
      b.picture = QIcon::fromTheme(file).pixmap(style.size, style.size).toImage();
    }
    if (b.picture.isNull()) failed.push_back(static_cast<int>(i));
  }
  return failed;
}

}  // namespace pegrl32
