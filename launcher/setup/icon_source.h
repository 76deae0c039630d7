#pragma once
// Where the icon chooser takes a file's icons from: the icon library for
// the program; tests give files of any number of icons.

#include <QImage>
#include <QString>

namespace pegrl32 {

class IconSource {
 public:
  IconSource() = default;
  IconSource(const IconSource&) = delete;
  IconSource& operator=(const IconSource&) = delete;
  virtual ~IconSource() = default;

  // How many icons file holds; 0 when it holds none or cannot be read.
  virtual int count(const QString& file) = 0;
  // Icon index of file at size × size pixels; a null image when there is
  // no such icon.
  virtual QImage image(const QString& file, int index, int size) = 0;
};

// The icon library's pictures, icon files and theme names.
class LibraryIconSource : public IconSource {
 public:
  int count(const QString& file) override;
  QImage image(const QString& file, int index, int size) override;
};

}  // namespace pegrl32
