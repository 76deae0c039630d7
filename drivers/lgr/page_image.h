#pragma once
// The page image (`LgrPage`) as stored at a page's address: a 13-byte head
// (PageOffset, StoredSize, FullSize, AccountedSize, RecordCount, Level), the
// child pointers of an index page, the record stream (packed when that saves
// a unit) and 0xB0 padding to a multiple of 256 bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "drivers/lgr/header.h"
#include "drivers/lgr/item.h"

namespace lgr {

struct LgrPageContents {
  std::uint8_t level = 0;
  std::uint32_t accounted_size = 0;
  std::vector<LgrItemPtr> records;  // in key order; child_page set in index pages
};

// The size account of a page holding `records` at `level`: 13, plus
// Length + 5 per record, plus 4 more per record of an index page.
std::uint32_t LgrAccountOf(std::uint8_t level, std::span<const LgrItem* const> records);
std::uint32_t LgrRecordAccount(std::uint8_t level, const LgrItem& record);

// Parses the image of one slot (image_len = the slot's class × 256 bytes).
// When `header` is given, every child pointer must start a slot of one of
// its blocks. Returns 0, or di::ErrInvalidDataFile for any inconsistency: a stored
// size that does not round to the slot, sizes out of order, a record count
// of 0 or beyond the sizes, a bad packed stream, a parse that does not end
// at FullSize, keys not strictly increasing, an account that does not match
// the records, or a child pointer off a slot start.
int LgrParsePageImage(const std::uint8_t* image, std::size_t image_len, const LgrFileHeader* header,
                      LgrPageContents* out);

// Builds the image of a page (PageOffset 0; child pointers from the
// records). Returns 0, or the internal-error number 1659 (image larger than
// `accounted_size`) or 1678 (larger than 15104 bytes): both are defects.
int LgrSerialisePage(std::uint8_t level, std::span<const LgrItem* const> records,
                     std::uint32_t accounted_size, std::vector<std::uint8_t>* image);
// The same, appended to the end of `out` (the write-out keeps every image
// of a commit in one buffer); *size is the image's length. On an error
// `out` is as it was.
int LgrAppendPageImage(std::uint8_t level, std::span<const LgrItem* const> records,
                       std::uint32_t accounted_size, std::vector<std::uint8_t>* out,
                       std::size_t* size);

// Fills in PageOffset from `address` and, in an index page, the child
// pointers from the records' current child addresses.
void LgrFillPageImage(std::uint32_t address, std::span<const LgrItem* const> records,
                      std::vector<std::uint8_t>* image);
void LgrFillPageImage(std::uint32_t address, std::span<const LgrItem* const> records,
                      std::uint8_t* image);

}  // namespace lgr
