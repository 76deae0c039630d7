/*
 * Reads and writes the little-endian LONG field and declares a record's field list to the driver.
 * Each declared entry is checked against the struct's offset and size.
 */
#include "app/data/record_fields.h"

#include "drivers/driver_interface/check.h"

namespace sitlog {

std::int32_t LongField::get() const {
  // Byte 0 is the lowest: bytes 01 00 00 80 give 0x80000001, which reads as -2147483647.
  const std::uint32_t v =
      static_cast<std::uint32_t>(bytes_[0]) | (static_cast<std::uint32_t>(bytes_[1]) << 8) |
      (static_cast<std::uint32_t>(bytes_[2]) << 16) | (static_cast<std::uint32_t>(bytes_[3]) << 24);
  return static_cast<std::int32_t>(v);
}

void LongField::set(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes_[i] = static_cast<unsigned char>(v >> (8 * i));
}

void DeclareFields(di::FileDeclaration& decl, std::span<const FieldSpec> fields,
                   std::size_t record_size) {
  for (const FieldSpec& f : fields) {
    int number = 0;
    switch (f.type) {
      case di::TypeString:
        number = decl.String(f.name, f.size);
        break;
      case di::TypeDecimal:
        number = decl.Decimal(f.name, f.digits, f.places);
        break;
      default:
        number = decl.Field(f.type, f.name, f.size);
        break;
    }
    // The number returned by the declaration call indexes the layout's entries.
    const di::LayoutEntry& entry = decl.layout().entries[static_cast<std::size_t>(number)];
    DI_CHECK(entry.offset == f.offset && entry.element_size == f.size);
  }
  // Checked after every field is declared, so a size difference beyond the last field also stops
  // the program.
  DI_CHECK(decl.record_size() == record_size);
}

}  // namespace sitlog
