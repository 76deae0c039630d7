#pragma once
// BLOB buffers of memos: operations 75 to 79. A caller copies one memo's
// bytes into another by handing the id one memo answers for its handle
// property to the other (blob_registry.h).
// REQUIRES: one thread at a time (the run baton).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/lgr/blob_registry.h"

namespace lgr {

struct LgrTableDesc;

// The memo number arguments name memos 1 to m by their low 16 bits; any
// other number touches nothing.

// memo{start : end}: bytes start to end (inclusive, 0-based), at most those
// the buffer has; none when end < start or start is beyond the end.
std::string LgrBlobGetSlice(LgrTableDesc& table, std::intptr_t memo, std::int64_t start,
                            std::int64_t end);
// memo{start : end} = bytes: the buffer grows to end + 1 when it is shorter;
// the bytes are cut or blank-padded to end - start + 1. Returns 0, or
// `ErrInsufficientMemory` (8) when the buffer would exceed the largest memo
// (nothing changes).
int LgrBlobSetSlice(LgrTableDesc& table, std::intptr_t memo, std::int64_t start, std::int64_t end,
                    std::string_view bytes);
// SIZE(memo): the buffer's size; 0 for an unknown memo.
std::int64_t LgrBlobSize(LgrTableDesc& table, std::intptr_t memo);
// memo{property} = value. PropBlobSize resizes (8 above the largest memo,
// nothing changes); PropBlobHandle 0 frees the buffer, another value copies
// the bytes of the buffer registered under that id (an unknown id changes
// nothing). Other properties do nothing. Returns 0 or 8.
int LgrBlobSetProperty(LgrTableDesc& table, std::intptr_t memo, std::string_view property,
                       std::string_view value);
// memo{property} as signed decimal text: the size, the buffer's id, or 0.
std::string LgrBlobGetProperty(LgrTableDesc& table, std::intptr_t memo, std::string_view property);

// The value of a property text: its digits alone, every other character
// skipped; saturates instead of overflowing.
std::uint64_t LgrBlobValue(std::string_view text);

}  // namespace lgr
