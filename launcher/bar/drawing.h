#pragma once
// The bar's drawing: 3-D button templates in the bar's colours, buttons and
// the command button in their states, the whole bar, hit tests and button
// positions. Coordinates are pixels of the bar's client area (inside its
// drawn border). The drawing paints with any QPainter; tests paint on a
// QImage and probe pixels.

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPoint>
#include <array>
#include <functional>
#include <optional>

#include "launcher/bar/bar_geometry.h"
#include "launcher/config/settings.h"

class QPainter;

namespace pegrl32 {

// Template numbers: 0 raised, 1 pressed, 2 selected.
enum ButtonState { ButtonRaised = 0, ButtonPressed = 1, ButtonSelected = 2 };
// Command button states: 1 active, 2 pressed, 4 inactive.
enum CommandButtonState { CommandActive = 1, CommandPressed = 2, CommandInactive = 4 };

// What of the bar is shown: its placement and the scroll position.
struct BarView {
  BarPlacement placement;
  int firstShown = 1;
  int displayed = 1;
  int numButtons = 1;
};

struct ButtonHit {
  int index = -1;  // -1 none, 0 the command button, n a button
  QPoint topLeft;
};

class Drawing {
 public:
  // Computes the metrics and rebuilds the templates from the layout's sizes
  // and colours (system colours from palette).
  void initialize(const BarLayout& layout, const QPalette& palette);

  int pictureSize() const { return pictureSize_; }
  int borderSize() const { return border_; }
  int buttonWidth() const { return pictureSize_ + 2 * border_; }
  int buttonHeight() const { return buttonWidth(); }
  int spacing() const { return onePixelBorder_ ? 1 : 0; }
  ButtonMetrics metrics() const { return {buttonWidth(), buttonHeight(), spacing()}; }
  QColor faceColour() const { return face_; }
  QColor textColour() const { return text_; }
  QColor darkColour() const { return dark_; }
  QColor lightColour() const { return light_; }
  const QImage& buttonTemplate(int state) const { return templates_[state]; }

  // One button at topLeft; the picture is scaled to the picture size.
  void drawButton(QPainter& painter, int state, const QImage& picture, QPoint topLeft) const;
  // The command button at the end of the move strip.
  void drawCommandButton(QPainter& painter, const BarView& view, int state) const;

  // The whole bar on target (the client area): the command button in
  // commandState, then every shown button raised with picture(index); then
  // selected (when > 0 and shown) again in the selected state.
  void paintBar(QImage& target, const BarView& view, int commandState,
                const std::function<QImage(int)>& picture, int selected = 0) const;
  // The same on painter, over the client area area.
  void paintBar(QPainter& painter, const QRect& area, const BarView& view, int commandState,
                const std::function<QImage(int)>& picture, int selected = 0) const;

  // The button's top left, or nullopt for an index below 0, above the
  // button count, or a button that is scrolled out of view.
  std::optional<QPoint> buttonCoordinatesFromIndex(const BarView& view, int index) const;
  ButtonHit buttonFromPoint(const BarView& view, QPoint point) const;
  // The last button drawn: one past the shown ones (cut off by the bar's
  // edge), never beyond the button count.
  static int lastDrawn(const BarView& view);

 private:
  void drawTemplates();

  int pictureSize_ = 32;
  int border_ = 1;
  bool onePixelBorder_ = true;
  QColor face_, dark_, text_, light_, selected_;
  std::array<QImage, 3> templates_;
};

}  // namespace pegrl32
