/*
 * Turns a record image into key bytes whose unsigned memcmp order is the value order. EncodeValue
 * places the components side by side, each taking exactly its field's size. EncodeComponent copies
 * the field with CopyField, which zero-fills past the record, then reshapes the bytes by field
 * type. The public encoders, the blank test and LgrMakeKeyEntry all build on these helpers, and
 * LgrKeyEntryRecord reads back the record number that the entry builder writes last.
 */
#include "drivers/lgr/key_encoding.h"

#include <algorithm>
#include <cstring>

#include "drivers/driver_interface/type_codes.h"
#include "drivers/lgr/record_keys.h"
#include "os/chartable.h"

namespace lgr {
namespace {

// The field's bytes, zero beyond the record.
void CopyField(const LgrFieldDesc& f, const char* record, std::uint32_t record_size,
               std::uint8_t* out) {
  std::memset(out, 0, f.size);
  // A field that starts at or past the record's end stays all zero. One that overlaps the end gets
  // only its inside bytes: offset 8, size 4, record 10 copies 2 bytes and leaves 2 zeros.
  if (f.offset >= record_size) return;
  const std::uint32_t n = std::min(f.size, record_size - f.offset);
  std::memcpy(out, record + f.offset, n);
}

void Reverse(std::uint8_t* p, std::uint32_t n) { std::reverse(p, p + n); }

void EncodeComponent(const LgrKeyComponent& c, bool no_case, const char* record,
                     std::uint32_t record_size, std::uint8_t* out) {
  const LgrFieldDesc& f = *c.field;
  const std::uint32_t n = f.size;
  CopyField(f, record, record_size, out);
  switch (f.type) {
    case di::TypeString:
    case di::TypeCString:
    case di::TypePString: {
      if (f.type == di::TypeCString) {
        const auto* nul = static_cast<std::uint8_t*>(std::memchr(out, 0, n));
        // Bytes after the first NUL are cleared so they do not affect the order, and "b\0q"
        // encodes like "b".
        if (nul != nullptr) std::memset(out + (nul - out), 0, n - (nul - out));
      } else if (f.type == di::TypePString && n > 0) {
        // The length byte is capped at n-1 so the move stays inside the field. The text shifts
        // over the length byte and the tail is zero-filled.
        const std::uint32_t len = std::min<std::uint32_t>(out[0], n - 1);
        std::memmove(out, out + 1, len);
        std::memset(out + len, 0, n - len);
      }
      if (no_case) os::LowerInPlace(reinterpret_cast<char*>(out), n);
      // Collating and OEM mappings are the identity for UTF-8 records.
      for (std::uint32_t i = 0; i < n; ++i) out[i] = os::CollateByte(out[i]);
      break;
    }
    case di::TypeUShort:
    case di::TypeULong:
      // Reversing puts the most significant byte first. The entry test stores a LONG of 1 natively
      // and expects it to encode as 80 00 00 01.
      Reverse(out, n);
      break;
    case di::TypeShort:
    case di::TypeLong:
      Reverse(out, n);
      // Flipping the top bit puts negatives below positives: -1 (FF FF FF FF) becomes 7F FF FF FF,
      // and 0 becomes 80 00 00 00.
      if (n > 0) out[0] ^= 0x80;
      break;
    case di::TypeSReal:
    case di::TypeReal:
      Reverse(out, n);
      if (n > 0) {
        // A set sign bit marks a negative, and all its bits are inverted so that larger magnitudes
        // sort lower. A positive value gets the sign bit set so it sorts above every negative.
        if (out[0] & 0x80) {
          for (std::uint32_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(~out[i]);
        } else {
          out[0] |= 0x80;
        }
      }
      break;
    case di::TypeDecimal:
      if (n > 0) {
        // Any nonzero high nibble in the first byte counts as negative. That nibble is cleared
        // before the top bit flips, and a negative value is then fully inverted, so -1 (D0 01)
        // becomes 0x80 0x01 before inversion and 7F FE after it.
        const bool negative = (out[0] & 0xF0) != 0;
        if (negative) out[0] &= 0x0F;
        out[0] ^= 0x80;
        if (negative) {
          for (std::uint32_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(~out[i]);
        }
      }
      break;
    default:  // BYTE, GROUP and any other type: the bytes as they stand
      break;
  }
  if (c.descending) {
    // Complementing every byte reverses the memcmp order for a descending component.
    for (std::uint32_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(255 - out[i]);
  }
}

bool ComponentIsBlank(const LgrFieldDesc& f, const char* record, std::uint32_t record_size) {
  // Blankness is judged on the raw field bytes, before any type encoding or case folding.
  std::vector<std::uint8_t> bytes(f.size);
  CopyField(f, record, record_size, bytes.data());
  switch (f.type) {
    case di::TypeString:
    case di::TypeGroup:
      return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == ' '; });
    case di::TypeCString:
    case di::TypePString:
      // Only the first byte counts here, as the NUL terminator or the zero length. A zero-size
      // field counts as blank.
      return bytes.empty() || bytes[0] == 0;
    default:
      return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
  }
}

}  // namespace

namespace {

// The key value into `out` (ValueLength bytes).
void EncodeValue(const LgrKeyDesc& key, const char* record, std::uint32_t record_size,
                 std::uint8_t* out) {
  std::uint32_t at = 0;
  for (const LgrKeyComponent& c : key.components) {
    // Each component starts where the previous one ended, so out needs room for the sum of the
    // field sizes.
    EncodeComponent(c, key.no_case(), record, record_size, out + at);
    at += c.field->size;
  }
}

}  // namespace

std::vector<std::uint8_t> LgrEncodeKeyValue(const LgrKeyDesc& key, const char* record,
                                            std::uint32_t record_size) {
  std::vector<std::uint8_t> value(key.ValueLength());
  EncodeValue(key, record, record_size, value.data());
  return value;
}

void LgrEncodeKeyValueInto(const LgrKeyDesc& key, const char* record, std::uint32_t record_size,
                           std::uint8_t* out) {
  EncodeValue(key, record, record_size, out);
}

bool LgrKeyIsBlank(const LgrKeyDesc& key, const char* record, std::uint32_t record_size) {
  return std::all_of(key.components.begin(), key.components.end(), [&](const LgrKeyComponent& c) {
    return ComponentIsBlank(*c.field, record, record_size);
  });
}

LgrItemPtr LgrMakeKeyEntry(std::uint32_t table_number, const LgrKeyDesc& key, const char* record,
                           std::uint32_t record_size, std::uint32_t record_number) {
  // As LgrKeyEntryKey lays the key out, made in the entry itself: a build
  // makes one entry per record and key.
  const std::size_t value_length = key.ValueLength();
  // The key holds a 4-byte table number, a 1-byte key index and the value, plus 4 bytes of record
  // number for a duplicate key. A LONG key gives 9 bytes unique and 13 with duplicates.
  const std::size_t key_length = 5 + value_length + (key.dup() ? 4 : 0);
  // The second size is the data length: 4 for a unique key's record number, 0 for a duplicate key.
  LgrItemPtr entry = LgrNewItem(key_length, key.dup() ? 0 : 4);
  if (entry == nullptr) return entry;
  std::uint8_t* p = entry->bytes();
  PutBigU32(p, table_number);
  p[4] = key.key_index;
  EncodeValue(key, record, record_size, p + 5);
  // The record number ends the key of a key with duplicates, else it is
  // the entry's data.
  PutBigU32(p + 5 + value_length, record_number);
  return entry;
}

bool LgrKeyEntryFits(const LgrKeyDesc& key) {
  // Summed in 64 bits so a large ValueLength cannot wrap. A unique key's entry also carries its 4
  // data bytes.
  const std::uint64_t key_length = 5ull + key.ValueLength() + (key.dup() ? 4 : 0);
  const std::uint64_t record_length = key_length + (key.dup() ? 0 : 4);
  return key_length <= kMaxKeyLength && record_length <= kMaxRecordLength;
}

std::uint32_t LgrKeyEntryRecord(const LgrItem& entry) {
  // Entries shorter than four bytes hold no record number and answer 0.
  if (entry.length < 4) return 0;
  return GetBigU32(entry.bytes() + entry.length - 4);
}

}  // namespace lgr
