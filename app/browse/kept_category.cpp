/*
 * Saves and puts back the category record buffer, its description memo and the file's current
 * record around calls that read other categories. The constructor copies the buffer bytes and asks
 * for the file position; Restore re-gets that record under WATCH, compares it with an optional
 * earlier image, then writes the saved bytes back over whatever the call left.
 */
#include "app/browse/kept_category.h"

#include <algorithm>
#include <span>

#include "app/data/files.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/thread_files.h"

namespace sitlog {

CategoryImage CategoryImage::OfBuffer() {
  records::FileInstance& file = records::ThisThreadFiles().For(Categories());
  const std::span<char> memo = MemoOf(Categories());
  return {std::string(file.record(), file.record_size()), std::string(memo.data(), memo.size())};
}

KeptCategory::KeptCategory() : kept_(CategoryImage::OfBuffer()) {
  position_ = records::FileGetPosition(Categories());
  // A failed position read means no current record; the empty position makes Restore skip the
  // re-get.
  if (di::ErrorCode() != 0) position_.clear();
  di::ClearError();
}

bool KeptCategory::Restore(const CategoryImage* as_read) const {
  bool unchanged = true;
  if (!position_.empty()) {
    records::FileWatch(Categories());
    records::FileReget(Categories(), position_);
    // A failed re-get counts as a change, for example when the record was deleted meanwhile.
    if (di::ErrorCode() != 0) {
      unchanged = false;
    } else if (as_read != nullptr) {
      unchanged = CategoryImage::OfBuffer() == *as_read;
    }
  }
  di::ClearError();
  records::FileInstance& file = records::ThisThreadFiles().For(Categories());
  // The kept bytes are copied back even when the re-get failed, so the buffer always ends as it
  // was taken.
  std::copy(kept_.record.begin(), kept_.record.end(), file.record());
  const std::span<char> memo = MemoOf(Categories());
  std::copy(kept_.memo.begin(), kept_.memo.end(), memo.begin());
  return unchanged;
}

}  // namespace sitlog
