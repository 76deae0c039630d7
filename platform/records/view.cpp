#include "platform/records/view.h"

#include <string>
#include <utility>
#include <vector>

#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/bind.h"
#include "platform/records/dispatch.h"
#include "platform/records/error.h"
#include "platform/runtime/runtime.h"

namespace records {

View::View(const ViewDecl& decl) : decl_(decl), primary_(*decl.primary) {}
View::View(const ViewDecl& decl, FileInstance& primary) : decl_(decl), primary_(primary) {}
View::~View() = default;

void View::SetProperty(std::int32_t property, std::string_view value) {
  if (property == di::PropFilter) {
    SetFilter(value);
    return;
  }
  di::ClearError();
}

bool View::CompileFilter() {
  // A blank text names nothing, so it passes every record whatever is
  // bound: no filter to make (a browse reopens its view for every page).
  if (filter_text_.find_first_not_of(" \t") == std::string::npos) {
    filter_.reset();
    return true;
  }
  di::FileBlock* block = &Primary().block();
  auto resolve = [block](std::string_view name) -> std::optional<BoundValue> {
    if (auto in_file = LookupInFile(*block, name)) return in_file;
    return LookupBound(name);
  };
  filter_ = Filter::Compile(filter_text_, resolve);
  return filter_ != nullptr;
}

void View::SetFilter(std::string_view text) {
  runtime::AssertBatonHeld();
  di::ClearError();
  filter_text_ = std::string(text);
  filter_refused_ = !CompileFilter();
  if (filter_refused_) PostInvalidFilter(&Primary().block());
}

void View::SetKeyRange(std::function<bool()> inside) { inside_ = std::move(inside); }

void View::Open(std::intptr_t /*mode*/) {
  runtime::AssertBatonHeld();
  di::ClearError();
  open_ = false;
  di::FileBlock* block = &Primary().block();
  // Both drivers answer that views use the platform's engine.
  Dispatch(di::OpViewHandler, block);
  const std::intptr_t key_number = Dispatch(di::OpSequenceKey, block);
  if (di::ErrorCode() != 0) return;
  order_key_ =
      key_number > 0 && key_number <= block->KeyCount ? static_cast<int>(key_number - 1) : -1;
  open_ = true;
  // Names bound since the text was set (or unbound since) count now.
  if (!filter_refused_ && !CompileFilter()) {
    filter_refused_ = true;
    PostInvalidFilter(block);
  }
}

void View::Close() {
  runtime::AssertBatonHeld();
  di::ClearError();
  open_ = false;
  order_key_ = -1;
}

bool View::RefuseClosed() {
  if (open_) return false;
  di::SetErrorCode(di::ErrFileNotOpen);
  di::SetErrorFile(&Primary().block());
  return true;
}

void View::Read(std::int32_t code, Position* position) {
  runtime::AssertBatonHeld();
  di::ClearError();
  if (RefuseClosed()) return;
  ReadFrom(Primary(), code, position);
}

void View::ReadFrom(FileInstance& file, std::int32_t code, Position* position) {
  di::FileBlock* block = &file.block();
  if (filter_refused_) {
    di::SetErrorCode(di::ErrRecordNotAvailable);
    di::SetErrorFile(block);
    return;
  }
  const bool keep_memo = !decl_.memo && block->MemoCount > 0;
  if (inside_) {
    record_before_.assign(block->Record, block->RecordSize);
    // A read without the memo leaves the memo buffers alone.
    memos_before_.resize(keep_memo ? 0 : block->MemoCount);
    for (std::size_t i = 0; i < memos_before_.size(); ++i) {
      memos_before_[i].assign(block->Memos[i]->Buffer, block->Memos[i]->MaxSize);
    }
  }
  for (;;) {
    if (keep_memo) {
      Dispatch(di::OpNoMemo, block);
      if (di::ErrorCode() != 0) return;
    }
    // A NEXT through the view ends the file's "freshly set" state: the
    // sequence now continues from the record read.
    if (code == di::OpNext && block->State != nullptr) {
      block->State->status_bits &= ~di::StFreshSet;
    }
    // A record the filter passed over must not leave its position behind.
    if (position != nullptr) position->clear();
    Dispatch(code, block);
    if (di::ErrorCode() != 0) return;
    if (inside_ && !inside_()) {
      record_before_.copy(block->Record, record_before_.size());
      for (std::size_t i = 0; i < memos_before_.size(); ++i) {
        memos_before_[i].copy(block->Memos[i]->Buffer, memos_before_[i].size());
      }
      di::SetErrorCode(di::ErrRecordNotAvailable);
      di::SetErrorFile(block);
      return;
    }
    if (!filter_ || filter_->Passes()) return;
  }
}

void View::Next() { Read(di::OpNext); }
void View::Previous() { Read(di::OpPrevious); }
void View::Next(Position& position) { ReadWithPosition(di::OpNext, position); }
void View::Previous(Position& position) { ReadWithPosition(di::OpPrevious, position); }

void View::ReadWithPosition(std::int32_t code, Position& position) {
  position.clear();
  if (!open_) {
    Read(code);  // refused
    return;
  }
  runtime::AssertBatonHeld();
  di::ClearError();
  FileInstance& file = Primary();
  di::FileBlock* block = &file.block();
  if (di::DriverFileState* state = block->State) {
    state->read_position = &position;
    state->read_position_key = order_key_ >= 0 ? file.key(order_key_).Handle : nullptr;
  }
  ReadFrom(file, code, &position);
  // The state may have gone with the read (a failure that frees it).
  if (block->State != nullptr) block->State->read_position = nullptr;
  if (di::ErrorCode() != 0) {
    position.clear();
    return;
  }
  if (position.empty()) GetPosition(position);
}

Position View::GetPosition() {
  Position position;
  GetPosition(position);
  return position;
}

void View::GetPosition(Position& out) {
  runtime::AssertBatonHeld();
  di::ClearError();
  if (RefuseClosed()) {
    out.clear();
    return;
  }
  FileInstance& file = Primary();
  if (order_key_ >= 0) {
    DispatchKey(di::OpPositionKey, &file.key(order_key_));
  } else {
    Dispatch(di::OpPosition, &file.block());
  }
  di::PopStringInto(out);
}

void View::Reset(std::string_view position) { ToPosition(position, di::OpResetKey, di::OpReset); }

void View::Reget(std::string_view position) { ToPosition(position, di::OpRegetKey, di::OpReget); }

// Reset and Reget differ only in their operation: by the order key when
// the view has one, else by record position.
void View::ToPosition(std::string_view position, std::int32_t key_op, std::int32_t file_op) {
  runtime::AssertBatonHeld();
  di::ClearError();
  if (RefuseClosed()) return;
  FileInstance& file = Primary();
  di::PushString(position);
  if (order_key_ >= 0) {
    DispatchKey(key_op, &file.key(order_key_));
  } else {
    Dispatch(file_op, &file.block());
  }
}

void View::Watch() {
  runtime::AssertBatonHeld();
  di::ClearError();
  if (RefuseClosed()) return;
  Dispatch(di::OpWatch, &Primary().block());
}

}  // namespace records
