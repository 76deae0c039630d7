#pragma once
// The program's own artwork, drawn in code: the program icon (a rook over a
// step), its inactive form, and the cursor shown while a button is dragged
// in button setup.

#include <QCursor>
#include <QIcon>
#include <QImage>

namespace pegrl32 {

// The program icon at size × size pixels; inactive draws it greyed.
QImage programIconImage(int size, bool active = true);
// The window icon in the usual sizes, each drawn when it is asked for.
QIcon programIcon();
// The drag cursor: an arrow carrying a small button.
QCursor dragCursor();

}  // namespace pegrl32
