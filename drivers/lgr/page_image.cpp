/*
 * Builds and checks the stored image of one page: a head holding the stored, unpacked and
 * accounted sizes, the record count and the level, then a 4-byte child address per record on index
 * pages, then the record stream, packed only when that saves a unit and padded to the page's size
 * class. LgrAppendPageImage writes all of this except the first four bytes. LgrFillPageImage later
 * stores the home offset there and rewrites the child addresses. LgrParsePageImage reverses the
 * build and recomputes the account with LgrRecordAccount, the measure both sides share.
 */
#include "drivers/lgr/page_image.h"

#include <algorithm>

#include "drivers/lgr/format.h"
#include "drivers/lgr/pack.h"
#include "drivers/lgr/record_stream.h"

namespace lgr {

std::uint32_t LgrRecordAccount(std::uint8_t level, const LgrItem& record) {
  // Index records cost 4 bytes more than leaf records; a leaf record of length 20 counts 25.
  return static_cast<std::uint32_t>(record.length) + (level > 0 ? 9u : 5u);
}

std::uint32_t LgrAccountOf(std::uint8_t level, std::span<const LgrItem* const> records) {
  std::uint32_t account = kPageHeaderBytes;
  for (const LgrItem* r : records) account += LgrRecordAccount(level, *r);
  return account;
}

int LgrParsePageImage(const std::uint8_t* image, std::size_t image_len, const LgrFileHeader* header,
                      LgrPageContents* out) {
  if (image_len == 0 || image_len % kPageUnit != 0 || image_len > kMaxPageBytes) {
    return di::ErrInvalidDataFile;
  }
  const std::uint32_t stored = GetU16(image + 4);
  const std::uint32_t full = GetU16(image + 6);
  const std::uint32_t accounted = GetU16(image + 8);
  const std::uint32_t count = GetU16(image + 10);
  const std::uint8_t level = image[12];
  // The stored size must map to exactly this image's length, so a head that disagrees with its
  // slot is damage.
  if (stored < kPageHeaderBytes || LgrSizeClass(stored) * kPageUnit != image_len) {
    return di::ErrInvalidDataFile;
  }
  if (full < stored || accounted < full || count == 0) return di::ErrInvalidDataFile;
  // Only index pages have child addresses, one per record, and they are never packed.
  const std::uint32_t children = level > 0 ? count : 0;
  const std::uint32_t stream_start = kPageHeaderBytes + 4 * children;
  if (stream_start > stored) return di::ErrInvalidDataFile;

  // Scratch of the thread's, so that a parse allocates only its records.
  thread_local std::vector<std::uint8_t> unpacked;
  const std::uint8_t* stream = image + stream_start;
  const std::size_t stream_len = full - stream_start;
  // A stored size below the full size is the only sign that the stream is packed.
  if (stored < full) {
    unpacked.resize(stream_len);
    if (LgrUnpack(image + stream_start, stored - stream_start, unpacked.data(), stream_len) != 0) {
      return di::ErrInvalidDataFile;
    }
    stream = unpacked.data();
  }
  LgrPageContents page;
  page.level = level;
  page.accounted_size = accounted;
  page.records.reserve(count);
  if (LgrDecodeRecordStream(stream, stream_len, count, &page.records) != 0) {
    return di::ErrInvalidDataFile;
  }
  std::uint32_t account = kPageHeaderBytes;
  for (std::size_t i = 0; i < page.records.size(); ++i) {
    // Keys must rise strictly; an equal or falling pair is damage.
    if (i > 0 && LgrItemOrder(page.records[i - 1]->key(), page.records[i]->key()) >= 0) {
      return di::ErrInvalidDataFile;
    }
    account += LgrRecordAccount(level, *page.records[i]);
  }
  // The recomputed account must match the stored one exactly, e.g. two leaf records of lengths 10
  // and 20 need kPageHeaderBytes + 40.
  if (account != accounted) return di::ErrInvalidDataFile;
  for (std::uint32_t i = 0; i < children; ++i) {
    const std::uint32_t child = GetU32(image + kPageHeaderBytes + 4 * i);
    if (child > kMaxAddress) return di::ErrInvalidDataFile;
    // Without a header, only the address range is checked.
    if (header != nullptr && !LgrIsSlotStart(*header, child)) return di::ErrInvalidDataFile;
    page.records[i]->child_page = static_cast<std::int32_t>(child);
  }
  *out = std::move(page);
  return 0;
}

int LgrSerialisePage(std::uint8_t level, std::span<const LgrItem* const> records,
                     std::uint32_t accounted_size, std::vector<std::uint8_t>* image) {
  image->clear();
  std::size_t size = 0;
  return LgrAppendPageImage(level, records, accounted_size, image, &size);
}

int LgrAppendPageImage(std::uint8_t level, std::span<const LgrItem* const> records,
                       std::uint32_t accounted_size, std::vector<std::uint8_t>* out,
                       std::size_t* size) {
  *size = 0;
  const std::size_t children = level > 0 ? records.size() : 0;
  const std::size_t stream_start = kPageHeaderBytes + 4 * children;
  // The stream is encoded in place behind the head and the child pointers,
  // and each byte of the image is written once: a commit builds megabytes
  // of images, and every extra pass over them costs its memory traffic.
  const std::size_t at = out->size();
  std::uint8_t head[kPageHeaderBytes] = {};
  out->insert(out->end(), head, head + kPageHeaderBytes);
  // Reserves the child address slots; they are written only after the size is known.
  out->resize(at + stream_start);
  LgrEncodeRecordStream(records, out);
  const std::size_t full = out->size() - at;
  // The account bounds the plain image, so a longer image fails with 1659 and `out` is cut back to
  // where it was.
  if (full > accounted_size) {
    out->resize(at);
    return 1659;
  }
  // Packed only when that saves a unit: the packed stream must end within
  // the unit before the one the plain stream ends in.
  thread_local std::vector<std::uint8_t> packed;
  const std::size_t units = static_cast<std::size_t>(LgrSizeClass(full));
  // If the plain image needs k units, the packed one must end within k - 1 units, or packing is
  // not tried.
  const std::size_t within = (units - 1) * kPageUnit;
  const bool pack =
      within > stream_start && LgrPackWithin(out->data() + at + stream_start, full - stream_start,
                                             within - stream_start, &packed);
  std::size_t stored = full;
  if (pack) stored = stream_start + packed.size();
  // Fails with 1678, leaving `out` as it was, if the image exceeds the largest page or the full
  // size overflows its 16-bit field.
  if (stored > kMaxPageBytes || full > 0xFFFF) {
    out->resize(at);
    return 1678;
  }
  if (pack) {
    out->resize(at + stream_start);
    out->insert(out->end(), packed.begin(), packed.end());
  }
  *size = static_cast<std::size_t>(LgrSizeClass(stored)) * kPageUnit;
  // Pads up to the size class, so each image in `out` starts on a unit boundary.
  out->insert(out->end(), at + *size - out->size(), kPadByte);
  std::uint8_t* p = out->data() + at;
  // Bytes 0 to 3 stay zero here and are set by LgrFillPageImage.
  PutU16(p + 4, static_cast<std::uint16_t>(stored));
  PutU16(p + 6, static_cast<std::uint16_t>(full));
  PutU16(p + 8, static_cast<std::uint16_t>(accounted_size));
  PutU16(p + 10, static_cast<std::uint16_t>(records.size()));
  p[12] = level;
  for (std::size_t i = 0; i < children; ++i) {
    PutU32(p + kPageHeaderBytes + 4 * i, static_cast<std::uint32_t>(records[i]->child_page));
  }
  return 0;
}

void LgrFillPageImage(std::uint32_t address, std::span<const LgrItem* const> records,
                      std::vector<std::uint8_t>* image) {
  LgrFillPageImage(address, records, image->data());
}

void LgrFillPageImage(std::uint32_t address, std::span<const LgrItem* const> records,
                      std::uint8_t* p) {
  PutU32(p, static_cast<std::uint32_t>(PageHomeOffset(address)));
  // Reads the level from the image head, so `p` must hold an image built by LgrAppendPageImage; a
  // leaf has no child addresses to rewrite.
  if (p[12] == 0) return;
  for (std::size_t i = 0; i < records.size(); ++i) {
    PutU32(p + kPageHeaderBytes + 4 * i, static_cast<std::uint32_t>(records[i]->child_page));
  }
}

}  // namespace lgr
