#pragma once
// UpdateCategories: the form for one category, its name and description,
// with the category's HTML snippets and its locations on two more tabs.
// The category browse calls it with CallRequest 1, 2 or 3 and the category
// in CAT: (cleared for an insert); it answers 1 when the category was
// added, changed or deleted, else 2. A delete asks and deletes without
// opening the window. The snippets and locations are edited through their
// own forms and written at once; the form keeps its own name, description
// and category across those calls.

#include "platform/windows/decl.h"

namespace sitlog {

namespace update_categories_field {
inline constexpr int kNamePrompt = 1;
inline constexpr int kName = 2;
inline constexpr int kSheet = 3;
inline constexpr int kDescriptionPrompt = 4;
inline constexpr int kDescription = 5;
inline constexpr int kHtmlList = 6;
inline constexpr int kHtmlInsert = 7;
inline constexpr int kHtmlChange = 8;
inline constexpr int kHtmlDelete = 9;
inline constexpr int kLocationList = 10;
inline constexpr int kLocationInsert = 11;
inline constexpr int kLocationChange = 12;
inline constexpr int kLocationDelete = 13;
inline constexpr int kOk = 14;
inline constexpr int kCancel = 15;
inline constexpr int kGeneralTab = 16;
inline constexpr int kHtmlTab = 17;
inline constexpr int kLocationsTab = 18;
}  // namespace update_categories_field

// "UPDATECATEGORIES$QUICKWINDOW".
const windows::WindowDecl& UpdateCategoriesWindow();

void UpdateCategories();

}  // namespace sitlog
