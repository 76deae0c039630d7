/*
 * Tests the layout walker and ClearGroup against a declared record and against a hand-built
 * layout. The expected table fixes offset, level, element size, count, size and overlay flag entry
 * by entry. The clear tests fill a record with one marker byte and compare it with what should be
 * blank, zero or untouched.
 */
#include "drivers/driver_interface/layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "drivers/driver_interface/declaration.h"
#include "drivers/driver_interface/type_codes.h"

namespace di {
namespace {

// A record with a group, a field and a group declared OVER earlier bytes,
// a two-dimensional array and an array of groups.
class LayoutTest : public ::testing::Test {
 protected:
  LayoutTest() : decl_("T") {
    decl_.String("A", 10, Picture("@s10"));  // 1
    decl_.Group("G");                        // 2
    decl_.Long("X");                         // 3
    decl_.Decimal("D", 7, 2);                // 4
    decl_.End();
    // OV goes over A at 0. After End closes G, OG goes over G at 10, so its members S1 and S2 sit
    // at 10 and 12.
    decl_.Long("OV", Over("A"));   // 5
    decl_.Group("OG", Over("G"));  // 6
    decl_.Short("S1");             // 7
    decl_.Short("S2");             // 8
    decl_.End();
    // ARR takes 3 x 2 x 4 = 24 bytes from 18. AG's element is B (1) plus C (5), 6 bytes, three of
    // them from 42 to 60.
    decl_.String("ARR", 3, Dim({2, 4}));  // 9
    decl_.Group("AG", Dim({3}));          // 10
    decl_.Byte("B");                      // 11
    decl_.CString("C", 5);                // 12
    decl_.End();
    // P then starts at 60 and R's 8 bytes at 64, giving a 72-byte record; Y goes back over X at
    // 10.
    decl_.PString("P", 4);       // 13
    decl_.Real("R");             // 14
    decl_.Long("Y", Over("X"));  // 15
  }
  FileDeclaration decl_;
};

struct Expected {
  const char* label;
  std::uint8_t type;
  std::uint32_t offset;
  int level;
  std::uint32_t element_size;
  std::uint32_t element_count;
  std::uint32_t size;
  bool overlay;
};

TEST_F(LayoutTest, OffsetsLevelsSizesAndOverlays) {
  // Each row is label, type, offset, level, element size, element count, size, overlay. D's 7
  // digits take 7 / 2 + 1 = 4 bytes, and G's element size 8 is X plus D.
  const Expected expected[] = {
      {"T:A", TypeString, 0, 1, 10, 1, 10, false},   {"T:G", TypeGroup, 10, 1, 8, 1, 8, false},
      {"T:X", TypeLong, 10, 2, 4, 1, 4, false},      {"T:D", TypeDecimal, 14, 2, 4, 1, 4, false},
      {"T:OV", TypeLong, 0, 1, 4, 1, 4, true},       {"T:OG", TypeGroup, 10, 1, 4, 1, 4, true},
      {"T:S1", TypeShort, 10, 2, 2, 1, 2, true},     {"T:S2", TypeShort, 12, 2, 2, 1, 2, true},
      {"T:ARR", TypeString, 18, 1, 3, 8, 24, false}, {"T:AG", TypeGroup, 42, 1, 6, 3, 18, false},
      {"T:B", TypeByte, 42, 2, 1, 1, 1, false},      {"T:C", TypeCString, 43, 2, 5, 1, 5, false},
      {"T:P", TypePString, 60, 1, 4, 1, 4, false},   {"T:R", TypeReal, 64, 1, 8, 1, 8, false},
      {"T:Y", TypeLong, 10, 1, 4, 1, 4, true},
  };
  const RecordLayout& layout = decl_.layout();
  ASSERT_TRUE(LayoutStartsWithGroup(layout));
  EXPECT_EQ(layout.entries[0].label, "T:RECORD");
  EXPECT_EQ(layout.entries[0].level, 0);
  EXPECT_EQ(decl_.record_size(), 72u);
  const std::vector<WalkedField> fields = WalkLayout(layout);
  ASSERT_EQ(fields.size(), std::size(expected));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Expected& x = expected[i];
    const WalkedField& f = fields[i];
    SCOPED_TRACE(x.label);
    EXPECT_EQ(f.index, i);
    EXPECT_EQ(f.entry->label, x.label);
    EXPECT_EQ(f.entry->type, x.type);
    EXPECT_EQ(f.entry->offset, x.offset);
    EXPECT_EQ(f.entry->level, x.level);
    EXPECT_EQ(f.entry->element_size, x.element_size);
    EXPECT_EQ(f.element_count, x.element_count);
    EXPECT_EQ(f.size, x.size);
    EXPECT_EQ(f.overlay, x.overlay);
  }
  EXPECT_EQ(fields[3].entry->digits, 7);
  EXPECT_EQ(fields[3].entry->places, 2);
  EXPECT_TRUE(fields[0].entry->has_picture);
  EXPECT_EQ(fields[0].entry->picture, "@s10");
  // FieldNumber counts entries from 1, takes a name without the prefix and in lower case, and
  // answers 0 for an unknown name.
  EXPECT_EQ(decl_.FieldNumber("arr"), 9);
  EXPECT_EQ(decl_.FieldNumber("T:Y"), 15);
  EXPECT_EQ(decl_.FieldNumber("NONE"), 0);
}

TEST(DecimalBytesTest, DigitsOverTwoPlusOne) {
  EXPECT_EQ(DecimalBytes(1), 1u);
  EXPECT_EQ(DecimalBytes(2), 2u);
  EXPECT_EQ(DecimalBytes(7), 4u);
  // Integer division: 31 / 2 + 1 = 16.
  EXPECT_EQ(DecimalBytes(31), 16u);
}

TEST(WalkLayoutTest, HandBuiltLayoutWithAFieldBackInsideTheOneBefore) {
  // The reading of "does not advance past the field before it": a field
  // that starts inside the bytes of the field before it is an overlay.
  RecordLayout layout;
  // Row values follow LayoutEntry's member order. B at 4 starts inside A's bytes 0 to 8, so it
  // overlays. C at 8 starts at A's end and does not, though the overlay B also ends at 8.
  layout.entries = {
      {TypeGroup, "H:RECORD", 0, 12, 0, 0, {}, 0, false, {}},
      {TypeString, "H:A", 0, 8, 0, 0, {}, 1, false, {}},
      {TypeLong, "H:B", 4, 4, 0, 0, {}, 1, false, {}},
      {TypeLong, "H:C", 8, 4, 0, 0, {}, 1, false, {}},
  };
  const auto fields = WalkLayout(layout);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_FALSE(fields[0].overlay);
  EXPECT_TRUE(fields[1].overlay);
  EXPECT_FALSE(fields[2].overlay);
}

TEST_F(LayoutTest, ClearGroupClearsNonOverlayFieldsByType) {
  const RecordLayout& layout = decl_.layout();
  std::string record(72, '\xAA');
  ClearGroup(layout, record.data(), record.size());

  // Starts from all zero bytes and sets only the two STRING fields to blanks; overlays add nothing
  // of their own.
  std::string expected(72, '\0');
  std::memset(&expected[0], ' ', 10);   // A (OV lies over it)
  std::memset(&expected[18], ' ', 24);  // ARR, all 8 elements
  // X, D (and OG, Y over them), AG's 3 elements, P and R: zero bytes.
  EXPECT_EQ(record, expected);
}

TEST_F(LayoutTest, ClearGroupOfOneGroupLeavesTheRest) {
  const RecordLayout& layout = decl_.layout();
  std::string record(72, '\xAA');
  ClearGroup(layout, record.data(), record.size(), 10);  // AG, three elements
  std::string expected(72, '\xAA');
  // Bytes 42 to 59, AG's three 6-byte elements: B and the CSTRING C both go to zero bytes.
  std::memset(&expected[42], 0, 18);
  EXPECT_EQ(record, expected);

  record.assign(72, '\xAA');
  ClearGroup(layout, record.data(), record.size(), 6);  // OG is an overlay: nothing
  EXPECT_EQ(record, std::string(72, '\xAA'));
}

TEST_F(LayoutTest, ClearGroupNeverWritesBeyondTheRecord) {
  std::string record(20, '\xAA');
  // Only 12 of the 20 bytes are given. A's 10 bytes go to blanks, X is cut to bytes 10 and 11, and
  // every field from 12 on is left alone.
  ClearGroup(decl_.layout(), record.data(), 12);
  EXPECT_EQ(record.substr(0, 10), std::string(10, ' '));
  EXPECT_EQ(record.substr(10, 2), std::string(2, '\0'));
  EXPECT_EQ(record.substr(12), std::string(8, '\xAA'));
}

}  // namespace
}  // namespace di
