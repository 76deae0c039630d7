#pragma once
// Dialog units: every position and size the model holds is in units of the
// window's declared font, x = the average width of the Latin letters / 4,
// y = the font's height / 8. Windows of the same font share one scale.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "platform/windows/backend.h"
#include "platform/windows/decl.h"

namespace windows::qt {

// The font a declaration names: the family at its size when the system has
// it; otherwise the default sans (or, for a fixed-pitch name, the system's
// fixed font) at the declared size. Size 0: the system's size.
QFont FontFor(const Font& declared);

class DialogUnits {
 public:
  DialogUnits() = default;
  DialogUnits(double x, double y) : x_(x), y_(y) {}
  static DialogUnits Of(const QFont& font);

  double x() const { return x_; }
  double y() const { return y_; }

  int PxX(int du) const;
  int PxY(int du) const;
  int DuX(int px) const;
  int DuY(int px) const;
  QRect Px(const Geometry& g) const;
  Geometry Du(const QRect& r) const;

 private:
  double x_ = 1.5;
  double y_ = 1.625;
};

}  // namespace windows::qt
