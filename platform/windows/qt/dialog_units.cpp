/*
 * Turns a window's declared font into a Qt font and a pair of pixel-per-unit scales, and converts
 * positions and sizes between those units and pixels. FontFor picks the font, DialogUnits::Of
 * measures it once for the scales, and the Px and Du methods then round each coordinate on its
 * own, so pixels taken to units and back can land a pixel off.
 */
#include "platform/windows/qt/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

namespace windows::qt {
namespace {

// Families that name a fixed-pitch font on the systems the windows were
// designed on; they map to this system's fixed font when missing.
bool NamesFixedPitch(const QString& family) {
  static const char* const kMarks[] = {"courier", "fixed",    "mono",
                                       "console", "terminal", "typewriter"};
  const QString lower = family.toLower();
  for (const char* mark : kMarks) {
    if (lower.contains(QLatin1String(mark))) return true;
  }
  return false;
}

}  // namespace

QFont FontFor(const Font& declared) {
  const QString family = QString::fromStdString(declared.name);
  QFont font;
  // The family lookup ignores case; a family the system lacks falls back to its fixed font when
  // the name looks fixed-pitch, else to the general font.
  if (!family.isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
    font = QFont(family);
  } else if (!family.isEmpty() && NamesFixedPitch(family)) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  } else {
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  }
  // A size of zero or below keeps the fallback font's own point size.
  if (declared.points > 0) font.setPointSize(declared.points);
  return font;
}

DialogUnits DialogUnits::Of(const QFont& font) {
  const QFontMetricsF metrics(font);
  static const QString kLatin =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The average advance over all 52 letters; four units span it, and eight units span the line
  // height.
  const double average = metrics.horizontalAdvance(kLatin) / kLatin.size();
  const double x = average / 4.0;
  const double y = metrics.height() / 8.0;
  // A font that measures zero falls back to the scales a default-constructed DialogUnits has.
  return DialogUnits(x > 0 ? x : 1.5, y > 0 ? y : 1.625);
}

int DialogUnits::PxX(int du) const { return static_cast<int>(std::lround(du * x_)); }
int DialogUnits::PxY(int du) const { return static_cast<int>(std::lround(du * y_)); }
// Pixels to units and back can move a value: with x 1.5, 10 px gives 6.67, rounded to 7 units,
// which gives 10.5, rounded to 11 px.
int DialogUnits::DuX(int px) const { return static_cast<int>(std::lround(px / x_)); }
int DialogUnits::DuY(int px) const { return static_cast<int>(std::lround(px / y_)); }

QRect DialogUnits::Px(const Geometry& g) const {
  return QRect(PxX(g.x), PxY(g.y), PxX(g.width), PxY(g.height));
}

Geometry DialogUnits::Du(const QRect& r) const {
  return Geometry{DuX(r.x()), DuY(r.y()), DuX(r.width()), DuY(r.height())};
}

}  // namespace windows::qt
