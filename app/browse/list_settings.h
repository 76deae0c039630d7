#pragma once
// The engine settings of the lists over the location and category files:
// the location browse's five sorts with its category range, the category
// picker, the category browse and the locations of one category.

#include <functional>

#include "app/browse/browse_list.h"

namespace sitlog {

// Fields of the location browse's window and the picker's.
namespace browse_sitlog_field {
inline constexpr int kList = 1;
inline constexpr int kSheet = 2;
inline constexpr int kSelectCategory = 3;
inline constexpr int kInsert = 4;
inline constexpr int kChange = 5;
inline constexpr int kDelete = 6;
inline constexpr int kClipboard = 7;
inline constexpr int kClose = 8;
inline constexpr int kCategoryTab = 11;
}  // namespace browse_sitlog_field

namespace select_categories_field {
inline constexpr int kList = 1;
inline constexpr int kSelect = 2;
inline constexpr int kSheet = 3;
inline constexpr int kClose = 4;
}  // namespace select_categories_field

namespace browse_categories_field {
inline constexpr int kList = 1;
inline constexpr int kIntro = 2;
inline constexpr int kTipGroup = 3;
inline constexpr int kLastTip = 4;   // tip line 8, inside the group
inline constexpr int kFirstTip = 5;  // tip lines 1 to 7 are fields 5 to 11
inline constexpr int kInsert = 12;
inline constexpr int kChange = 13;
inline constexpr int kDelete = 14;
inline constexpr int kSheet = 15;
inline constexpr int kLocations = 16;
inline constexpr int kClose = 17;
inline constexpr int kTab = 18;
}  // namespace browse_categories_field

namespace browse_url_by_category_field {
inline constexpr int kSheet = 1;
inline constexpr int kList = 2;
inline constexpr int kInsert = 3;
inline constexpr int kChange = 4;
inline constexpr int kDelete = 5;
inline constexpr int kClose = 6;
inline constexpr int kTab = 7;
}  // namespace browse_url_by_category_field

namespace ask_category_field {
inline constexpr int kLocation = 1;
inline constexpr int kLocationPrompt = 2;
inline constexpr int kDescription = 3;
inline constexpr int kDescriptionPrompt = 4;
inline constexpr int kSheet = 5;
inline constexpr int kList = 6;
inline constexpr int kInsert = 7;
inline constexpr int kSelect = 8;
inline constexpr int kUseBestGuess = 9;
inline constexpr int kBestGuess = 10;
inline constexpr int kTab = 11;
}  // namespace ask_category_field

// The bound names of the category ranges.
inline constexpr const char* kBrowseSITLOGRangeName = "BRW1::Sort2:Reset:CAT:Category";
inline constexpr const char* kBrowseURLByCategoryRangeName = "BRW1::Sort1:Reset:CAT:Category";
// The location browse's Category tab: its sort, 1-based in tab order.
inline constexpr int kBrowseSITLOGCategorySort = 3;

// Makes `update` the procedure behind the list's Insert, Change and Delete
// buttons, with the alert keys of such a list (double-click, Insert,
// Delete, Ctrl+Enter).
void SetUpdateButtons(BrowseListSettings& s, std::function<void()> update, int insert_button,
                      int change_button, int delete_button);

// BrowseSITLOGView over SITLOG: tabs Description, Location, Category
// (bounded by CAT:Category), Rating (highest first, numeric steps) and
// Keyword (no steps); Insert, Change and Delete call `update`.
BrowseListSettings BrowseSITLOGListSettings(std::function<void()> update);

// SelectCategoriesView over Categories in CAT:K_Category order, rows with
// the name and a copy of the description memo; a picker for request 4.
BrowseListSettings SelectCategoriesListSettings();

// BrowseCategoriesView over Categories in CAT:K_Category order, rows with
// the name and a copy of the description memo; Insert, Change and Delete
// call `update` (the category form).
BrowseListSettings BrowseCategoriesListSettings(std::function<void()> update);

// BrowseURLView over SITLOG in URL:K_Category order, bounded by
// CAT:Category, steps and locator over the description; Insert, Change
// and Delete call `update` (the location form).
BrowseListSettings BrowseURLByCategoryListSettings(std::function<void()> update);

// AskCategoryView over Categories in CAT:K_Category order without the
// pseudo-categories, rows with the name and a copy of the description;
// a picker for request 4 whose Insert (button, Insert key, popup) calls
// `update`.
BrowseListSettings AskCategoryListSettings(std::function<void()> update);

}  // namespace sitlog
