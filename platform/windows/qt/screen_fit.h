#pragma once
// Keeps a window where the user can reach it. A position and size read back
// from a settings file may come from another screen layout, or be edited by
// hand: the window is shrunk to fit its area and moved so that at least its
// title bar lies on a visible screen (the nearest one).

#include <QRect>
#include <vector>

namespace windows::qt {

// `frame`: the window's outer rectangle (title bar included).
// `areas`: the rectangles it may be on (each screen's available area, or
// the MDI area's viewport for a child). Returns the corrected rectangle; it
// equals `frame` when nothing needs correcting. With no area, `frame`.
// `title_height`: the part at the top that must stay visible.
QRect FitOnScreens(const QRect& frame, const std::vector<QRect>& areas, int title_height);

}  // namespace windows::qt
