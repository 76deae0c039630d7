/*
 * Forwards both IconSource calls unchanged to the icon library's iconCount and iconImage.
 */
#include "launcher/setup/icon_source.h"

#include "launcher/bar/icon_library.h"

namespace pegrl32 {

int LibraryIconSource::count(const QString& file) { return iconCount(file); }

QImage LibraryIconSource::image(const QString& file, int index, int size) {
  return iconImage(file, index, size);
}

}  // namespace pegrl32
