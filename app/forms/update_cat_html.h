#pragma once
// UpdateCatHTML: the form for one HTML snippet of a category: which of the
// five kinds it is and its HTML text. The category form's HTML list calls
// it with CallRequest 1, 2 or 3 and the snippet in HTM:; a new snippet
// takes the category form's name (CAT:Category) and starts as "Before
// Category". A category has at most one snippet of each kind. It answers 1
// when the snippet was added, changed or deleted, else 2; a delete asks
// and deletes without opening the window.

#include "platform/windows/decl.h"

namespace sitlog {

namespace update_cat_html_field {
inline constexpr int kSheet = 1;
inline constexpr int kType = 2;        // the option group
inline constexpr int kFirstRadio = 3;  // radios 3 to 7
inline constexpr int kHtml = 8;
inline constexpr int kPasteLine1 = 9;
inline constexpr int kPasteLine2 = 10;
inline constexpr int kOk = 11;
inline constexpr int kCancel = 12;
inline constexpr int kTab = 13;
}  // namespace update_cat_html_field

// "UPDATECATHTML$QUICKWINDOW".
const windows::WindowDecl& UpdateCatHTMLWindow();

void UpdateCatHTML();

}  // namespace sitlog
