#pragma once
// The LGR lock area: byte-range locks far beyond any data, from 0x80000000
// upward. Reader slots are bytes 0..1022 of the area, the writer range is
// all of them at once, and the byte of a table or record number n lies at
// 1025 + (n's four stored bytes read as a little-endian value), a 64-bit
// offset that reaches above 4 GiB. Locks go through the file layer's
// open-file-description locks and its in-process table, so two opens in one
// process collide like two stations; through a read-only descriptor the
// file layer takes read locks, which the writer range still excludes.
// A tree without a disk file locks nothing and always succeeds.
// REQUIRES: one thread at a time per file.

#include <cstdint>

#include "drivers/lgr/btree_file.h"
#include "os/reserved_offsets.h"

namespace lgr {

inline constexpr std::uint64_t kLgrLockBase = os::kLgrLockAreaStart;
inline constexpr std::uint32_t kLgrReaderSlots = 1023;  // slots 0..1022
inline constexpr std::uint64_t kLgrNumberLockBase = kLgrLockBase + 1025;
// Held by a station while it waits for a table lock (by one of them when
// several wait), so that a station that has just released a table lock
// lets the waiter take it instead of taking it again at once.
inline constexpr std::uint64_t kLgrTableWaiterByte = kLgrLockBase + kLgrReaderSlots;
inline constexpr int kErrLocked = 32;  // "File Is Already Locked" / sharing violation

// File offset of the lock byte of a number's four stored bytes.
std::uint64_t LgrNumberLockOffset(const std::uint8_t number[4]);

// Access locks. Each waits while another open holds a conflicting lock,
// sleeping briefly between attempts without giving up the run baton (the
// threads of a process share the access, so it waits only for other
// processes). Returns 0, or the mapped error when locking fails for another
// reason than a conflict.
// The reader slot starts from the tick count and moves on by one after each
// conflict, from 1022 back to 0.
int LgrLockReaderSlot(LgrBTreeFile& file);
void LgrUnlockReaderSlot(LgrBTreeFile& file);
// The writer range, nested: only the first holder locks, the last unlocks.
int LgrHoldWriterRange(LgrBTreeFile& file);
void LgrReleaseWriterRange(LgrBTreeFile& file);

// One attempt on a number's byte: 0, `os::kErrSharingViolation` (32) when
// another open (or this one) holds it, or the mapped error.
int LgrLockNumber(LgrBTreeFile& file, const std::uint8_t number[4]);
// Releases a number's byte. An unlock that matches no held lock is a defect
// (internal error 2358).
void LgrUnlockNumber(LgrBTreeFile& file, const std::uint8_t number[4]);

// The table lock of LOCK: seconds < 0 waits without limit, else until the tick
// clock has advanced by seconds x 100 hundredths; `os::kErrSharingViolation`
// (32) at the deadline. Between attempts it calls the driver interface's wait
// hook, which gives up the run baton in the program. Other failures end the
// wait with their number. Waiting is fair: a waiter marks itself on
// kLgrTableWaiterByte, and a LOCK right after this open's own UNLOCK first
// waits (a few attempts' time at most) while another station is marked, so
// that a station which locks again at once cannot starve the others.
// REQUIRES: outside an access (no page pointer held).
inline constexpr int kLgrWaitWithoutLimit = -1;
int LgrLockTable(LgrBTreeFile& file, const std::uint8_t number[4], int seconds);
// UNLOCK.
void LgrUnlockTable(LgrBTreeFile& file, const std::uint8_t number[4]);

}  // namespace lgr
