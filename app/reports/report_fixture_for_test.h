#pragma once
// For the reports' tests: the shared sample database grown to two pages
// of every report (20 locations with a blank description, a location
// longer than its box, ratings 0 and 10, "Zürich"; 25 categories with
// descriptions, "_Before All", "_After All" and a blank name), a recording
// printer, and the detail values read back from printed pages.

#include <memory>
#include <string>
#include <vector>

#include "app/data/sample_data_for_test.h"
#include "platform/report/print_target.h"

namespace sitlog::testing {

inline SampleData ReportSampleData() {
  SampleData d = SampleDatabase();
  d.locations.push_back(
      {"https://www.zurich.ch/", "Z\xC3\xBCrich city guide", "Travel", 10, "https:", ""});
  d.locations.push_back({"https://example.org/" + std::string(180, 'a') + "/end",
                         "A location longer than its column", "Software", 1, "https:", ""});
  d.locations.push_back({"https://www.python.org/", "Python", "Software", 7, "https:", ""});
  d.locations.push_back({"https://www.rust-lang.org/", "Rust", "Software", 10, "https:", ""});
  d.locations.push_back({"https://www.nytimes.com/", "New York Times", "News", 3, "https:", ""});
  d.locations.push_back({"https://www.lemonde.fr/", "Le Monde", "News", 5, "https:", ""});
  d.locations.push_back(
      {"https://www.openstreetmap.org/", "OpenStreetMap", "Travel", 8, "osm", ""});
  d.locations.push_back({"https://www.sbb.ch/", "Swiss railways", "Travel", 6, "rail", ""});
  d.categories.push_back({"", "A category without a name.", 0});
  for (const char* name : {"Art", "Books", "Cooking", "Design", "Economy", "Film", "Games",
                           "Health", "History", "Music", "Photography", "Science", "Sport",
                           "Travel", "Weather", "Work", "Zoology", "Maps", "Radio"}) {
    d.categories.push_back({name, std::string("Pages about ") + name + ", a few of them.", 0});
  }
  return d;
}

// The texts of the detail fields `width` wide on the pages, in order.
inline std::vector<std::string> ColumnOf(const std::vector<report::Page>& pages, int width) {
  std::vector<std::string> out;
  for (const report::Page& p : pages) {
    for (const report::DisplayItem& i : p.items) {
      if (i.kind == report::DisplayItem::Kind::kText && i.box.width == width) out.push_back(i.text);
    }
  }
  return out;
}

// Widths of the detail fields: they tell the columns apart.
inline constexpr int kLocationColumn = 4396;
inline constexpr int kDescriptionColumn = 4375;
inline constexpr int kRatingColumn = 271;
inline constexpr int kCategoryNameColumn = 2260;

}  // namespace sitlog::testing
