/*
 * Keeps the installed picture measures in a list under a mutex and asks them in turn; the first
 * size found wins.
 */
#include "platform/windows/picture_size.h"

#include <mutex>
#include <vector>

namespace windows {
namespace {

std::mutex& Mu() {
  static auto* mu = new std::mutex;  // used until the last thread ends
  return *mu;
}

std::vector<PictureMeasure>& Measures() {
  static auto* measures = new std::vector<PictureMeasure>;
  return *measures;
}

}  // namespace

void AddPictureMeasure(PictureMeasure measure) {
  std::lock_guard lock(Mu());
  Measures().push_back(std::move(measure));
}

std::optional<PictureSize> MeasurePicture(std::string_view name) {
  std::vector<PictureMeasure> measures;
  {
    std::lock_guard lock(Mu());
    // The list is copied so measures run without the lock held, and a measure may add another
    // without deadlock.
    measures = Measures();
  }
  for (const PictureMeasure& m : measures) {
    if (std::optional<PictureSize> size = m(name)) return size;
  }
  return std::nullopt;
}

}  // namespace windows
