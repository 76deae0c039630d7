#pragma once
// Key values in order-preserving bytes: each component of a key is encoded
// from the record image into exactly its field's size, so that the
// engine's unsigned byte comparison orders entries by value. Also the
// KeyOpt blank test and the bytes of a whole key entry.

#include <cstdint>
#include <vector>

#include "drivers/lgr/item.h"
#include "drivers/lgr/table_desc.h"

namespace lgr {

// The encoded value of `key` for `record` (the table's record image of
// `record_size` bytes): ValueLength() bytes. Text components of a KeyNoCase
// key are lower-cased by the system's character tables. Bytes a component
// would read beyond the record read as 0 (the build refuses such layouts,
// so this only guards a damaged declaration).
std::vector<std::uint8_t> LgrEncodeKeyValue(const LgrKeyDesc& key, const char* record,
                                            std::uint32_t record_size);
// The same into out[0..ValueLength()).
void LgrEncodeKeyValueInto(const LgrKeyDesc& key, const char* record, std::uint32_t record_size,
                           std::uint8_t* out);

// True when every component of `key` is blank in `record`: STRING and GROUP
// all blanks, CSTRING and PSTRING a first byte of 0, every other type all
// zero bytes. A blank KeyOpt key gets no entry.
bool LgrKeyIsBlank(const LgrKeyDesc& key, const char* record, std::uint32_t record_size);

// The key entry of `record` (record number `record_number`) under `key` of
// table `table_number`: key = table number, key index, encoded value, plus
// the record number for a KeyDup key; data = the record number for a
// unique key, nothing otherwise. Null when memory runs out.
LgrItemPtr LgrMakeKeyEntry(std::uint32_t table_number, const LgrKeyDesc& key, const char* record,
                           std::uint32_t record_size, std::uint32_t record_number);

// Whether the entries of `key` fit the tree (key and record length limits).
bool LgrKeyEntryFits(const LgrKeyDesc& key);

// The record number of a key entry: its last four bytes (key or data).
std::uint32_t LgrKeyEntryRecord(const LgrItem& entry);

}  // namespace lgr
