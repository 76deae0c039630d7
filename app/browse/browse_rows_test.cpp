// A browse row's copy of the listed fields: the cells it shows and the
// fields it puts back, whatever the order of the listed fields in the
// record, neighbours or not.

#include "app/browse/browse_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/browse/record_field.h"
#include "app/data/files.h"
#include "platform/records/statements.h"

namespace sitlog {
namespace {

// Column numbers come from the location layout by field name, so the cases below read as field
// names.
constexpr int Url(std::string_view name) { return FieldNumberOf(kLocationRecordFields, name); }

struct Location {
  std::string location, description, category;
  int rating;
  std::string keyword, memo;
};

// The record is cleared first so that a value left by an earlier fill cannot pass as copied.
void Fill(const Location& l) {
  records::ClearRecord(SITLOG());
  URL().Location = l.location;
  URL().Description = l.description;
  URL().Category = l.category;
  URL().Rating.set(l.rating);
  URL().Keyword = l.keyword;
  SetMemoText(SITLOG(), l.memo);
}

// The field of `l` a column lists, as its cell shows it.
std::string CellOf(const Location& l, int column) {
  if (column == Url("Location")) return l.location;
  if (column == Url("Description")) return l.description;
  if (column == Url("Category")) return l.category;
  // A number's cell is its plain decimal text; 7 shows as "7".
  if (column == Url("Rating")) return std::to_string(l.rating);
  return l.keyword;
}

// The record buffer's field as a cell would show it.
std::string BufferCell(int column) {
  if (column == Url("Location")) return std::string(URL().Location.clip());
  if (column == Url("Description")) return std::string(URL().Description.clip());
  if (column == Url("Category")) return std::string(URL().Category.clip());
  if (column == Url("Rating")) return std::to_string(URL().Rating.get());
  return std::string(URL().Keyword.clip());
}

TEST(BrowseRowsTest, ARowShowsAndPutsBackExactlyItsListedFieldsInAnyOrder) {
  const std::vector<int> all = {Url("Location"), Url("Description"), Url("Category"), Url("Rating"),
                                Url("Keyword")};
  // The cases place the listed fields differently in the record, so the constructor must build
  // merged copy runs as well as split ones.
  const struct {
    const char* name;
    std::vector<int> columns;
  } cases[] = {
      {"record order", all},
      {"the location browse's",
       {Url("Description"), Url("Location"), Url("Category"), Url("Rating"), Url("Keyword")}},
      {"reversed",
       {Url("Keyword"), Url("Rating"), Url("Category"), Url("Description"), Url("Location")}},
      {"with gaps", {Url("Location"), Url("Category"), Url("Keyword")}},
      {"neighbours after a gap", {Url("Description"), Url("Rating"), Url("Keyword")}},
      {"one number", {Url("Rating")}},
  };
  // The double space checks that clipping trims only the end. other differs in every field, so any
  // field restored wrongly shows up.
  const Location shown = {"http://a.example/", "Alpha  beta", "News", 7, "http:", "kept"};
  const Location other = {"http://b.example/", "Other", "Mail", 42, "ftp:", "other"};
  for (const auto& c : cases) {
    for (bool memo : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (memo ? ", with the memo" : ""));
      BrowseRows rows(SITLOG(), c.columns, memo);
      Fill(shown);
      rows.FillFromRecord(rows.rows().push_back());
      // scratch starts longer than any cell, so a number cell passes only if its text replaces
      // scratch's old contents.
      std::string scratch = "a longer text than any cell";
      for (std::size_t i = 0; i < c.columns.size(); ++i) {
        EXPECT_EQ(rows.CellView(0, i, scratch), CellOf(shown, c.columns[i]));
        EXPECT_EQ(rows.Cell(0, i), CellOf(shown, c.columns[i]));
      }
      // The column after the last listed field is the memo when it is kept, and empty otherwise.
      EXPECT_EQ(rows.Cell(0, c.columns.size()), memo ? "kept" : "");

      // Refilling with other before ToRecord means listed fields must come back as shown, while
      // unlisted ones stay as other.
      Fill(other);
      rows.ToRecord(rows.row(1));
      for (int column : all) {
        const bool listed =
            std::find(c.columns.begin(), c.columns.end(), column) != c.columns.end();
        EXPECT_EQ(BufferCell(column), CellOf(listed ? shown : other, column)) << column;
      }
      // With no kept memo, ToRecord leaves the buffer's memo as other.
      EXPECT_EQ(MemoText(SITLOG()), memo ? "kept" : "other");
    }
  }
}

}  // namespace
}  // namespace sitlog
