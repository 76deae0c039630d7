/*
 * Turns a declaration's file block into the driver's table description: field descriptors from the
 * record layout, then key descriptors whose components point into those fields, then memo
 * descriptors, and finally raw array pointers and counts published on the table. Fields must be
 * built before keys, since each key component holds a pointer to a field descriptor.
 * `LgrBuildTableDesc` owns the description while it is built and hands it to `block.State` only
 * when every step returns 0; on any error it clears the `Handle` and buffer pointers it wrote into
 * the key and memo blocks. `LgrFreeTableDesc` undoes the same links before deleting. The rest
 * parses component text for dynamic index keys and locates the sequence key.
 */
#include "drivers/lgr/table_desc.h"

#include <cstring>
#include <new>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/type_codes.h"
#include "drivers/lgr/cursor.h"
#include "drivers/lgr/item.h"
#include "drivers/lgr/key_encoding.h"
#include "drivers/lgr/lgr_engine.h"
#include "os/chartable.h"

namespace lgr {

LgrKeyDesc::LgrKeyDesc() = default;
LgrKeyDesc::~LgrKeyDesc() = default;
LgrMemoDesc::LgrMemoDesc() = default;
LgrMemoDesc::~LgrMemoDesc() = default;
LgrTableDesc::LgrTableDesc() = default;
LgrTableDesc::~LgrTableDesc() {
  // Cursors before the trees they sit on: key cursors and dynamic trees go
  // with the key descriptors; the table's own cursors first.
  count_cursor.reset();
  append_cursor.reset();
  step_cursor.reset();
  for (auto& memo : memos) memo->cursor.reset();
  for (auto& key : keys) {
    key->meta_cursor.reset();
    key->own_tree.reset();
  }
}

// Sums component sizes in 64 bits and clamps to `UINT32_MAX`; components of sizes 8 and 4 give 12.
std::uint32_t LgrKeyDesc::ValueLength() const {
  std::uint64_t total = 0;
  for (const LgrKeyComponent& c : components) total += c.field->size;
  return static_cast<std::uint32_t>(total > UINT32_MAX ? UINT32_MAX : total);
}

// Yields one flag per layout entry after entry 0. A field is an overlay when an enclosing group is
// one, or when its offset does not advance past the previous entry's at the same or an outer
// level. For example, entries at offsets 0, 4, 0, all on level 1, give false, false, true.
std::vector<bool> LgrOverlayFlags(const di::RecordLayout& layout) {
  std::vector<bool> flags;
  if (layout.entries.size() <= 1) return flags;
  flags.reserve(layout.entries.size() - 1);
  std::vector<bool> stack;
  bool group_flag = false;
  std::uint32_t previous_offset = 0;
  int previous_level = 0;
  for (std::size_t i = 1; i < layout.entries.size(); ++i) {
    const di::LayoutEntry& e = layout.entries[i];
    if (i > 1 && e.level < previous_level) {
      // Climbing out of groups restores the flag saved on entering each group, one pop per level
      // climbed.
      for (int n = previous_level - e.level; n > 0 && !stack.empty(); --n) {
        group_flag = stack.back();
        stack.pop_back();
      }
    }
    const bool overlay =
        group_flag || (i > 1 && e.offset <= previous_offset && e.level <= previous_level);
    flags.push_back(overlay);
    // Members of a group inherit the group's own overlay flag, so every field inside an overlaid
    // group is flagged too.
    if (e.type == di::TypeGroup) {
      stack.push_back(group_flag);
      group_flag = overlay;
    }
    previous_offset = e.offset;
    previous_level = e.level;
  }
  return flags;
}

namespace {

// Types a table can store; fields of any other type are accepted only when they overlay other
// storage.
bool StoredType(std::uint8_t type) {
  switch (type) {
    case di::TypeGroup:
    case di::TypeByte:
    case di::TypeShort:
    case di::TypeUShort:
    case di::TypeLong:
    case di::TypeULong:
    case di::TypeSReal:
    case di::TypeReal:
    case di::TypeDecimal:
    case di::TypeString:
    case di::TypeCString:
    case di::TypePString:
      return true;
    default:
      return false;
  }
}

// Fills the field table. Returns 0, `ErrInvalidFieldTypeDescriptor` (75) or
// `ErrUnsupportedDataTypeInFile` (79) (the walk goes to the end).
int BuildFields(LgrTableDesc& table, const di::RecordLayout& layout) {
  if (!di::LayoutStartsWithGroup(layout)) return di::ErrInvalidFieldTypeDescriptor;
  const std::vector<di::WalkedField> walked = di::WalkLayout(layout);
  const std::vector<bool> overlay = LgrOverlayFlags(layout);
  int result = 0;
  table.fields.reserve(walked.size());
  for (std::size_t i = 0; i < walked.size(); ++i) {
    const di::WalkedField& w = walked[i];
    const di::LayoutEntry& e = *w.entry;
    auto f = std::make_unique<LgrFieldDesc>();
    f->type = e.type;
    f->offset = e.offset;
    f->name = e.label;
    f->element_count = w.element_count;
    f->size = w.size;
    f->overlay = overlay[i];
    f->index = static_cast<std::uint32_t>(i);
    if (e.type == di::TypeDecimal) {
      f->places = e.places;
      f->digits = e.digits;
    } else if (di::IsTextType(e.type)) {
      if (e.has_picture) f->picture = e.picture;
    } else if (!StoredType(e.type) && !f->overlay) {
      result = di::ErrUnsupportedDataTypeInFile;
    }
    table.fields.push_back(std::move(f));
  }
  return result;
}

// Fills one key descriptor. Returns 0, `ErrInvalidRecordDeclaration` (47) or
// `ErrInvalidFieldTypeDescriptor` (75).
int BuildKey(LgrTableDesc& table, di::KeyBlock& block, std::size_t position) {
  // The descriptor joins `table.keys` and sets `block.Handle` before its components are checked,
  // so an early return still leaves it owned by the table, where `ClearHandles` can find it.
  auto key = std::make_unique<LgrKeyDesc>();
  LgrKeyDesc& k = *key;
  block.Handle = &k;
  k.table = &table;
  k.block = &block;
  k.name = di::NewCStringFromText(block.Name);
  k.label = di::NewCStringFromText(block.Label);
  k.key_index = static_cast<std::uint8_t>(position);
  // Keeps the block's low five flag bits; an index key with no declared components is dynamic, its
  // components set later through `LgrSetIndexComponents`.
  std::uint8_t flags = static_cast<std::uint8_t>(block.Flags & 0x1F);
  if (block.Flags & di::KeyIndex) {
    flags |= kKeyDescIndex;
    if (block.ComponentCount == 0) flags |= kKeyDescDynamic;
  }
  k.flags = flags;
  k.declared_component_count = block.ComponentCount;
  table.keys.push_back(std::move(key));
  int result = 0;
  k.components.reserve(block.ComponentCount);
  for (std::uint32_t c = 0; c < block.ComponentCount; ++c) {
    // Component numbers are 1-based field numbers, and a negative number means descending: -2 is
    // field 2 descending, while 0 or any number past the field count gives 47.
    const std::int64_t number = block.Components[c];
    const std::int64_t field = number < 0 ? -number : number;
    if (field < 1 || field > static_cast<std::int64_t>(table.fields.size())) {
      return di::ErrInvalidRecordDeclaration;
    }
    const LgrFieldDesc* f = table.fields[static_cast<std::size_t>(field - 1)].get();
    // An array field makes the key invalid (75), but the loop continues; a 47 from the size check
    // below takes precedence.
    if (f->element_count > 1) result = di::ErrInvalidFieldTypeDescriptor;
    k.components.push_back({f, number < 0});
  }
  if (!LgrKeyEntryFits(k)) return di::ErrInvalidRecordDeclaration;
  return result;
}

// Fills one memo descriptor. Returns 0 or 47.
int BuildMemo(LgrTableDesc& table, di::MemoBlock& block) {
  if (block.MaxSize > kMaxMemoSize) return di::ErrInvalidRecordDeclaration;
  auto memo = std::make_unique<LgrMemoDesc>();
  LgrMemoDesc& m = *memo;
  m.name = di::NewCStringFromText(block.Name);
  m.label = di::NewCStringFromText(block.Label);
  m.flags = block.Flags;
  m.size = block.MaxSize;
  m.block = &block;
  // When the block brings no buffer, the description allocates one and lends it to the block;
  // either way the buffer starts filled with spaces.
  if (m.size > 0) {
    if (block.Buffer == nullptr) {
      m.own_buffer.reset(new char[m.size]);
      block.Buffer = m.own_buffer.get();
    }
    m.buffer = block.Buffer;
    std::memset(m.buffer, ' ', m.size);
  }
  block.Handle = &m;
  table.memos.push_back(std::move(memo));
  return 0;
}

int Build(LgrTableDesc& table, di::FileBlock& block) {
  // Errors that stop the build return at once (47, the 75 from fields, a key's 47, any memo
  // error), while a 79 from fields or a 75 from keys is carried in `result` to the end.
  if (block.RecordSize > kMaxTableRecordSize) return di::ErrInvalidRecordDeclaration;
  di::InitStateHead(table, block);
  int result = 0;
  if (block.Layout == nullptr) return di::ErrInvalidFieldTypeDescriptor;
  result = BuildFields(table, *block.Layout);
  if (result == di::ErrInvalidFieldTypeDescriptor) return result;
  if (block.KeyCount != 0 && block.Keys != nullptr) {
    if (block.KeyCount > kMaxTableKeys) return di::ErrInvalidRecordDeclaration;
    table.keys.reserve(block.KeyCount);
    for (std::size_t k = 0; k < block.KeyCount; ++k) {
      const int err = BuildKey(table, *block.Keys[k], k);
      if (err == di::ErrInvalidRecordDeclaration) return err;
      if (err != 0) result = err;
    }
  }
  if (block.MemoCount != 0 && block.Memos != nullptr) {
    table.memos.reserve(block.MemoCount);
    for (std::size_t m = 0; m < block.MemoCount; ++m) {
      if (const int err = BuildMemo(table, *block.Memos[m]); err != 0) return err;
    }
  }
  // Raw pointers are taken only after every `push_back`, since growing a vector earlier could move
  // its storage.
  table.field_descriptors = table.fields.data();
  table.field_count = static_cast<std::int32_t>(table.fields.size());
  table.key_descriptors = table.keys.data();
  table.key_count = static_cast<std::int32_t>(table.keys.size());
  table.memo_descriptors = table.memos.data();
  table.memo_count = static_cast<std::int32_t>(table.memos.size());
  return result;
}

// Resets only the links that still point at this description, so the block keeps no pointer to
// freed descriptors or to a memo buffer freed with them.
void ClearHandles(di::FileBlock& block, const LgrTableDesc& table) {
  for (const auto& key : table.keys) {
    if (key->block != nullptr && key->block->Handle == key.get()) key->block->Handle = nullptr;
  }
  for (const auto& memo : table.memos) {
    if (memo->block == nullptr) continue;
    if (memo->block->Handle == memo.get()) memo->block->Handle = nullptr;
    // A buffer the description brought dies with it.
    if (memo->own_buffer && memo->block->Buffer == memo->own_buffer.get()) {
      memo->block->Buffer = nullptr;
    }
  }
  (void)block;
}

}  // namespace

int LgrBuildTableDesc(di::FileBlock& block) {
  std::unique_ptr<LgrTableDesc> table;
  int result;
  try {
    table = std::make_unique<LgrTableDesc>();
    table->engine = &LgrCurrentEngine();
    result = Build(*table, block);
  } catch (const std::bad_alloc&) {
    result = di::ErrInsufficientMemory;
  }
  // Any nonzero result, including the carried 79 or 75, discards the whole description, so `State`
  // is either a complete description or null.
  if (result != 0) {
    if (table) ClearHandles(block, *table);
    block.State = nullptr;
    return result;
  }
  block.State = table.release();
  return 0;
}

void LgrFreeTableDesc(di::FileBlock& block) {
  if (block.State == nullptr) return;
  // A `State` of another type is deleted without any handles being cleared.
  if (auto* table = dynamic_cast<LgrTableDesc*>(block.State)) ClearHandles(block, *table);
  delete block.State;
  block.State = nullptr;
}

LgrTableDesc* LgrTableDescOf(const di::FileBlock& block) {
  return dynamic_cast<LgrTableDesc*>(block.State);
}

namespace {

// Parses one pass of a component text. Returns 0 or 76.
int ParseComponents(const LgrTableDesc& table, std::string_view text,
                    std::vector<LgrKeyComponent>* out) {
  // The text is a comma-separated list of field names, each optionally preceded by spaces and a
  // `+` or `-` sign, and compared without regard to case. The first declared field that matches
  // wins. For example, "-Age,Name" gives Age descending, then Name ascending. Empty text yields no
  // components and returns 0.
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    bool descending = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
      descending = text[pos] == '-';
      ++pos;
    }
    const LgrFieldDesc* match = nullptr;
    std::size_t end = pos;
    for (const auto& f : table.fields) {
      const std::size_t n = f->name.size();
      if (n == 0 || text.size() - pos < n) continue;
      // The name must end at a comma or at the end of the text, so a field named "Na" does not
      // match the text "Name".
      if (pos + n < text.size() && text[pos + n] != ',') continue;
      if (os::Upper(text.substr(pos, n)) != os::Upper(f->name)) continue;
      match = f.get();
      end = pos + n;
      break;
    }
    if (match == nullptr) return di::ErrInvalidIndexString;
    out->push_back({match, descending});
    pos = end;
    if (pos < text.size()) {
      ++pos;  // the ","
      // A "," that ends the text leaves an empty component.
      if (pos == text.size()) return di::ErrInvalidIndexString;
    }
  }
  return 0;
}

}  // namespace

// Null text reports `ErrInsufficientMemory`, and on a parse error the key's components stay as
// they were; they are replaced only on success.
int LgrSetIndexComponents(LgrTableDesc& table, LgrKeyDesc& key, const char* text) {
  if (text == nullptr) return di::ErrInsufficientMemory;
  std::vector<LgrKeyComponent> components;
  try {
    if (const int err = ParseComponents(table, text, &components); err != 0) return err;
  } catch (const std::bad_alloc&) {
    return di::ErrInsufficientMemory;
  }
  key.components = std::move(components);
  return 0;
}

LgrKeyDesc* LgrSequenceKey(const LgrTableDesc& table) {
  return static_cast<LgrKeyDesc*>(table.sequence_key);
}

// Returns the sequence key's 1-based position among the table's keys, or 0 when there is none or
// it is not one of them.
int LgrSequenceKeyNumber(const LgrTableDesc& table) {
  const LgrKeyDesc* key = LgrSequenceKey(table);
  if (key == nullptr) return 0;
  for (std::size_t i = 0; i < table.keys.size(); ++i) {
    if (table.keys[i].get() == key) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace lgr
