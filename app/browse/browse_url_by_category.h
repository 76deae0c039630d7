#pragma once
// BrowseURL:K_Category: the locations of the category in CAT:Category, in
// description order, with the location form behind Insert, Change and
// Delete (Procedures().update_sitlog; while it is empty the three stay
// disabled). The category browse calls it on its own thread and waits.
// The window keeps listing the category it was opened for, whatever
// category the location form leaves in CAT: (a location moved to another
// category leaves the list), and the caller gets its category back.
// Answers 2.

#include "platform/windows/decl.h"

namespace sitlog {

// "BROWSEURL:K_CATEGORY$QUICKWINDOW".
const windows::WindowDecl& BrowseURLByCategoryWindow();

void BrowseURLByCategory();

}  // namespace sitlog
