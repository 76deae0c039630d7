#pragma once
// Icon files of any number of icons for the icon chooser's tests and
// scenes: icon i of a file is a square of its own colour with its number.

#include <QColor>
#include <QPainter>
#include <map>

#include "launcher/setup/icon_source.h"
#include "launcher/testkit/pe_fixture.h"

namespace pegrl32::testkit {

class FakeIconSource : public IconSource {
 public:
  // file holds count icons from now on.
  void add(const QString& file, int count) { counts_[file] = count; }

  // The colour of icon index.
  static QColor colourOf(int index) { return iconFixtureColour(index); }

  int count(const QString& file) override {
    auto it = counts_.find(file);
    return it == counts_.end() ? 0 : it->second;
  }
  QImage image(const QString& file, int index, int size) override {
    if (index < 0 || index >= count(file)) return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colourOf(index));
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(std::max(8, size / 2));
    font.setBold(true);
    p.setFont(font);
    // The number in the middle leaves the corners in the icon's colour.
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::number(index + 1));
    return image;
  }

 private:
  std::map<QString, int> counts_;
};

}  // namespace pegrl32::testkit
