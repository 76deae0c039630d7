#pragma once
// Writing records: ADD and APPEND (`LgrAddRecord`), PUT and PUT(file,
// pointer), DELETE. Each changes the record's data, key entries, count and
// memo chunks together; the commit follows at the end of the operation
// (`LgrEndOperation`).
// REQUIRES: one thread at a time; the table is attached.

#include <cstdint>

#include "drivers/lgr/table_desc.h"

namespace lgr {

// ADD (append false) and APPEND (true) of the record buffer under a new record
// number. APPEND writes no key entries and lowers every key's KeyMark instead.
// Returns 0; `ErrCreatesDuplicateKey` (40) for a duplicate of a unique key
// (nothing of the record is written, the number stays used); `ErrAccessDenied`
// (5) when the table's count record is gone (its records are removed); or the
// tree's error.
int LgrAddRecord(LgrTableDesc& table, bool append);

// PUT of the current record. Returns 0; `ErrRecordNotAvailable` (33) without a
// current record or when it is gone; `ErrAccessDenied` (5) when another holds
// it; `ErrRecordChangedByAnotherStation` (89) under WATCH when the stored
// record or its memo chunks differ from what was read; `ErrCreatesDuplicateKey`
// (40) for a duplicate (nothing changes); or the tree's error.
int LgrPutRecord(LgrTableDesc& table);

// PUT(file, pointer): releases any held record (so no WATCH check is made),
// makes record `number` current and rewrites it as PUT.
int LgrPutPointer(LgrTableDesc& table, std::int64_t number);

// DELETE of the current record. Returns 0; `ErrRecordNotAvailable` (33) without
// a current record, when it is gone or when another holds it; or the tree's
// error.
int LgrDeleteRecord(LgrTableDesc& table);

}  // namespace lgr
