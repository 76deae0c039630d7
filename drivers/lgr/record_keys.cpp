/*
 * Builds the byte keys of each record kind kept in the shared tree. Every per-table key starts
 * with the table number as four big-endian bytes from PutNumber. That prefix is followed by a kind
 * or key-index byte and then the kind's own fields, so the tree's byte order keeps a table's
 * records together.
 */
#include "drivers/lgr/record_keys.h"

#include "drivers/lgr/format.h"

namespace lgr {
namespace {

void PutNumber(LgrKey* key, std::uint32_t n) {
  std::uint8_t b[4];
  PutBigU32(b, n);
  key->insert(key->end(), b, b + 4);
}

}  // namespace

LgrKey LgrTableNameKey(std::string_view name) {
  LgrKey key{kKindTableName};
  key.insert(key.end(), name.begin(), name.end());
  return key;
}

LgrKey LgrTransactionMarkKey() { return LgrKey{kKindTransactionMark}; }

// Without a record number the result is the prefix that every entry of that value begins with;
// LgrGetByKey steps from that prefix for keys with duplicates.
LgrKey LgrKeyEntryKey(std::uint32_t table, std::uint8_t key_index,
                      std::span<const std::uint8_t> value, std::optional<std::uint32_t> record) {
  LgrKey key;
  PutNumber(&key, table);
  key.push_back(key_index);
  key.insert(key.end(), value.begin(), value.end());
  if (record) PutNumber(&key, *record);
  return key;
}

LgrKey LgrDataKey(std::uint32_t table, std::uint32_t record) {
  LgrKey key;
  PutNumber(&key, table);
  key.push_back(kKindData);
  PutNumber(&key, record);
  return key;
}

LgrKey LgrMetaKey(std::uint32_t table, std::uint8_t kind) {
  LgrKey key;
  key.reserve(6);  // made at every OPEN for each cursor: one allocation
  PutNumber(&key, table);
  key.push_back(kKindMeta);
  key.push_back(kind);
  return key;
}

// The block number is low byte first; block 258 gives the bytes 02 01 after the kind byte.
LgrKey LgrDefinitionKey(std::uint32_t table, std::uint16_t block) {
  LgrKey key;
  key.reserve(7);
  PutNumber(&key, table);
  key.push_back(kKindDefinition);
  key.push_back(static_cast<std::uint8_t>(block));
  key.push_back(static_cast<std::uint8_t>(block >> 8));
  return key;
}

// Example: table 7, record 1, memo 0 and chunk 258 give 00 00 00 07 FC 00 00 00 01 00 01 02, which
// is 12 bytes.
LgrKey LgrMemoKey(std::uint32_t table, std::uint32_t record, std::uint8_t memo,
                  std::uint16_t chunk) {
  LgrKey key;
  PutNumber(&key, table);
  key.push_back(kKindMemo);
  PutNumber(&key, record);
  key.push_back(memo);
  key.push_back(static_cast<std::uint8_t>(chunk >> 8));
  key.push_back(static_cast<std::uint8_t>(chunk));
  return key;
}

}  // namespace lgr
