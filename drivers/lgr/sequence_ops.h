#pragma once
// The SET and RESET forms, which only set where the next sequential read
// starts (SetMode, OrderKey, PositionItem and the state's sequence key), and
// the position texts of POSITION and POSITION(key).
// Position texts are binary: 4 bytes of record number (big-endian), then for
// a key position the key's encoded value; nothing trims or terminates them.
// REQUIRES: one thread at a time.

#include <cstdint>
#include <string>
#include <string_view>

#include "drivers/lgr/table_desc.h"

namespace lgr {

// SET(file): record order from either end.
void LgrSetRecordOrder(LgrTableDesc& table);
// SET(file, pointer) (pointer 0 or less: SET(file)) and RESET(file, position).
void LgrSetRecordAt(LgrTableDesc& table, std::int64_t pointer);
// SET(file, key): record order from the record the buffer's value locates.
void LgrSetRecordByKey(LgrTableDesc& table, LgrKeyDesc& key);
// SET(key): key order from either end.
void LgrSetKeyOrder(LgrTableDesc& table, LgrKeyDesc& key);
// SET(key, key): key order from the buffer's value.
void LgrSetKeyValue(LgrTableDesc& table, LgrKeyDesc& key);
// SET(key, pointer) (pointer 0 or less: SET(key)).
void LgrSetKeyRecord(LgrTableDesc& table, LgrKeyDesc& key, std::int64_t pointer);
// SET(key, key, pointer): the buffer's value and the record number.
void LgrSetKeyValueRecord(LgrTableDesc& table, LgrKeyDesc& key, std::int64_t pointer);

// RESET(file, position): `ErrRecordNotFound` (35) for a text shorter than 4
// bytes, else 0.
int LgrResetPosition(LgrTableDesc& table, std::string_view position);
// RESET(key, position): a value shorter than the key's is blank-padded;
// `ErrRecordNotFound` (35) for a text shorter than 4 bytes, else 0.
int LgrResetKeyPosition(LgrTableDesc& table, LgrKeyDesc& key, std::string_view position);

// POSITION: the current record number. POSITION(key): the current record
// number and the key's value as last read or written.
// Each is written into `out`, whose storage is reused.
void LgrFilePosition(const LgrTableDesc& table, std::string& out);
void LgrKeyPosition(const LgrTableDesc& table, const LgrKeyDesc& key, std::string& out);
// POSITION(key) right after a NEXT or PREVIOUS that read a record: the same
// text, taken from the entry the read came by where that is one of `key`.
void LgrKeyPositionAfterRead(const LgrTableDesc& table, const LgrKeyDesc& key, std::string& out);

}  // namespace lgr
