/*
 * Keeps the chooser's scroll position and selected icon as plain indices, clamped against the icon
 * count that setFile receives, so the window can redraw every preview from iconAt and highlighted
 * alone.
 */
#include "launcher/setup/icon_chooser_model.h"

#include <algorithm>

namespace pegrl32 {

void IconChooserModel::setFile(int count) {
  count_ = std::max(0, count);
  position_ = 0;
  selected_ = count_ > 0 ? 0 : -1;
}

int IconChooserModel::maximum() const { return std::max(0, count_ - kPreviews); }

// The clamp comes before the compare: with 12 icons a request for 9 lands on 7, and it reports no
// change when 7 was already the position.
bool IconChooserModel::scrollTo(int position) {
  const int kept = std::clamp(position, 0, maximum());
  if (kept == position_) return false;
  position_ = kept;
  return true;
}

int IconChooserModel::iconAt(int preview) const {
  if (preview < 0 || preview >= kPreviews) return -1;
  const int icon = position_ + preview;
  return icon < count_ ? icon : -1;
}

bool IconChooserModel::highlighted(int preview) const {
  const int icon = iconAt(preview);
  return icon >= 0 && icon == selected_;
}

bool IconChooserModel::click(int preview) {
  const int icon = iconAt(preview);
  if (icon < 0) return false;
  selected_ = icon;
  return true;
}

}  // namespace pegrl32
