#include "drivers/lgr/read_undo.h"

#include <cstring>
#include <vector>

#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/format.h"

namespace lgr {
namespace {

// The buffers of the read under way; one read runs at a time per thread,
// and the vectors keep their room from one read to the next.
struct SavedBuffers {
  std::vector<char> record;
  std::vector<char> read_image;
  std::vector<std::vector<char>> memos;  // a text memo's buffer or a binary memo's bytes
};

thread_local SavedBuffers t_saved;

}  // namespace

LgrReadUndo::LgrReadUndo(LgrTableDesc& table)
    : table_(table),
      set_mode_(table.set_mode),
      flags_(table.table_flags),
      current_record_(table.current_record) {}

void LgrReadUndo::SaveBuffers() {
  if (buffers_saved_ || table_.btree_file == nullptr ||
      !table_.btree_file->access.reading_unlocked) {
    return;
  }
  buffers_saved_ = true;
  SavedBuffers& s = t_saved;
  s.record.assign(table_.record, table_.record + table_.record_size);
  s.read_image = table_.read_image;
  // A read without its memos leaves the memo buffers alone.
  memos_saved_ = (table_.table_flags & kNoMemoNext) == 0;
  if (!memos_saved_) return;
  s.memos.resize(table_.memos.size());
  for (std::size_t m = 0; m < table_.memos.size(); ++m) {
    const LgrMemoDesc& memo = *table_.memos[m];
    if (memo.binary()) {
      s.memos[m] = memo.blob;
    } else if (memo.buffer != nullptr) {
      s.memos[m].assign(memo.buffer, memo.buffer + memo.size);
    }
  }
}

void LgrReadUndo::MovePosition(LgrItemPtr next) {
  if (!position_moved_) {
    position_ = std::move(table_.position_item);
    position_moved_ = true;
  }
  table_.position_item = std::move(next);
}

int LgrReadUndo::Finish(int err) {
  if (err != kErrReadAgain) return err;
  if (position_moved_) table_.position_item = std::move(position_);
  position_moved_ = false;
  table_.set_mode = set_mode_;
  table_.table_flags = (flags_ & ~kRecordHeld) | (table_.table_flags & kRecordHeld);
  table_.current_record = current_record_;
  if (buffers_saved_) {
    const SavedBuffers& s = t_saved;
    std::memcpy(table_.record, s.record.data(), table_.record_size);
    table_.read_image = s.read_image;
    for (std::size_t m = 0; memos_saved_ && m < table_.memos.size(); ++m) {
      LgrMemoDesc& memo = *table_.memos[m];
      if (memo.binary()) {
        memo.blob = s.memos[m];
      } else if (memo.buffer != nullptr) {
        std::memcpy(memo.buffer, s.memos[m].data(), memo.size);
      }
    }
    buffers_saved_ = false;
  }
  return err;
}

}  // namespace lgr
