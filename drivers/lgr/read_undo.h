#pragma once
// `LgrReadUndo`: what a record read changes in its table state and buffers,
// kept while the read runs on cached pages without the reader slot, so that
// a read which must start again (kErrReadAgain: another station committed
// before it fetched a page) leaves the table as it found it. Outside such a
// read it keeps nothing and costs nothing.
// REQUIRES: one thread at a time (the run baton).

#include <cstdint>

#include "drivers/lgr/table_desc.h"

namespace lgr {

class LgrReadUndo {
 public:
  explicit LgrReadUndo(LgrTableDesc& table);
  LgrReadUndo(const LgrReadUndo&) = delete;
  LgrReadUndo& operator=(const LgrReadUndo&) = delete;

  // Call before the first change to the record or memo buffers.
  void SaveBuffers();
  // Moves the position to `next`, keeping the old item until the read ends.
  void MovePosition(LgrItemPtr next);
  // Passes `err` on; for kErrReadAgain it first puts back the position, the
  // set mode, the flags (not the hold, which the read has given up), the
  // current record and the saved buffers.
  int Finish(int err);

 private:
  LgrTableDesc& table_;
  std::uint32_t set_mode_;
  std::uint32_t flags_;
  std::uint32_t current_record_;
  LgrItemPtr position_;
  bool position_moved_ = false;
  bool buffers_saved_ = false;
  bool memos_saved_ = false;
};

}  // namespace lgr
