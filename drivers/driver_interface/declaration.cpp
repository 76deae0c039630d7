/*
 * Builds a file's record layout, keys and memos through chained calls, then turns the finished
 * declaration into a FileInstance that owns a FileBlock and its buffers. Fields are placed by a
 * stack of frames, one per open group, each holding a cursor at the next free offset. Entry 0
 * stands for the whole record, and its size is refreshed after every field and every End. Every
 * Group must be closed by End before layout(), record_size() or NewInstance() is used, which the
 * frame-count checks enforce. An instance's block points at the declaration's layout and key
 * components, so the declaration must outlive its instances.
 */
#include "drivers/driver_interface/declaration.h"

#include <cstring>

#include "drivers/driver_interface/check.h"
#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/driver_interface/type_codes.h"
#include "os/chartable.h"

namespace di {

// Entry 0 is the record group, labelled under the prefix. The bottom frame starts with cursor 0
// and is not an overlay.
FileDeclaration::FileDeclaration(std::string prefix) : prefix_(std::move(prefix)) {
  LayoutEntry record;
  record.type = TypeGroup;
  record.label = LabelOf("RECORD");
  layout_.entries.push_back(std::move(record));
  frames_.push_back({0, 0, false});
}

FileDeclaration& FileDeclaration::Driver(DriverEntry* entry) {
  driver_ = entry;
  return *this;
}

FileDeclaration& FileDeclaration::Name(std::string name) {
  name_ = std::move(name);
  name_variable_ = false;
  return *this;
}

// The initial name is cut to size here. SetName later grows the buffer when a longer name arrives.
FileDeclaration& FileDeclaration::NameVariable(std::uint32_t size, std::string_view initial) {
  name_ = std::string(initial.substr(0, size));
  name_variable_ = true;
  name_size_ = size;
  return *this;
}

FileDeclaration& FileDeclaration::Owner(std::string owner) {
  owner_ = std::move(owner);
  return *this;
}

FileDeclaration& FileDeclaration::Options(std::string options) {
  options_ = std::move(options);
  return *this;
}

FileDeclaration& FileDeclaration::Attributes(std::uint8_t attributes) {
  attributes_ = attributes;
  return *this;
}

// A name containing a colon is taken as a full label; otherwise the prefix is put in front. Either
// way the result is uppercased, so prefix pl and name a give PL:A.
std::string FileDeclaration::LabelOf(std::string_view name) const {
  if (name.find(':') != std::string_view::npos) return os::Upper(name);
  return os::Upper(prefix_ + ":" + std::string(name));
}

// The search starts at 1, so the record entry never matches. A result of 0 means not found, which
// Field's overlay check rejects.
int FileDeclaration::FieldNumber(std::string_view name) const {
  const std::string label = LabelOf(name);
  for (std::size_t i = 1; i < layout_.entries.size(); ++i) {
    if (layout_.entries[i].label == label) return static_cast<int>(i);
  }
  return 0;
}

// Appends an entry one level deeper than the number of open groups, at the current frame's cursor.
// The cursor then advances by the element size times the product of the dimensions, so a 4-byte
// field with dimensions {3} moves it by 12. A group moves no cursor here, because End does that.
// An overlay takes the named field's offset and moves no cursor.
int FileDeclaration::Field(std::uint8_t type, std::string_view name, std::uint32_t element_size,
                           const FieldOptions& options) {
  DI_CHECK(!frames_.empty());
  Frame& frame = frames_.back();
  LayoutEntry e;
  e.type = type;
  e.label = LabelOf(name);
  e.element_size = element_size;
  e.dimensions = options.dims;
  e.level = static_cast<int>(frames_.size());
  e.has_picture = options.has_picture;
  e.picture = options.picture;
  std::uint64_t count = 1;
  for (std::uint32_t d : e.dimensions) count *= d;
  if (options.over.empty()) {
    e.offset = frame.cursor;
    if (type != TypeGroup) {
      frame.cursor = static_cast<std::uint32_t>(frame.cursor + element_size * count);
    }
  } else {
    const int target = FieldNumber(options.over);
    DI_CHECK(target > 0);
    e.offset = layout_.entries[static_cast<std::size_t>(target)].offset;
  }
  layout_.entries.push_back(std::move(e));
  // Entry 0's size follows the outermost cursor. Fields inside an open group do not move that
  // cursor until End closes the group.
  layout_.entries[0].element_size = frames_.front().cursor;
  return static_cast<int>(layout_.entries.size() - 1);
}

int FileDeclaration::String(std::string_view name, std::uint32_t length,
                            const FieldOptions& options) {
  return Field(TypeString, name, length, options);
}
int FileDeclaration::CString(std::string_view name, std::uint32_t size,
                             const FieldOptions& options) {
  return Field(TypeCString, name, size, options);
}
int FileDeclaration::PString(std::string_view name, std::uint32_t size,
                             const FieldOptions& options) {
  return Field(TypePString, name, size, options);
}
int FileDeclaration::Byte(std::string_view name, const FieldOptions& options) {
  return Field(TypeByte, name, FixedTypeWidth(TypeByte), options);
}
int FileDeclaration::Short(std::string_view name, const FieldOptions& options) {
  return Field(TypeShort, name, FixedTypeWidth(TypeShort), options);
}
int FileDeclaration::UShort(std::string_view name, const FieldOptions& options) {
  return Field(TypeUShort, name, FixedTypeWidth(TypeUShort), options);
}
int FileDeclaration::Long(std::string_view name, const FieldOptions& options) {
  return Field(TypeLong, name, FixedTypeWidth(TypeLong), options);
}
int FileDeclaration::ULong(std::string_view name, const FieldOptions& options) {
  return Field(TypeULong, name, FixedTypeWidth(TypeULong), options);
}
int FileDeclaration::SReal(std::string_view name, const FieldOptions& options) {
  return Field(TypeSReal, name, FixedTypeWidth(TypeSReal), options);
}
int FileDeclaration::Real(std::string_view name, const FieldOptions& options) {
  return Field(TypeReal, name, FixedTypeWidth(TypeReal), options);
}

int FileDeclaration::Decimal(std::string_view name, std::uint8_t digits, std::uint8_t places,
                             const FieldOptions& options) {
  // The byte size comes from the digit count. The digits and places are stored on the entry after
  // Field has placed it.
  const int number = Field(TypeDecimal, name, DecimalBytes(digits), options);
  LayoutEntry& e = layout_.entries[static_cast<std::size_t>(number)];
  e.digits = digits;
  e.places = places;
  return number;
}

// Opens a frame whose cursor starts at the group's own offset, so the group's fields follow from
// there. An overlay group is marked so that End leaves the outer cursor alone.
int FileDeclaration::Group(std::string_view name, const FieldOptions& options) {
  const int number = Field(TypeGroup, name, 0, options);
  const auto entry = static_cast<std::size_t>(number);
  frames_.push_back({entry, layout_.entries[entry].offset, !options.over.empty()});
  return number;
}

// The group's size is how far its cursor moved past its offset. Unless the group is an overlay,
// the enclosing cursor then moves by that size times the dimensions. Example: a group at offset 8
// whose fields end at 20 has size 12, and with dimensions {2} the outer cursor goes from 8 to 32.
void FileDeclaration::End() {
  // The bottom frame is the record itself and cannot be ended.
  DI_CHECK(frames_.size() > 1);
  const Frame group = frames_.back();
  frames_.pop_back();
  LayoutEntry& e = layout_.entries[group.entry];
  e.element_size = group.cursor - e.offset;
  std::uint64_t count = 1;
  for (std::uint32_t d : e.dimensions) count *= d;
  if (!group.over) {
    Frame& outer = frames_.back();
    outer.cursor = static_cast<std::uint32_t>(outer.cursor + e.element_size * count);
  }
  layout_.entries[0].element_size = frames_.front().cursor;
}

int FileDeclaration::Key(std::string_view name, std::vector<std::int32_t> components,
                         std::uint32_t flags) {
  // Both counts must fit the 8-bit counters that the instance copies into its block.
  DI_CHECK(components.size() <= 255 && keys_.size() < 255);
  keys_.push_back({LabelOf(name), std::move(components), flags});
  return static_cast<int>(keys_.size() - 1);
}

int FileDeclaration::Memo(std::string_view name, std::uint32_t max_size, std::uint8_t flags) {
  DI_CHECK(memos_.size() < 255);
  memos_.push_back({LabelOf(name), max_size, flags});
  return static_cast<int>(memos_.size() - 1);
}

const RecordLayout& FileDeclaration::layout() const {
  DI_CHECK(frames_.size() == 1);
  return layout_;
}

std::uint32_t FileDeclaration::record_size() const { return layout().entries[0].element_size; }

std::unique_ptr<FileInstance> FileDeclaration::NewInstance() const {
  DI_CHECK(frames_.size() == 1);
  return std::unique_ptr<FileInstance>(new FileInstance(*this));
}

namespace {
TextRef OptionalText(const std::string& text) { return text.empty() ? TextRef{} : FixedText(text); }
}  // namespace

// A variable name gets its own buffer with one extra byte that holds a terminator, and the block's
// Name refers to that buffer. A fixed name refers to the declaration's text, or is left empty.
FileInstance::FileInstance(const FileDeclaration& decl) {
  block_.Dispatch = decl.driver_;
  if (decl.name_variable_) {
    name_size_ = decl.name_size_;
    name_variable_.reset(new char[name_size_ + 1]);
    name_variable_[name_size_] = '\0';
    SetName(decl.name_);
    block_.Name = TextRef{name_variable_.get(), static_cast<std::int32_t>(name_size_)};
  } else {
    block_.Name = OptionalText(decl.name_);
  }
  block_.DriverOptions = OptionalText(decl.options_);
  block_.Owner = OptionalText(decl.owner_);
  block_.Attributes = decl.attributes_;
  block_.RecordSize = decl.record_size();
  block_.Layout = &decl.layout_;

  // One byte past the record size, zero-filled by the value-initializing new, then handed to
  // ClearGroup along with the layout.
  record_.reset(new char[block_.RecordSize + 1]());
  ClearGroup(decl.layout_, record_.get(), block_.RecordSize);
  block_.Record = record_.get();

  // key_storage_ owns each key block, while keys_ is the pointer array the block exposes.
  // Components points into the declaration's own vector.
  for (const auto& k : decl.keys_) {
    auto key = std::make_unique<KeyBlock>();
    key->Label = FixedText(k.label);
    key->Flags = k.flags;
    key->ComponentCount = static_cast<std::uint8_t>(k.components.size());
    key->Components = k.components.empty() ? nullptr : k.components.data();
    key->File = &block_;
    keys_.push_back(key.get());
    key_storage_.push_back(std::move(key));
  }
  block_.KeyCount = static_cast<std::uint8_t>(keys_.size());
  // A declaration without keys gives a null array with a count of 0. Memos are treated the same
  // way below.
  block_.Keys = keys_.empty() ? nullptr : keys_.data();

  for (const auto& m : decl.memos_) {
    auto memo = std::make_unique<MemoBlock>();
    memo->Label = FixedText(m.label);
    memo->Flags = m.flags;
    memo->MaxSize = m.max_size;
    // Memo buffers start filled with blanks. A memo with a maximum size of 0 gets no buffer.
    if (m.max_size > 0) {
      std::unique_ptr<char[]> buffer(new char[m.max_size]);
      std::memset(buffer.get(), ' ', m.max_size);
      memo->Buffer = buffer.get();
      memo_buffers_.push_back(std::move(buffer));
    }
    memos_.push_back(memo.get());
    memo_storage_.push_back(std::move(memo));
  }
  block_.MemoCount = static_cast<std::uint8_t>(memos_.size());
  block_.Memos = memos_.empty() ? nullptr : memos_.data();
}

// Takes the block off the transaction list and frees any state left by a file that was never
// closed, so neither outlives the instance.
FileInstance::~FileInstance() {
  RemoveTransactionFile(&block_);
  delete block_.State;
  block_.State = nullptr;
}

void FileInstance::SetName(std::string_view name) {
  DI_CHECK(name_variable_ != nullptr);
  // A cut path would name another file, so the variable grows to hold the
  // whole name; the block's reference follows it.
  if (name.size() > name_size_) {
    name_size_ = static_cast<std::uint32_t>(name.size());
    name_variable_.reset(new char[name_size_ + 1]);
    name_variable_[name_size_] = '\0';
    block_.Name = TextRef{name_variable_.get(), static_cast<std::int32_t>(name_size_)};
  }
  // Blanks the whole buffer first, so a shorter name leaves no trace of the previous one.
  std::memset(name_variable_.get(), ' ', name_size_);
  os::AssignBlankPadded(name_variable_.get(), name_size_, name);
}

}  // namespace di
