#pragma once
// BrowseSITLOG: the list of every location in one of five orders chosen by
// tabs, the Category tab bounded by the category chosen in the picker.
// Insert, Change and Delete call the location form (Procedures().
// update_sitlog; while it is empty the three stay disabled); "URL ->
// Clipboard" copies the selected location. Main starts it on a thread of
// its own; several may be open at once, each with its own file instances.

#include "platform/windows/decl.h"

namespace sitlog {

// "BROWSESITLOG$QUICKWINDOW".
const windows::WindowDecl& BrowseSITLOGWindow();

// The layout stamp of its control scaling and the controls that scale.
inline constexpr const char* kBrowseSITLOGLayoutStamp = "714364299590";
inline constexpr int kBrowseSITLOGScaledControls = 13;

void BrowseSITLOG();

}  // namespace sitlog
