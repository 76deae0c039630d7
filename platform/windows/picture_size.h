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

struct PictureSize {
  int width = 0;   // dialog units
  int height = 0;
};

using PictureMeasure = std::function<std::optional<PictureSize>(std::string_view name)>;

// Adds a measure; measures are asked in the order they were added.
void AddPictureMeasure(PictureMeasure measure);
// The size of `name`'s picture, or nullopt when no measure knows it.
std::optional<PictureSize> MeasurePicture(std::string_view name);

}  // namespace windows
