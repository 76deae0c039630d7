#pragma once
// Makes the buttons' pictures from their Icon values: special icons are
// drawn, picture and icon files and theme names are loaded through the icon
// library. The bar holds its pictures through this interface so that tests
// can record what it asks.

#include <QColor>
#include <functional>
#include <vector>

#include "launcher/bar/bar_button.h"

namespace pegrl32 {

class Clock;
class IconFileCache;
class SystemFigures;
struct CommandContext;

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
  // One picture; null on failure, reported at once when warn (help 31993).
  virtual QImage loadButtonPicture(const QString& file, int index, const PictureStyle& style,
                                   bool warn) = 0;
};

class PictureLoader : public ButtonPictures {
 public:
  // programDir gives the folder that relative file names are read from (the
  // current folder is left alone: commands move it). Every reference must
  // outlive the loader.
  PictureLoader(CommandContext& ctx, Clock& clock, SystemFigures& figures,
                std::function<QString()> programDir);

  // Loads all and reports every failure in one warning (help 31991).
  std::vector<int> loadAll(ButtonTable& buttons, const PictureStyle& style) override;
  std::vector<int> redrawLive(ButtonTable& buttons, const PictureStyle& style) override;

  QImage loadButtonPicture(const QString& file, int index, const PictureStyle& style,
                           bool warn) override;

 private:
  // loadButtonPicture; cache, when given, keeps the icon libraries read
  // for a pass.
  QImage loadPicture(const QString& file, int index, const PictureStyle& style, bool warn,
                     IconFileCache* cache);

  CommandContext& ctx_;
  Clock& clock_;
  SystemFigures& figures_;
  std::function<QString()> programDir_;
};

}  // namespace pegrl32
