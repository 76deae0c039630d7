#pragma once
// The frame's arrangements of its MDI children that Qt does not make as a
// user of the program expects. Tile is Qt's own (it fills the area).
// REQUIRES: GUI thread only.

#include <QMdiArea>

namespace windows::qt {

// The iconized children go in a row along the bottom edge of the area,
// left to right, wrapping upwards.
void ArrangeIcons(QMdiArea* area);

// The children that are not iconized are stacked from the top-left corner,
// each a title bar's height below and right of the one under it, in their
// stacking order so the active one stays on top. Each keeps its size,
// shrunk only to fit the area from its place; a maximized child is restored
// first. When the next place leaves a child less than its smallest size,
// the stack starts again at the corner. (Qt's cascade shrinks every child
// to a stub.)
void Cascade(QMdiArea* area);

}  // namespace windows::qt
