#pragma once
// SelectCategories: the small window with every category from which the
// location browse picks the category of its Category tab. Called directly
// on its caller's thread; with request 4 it offers "&Select" (answer 1),
// and "Close" or the close box answer 2. Either way CAT:Category holds the
// category highlighted when the window closed, which is how the choice
// reaches the caller (the buffer is the thread's).

#include "platform/windows/decl.h"

namespace sitlog {

// "SELECTCATEGORIES$QUICKWINDOW".
const windows::WindowDecl& SelectCategoriesWindow();

void SelectCategories();

}  // namespace sitlog
