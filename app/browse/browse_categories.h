#pragma once
// BrowseCategories: every category in name order, with its description.
// Insert, Change and Delete call the category form (Procedures().
// update_categories; while it is empty the three stay disabled);
// "Locations for this Category" lists the locations of the selected
// category. Main starts it on a thread of its own; several may be open at
// once, each with its own file instances.

#include "platform/windows/decl.h"

namespace sitlog {

// "BROWSECATEGORIES$QUICKWINDOW".
const windows::WindowDecl& BrowseCategoriesWindow();

void BrowseCategories();

}  // namespace sitlog
