#pragma once
// The natural size of an image control's picture, as the model reads it:
// an image declared without a width or height takes the size its picture
// names. The program (or the library that writes such pictures) installs
// a measure; without one, or for a name it does not know, the size stays
// as declared.
//
// REQUIRES: installed before the windows that need it open; safe to call
// from any thread.

#include <functional>
#include <optional>
#include <string_view>

namespace windows {

// Pictures measure in units of 1.5 by 1.625 pixels on every screen, so a
// picture's size means the same headless and on screen (a page at 96
// dots per inch is drawn at its true size at a scale of 1).
inline constexpr double kPictureUnitPixelsX = 1.5;
inline constexpr double kPictureUnitPixelsY = 1.625;

struct PictureSize {
  int width = 0;  // picture units
  int height = 0;
};

using PictureMeasure = std::function<std::optional<PictureSize>(std::string_view name)>;

// Adds a measure; measures are asked in the order they were added.
void AddPictureMeasure(PictureMeasure measure);
// The size of `name`'s picture, or nullopt when no measure knows it.
std::optional<PictureSize> MeasurePicture(std::string_view name);

}  // namespace windows
