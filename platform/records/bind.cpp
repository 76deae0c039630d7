/*
 * Keeps a per-thread stack of BindScope pointers, pushed by each scope's constructor and popped by
 * its destructor, and resolves names by searching that stack innermost first. Bound values point
 * into record buffers, memo buffers or variables, so a lookup reads whatever those bytes hold at
 * that moment. LookupInFile searches one file's fields and then its memos, without using any
 * scope.
 */
#include "platform/records/bind.h"

#include <memory>

#include "drivers/driver_interface/check.h"
#include "drivers/driver_interface/layout.h"
#include "drivers/driver_interface/type_codes.h"
#include "os/chartable.h"
#include "platform/runtime/thread_context.h"

namespace records {
namespace {

// The calling thread's stack of scopes, innermost last.
struct BindStack {
  std::vector<const BindScope*> scopes;
};

// Uses the slot of the runtime thread context when the thread has one, and a thread_local stack
// otherwise.
BindStack& ThisThreadBindStack() {
  if (runtime::ThreadContext* ctx = runtime::CurrentThread()) return ctx->Slot<BindStack>();
  thread_local BindStack stack;
  return stack;
}

// Groups and array fields are never bound or found; only scalar fields are.
bool Bindable(const di::LayoutEntry& entry) {
  return entry.type != di::TypeGroup && entry.dimensions.empty();
}

// The value points at the field's offset inside record, so it is usable only while that buffer
// lives.
BoundValue FieldValue(const di::LayoutEntry& entry, const char* record) {
  BoundValue v;
  v.type = entry.type;
  v.bytes = record + entry.offset;
  v.size = entry.element_size;
  v.digits = entry.digits;
  v.places = entry.places;
  return v;
}

BoundValue MemoValue(const di::MemoBlock& memo) {
  BoundValue v;
  v.type = di::TypeString;
  v.bytes = memo.Buffer;
  v.size = memo.Buffer == nullptr ? 0 : memo.MaxSize;
  return v;
}

}  // namespace

BindScope::BindScope() { ThisThreadBindStack().scopes.push_back(this); }

BindScope::~BindScope() {
  BindStack& stack = ThisThreadBindStack();
  // Scopes must end in reverse order of creation, on the thread that made them; anything else
  // fails this check.
  DI_CHECK(!stack.scopes.empty() && stack.scopes.back() == this);
  stack.scopes.pop_back();
}

void BindScope::BindFile(FileRef file) {
  FileInstance& instance = file.Resolve();
  const di::RecordLayout& layout = *instance.block().Layout;
  // Entries are taken from index 1, so entry 0 is never bound.
  for (std::size_t i = 1; i < layout.entries.size(); ++i) {
    const di::LayoutEntry& entry = layout.entries[i];
    if (Bindable(entry)) BindValue(entry.label, FieldValue(entry, instance.record()));
  }
}

void BindScope::BindMemo(std::string_view name, FileRef file, std::size_t memo) {
  BindValue(name, MemoValue(file.Resolve().memo(memo)));
}

void BindScope::BindString(std::string_view name, char* bytes, std::size_t size) {
  BoundValue v;
  v.type = di::TypeString;
  v.bytes = bytes;
  v.size = static_cast<std::uint32_t>(size);
  BindValue(name, v);
}

void BindScope::BindLong(std::string_view name, std::int32_t* value) {
  BoundValue v;
  v.type = di::TypeLong;
  v.bytes = reinterpret_cast<const char*>(value);
  v.size = sizeof *value;
  BindValue(name, v);
}

void BindScope::BindReal(std::string_view name, double* value) {
  BoundValue v;
  v.type = di::TypeReal;
  v.bytes = reinterpret_cast<const char*>(value);
  v.size = sizeof *value;
  BindValue(name, v);
}

// Names are stored upper-cased and appended even when already present, so a rebind shadows the
// earlier value and does not replace it.
void BindScope::BindValue(std::string_view name, BoundValue value) {
  names_.emplace_back(os::Upper(name), value);
}

std::optional<BoundValue> BindScope::Find(std::string_view name) const {
  const std::string upper = os::Upper(name);
  // Scanning from the back makes the latest bind of a name win.
  for (auto it = names_.rbegin(); it != names_.rend(); ++it) {
    if (it->first == upper) return it->second;
  }
  return std::nullopt;
}

std::optional<BoundValue> LookupBound(std::string_view name) {
  const BindStack& stack = ThisThreadBindStack();
  for (auto it = stack.scopes.rbegin(); it != stack.scopes.rend(); ++it) {
    if (auto found = (*it)->Find(name)) return found;
  }
  return std::nullopt;
}

std::optional<BoundValue> LookupInFile(const di::FileBlock& block, std::string_view name) {
  const std::string upper = os::Upper(name);
  // The field label is compared as stored against the upper-cased name. Memo labels are trimmed of
  // trailing blanks and upper-cased first. Fields are searched before memos.
  if (block.Layout != nullptr && block.Record != nullptr) {
    const auto& entries = block.Layout->entries;
    for (std::size_t i = 1; i < entries.size(); ++i) {
      if (Bindable(entries[i]) && entries[i].label == upper)
        return FieldValue(entries[i], block.Record);
    }
  }
  for (std::size_t i = 0; i < block.MemoCount; ++i) {
    const di::MemoBlock& memo = *block.Memos[i];
    if (os::Upper(di::TrimTrailingBlanks(di::TextOf(memo.Label))) == upper) return MemoValue(memo);
  }
  return std::nullopt;
}

}  // namespace records
