/*
 * Paints the bar's buttons from three template images and maps between button indices and
 * client-area positions. initialize settles sizes and colours and builds the templates. drawButton
 * stamps a template and overlays the scaled picture. paintBar combines the command button, every
 * drawn button and the selected one. buttonCoordinatesFromIndex and buttonFromPoint share one
 * layout: buttons start one spacing past the scroller's far edge and repeat every button extent
 * plus spacing.
 */
#include "launcher/bar/drawing.h"

#include <QPainter>
#include <algorithm>

#include "launcher/bar/artwork.h"
#include "launcher/platform/colours.h"

namespace pegrl32 {

// The clamps keep the picture at least 1 pixel and the border non-negative, so every button size
// is at least 1. The colours are resolved before drawTemplates because it bakes them into the
// images.
void Drawing::initialize(const BarLayout& layout, const QPalette& palette) {
  pictureSize_ = std::max(1, layout.buttonSize);
  border_ = std::max(0, layout.borderSize);
  onePixelBorder_ = layout.onePixelBorder;
  face_ = colourFromStored(layout.buttonFaceColour, palette);
  dark_ = colourFromStored(layout.buttonDarkBorderColour, palette);
  text_ = colourFromStored(layout.buttonTextColour, palette);
  light_ = colourFromStored(layout.buttonLightBorderColour, palette);
  selected_ = colourFromStored(layout.buttonSelectedBorderColour, palette);
  drawTemplates();
}

void Drawing::drawTemplates() {
  const int w = buttonWidth() - 1;  // the last pixel column and row
  const int h = buttonHeight() - 1;
  for (int state = 0; state < 3; ++state) {
    QImage image(buttonWidth(), buttonHeight(), QImage::Format_RGB32);
    image.fill(face_);
    QPainter p(&image);
    // The pressed frame is a single dark line on the top row and left column whatever the border
    // size. The other edges stay face colour, so the button looks sunk.
    if (state == ButtonPressed) {
      p.setPen(dark_);
      p.drawLine(0, 0, w, 0);
      p.drawLine(0, 0, 0, h);
    } else {
      const QColor lit = state == ButtonSelected ? selected_ : light_;
      const QColor shade = state == ButtonSelected ? selected_ : dark_;
      // Each depth d adds one ring. The lit lines stop one pixel short of the far end, so the
      // shade owns the top-right and bottom-left corners. For example, with border 2 and 36
      // pixels, ring 0 is lit along row 0 from x 0 to 34, and column 35 is shaded from top to
      // bottom.
      for (int d = 0; d < border_; ++d) {
        p.setPen(lit);
        p.drawLine(0, d, w - d - 1, d);
        p.drawLine(d, 0, d, h - d - 1);
        p.setPen(shade);
        p.drawLine(w - d, h - d, d, h - d);
        p.drawLine(w - d, h - d, w - d, d);
      }
    }
    templates_[state] = image;
  }
}

void Drawing::drawButton(QPainter& painter, int state, const QImage& picture,
                         QPoint topLeft) const {
  painter.drawImage(topLeft, templates_[state]);
  if (picture.isNull()) return;
  // A pressed picture moves by one more border. With border 2 the picture sits at 2 when raised
  // and at 4 when pressed.
  const int offset = state == ButtonPressed ? 2 * border_ : border_;
  painter.drawImage(QRect(topLeft + QPoint(offset, offset), QSize(pictureSize_, pictureSize_)),
                    picture);
}

void Drawing::drawCommandButton(QPainter& painter, const BarView& view, int state) const {
  const int start = view.placement.stripEnd();
  const QPoint at = isHorizontal(view.placement.location) ? QPoint(start, 0) : QPoint(0, start);
  // The icon is drawn enabled unless the state is inactive. Only the pressed state takes the
  // pressed template; active and inactive both look raised.
  const QImage icon = programIconImage(pictureSize_, state != CommandInactive);
  drawButton(painter, state == CommandPressed ? ButtonPressed : ButtonRaised, icon, at);
}

// For example, first 5 with 4 shown and 10 buttons gives 9, the cut-off fifth. First 1 with 4
// shown and 2 buttons gives 2.
int Drawing::lastDrawn(const BarView& view) {
  return std::min(view.firstShown + view.displayed, view.numButtons);
}

void Drawing::paintBar(QImage& target, const BarView& view, int commandState,
                       const std::function<QImage(int)>& picture, int selected) const {
  QPainter p(&target);
  paintBar(p, target.rect(), view, commandState, picture, selected);
}

void Drawing::paintBar(QPainter& p, const QRect& area, const BarView& view, int commandState,
                       const std::function<QImage(int)>& picture, int selected) const {
  p.fillRect(area, face_);
  drawCommandButton(p, view, commandState);
  // picture is called once for each drawn button, and an index with no position is skipped.
  for (int i = view.firstShown; i <= lastDrawn(view); ++i) {
    if (auto at = buttonCoordinatesFromIndex(view, i)) drawButton(p, ButtonRaised, picture(i), *at);
  }
  // The selected button is drawn last so its frame replaces the raised one, and picture is called
  // a second time for it.
  if (selected > 0) {
    if (auto at = buttonCoordinatesFromIndex(view, selected)) {
      drawButton(p, ButtonSelected, picture(selected), *at);
    }
  }
}

std::optional<QPoint> Drawing::buttonCoordinatesFromIndex(const BarView& view, int index) const {
  if (index < 0 || index > view.numButtons) return std::nullopt;
  if (index != 0 && (index < view.firstShown || index > lastDrawn(view))) return std::nullopt;
  const QRect& s = view.placement.scroller;
  const int sp = spacing();
  if (isHorizontal(view.placement.location)) {
    // With a scroller ending at 69, spacing 1 and 34-pixel buttons, firstShown sits at 70 and the
    // next button at 105.
    return QPoint(sp + s.x() + s.width() + (index - view.firstShown) * (buttonWidth() + sp), 0);
  }
  return QPoint(0, sp + s.y() + s.height() + (index - view.firstShown) * (buttonHeight() + sp));
}

ButtonHit Drawing::buttonFromPoint(const BarView& view, QPoint point) const {
  const bool horizontal = isHorizontal(view.placement.location);
  const int along = horizontal ? point.x() : point.y();
  const int across = horizontal ? point.y() : point.x();
  const int extentAlong = horizontal ? buttonWidth() : buttonHeight();
  const int extentAcross = horizontal ? buttonHeight() : buttonWidth();
  const int stripEnd = view.placement.stripEnd();

  // The command button is tested first, with both ends inclusive.
  if (across >= 0 && across <= extentAcross && along >= stripEnd &&
      along <= stripEnd + extentAlong) {
    return {0, horizontal ? QPoint(stripEnd, 0) : QPoint(0, stripEnd)};
  }
  // Buttons need the cross coordinate strictly inside the button. The rows at 0 and at the full
  // extent miss.
  if (across <= 0 || across >= extentAcross) return {};

  const QRect& s = view.placement.scroller;
  const int sp = spacing();
  int start = sp + (horizontal ? s.x() + s.width() : s.y() + s.height());
  // The loop runs one past the shown buttons so the one cut off at the edge still answers. Each
  // slot also covers its trailing gap, so 104 falls to the button starting at 70.
  for (int i = view.firstShown; i <= view.firstShown + view.displayed; ++i) {
    if (along >= start && along < start + extentAlong + sp) {
      // A slot past the button count answers none rather than the next slot.
      if (i > view.numButtons) return {};
      return {i, horizontal ? QPoint(start, 0) : QPoint(0, start)};
    }
    start += extentAlong + sp;
  }
  return {};
}

}  // namespace pegrl32
