/*
 * Reads and writes one field of this thread's record buffer for a file, located through the file's
 * record layout. Text goes in blank-padded; whole numbers are stored by the field's type code,
 * with DECIMAL fields scaled by their places and packed by StoreDecimal. Reads go through a
 * BoundValue built from the same entry.
 */
#include "app/browse/record_field.h"

#include <cstring>

#include "drivers/driver_interface/check.h"
#include "drivers/driver_interface/type_codes.h"
#include "os/chartable.h"
#include "platform/records/bound_value.h"
#include "platform/records/thread_files.h"
#include "platform/runtime/text.h"

namespace sitlog {
namespace {

template <typename T>
void Store(char* at, std::int64_t value) {
  // A value outside the type's range wraps to its low bits; nothing is checked here.
  const auto v = static_cast<T>(value);
  std::memcpy(at, &v, sizeof v);
}

// A packed DECIMAL: sign half byte (0: positive, 0xF: negative), then one
// digit per half byte, the lowest last.
void StoreDecimal(char* at, std::uint32_t size, std::int64_t value) {
  const bool negative = value < 0;
  std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  auto* b = reinterpret_cast<unsigned char*>(at);
  std::memset(b, 0, size);
  // Nibble 0 holds the sign, so digits fill nibbles from the last down to 1. For size 2 and -42:
  // nibble 3 gets 2, nibble 2 gets 4, nibble 1 gets 0, and b = {0xF0, 0x42}. Higher digits that do
  // not fit are dropped.
  for (std::uint32_t nibble = size * 2 - 1; nibble >= 1; --nibble) {
    const auto digit = static_cast<unsigned char>(magnitude % 10);
    magnitude /= 10;
    b[nibble / 2] |= (nibble % 2 == 0) ? static_cast<unsigned char>(digit << 4) : digit;
  }
  if (negative) b[0] |= 0xF0;
}

}  // namespace

RecordField::RecordField(const records::FileDecl& file, int number) {
  records::FileInstance& instance = records::ThisThreadFiles().For(file);
  const di::RecordLayout* layout = instance.block().Layout;
  // Layout entry 0 is never used, so field numbers start at 1.
  DI_CHECK(layout != nullptr && number >= 1 &&
           static_cast<std::size_t>(number) < layout->entries.size());
  entry_ = &layout->entries[static_cast<std::size_t>(number)];
  // The pointer is to this thread's buffer, so a RecordField reads and writes the buffer of the
  // thread that made it.
  record_ = instance.record();
}

bool RecordField::is_text() const {
  return entry_->type == di::TypeString || entry_->type == di::TypeCString ||
         entry_->type == di::TypePString;
}

std::string RecordField::Shown() const {
  const records::BoundValue value{entry_->type, record_ + entry_->offset, entry_->element_size,
                                  entry_->digits, entry_->places};
  const records::FilterValue read = value.Read();
  if (!read.is_number) return std::string(runtime::Clip(read.text));
  return read.AsText();
}

void RecordField::SetText(std::string_view text) const {
  // The text is blank-padded to the field's full size.
  os::AssignBlankPadded(record_ + entry_->offset, entry_->element_size, text);
}

double RecordField::Number() const {
  const records::BoundValue value{entry_->type, record_ + entry_->offset, entry_->element_size,
                                  entry_->digits, entry_->places};
  return value.Read().number;
}

void RecordField::SetNumber(std::int64_t value) const {
  char* at = record_ + entry_->offset;
  switch (entry_->type) {
    case di::TypeByte:
      Store<std::uint8_t>(at, value);
      break;
    case di::TypeShort:
      Store<std::int16_t>(at, value);
      break;
    case di::TypeUShort:
      Store<std::uint16_t>(at, value);
      break;
    case di::TypeLong:
      Store<std::int32_t>(at, value);
      break;
    case di::TypeULong:
      Store<std::uint32_t>(at, value);
      break;
    case di::TypeDecimal: {
      // The value is scaled by ten per decimal place, so 5 in a field with 2 places is stored as
      // 500, that is 5.00.
      for (int i = 0; i < entry_->places; ++i) value *= 10;
      StoreDecimal(at, entry_->element_size, value);
      break;
    }
    default:
      DI_CHECK(false && "not a whole-number field");
  }
}

// Overwrites every byte of the field.
void RecordField::Fill(char byte) const {
  std::memset(record_ + entry_->offset, byte, entry_->element_size);
}

}  // namespace sitlog
