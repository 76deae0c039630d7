/*
 * Checks that plain stored colours decode in 0x00BBGGRR byte order, that system colours follow
 * whatever palette is passed at call time, and that encoding gives the same byte order back.
 */
#include "launcher/platform/colours.h"

#include <gtest/gtest.h>

namespace pegrl32 {
namespace {

TEST(Colours, PlainColoursAreBgrAndSystemColoursFollowThePalette) {
  QPalette palette;
  palette.setColor(QPalette::Button, QColor(1, 2, 3));
  palette.setColor(QPalette::ButtonText, QColor(4, 5, 6));
  EXPECT_EQ(colourFromStored(readColour("&HFF", 0), palette), QColor(Qt::red));
  EXPECT_EQ(colourFromStored(readColour("&HFF0000", 0), palette), QColor(Qt::blue));
  // 0x8000000F is system colour 15, the button face, so it reads QPalette::Button from the
  // palette.
  EXPECT_EQ(colourFromStored(readColour("&H8000000F", 0), palette), QColor(1, 2, 3));
  EXPECT_EQ(colourFromStored(0x80000012u, palette), QColor(4, 5, 6));

  // Another palette, the same stored value: drawn in the new colour.
  palette.setColor(QPalette::Button, QColor(7, 8, 9));
  EXPECT_EQ(colourFromStored(0x8000000Fu, palette), QColor(7, 8, 9));
  // Index 0xFF lies past the 25-entry role table, so it falls back to the Window role.
  EXPECT_EQ(colourFromStored(0x800000FFu, palette), palette.color(QPalette::Window));
}

TEST(Colours, StoredFormOfAColour) {
  // 0xC0C0C0 packed as BGR is 192 + 192·256 + 192·65536 = 12632256.
  EXPECT_EQ(storedFromColour(QColor(0xC0, 0xC0, 0xC0)), 12632256u);
  EXPECT_EQ(storedFromColour(QColor(Qt::red)), 0xFFu);
  EXPECT_EQ(formatColour(storedFromColour(QColor(0x12, 0x34, 0x56))), "&H563412");
}

}  // namespace
}  // namespace pegrl32
