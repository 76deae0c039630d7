#pragma once
// The engine settings of the lists over the location and category files:
// the location browse's five sorts with its category range, and the
// category picker.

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

// The bound name of the location browse's category range.
inline constexpr const char* kBrowseSITLOGRangeName = "BRW1::Sort2:Reset:CAT:Category";
// The location browse's Category tab: its sort, 1-based in tab order.
inline constexpr int kBrowseSITLOGCategorySort = 3;

// BrowseSITLOGView over SITLOG: tabs Description, Location, Category
// (bounded by CAT:Category), Rating (highest first, numeric steps) and
// Keyword (no steps); Insert, Change and Delete call `update`.
BrowseListSettings BrowseSITLOGListSettings(std::function<void()> update);

// SelectCategoriesView over Categories in CAT:K_Category order, rows with
// the name and a copy of the description memo; a picker for request 4.
BrowseListSettings SelectCategoriesListSettings();

}  // namespace sitlog
