#pragma once
// RecordLayout, the field table of a record that the drivers walk when they
// build their state, the walker that derives element counts, sizes and
// overlay flags, and ClearGroup.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace di {

// One entry of a layout as declared.
struct LayoutEntry {
  std::uint8_t type = 0;
  std::string label;         // upper case with the file prefix, e.g. "URL:LOCATION"
  std::uint32_t offset = 0;  // in the record buffer
  // Bytes of one element: the declared length of a text, the width of a
  // number, digits / 2 + 1 for DECIMAL, the members' extent for a GROUP.
  std::uint32_t element_size = 0;
  std::uint8_t digits = 0;                // DECIMAL only
  std::uint8_t places = 0;                // DECIMAL only
  std::vector<std::uint32_t> dimensions;  // empty for a plain field
  int level = 0;                          // 0 for the record, 1 for its fields, +1 per GROUP
  bool has_picture = false;
  std::string picture;  // text types, when declared
};

// Entry 0 describes the record itself and must be a GROUP; entries 1 to n
// are the fields in declaration order, a GROUP followed by its members.
struct RecordLayout {
  std::vector<LayoutEntry> entries;
};

// An entry 1 to n as the walker reports it.
struct WalkedField {
  const LayoutEntry* entry;
  std::uint32_t index;          // 0-based position in the field table (entry - 1)
  std::uint32_t element_count;  // product of the dimensions, 1 for a plain field
  std::uint32_t size;           // element size x element count
  // Declared over bytes an earlier field already describes, or a member of
  // such a group: its bytes belong to the fields it lies over.
  bool overlay;
};

// True when the layout has an entry 0 and it is a GROUP.
bool LayoutStartsWithGroup(const RecordLayout& layout);

// Entries 1 to n with their derived values. An entry is an overlay when its
// offset lies before the end of the bytes the earlier fields at the same or
// a deeper level describe (its enclosing groups aside), or when it is a
// member of an overlay group.
std::vector<WalkedField> WalkLayout(const RecordLayout& layout);

// Clears the non-overlay fields of the GROUP at `group_entry` (0: the whole
// record) in `record`: STRING to blanks, CSTRING and PSTRING to zero bytes
// (an empty text that stays terminated), numbers and any other type to zero
// bytes. Overlay fields are left alone. Every element of an array is
// cleared; bytes beyond `record_size` are never touched.
// REQUIRES: group_entry names a GROUP entry of the layout.
void ClearGroup(const RecordLayout& layout, char* record, std::size_t record_size,
                std::size_t group_entry = 0);

}  // namespace di
