/*
 * Builds each view declaration of SITLOG once, as a heap-held records::ViewDecl naming its primary
 * file and the field numbers it projects, and lists all of them by name. Project looks up each
 * field name in the file's declaration and stops on DI_CHECK when the number comes back 0.
 * ProjectAll takes every field numbered from 1 up. Each view function comes from SITLOG_VIEW,
 * whose function-local static builds the declaration on its first call. AllViews stores the
 * functions rather than the declarations, so listing the views does not build any of them.
 */
#include "app/data/views.h"

#include <initializer_list>
#include <string>

#include "app/data/files.h"
#include "drivers/driver_interface/check.h"

namespace sitlog {
namespace {

// A view of `file` projecting the fields named (prefix-less) and maybe the
// memo. The numbers come from the file's declaration.
const records::ViewDecl* Project(const records::FileDecl& file,
                                 std::initializer_list<std::string_view> fields,
                                 bool memo = false) {
  // Never freed, so references returned by the view functions stay valid for the whole run.
  auto* v = new records::ViewDecl;
  v->primary = &file;
  for (std::string_view name : fields) {
    // Names are given without the file's prefix ("Category", not "CAT:Category"). A zero number
    // fails the check, so a misspelt name stops the program the first time its view is built.
    const int number = file.declaration().FieldNumber(name);
    DI_CHECK(number != 0);
    // Fields are kept in the order listed. BrowseSITLOGView therefore projects Description before
    // Location, and BrowseURLView the other way round.
    v->fields.push_back(number);
  }
  v->memo = memo;
  return v;
}

// Every field of the file's record.
const records::ViewDecl* ProjectAll(const records::FileDecl& file, bool memo) {
  auto* v = new records::ViewDecl;
  v->primary = &file;
  const std::size_t n = file.declaration().layout().entries.size();
  // Starts at 1, so layout entry 0 is never projected. A layout of 7 entries gives fields 1 to 6.
  for (std::size_t i = 1; i < n; ++i) v->fields.push_back(static_cast<int>(i));
  v->memo = memo;
  return v;
}

}  // namespace

// The declarations live as long as the program.
#define SITLOG_VIEW(Name, ...)                       \
  const records::ViewDecl& Name() {                  \
    static const records::ViewDecl* v = __VA_ARGS__; \
    return *v;                                       \
  }

// A trailing true adds the memo to the projected fields. The five PrintBy views share one field
// list, and per views.h their order comes only from the key set on SITLOG before the view is
// opened.
SITLOG_VIEW(SelectCategoriesView, Project(Categories(), {"Category"}, true))
SITLOG_VIEW(BrowseSITLOGView,
            Project(SITLOG(), {"Description", "Location", "Category", "Rating", "Keyword"}))
SITLOG_VIEW(UpdateSITLOGCategoryView, Project(Categories(), {"Category"}))
SITLOG_VIEW(BrowseURLView,
            Project(SITLOG(), {"Location", "Description", "Category", "Rating", "Keyword"}))
SITLOG_VIEW(BrowseCategoriesView, Project(Categories(), {"Category"}, true))
SITLOG_VIEW(UpdateCategoriesLocationView,
            Project(SITLOG(), {"Description", "Location", "Category"}))
SITLOG_VIEW(UpdateCategoriesHTMLView, Project(CatHTML(), {"TypeOfHTML", "Category"}))
SITLOG_VIEW(PrintByLocationView,
            Project(SITLOG(), {"Category", "Description", "Keyword", "Location", "Rating"}))
SITLOG_VIEW(PrintByCategoryView,
            Project(SITLOG(), {"Category", "Description", "Keyword", "Location", "Rating"}))
SITLOG_VIEW(PrintByRatingView,
            Project(SITLOG(), {"Category", "Description", "Keyword", "Location", "Rating"}))
SITLOG_VIEW(PrintByKeywordView,
            Project(SITLOG(), {"Category", "Description", "Keyword", "Location", "Rating"}))
SITLOG_VIEW(PrintByDescriptionView,
            Project(SITLOG(), {"Category", "Description", "Keyword", "Location", "Rating"}))
SITLOG_VIEW(PrintCategoriesView, Project(Categories(), {"Category"}, true))
SITLOG_VIEW(ExportFileView, ProjectAll(SITLOG(), true))
SITLOG_VIEW(ExportHistoryView, Project(HistoryFile(), {"FieldContents"}))
SITLOG_VIEW(ExportCategoryView, Project(Categories(), {"Category"}))
SITLOG_VIEW(ImportURLProcessView, ProjectAll(ImportLocations(), true))
SITLOG_VIEW(AskCategoryView, Project(Categories(), {"Category"}, true))
SITLOG_VIEW(ImportFileView, ProjectAll(AsciiFile(), false))
SITLOG_VIEW(ImportHistoryView, Project(HistoryFile(), {"FieldContents"}))
SITLOG_VIEW(ImportCategoryView, Project(Categories(), {"Category"}))
SITLOG_VIEW(UpgradeSITLOGView, ProjectAll(OldSITLOG(), true))
SITLOG_VIEW(UpgradeCatHTMLView, ProjectAll(OldCatHTML(), true))
SITLOG_VIEW(UpgradeCategoriesView, ProjectAll(OldCategories(), false))

#undef SITLOG_VIEW

const std::vector<NamedView>& AllViews() {
  // Built on the first call and never freed. The names are spelled exactly as the functions they
  // point to.
  static const auto* all = new std::vector<NamedView>{
      {"SelectCategoriesView", &SelectCategoriesView},
      {"BrowseSITLOGView", &BrowseSITLOGView},
      {"UpdateSITLOGCategoryView", &UpdateSITLOGCategoryView},
      {"BrowseURLView", &BrowseURLView},
      {"BrowseCategoriesView", &BrowseCategoriesView},
      {"UpdateCategoriesLocationView", &UpdateCategoriesLocationView},
      {"UpdateCategoriesHTMLView", &UpdateCategoriesHTMLView},
      {"PrintByLocationView", &PrintByLocationView},
      {"PrintByCategoryView", &PrintByCategoryView},
      {"PrintByRatingView", &PrintByRatingView},
      {"PrintByKeywordView", &PrintByKeywordView},
      {"PrintByDescriptionView", &PrintByDescriptionView},
      {"PrintCategoriesView", &PrintCategoriesView},
      {"ExportFileView", &ExportFileView},
      {"ExportHistoryView", &ExportHistoryView},
      {"ExportCategoryView", &ExportCategoryView},
      {"ImportURLProcessView", &ImportURLProcessView},
      {"AskCategoryView", &AskCategoryView},
      {"ImportFileView", &ImportFileView},
      {"ImportHistoryView", &ImportHistoryView},
      {"ImportCategoryView", &ImportCategoryView},
      {"UpgradeSITLOGView", &UpgradeSITLOGView},
      {"UpgradeCatHTMLView", &UpgradeCatHTMLView},
      {"UpgradeCategoriesView", &UpgradeCategoriesView},
  };
  return *all;
}

}  // namespace sitlog
