#pragma once
// The program's own artwork, drawn in code: the program icon (a rook over a
// step), its inactive form, the cursor shown while a button is dragged in
// button setup, and the pictures of button setup's mouse-key lists.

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
// The 32 × 32 pictures beside button setup's two mouse-key lists: 0 a
// mouse (which button), 1 a Shift key (which shift state).
QImage mouseKeyImage(int which);

}  // namespace pegrl32
