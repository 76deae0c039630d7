#pragma once
// The views of SITLOG: each names its primary file and the fields it
// projects. A view has no order or filter of its own: its order is the key
// (or record order) set on the file before it is opened, its filter the
// text its procedure sets at run time.

#include <string_view>
#include <vector>

#include "platform/records/view.h"

namespace sitlog {

// The filter of the category lists that a location is filed from: every
// category but the two pseudo-categories, which only carry the page's
// opening and closing snippets, whatever their capitals.
inline constexpr std::string_view kFilingCategoriesFilter =
    "UPPER(CAT:Category) <> '_BEFORE ALL' AND UPPER(CAT:Category) <> '_AFTER ALL'";

const records::ViewDecl& SelectCategoriesView();
const records::ViewDecl& BrowseSITLOGView();
const records::ViewDecl& UpdateSITLOGCategoryView();
const records::ViewDecl& BrowseURLView();
const records::ViewDecl& BrowseCategoriesView();
const records::ViewDecl& UpdateCategoriesLocationView();
const records::ViewDecl& UpdateCategoriesHTMLView();
const records::ViewDecl& PrintByLocationView();
const records::ViewDecl& PrintByCategoryView();
const records::ViewDecl& PrintByRatingView();
const records::ViewDecl& PrintByKeywordView();
const records::ViewDecl& PrintByDescriptionView();
const records::ViewDecl& PrintCategoriesView();
const records::ViewDecl& ExportFileView();
const records::ViewDecl& ExportHistoryView();
const records::ViewDecl& ExportCategoryView();
const records::ViewDecl& ImportURLProcessView();
const records::ViewDecl& AskCategoryView();
const records::ViewDecl& ImportFileView();
const records::ViewDecl& ImportHistoryView();
const records::ViewDecl& ImportCategoryView();
const records::ViewDecl& UpgradeSITLOGView();
const records::ViewDecl& UpgradeCatHTMLView();
const records::ViewDecl& UpgradeCategoriesView();

// Every view by name, for checks over the whole dictionary.
struct NamedView {
  std::string_view name;
  const records::ViewDecl& (*decl)();
};
const std::vector<NamedView>& AllViews();

}  // namespace sitlog
