#pragma once
// `LgrMaintainKeys`: brings the key entries of one record from an old image
// to a new one (ADD: no old image; DELETE: no new image), keeping each key's
// entry count. A unique key that would get a second entry of one value
// undoes what was done to the keys before it and answers 40.
// REQUIRES: one thread at a time; the table is attached with write access.

#include <cstdint>

#include "drivers/lgr/table_desc.h"

namespace lgr {

// For each of the table's first `key_count` keys: a dynamic index is skipped;
// an index key (or every key, with `append`) is not written but its KeyMark is
// lowered to `record` (keys whose mark already lies at or below it stay); any
// other key moves its entry. Returns 0, `ErrCreatesDuplicateKey` (40) (every
// key as it was), or the tree's error (the file's changes are then discarded by
// the tree).
int LgrMaintainKeys(LgrTableDesc& table, const char* new_image, const char* old_image,
                    std::uint32_t record, bool append, std::size_t key_count);

// True when `record`'s image would give unique key `key` a value another
// record than `except` (0: any record) already has. Returns 0 or the tree's
// error.
int LgrWouldDuplicate(LgrTableDesc& table, LgrKeyDesc& key, const char* image, std::uint32_t except,
                      bool* duplicate);

}  // namespace lgr
