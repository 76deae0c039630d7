#pragma once
// Reading records: the sequential reads of NEXT and PREVIOUS (with the
// search each SetMode makes), the tests of EOF and BOF, SKIP, the direct
// reads of GET and REGET, and the hold wait around them.
//
// SetMode values (what the next sequential read searches):
//   0 record order after PositionItem      5 key order from the first/last entry
//   1 key order after PositionItem         6 key order at a value and record number
//   2 record order from the first/last     7 key order at the value of the buffer
//   3 record order at a record number      8 key order at a given record
//   4 record order at the record a key value locates
// PositionItem holds the key of the position: a data record's key for the
// record-order modes (3: the record number to start at), a key entry's key
// for the key-order modes (8: a data record's key naming the record).
// REQUIRES: one thread at a time; the table is attached.

#include <cstdint>
#include <functional>
#include <string_view>

#include "drivers/lgr/table_desc.h"

namespace lgr {

inline constexpr std::uint32_t kModeRecordAfter = 0;
inline constexpr std::uint32_t kModeKeyAfter = 1;
inline constexpr std::uint32_t kModeRecordEnds = 2;
inline constexpr std::uint32_t kModeRecordAt = 3;
inline constexpr std::uint32_t kModeRecordByKey = 4;
inline constexpr std::uint32_t kModeKeyEnds = 5;
inline constexpr std::uint32_t kModeKeyAt = 6;
inline constexpr std::uint32_t kModeKeyValue = 7;
inline constexpr std::uint32_t kModeKeyRecord = 8;

enum class LgrLocateAction { kRead, kTest, kSkip };

// `LgrLocateAndRead`: makes the search of the current SetMode in the direction
// and, with Read, reads what it found (a key entry whose record is gone is
// passed over) and its memos; with Skip it only moves the position; with Test
// it changes nothing and sets *nothing_found. Returns 0;
// `ErrRecordNotAvailable` (33) when nothing was found (mode and position stay);
// `ErrRecordIsAlreadyHeld` (43) when the record is held by another (the access
// has then been ended; the next-read flags stay); or the tree's error.
int LgrLocateAndRead(LgrTableDesc& table, LgrLocateAction action, bool backwards,
                     bool* nothing_found = nullptr);

// SKIP: moves the position `count` records (negative: backwards) without
// reading, stopping early at either end. Returns 0 or the tree's error.
int LgrSkip(LgrTableDesc& table, std::int64_t count);

// GET(file, pointer): reads record `number`; `ErrRecordNotFound` (35) when
// there is none.
int LgrGetByNumber(LgrTableDesc& table, std::int64_t number);
// GET(file, key): the entry of the buffer's value (the lowest record number
// for a key with duplicates); `ErrRecordNotFound` (35) when there is none.
int LgrGetByKey(LgrTableDesc& table, LgrKeyDesc& key);
// REGET(file, position): the record of the position's first 4 bytes
// (big-endian); `ErrRecordNotFound` (35) for none, or a text shorter than 4
// bytes.
int LgrRegetPosition(LgrTableDesc& table, std::string_view position);
// REGET(key, position): the exact entry of the position (value after the first
// 4 bytes, blank-padded when short) with that record number;
// `ErrRecordNotFound` (35) when any step finds nothing.
int LgrRegetKeyPosition(LgrTableDesc& table, LgrKeyDesc& key, std::string_view position);

// Runs `attempt` (a read) and, while HoldNext is set and it answers
// `ErrRecordIsAlreadyHeld` (43), waits through the driver interface's wait hook
// and runs it again: without limit for HoldTimeout -1, else until more than
// HoldTimeout seconds have passed (a negative timeout other than -1 allows one
// attempt). Giving up clears the three next-read flags and answers 43.
int LgrHoldWait(LgrTableDesc& table, const std::function<int()>& attempt);

// Releases a held record (RELEASE, and before every read and write).
void LgrReleaseHeld(LgrTableDesc& table);

// Clears HoldNext, NoMemoNext and WatchNext.
void LgrClearNextReadFlags(LgrTableDesc& table);

// The stored key entry `key` gives the record image `image` with record
// number `record`.
LgrItemPtr LgrEntryOfImage(const LgrTableDesc& table, const LgrKeyDesc& key, const char* image,
                           std::uint32_t record);

}  // namespace lgr
