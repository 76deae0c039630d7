#pragma once
// The pictures that icon files hold, shared by the bar and the setup
// windows: a picture file holds one picture; an ".ico" file one icon (the
// image nearest the asked size is taken); a name of the icon theme (no "/",
// and no file of that name) one icon. Anything else holds none, so loading
// it fails.

#include <QImage>
#include <QString>

namespace pegrl32 {

// Picture files by their extension, in any case.
bool isPictureFile(const QString& file);

// How many icons file holds.
int iconCount(const QString& file);
// Icon index of file at size × size pixels; a null image when there is no
// such icon or it cannot be decoded.
QImage iconImage(const QString& file, int index, int size);

}  // namespace pegrl32
