/*
 * Builds the list engine settings for the location and category lists. Each builder fills a
 * BrowseListSettings with its view, file, columns, list and sheet fields and a table of sorts,
 * where each sort names a key, an optional filter expression and the column its steps and locator
 * use. Lists with Insert, Change and Delete buttons go through SetUpdateButtons, which also
 * installs the shared four alert keys; the pickers set their select button and keys by hand. The
 * two category-bounded lists add a BrowseRange tying the location's Category column to
 * CAT:Category under a bound name.
 */
#include "app/browse/list_settings.h"

#include <string>
#include <utility>

#include "app/data/views.h"
#include "platform/windows/events.h"

namespace sitlog {
namespace {

// Field numbers are looked up by name in the record layouts, so the columns keep pointing at the
// right fields if the layout order changes.
constexpr int Url(std::string_view name) { return FieldNumberOf(kLocationRecordFields, name); }
constexpr int Cat(std::string_view name) { return FieldNumberOf(kCategoryRecordFields, name); }

// Slots of the alert keys every list with update buttons registers.
const std::vector<std::pair<int, int>> kUpdateListKeys = {
    {252, windows::key::DoubleClick},
    {255, windows::key::Insert},
    {254, windows::key::Delete},
    {253, windows::key::CtrlEnter},
};

}  // namespace

void SetUpdateButtons(BrowseListSettings& s, std::function<void()> update, int insert_button,
                      int change_button, int delete_button) {
  s.update = std::move(update);
  s.insert_button = insert_button;
  s.change_button = change_button;
  s.delete_button = delete_button;
  // Every list with update buttons gets the same four slot-to-key pairs, copied from the shared
  // table.
  s.alert_keys = kUpdateListKeys;
}

BrowseListSettings BrowseSITLOGListSettings(std::function<void()> update) {
  namespace f = browse_sitlog_field;
  const int location = Url("Location");
  const int description = Url("Description");
  const int category = Url("Category");
  const int rating = Url("Rating");
  const int keyword = Url("Keyword");
  // A case-insensitive match of the location's category against the bound range value, giving
  // "UPPER(URL:Category) = UPPER(BRW1::Sort2:Reset:CAT:Category)".
  const std::string range_filter =
      std::string("UPPER(URL:Category) = UPPER(") + kBrowseSITLOGRangeName + ")";
  BrowseListSettings s;
  s.view = &BrowseSITLOGView();
  s.file = &SITLOG();
  // Description comes first, ahead of Location; the window built from
  // BrowseURLByCategoryListSettings lists Location first instead.
  s.columns = {description, location, category, rating, keyword};
  s.list = f::kList;
  s.sheet = f::kSheet;
  // Tab order gives sort numbers: the third entry is the Category tab that
  // kBrowseSITLOGCategorySort names, and it is the only one carrying the range filter and the set
  // final flag.
  s.sorts = {
      {URL_K_Description(), "", description, {}, BrowseSteps::kText, false},
      {URL_K_Location(), "", location, {}, BrowseSteps::kText, false},
      {URL_K_Category(), range_filter, description, {}, BrowseSteps::kText, true},
      {URL_K_Rating(), "", rating, {description, location}, BrowseSteps::kNumeric, false},
      {URL_K_Keyword(), "", keyword, {description, location}, BrowseSteps::kNone, false},
  };
  // Ties the location's Category column to CAT:Category under the bound name used in the filter
  // above.
  s.range = BrowseRange{kBrowseSITLOGRangeName, category, &Categories(), Cat("Category")};
  SetUpdateButtons(s, std::move(update), f::kInsert, f::kChange, f::kDelete);
  s.label = "SITLOG";
  return s;
}

BrowseListSettings SelectCategoriesListSettings() {
  namespace f = select_categories_field;
  BrowseListSettings s;
  s.view = &SelectCategoriesView();
  s.file = &Categories();
  s.columns = {Cat("Category")};
  s.memo = true;
  s.list = f::kList;
  s.sorts = {{CAT_K_Category(), "", Cat("Category"), {}, BrowseSteps::kText, false}};
  s.sheet = f::kSheet;  // one tab: the sort is always 1
  s.select_button = f::kSelect;
  s.alert_keys = {{252, windows::key::DoubleClick}};
  s.picker = true;
  s.label = "Categories";
  return s;
}

BrowseListSettings BrowseCategoriesListSettings(std::function<void()> update) {
  namespace f = browse_categories_field;
  BrowseListSettings s;
  s.view = &BrowseCategoriesView();
  s.file = &Categories();
  s.columns = {Cat("Category")};
  s.memo = true;
  s.list = f::kList;
  s.sheet = f::kSheet;  // one tab: the sort is always 1
  s.sorts = {{CAT_K_Category(), "", Cat("Category"), {}, BrowseSteps::kText, false}};
  SetUpdateButtons(s, std::move(update), f::kInsert, f::kChange, f::kDelete);
  s.label = "Categories";
  return s;
}

BrowseListSettings BrowseURLByCategoryListSettings(std::function<void()> update) {
  namespace f = browse_url_by_category_field;
  const int description = Url("Description");
  const int category = Url("Category");
  const std::string range_filter =
      std::string("UPPER(URL:Category) = UPPER(") + kBrowseURLByCategoryRangeName + ")";
  BrowseListSettings s;
  s.view = &BrowseURLView();
  s.file = &SITLOG();
  s.columns = {Url("Location"), description, category, Url("Rating"), Url("Keyword")};
  s.list = f::kList;
  s.sheet = f::kSheet;
  // A single sort, so this list always runs bounded by its category and keyed on the category key,
  // stepping over descriptions.
  s.sorts = {{URL_K_Category(), range_filter, description, {}, BrowseSteps::kText, true}};
  s.range = BrowseRange{kBrowseURLByCategoryRangeName, category, &Categories(), Cat("Category")};
  SetUpdateButtons(s, std::move(update), f::kInsert, f::kChange, f::kDelete);
  s.label = "SITLOG";
  return s;
}

BrowseListSettings AskCategoryListSettings(std::function<void()> update) {
  namespace f = ask_category_field;
  BrowseListSettings s;
  s.view = &AskCategoryView();
  s.file = &Categories();
  s.columns = {Cat("Category")};
  s.memo = true;
  s.list = f::kList;
  s.sheet = f::kSheet;  // one tab: the sort is always 1
  // The filter is applied in the sort itself, leaving the pseudo-categories out of this picker.
  s.sorts = {{CAT_K_Category(),
              std::string(kFilingCategoriesFilter),
              Cat("Category"),
              {},
              BrowseSteps::kText,
              false}};
  // Set by hand instead of through SetUpdateButtons: this picker has Insert but no Change or
  // Delete, and only the Insert and double-click alert keys.
  s.update = std::move(update);
  s.insert_button = f::kInsert;
  s.select_button = f::kSelect;
  s.alert_keys = {{255, windows::key::Insert}, {252, windows::key::DoubleClick}};
  s.picker = true;
  s.label = "Categories";
  return s;
}

}  // namespace sitlog
