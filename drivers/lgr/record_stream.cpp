#include "drivers/lgr/record_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "drivers/lgr/format.h"

namespace lgr {
namespace {

// The bytes `a` and `b` share from their start, at most `limit`: eight at
// a time, since keys of one page often share tens of bytes.
std::size_t SharedPrefix(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
  std::size_t shared = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; shared + 8 <= limit; shared += 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a + shared, 8);
      std::memcpy(&y, b + shared, 8);
      if (x != y) return shared + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
    }
  }
  while (shared < limit && a[shared] == b[shared]) ++shared;
  return shared;
}

}  // namespace

void LgrEncodeRecordStream(std::span<const LgrItem* const> records,
                           std::vector<std::uint8_t>* out) {
  const LgrItem* prev = nullptr;
  for (const LgrItem* r : records) {
    // The flag byte and the lengths that differ from the previous record's.
    std::uint8_t head[5];
    std::size_t head_size = 1;
    std::uint8_t flags = 0;
    std::size_t shared = 0;
    if (prev == nullptr || r->length != prev->length) {
      flags |= 0x80;
      PutU16(head + head_size, r->length);
      head_size += 2;
    }
    if (prev == nullptr || r->key_length != prev->key_length) {
      flags |= 0x40;
      PutU16(head + head_size, r->key_length);
      head_size += 2;
    }
    if (prev != nullptr) {
      shared = SharedPrefix(r->bytes(), prev->bytes(),
                            std::min<std::size_t>({63, r->length, prev->length}));
    }
    head[0] = static_cast<std::uint8_t>(flags | shared);
    out->insert(out->end(), head, head + head_size);
    out->insert(out->end(), r->bytes() + shared, r->bytes() + r->length);
    prev = r;
  }
}

namespace {

// Where one entry's own bytes lie in the stream, and its sizes.
struct EntryAt {
  std::size_t pos;
  std::uint16_t length;
  std::uint16_t key_length;
  std::uint8_t shared;
};

// Checks the entries' fields and lengths without copying a byte, so that
// the records can then be made in one allocation.
int ScanEntries(const std::uint8_t* in, std::size_t len, std::uint32_t count,
                std::vector<EntryAt>* entries, std::size_t* total) {
  std::size_t pos = 0;
  *total = 0;
  for (std::uint32_t n = 0; n < count; ++n) {
    if (pos >= len) return di::ErrInvalidDataFile;
    const std::uint8_t flags = in[pos++];
    const std::size_t shared = flags & 0x3F;
    const EntryAt* prev = n == 0 ? nullptr : &entries->back();
    std::size_t length = prev ? prev->length : 0;
    std::size_t key_length = prev ? prev->key_length : 0;
    if (prev == nullptr && (flags & 0xC0) != 0xC0) return di::ErrInvalidDataFile;
    if (flags & 0x80) {
      if (len - pos < 2) return di::ErrInvalidDataFile;
      length = GetU16(in + pos);
      pos += 2;
    }
    if (flags & 0x40) {
      if (len - pos < 2) return di::ErrInvalidDataFile;
      key_length = GetU16(in + pos);
      pos += 2;
    }
    if (key_length > length) return di::ErrInvalidDataFile;
    if (shared > length || (shared > 0 && (prev == nullptr || shared > prev->length))) {
      return di::ErrInvalidDataFile;
    }
    if (len - pos < length - shared) return di::ErrInvalidDataFile;
    entries->push_back({pos, static_cast<std::uint16_t>(length),
                        static_cast<std::uint16_t>(key_length), static_cast<std::uint8_t>(shared)});
    pos += length - shared;
    *total += length;
  }
  return pos == len ? 0 : di::ErrInvalidDataFile;
}

}  // namespace

int LgrDecodeRecordStream(const std::uint8_t* in, std::size_t len, std::uint32_t count,
                          std::vector<LgrItemPtr>* out) {
  // Scratch of the thread's: a page read allocates only its records.
  thread_local std::vector<EntryAt> entries;
  entries.clear();
  std::size_t total = 0;
  if (const int err = ScanEntries(in, len, count, &entries, &total); err != 0) return err;
  LgrItemBatch batch(entries.size(), total);
  const LgrItem* prev = nullptr;
  for (const EntryAt& e : entries) {
    LgrItemPtr item = batch.Take(e.key_length, e.length - e.key_length);
    if (e.shared != 0) std::memcpy(item->bytes(), prev->bytes(), e.shared);
    if (e.length > e.shared) std::memcpy(item->bytes() + e.shared, in + e.pos, e.length - e.shared);
    prev = item.get();
    out->push_back(std::move(item));
  }
  return 0;
}

}  // namespace lgr
