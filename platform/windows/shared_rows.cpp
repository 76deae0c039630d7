#include "platform/windows/shared_rows.h"

#include <atomic>

namespace windows {

const RowCells& SharedRows::Empty() {
  static const RowCells none;
  return none;
}

void SharedRows::TakenBack() {
  // The count is read without ordering; the fence orders this thread's
  // writes after the last reads of the holder that let the rows go.
  std::atomic_thread_fence(std::memory_order_acquire);
}

RowCells& SharedRows::Own() {
  if (!rows_) {
    rows_ = std::make_shared<RowCells>();
  } else if (rows_.use_count() > 1) {
    rows_ = std::make_shared<RowCells>(*rows_);
  } else {
    TakenBack();
  }
  return *rows_;
}

}  // namespace windows
