/*
 * Derives per-field facts from a record layout and clears records by it. WalkLayout goes once
 * through entries 1 to n, keeping a stack of open groups and the end of the bytes described so
 * far. From these it decides each entry's element count, total size and overlay flag. ClearGroup
 * walks the layout afresh and hands ranges of the walked fields to ClearRange, which recurses into
 * a group once per array element with that element's byte shift. Counts and sizes saturate at
 * UINT32_MAX instead of wrapping.
 */
#include "drivers/driver_interface/layout.h"

#include <algorithm>
#include <cstring>

#include "drivers/driver_interface/check.h"
#include "drivers/driver_interface/type_codes.h"

namespace di {
namespace {

// The product is taken in 64 bits and capped; no dimensions gives 1, and a zero dimension gives 0.
std::uint32_t ElementCount(const LayoutEntry& e) {
  std::uint64_t count = 1;
  for (std::uint32_t d : e.dimensions) count *= d;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX));
}

std::uint32_t TotalSize(const LayoutEntry& e, std::uint32_t count) {
  const std::uint64_t size = std::uint64_t{e.element_size} * count;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, UINT32_MAX));
}

// A group whose members are still being walked: its level, its overlay flag, which its members
// inherit, and the end of its whole extent.
struct OpenGroup {
  int level;
  bool overlay;
  std::uint64_t end;
};

}  // namespace

bool LayoutStartsWithGroup(const RecordLayout& layout) {
  return !layout.entries.empty() && layout.entries[0].type == TypeGroup;
}

std::vector<WalkedField> WalkLayout(const RecordLayout& layout) {
  std::vector<WalkedField> fields;
  // An empty layout, or one with only the record entry, has no fields.
  if (layout.entries.size() <= 1) return fields;
  fields.reserve(layout.entries.size() - 1);
  std::vector<OpenGroup> groups;
  // End of the bytes described by the fields walked so far, the groups that
  // are still open left aside (their first member starts where they do).
  std::uint64_t described = 0;
  for (std::size_t i = 1; i < layout.entries.size(); ++i) {
    const LayoutEntry& e = layout.entries[i];
    // An entry at the same or a shallower level closes the deeper groups. A closed non-overlay
    // group's whole extent then counts as described. E.g. OG at level 1, offset 10 closes G (end
    // 18), so described becomes 18 and OG overlays.
    while (!groups.empty() && groups.back().level >= e.level) {
      if (!groups.back().overlay) described = std::max(described, groups.back().end);
      groups.pop_back();
    }
    const bool inherited = !groups.empty() && groups.back().overlay;
    const std::uint32_t count = ElementCount(e);
    const std::uint32_t size = TotalSize(e, count);
    // An entry overlays when its group does or when it starts before the described end. E.g. Y at
    // offset 10, walked after R has raised described to 72, overlays.
    const bool overlay = inherited || e.offset < described;
    fields.push_back({&e, static_cast<std::uint32_t>(i - 1), count, size, overlay});
    const std::uint64_t end = std::uint64_t{e.offset} + size;
    // E.g. G at 10 leaves described at 10, so its member X at 10 is not an overlay.
    if (e.type == TypeGroup) {
      groups.push_back({e.level, overlay, end});
    } else if (!overlay) {
      described = std::max(described, end);
    }
  }
  return fields;
}

namespace {

// Clips to record_size: an offset at or past the end writes nothing, and a range crossing it is
// cut. E.g. with record_size 12, X at 10 of size 4 writes only bytes 10 and 11.
void ClearBytes(char* record, std::size_t record_size, std::uint64_t offset, std::uint64_t size,
                char fill) {
  if (offset >= record_size) return;
  const std::uint64_t n = std::min<std::uint64_t>(size, record_size - offset);
  std::memset(record + offset, fill, static_cast<std::size_t>(n));
}

// Clears fields[begin, end) shifted by `shift` bytes (an element of an
// array of groups); returns nothing.
void ClearRange(const std::vector<WalkedField>& fields, std::size_t begin, std::size_t end,
                std::uint64_t shift, char* record, std::size_t record_size) {
  std::size_t i = begin;
  while (i < end) {
    const WalkedField& f = fields[i];
    const LayoutEntry& e = *f.entry;
    std::size_t next = i + 1;
    if (e.type == TypeGroup) {
      while (next < end && fields[next].entry->level > e.level) ++next;
      // Overlay groups are skipped with all their members.
      if (!f.overlay) {
        for (std::uint32_t k = 0; k < f.element_count; ++k) {
          // Member offsets are those of the first element, and element k adds k times the group's
          // element size. E.g. AG at 42 with element size 6 clears B at 42, 48 and 54.
          ClearRange(fields, i + 1, next, shift + std::uint64_t{k} * e.element_size, record,
                     record_size);
        }
      }
    } else if (!f.overlay) {
      // STRING fills with blanks and every other type with zero bytes. f.size covers all elements
      // of an array, e.g. 24 bytes for ARR.
      ClearBytes(record, record_size, shift + e.offset, f.size, e.type == TypeString ? ' ' : '\0');
    }
    i = next;
  }
}

}  // namespace

void ClearGroup(const RecordLayout& layout, char* record, std::size_t record_size,
                std::size_t group_entry) {
  // Entry 0 must exist and be a GROUP; the check stops any other entry.
  DI_CHECK(group_entry < layout.entries.size() && layout.entries[group_entry].type == TypeGroup);
  const std::vector<WalkedField> fields = WalkLayout(layout);
  std::size_t begin = 0;
  std::size_t end = fields.size();
  if (group_entry != 0) {
    const WalkedField& g = fields[group_entry - 1];
    // An overlay group clears nothing: its bytes belong to the fields it lies over.
    if (g.overlay) return;
    begin = group_entry;  // fields[group_entry] is entry group_entry + 1
    end = begin;
    while (end < fields.size() && fields[end].entry->level > g.entry->level) ++end;
    for (std::uint32_t k = 0; k < g.element_count; ++k) {
      ClearRange(fields, begin, end, std::uint64_t{k} * g.entry->element_size, record, record_size);
    }
    return;
  }
  // Entry 0 is the record: every field is cleared once, unshifted.
  ClearRange(fields, begin, end, 0, record, record_size);
}

}  // namespace di
