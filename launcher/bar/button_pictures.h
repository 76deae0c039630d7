#pragma once
// Makes the buttons' pictures from their Icon values. The bar holds one
// through this interface; until the full picture loader is in place the
// bar uses QtPictureStandIn, and tests a recording fake.

#include <QColor>
#include <vector>

#include "launcher/bar/bar_button.h"

namespace pegrl32 {

struct PictureStyle {
  int size = 32;  // pictures are size × size pixels
  QColor face;    // the button face and text colours, for drawn pictures
  QColor text;
};

class ButtonPictures {
 public:
  ButtonPictures() = default;
  ButtonPictures(const ButtonPictures&) = delete;
  ButtonPictures& operator=(const ButtonPictures&) = delete;
  virtual ~ButtonPictures() = default;

  // Makes every button's picture (buttons[1..]); returns the numbers of the
  // buttons whose picture failed (their picture is left null).
  virtual std::vector<int> loadAll(ButtonTable& buttons, const PictureStyle& style) = 0;
  // Redraws the pictures that show live values (clock, memory, disk);
  // returns the numbers of the buttons redrawn.
  virtual std::vector<int> redrawLive(ButtonTable& buttons, const PictureStyle& style) = 0;
};

// Loads what Qt's image readers read (a file, or a name of the icon
// theme); shows nothing for any other name and redraws nothing.
class QtPictureStandIn : public ButtonPictures {
 public:
  std::vector<int> loadAll(ButtonTable& buttons, const PictureStyle& style) override;
  std::vector<int> redrawLive(ButtonTable&, const PictureStyle&) override { return {}; }
};

}  // namespace pegrl32
