/*
 * Tests ListFormat on the format texts the program's windows declare and on malformed ones. Each
 * declared text must parse and write back unchanged, and a width change must alter only that
 * column's digits. A parsed column must expose every field. The three cell methods must agree,
 * with FormatCellView pointing into the value only when the picture just cuts it. A column built
 * in code must be written in canonical order and parse again.
 */
#include "platform/windows/list_format.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace windows {
namespace {

// Every list and drop-list format the program's windows declare.
const char* const kFormats[] = {
    "107L|M~Description~@S100@89L|M~Location~@S255@60L|M~Category~@S30@25L|M~Rating~@N2@"
    "40L(2)|M~Keyword~L(1)@s10@",
    "120L(1)M~Category~L(0)@s30@?",
    "120L|M~Category~@s30@1020L~Description~@s255@",
    "121L|M~Category~@s30@1020L|M~Description~@s255@",
    "60L(0)|M~Location~@S60@60L(0)|M~Description~@S60@60L(0)|M~Category~@S15@8L(0)|M~Rating~"
    "@N2@40L(0)|M~Keyword~@s10@",
    "120L(2)~Type Of HTML~L(1)@s30@",
    "120L|M~Description~@S100@240L(1)~Location~L(2)@S60@",
    "1020L(2)M~Previously Exported Files~L(1)@S255@?",
    "1020L(2)M~Previously Imported Files~L(1)@S255@?",
    "123L(1)|M~Category~L(0)@s30@1020L(1)|M~Description~L(0)@s255@",
};

TEST(ListFormatTest, EveryDeclaredFormatWritesBackByteForByte) {
  for (const char* text : kFormats) {
    std::optional<ListFormat> f = ListFormat::Parse(text);
    ASSERT_TRUE(f) << text;
    // The byte-for-byte result rests on each column's written_tail, since fields alone would be
    // written in canonical order.
    EXPECT_EQ(f->Write(), text);
  }
}

TEST(ListFormatTest, ResizedColumnRewritesOnlyItsWidth) {
  std::optional<ListFormat> f = ListFormat::Parse(kFormats[0]);
  ASSERT_TRUE(f);
  // This first Write fills the cache, so the check after SetWidth also shows that SetWidth drops
  // it.
  EXPECT_EQ(f->Write(), kFormats[0]);  // the text kept until a column changes
  // std::as_const selects the const columns(), which leaves the cached text in place.
  ASSERT_EQ(std::as_const(*f).columns().size(), 5u);
  // Column 4 is "40L(2)|M~Keyword~L(1)@s10@": only "40" becomes "125", and its tail follows
  // untouched.
  f->SetWidth(4, 125);
  EXPECT_EQ(f->Write(),
            "107L|M~Description~@S100@89L|M~Location~@S255@60L|M~Category~@S30@25L|M~Rating~@N2@"
            "125L(2)|M~Keyword~L(1)@s10@");
}

TEST(ListFormatTest, ColumnsAreParsed) {
  std::optional<ListFormat> f = ListFormat::Parse("40L(2)|M~Keyword~L(1)@s10@?");
  ASSERT_TRUE(f);
  const ListColumn& c = f->columns()[0];
  EXPECT_EQ(c.width, 40);
  EXPECT_EQ(c.justify, 'L');
  EXPECT_EQ(c.indent, 2);
  EXPECT_TRUE(c.right_border);
  EXPECT_TRUE(c.resizable);
  EXPECT_EQ(c.header, "Keyword");
  EXPECT_EQ(c.header_justify, 'L');
  EXPECT_EQ(c.header_indent, 1);
  ASSERT_TRUE(c.picture);
  // The token reads "@S10" although the text has "@s10", so the lower case in written formats
  // survives Write only through written_tail.
  EXPECT_EQ(c.picture->token(), "@S10");
  EXPECT_TRUE(c.question);
}

TEST(ListFormatTest, MalformedFormatsAreRefused) {
  for (const char* bad : {"", "L~A~", "120", "120X", "120L(", "120L(2", "120L~open", "120L@S30",
                          "120L@Q9@", "120L#", "120L~A~~B~", "120L@S3@@S4@"}) {
    // Each text fails at a different step. The faults are no column, no width, no justification, a
    // bad justification letter, an unclosed indent with and without digits, an unclosed header, an
    // unclosed picture, a picture that Picture::Read refuses, an unknown modifier, and a second
    // header or picture on one column.
    EXPECT_FALSE(ListFormat::Parse(bad)) << bad;
  }
}

TEST(ListFormatTest, CellsFollowTheirColumnsPicture) {
  std::optional<ListFormat> f = ListFormat::Parse("25L~Rating~@N2@40L@s3@20L");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->FormatCell(0, "7"), " 7");
  EXPECT_EQ(f->FormatCell(1, "abcdef"), "abc");
  EXPECT_EQ(f->FormatCell(2, "as is "), "as is ");
  // `out` starts longer than every result, so each check also shows the old contents are replaced
  // whole. The last case shows that an empty value leaves `out` empty.
  std::string out = "a longer text left from before";
  for (const auto& [column, value, shown] :
       {std::tuple{0, "7", " 7"}, {1, "abcdef", "abc"}, {2, "as is ", "as is "}, {1, "", ""}}) {
    f->FormatCellInto(static_cast<std::size_t>(column), value, out);
    EXPECT_EQ(out, shown) << column << " " << value;
  }
}

// A cell's view shows what FormatCell makes: the value itself where the
// picture only cuts it (a cut never splits a character), the scratch text
// where the picture writes a new one.
TEST(ListFormatTest, CellViewsShowWhatTheFormattedCellShows) {
  // Column 0 has the number picture N2, column 1 the string picture s3, column 2 none and column 3
  // the string picture S4; column 5 is past the last column.
  std::optional<ListFormat> f = ListFormat::Parse("25L~Rating~@N2@40L@s3@20L30L@S4@");
  ASSERT_TRUE(f);
  std::string scratch = "a longer text left from before";
  for (const auto& [column, value, in_value] : {std::tuple{0, "7", false},
                                                {0, "123", false},
                                                {0, "", false},
                                                {1, "abcdef", true},
                                                {1, "", true},
                                                {2, "as is ", true},
                                                {3, "Z\xC3\xBCrich", true},
                                                {3, "ab\xC3\xBC", true},
                                                {5, "beyond the columns", true}}) {
    const std::string_view v(value);
    const std::string_view shown = f->FormatCellView(static_cast<std::size_t>(column), v, scratch);
    EXPECT_EQ(shown, f->FormatCell(static_cast<std::size_t>(column), v)) << column << " " << value;
    // in_value holds when the view lies wholly inside the value's bytes. The N2 column writes into
    // scratch even for an empty value, so its cases expect false.
    EXPECT_EQ(shown.data() >= v.data() && shown.data() + shown.size() <= v.data() + v.size(),
              in_value)
        << column << " " << value;
  }
}

TEST(ListFormatTest, ColumnBuiltInCodeIsWrittenCanonically) {
  ListFormat f = *ListFormat::Parse("10L");
  EXPECT_EQ(f.Write(), "10L");
  ListColumn c;
  c.width = 50;
  c.justify = 'R';
  c.indent = 1;
  c.right_border = true;
  c.header = "Total";
  c.picture = runtime::Picture::Read("@N5");
  // The non-const columns() drops the cached "10L", so the next Write includes the new column.
  f.columns().push_back(c);
  // The new column's written_tail is empty, so it is written from its fields: justification,
  // indent, border, header, then picture.
  EXPECT_EQ(f.Write(), "10L50R(1)|~Total~@N5@");
  EXPECT_TRUE(ListFormat::Parse(f.Write()));
}

}  // namespace
}  // namespace windows
