#include "drivers/lgr/sequence_ops.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/key_encoding.h"
#include "drivers/lgr/record_keys.h"
#include "drivers/lgr/record_read.h"

namespace lgr {
namespace {

// A record number from a pointer argument: 0 or less never occurs here;
// a pointer beyond the number range starts past every record.
std::uint32_t RecordNumberOf(std::int64_t pointer) {
  return pointer > static_cast<std::int64_t>(UINT32_MAX) ? UINT32_MAX
                                                         : static_cast<std::uint32_t>(pointer);
}

void SetMode(LgrTableDesc& t, std::uint32_t mode, LgrKeyDesc* key, LgrItemPtr position) {
  t.set_mode = mode;
  t.order_key = key;
  t.position_item = std::move(position);
  // The state's sequence key: the key of a key-order sequence.
  const bool key_order = mode >= kModeKeyEnds || mode == kModeKeyAfter;
  t.sequence_key = key_order ? key : nullptr;
}

LgrItemPtr DataPosition(const LgrTableDesc& t, std::uint32_t record) {
  return LgrMakeItem(LgrDataKey(t.table_number, record));
}

LgrItemPtr EntryPosition(const LgrTableDesc& t, const LgrKeyDesc& key,
                         const std::vector<std::uint8_t>& value, std::uint32_t record) {
  return LgrMakeItem(
      LgrKeyEntryKey(t.table_number, key.key_index, value,
                     key.dup() ? std::optional<std::uint32_t>(record) : std::nullopt));
}

std::uint32_t TextNumber(std::string_view text) {
  return GetBigU32(reinterpret_cast<const std::uint8_t*>(text.data()));
}

}  // namespace

void LgrSetRecordOrder(LgrTableDesc& t) { SetMode(t, kModeRecordEnds, nullptr, nullptr); }

void LgrSetRecordAt(LgrTableDesc& t, std::int64_t pointer) {
  if (pointer <= 0) return LgrSetRecordOrder(t);
  SetMode(t, kModeRecordAt, nullptr, DataPosition(t, RecordNumberOf(pointer)));
}

void LgrSetRecordByKey(LgrTableDesc& t, LgrKeyDesc& key) {
  SetMode(t, kModeRecordByKey, &key, LgrEntryOfImage(t, key, t.record, 0));
  t.sequence_key = nullptr;  // the reads go on in record order
}

void LgrSetKeyOrder(LgrTableDesc& t, LgrKeyDesc& key) { SetMode(t, kModeKeyEnds, &key, nullptr); }

void LgrSetKeyValue(LgrTableDesc& t, LgrKeyDesc& key) {
  SetMode(t, kModeKeyValue, &key, LgrEntryOfImage(t, key, t.record, 0));
}

void LgrSetKeyRecord(LgrTableDesc& t, LgrKeyDesc& key, std::int64_t pointer) {
  if (pointer <= 0) return LgrSetKeyOrder(t, key);
  SetMode(t, kModeKeyRecord, &key, DataPosition(t, RecordNumberOf(pointer)));
}

void LgrSetKeyValueRecord(LgrTableDesc& t, LgrKeyDesc& key, std::int64_t pointer) {
  const std::uint32_t record = pointer <= 0 ? 0 : RecordNumberOf(pointer);
  SetMode(t, kModeKeyAt, &key, LgrEntryOfImage(t, key, t.record, record));
}

int LgrResetPosition(LgrTableDesc& t, std::string_view position) {
  if (position.size() < 4) return di::ErrRecordNotFound;
  SetMode(t, kModeRecordAt, nullptr, DataPosition(t, TextNumber(position)));
  return 0;
}

int LgrResetKeyPosition(LgrTableDesc& t, LgrKeyDesc& key, std::string_view position) {
  if (position.size() < 4) return di::ErrRecordNotFound;
  // Positions travel in blank-padded strings whose trailing blanks may have
  // been trimmed: a short value is padded again.
  std::vector<std::uint8_t> value(key.ValueLength(), ' ');
  const std::string_view stored = position.substr(4, value.size());
  std::memcpy(value.data(), stored.data(), stored.size());
  SetMode(t, kModeKeyAt, &key, EntryPosition(t, key, value, TextNumber(position)));
  return 0;
}

void LgrFilePosition(const LgrTableDesc& t, std::string& out) {
  out.resize(4);
  PutBigU32(reinterpret_cast<std::uint8_t*>(out.data()), t.current_record);
}

void LgrKeyPosition(const LgrTableDesc& t, const LgrKeyDesc& key, std::string& out) {
  out.resize(4 + key.ValueLength());
  auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
  PutBigU32(bytes, t.current_record);
  // The image as read; the encoding reads the fields past its end as zero.
  const auto size =
      static_cast<std::uint32_t>(std::min<std::size_t>(t.read_image.size(), t.record_size));
  LgrEncodeKeyValueInto(key, t.read_image.data(), size, bytes + 4);
}

void LgrKeyPositionAfterRead(const LgrTableDesc& t, const LgrKeyDesc& key, std::string& out) {
  // A read in the key's order leaves the entry it came by as its position.
  // Every write keeps the entries of a key that is no index up to date, so
  // that entry holds the value encoded from the record as stored, which is
  // the image as read unless the read converted it.
  const LgrItem* entry = t.position_item.get();
  const std::size_t value_length = key.ValueLength();
  const bool kept_up = key.tree != nullptr && !key.index() && !key.dynamic() &&
                       (t.attribute_bits & di::StateAttrOem) == 0;
  if (!kept_up || entry == nullptr || entry->key_length != 5 + value_length + (key.dup() ? 4 : 0) ||
      GetBigU32(entry->bytes()) != t.table_number || entry->bytes()[4] != key.key_index ||
      (key.dup() && GetBigU32(entry->bytes() + 5 + value_length) != t.current_record)) {
    LgrKeyPosition(t, key, out);
    return;
  }
  out.resize(4 + value_length);
  auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
  PutBigU32(bytes, t.current_record);
  std::memcpy(bytes + 4, entry->bytes() + 5, value_length);
}

}  // namespace lgr
