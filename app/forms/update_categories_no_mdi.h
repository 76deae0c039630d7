#pragma once
// UpdateCategoriesNoMDI: the category form in a window of its own, with
// only its General tab, for adding a category while an import asks for
// each location's category. Opens only Categories; keeps its position in
// its own section. Called directly with request 1 and a cleared category
// record; answers 1 with the new category stored and current in CAT:.

#include "platform/windows/decl.h"

namespace sitlog {

namespace update_categories_no_mdi_field {
inline constexpr int kNamePrompt = 1;
inline constexpr int kName = 2;
inline constexpr int kSheet = 3;
inline constexpr int kDescriptionPrompt = 4;
inline constexpr int kDescription = 5;
inline constexpr int kOk = 6;
inline constexpr int kCancel = 7;
inline constexpr int kGeneralTab = 8;
}  // namespace update_categories_no_mdi_field

// "UPDATECATEGORIESNOMDI$QUICKWINDOW".
const windows::WindowDecl& UpdateCategoriesNoMDIWindow();

void UpdateCategoriesNoMDI();

}  // namespace sitlog
