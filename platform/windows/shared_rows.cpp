#include "platform/windows/shared_rows.h"

namespace windows {

const RowCells& SharedRows::Empty() {
  static const RowCells none;
  return none;
}

RowCells& SharedRows::Own() {
  if (!rows_) {
    rows_ = std::make_shared<RowCells>();
  } else if (rows_.use_count() > 1) {
    rows_ = std::make_shared<RowCells>(*rows_);
  }
  return *rows_;
}

}  // namespace windows
