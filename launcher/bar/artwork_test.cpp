/*
 * Checks that programIcon() lists the five usual sizes, draws each one as programIconImage() does,
 * and gives a disabled form that differs from the normal one.
 */
#include "launcher/bar/artwork.h"

#include <gtest/gtest.h>

#include <QPixmap>

namespace pegrl32 {
namespace {

TEST(ProgramIcon, OffersTheUsualSizesEachDrawnAsThePicture) {
  const QIcon icon = programIcon();
  const QList<QSize> sizes = icon.availableSizes();
  ASSERT_EQ(sizes, (QList<QSize>{QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48),
                                 QSize(64, 64)}));
  for (const QSize& size : sizes) {
    // Both sides are converted to ARGB32 so that the comparison does not depend on the pixmap's
    // pixel format.
    const QImage drawn = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(drawn, programIconImage(size.width()).convertToFormat(QImage::Format_ARGB32))
        << size.width();
  }
  // The disabled form is the style's greyed copy of the same picture.
  const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
  EXPECT_EQ(disabled.size(), QSize(32, 32));
  EXPECT_NE(disabled.convertToFormat(QImage::Format_ARGB32),
            programIconImage(32).convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
}  // namespace pegrl32
