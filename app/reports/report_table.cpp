/*
 * Builds SITLOG's six report rows once and finds a row by procedure. Five rows share the location
 * layout and LocationValues, and differ in title, view, key and the test for a record the key
 * leaves out. The sixth prints categories with its own layout and CategoryValues. Each layout is
 * named by LayoutName.
 */
#include "app/reports/report_table.h"

#include <algorithm>

#include "app/data/views.h"
#include "app/reports/report_layouts.h"

namespace sitlog {
namespace {

// Reads this thread's URL record, so the walk must already hold the record to print; the rating is
// turned into text.
report::Values LocationValues() {
  const LocationRecord& r = URL();
  return {{"URL:Location", r.Location.str()},
          {"URL:Description", r.Description.str()},
          {"URL:Category", r.Category.str()},
          {"URL:Rating", std::to_string(r.Rating.get())},
          {"URL:Keyword", r.Keyword.str()}};
}

report::Values CategoryValues() {
  return {{"CAT:Category", CAT().Category.str()}, {"CAT:Description", MemoText(Categories())}};
}

// The report's name in the engine: the procedure's in upper case.
std::string LayoutName(ProcedureId id) {
  // Each char goes to std::toupper through unsigned char, because a negative char value is
  // undefined there; a name abc gives ABC$REPORT.
  std::string name(ProcedureName(id));
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name + "$REPORT";
}

ReportSpec Location(ProcedureId id, std::string title, const records::ViewDecl& (*view)(),
                    records::KeyRef (*key)(), bool (*left_out)()) {
  // Only the by-description report asks its layout to put the description first.
  const bool description_first = id == ProcedureId::kPrintByDescription;
  return {id,
          title,
          &SITLOG,
          view,
          key,
          left_out,
          LocationReportLayout(LayoutName(id), title, description_first),
          &LocationValues};
}

}  // namespace

const std::vector<ReportSpec>& Reports() {
  using P = ProcedureId;
  // Allocated on the first call and never freed, so the returned reference stays valid until the
  // program exits.
  static const auto* reports = new std::vector<ReportSpec>{
      Location(P::kPrintByLocation, "URLs by Location", &PrintByLocationView, &URL_K_Location,
               [] { return URL().Location == ""; }),
      Location(P::kPrintByCategory, "URLs by Category", &PrintByCategoryView, &URL_K_Category,
               nullptr),
      Location(P::kPrintByRating, "URLs by Rating", &PrintByRatingView, &URL_K_Rating, nullptr),
      Location(P::kPrintByKeyword, "URLs by Keyword", &PrintByKeywordView, &URL_K_Keyword, nullptr),
      Location(P::kPrintByDescription, "URLs by Description", &PrintByDescriptionView,
               &URL_K_Description, [] { return URL().Description == ""; }),
      {P::kPrintCategories, "Categories", &Categories, &PrintCategoriesView, &CAT_K_Category,
       [] { return CAT().Category == ""; }, CategoryReportLayout(LayoutName(P::kPrintCategories)),
       &CategoryValues},
  };
  return *reports;
}

const ReportSpec& ReportOf(ProcedureId id) {
  for (const ReportSpec& r : Reports()) {
    if (r.id == id) return r;
  }
  // An id not in the table falls back to the first row, the by-location report.
  return Reports().front();
}

}  // namespace sitlog
