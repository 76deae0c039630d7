#include "drivers/lgr/lock_area.h"

#include <chrono>
#include <thread>

#include "drivers/driver_interface/clock.h"
#include "drivers/lgr/elapsed_clock.h"
#include "os/error_numbers.h"

namespace lgr {
namespace {

// A short pause between two attempts of an access lock; the baton is kept.
void Backoff(int attempt) {
  std::this_thread::sleep_for(std::chrono::microseconds(attempt < 10 ? 200 : 2000));
}

os::File* OsFile(LgrBTreeFile& file) { return file.physical.file(); }

}  // namespace

std::uint64_t LgrNumberLockOffset(const std::uint8_t number[4]) {
  return kLgrNumberLockBase + GetU32(number);
}

int LgrLockReaderSlot(LgrBTreeFile& file) {
  LgrAccessState& a = file.access;
  os::File* f = OsFile(file);
  if (f == nullptr || a.slot_held) return 0;
  if (!a.slot_chosen) {
    a.lock_slot = di::GetTickHundredths() % kLgrReaderSlots;
    a.slot_chosen = true;
  }
  for (int attempt = 0;; ++attempt) {
    switch (f->Lock(kLgrLockBase + a.lock_slot, 1)) {
      case os::LockResult::kLocked:
        a.slot_held = true;
        return 0;
      case os::LockResult::kConflict:
        a.lock_slot = (a.lock_slot + 1) % kLgrReaderSlots;
        // A full round of taken slots means a writer holds them all: pause.
        if (a.lock_slot == 0 || attempt > static_cast<int>(kLgrReaderSlots))
          Backoff(attempt / 1023);
        break;
      case os::LockResult::kError:
        return os::kErrGeneric;
    }
  }
}

void LgrUnlockReaderSlot(LgrBTreeFile& file) {
  LgrAccessState& a = file.access;
  if (!a.slot_held) return;
  a.slot_held = false;
  if (os::File* f = OsFile(file)) {
    if (f->Unlock(kLgrLockBase + a.lock_slot, 1) != 0) file.internal_errors.Report(2358);
  }
}

int LgrHoldWriterRange(LgrBTreeFile& file) {
  LgrAccessState& a = file.access;
  os::File* f = OsFile(file);
  if (f == nullptr || a.writer_holds > 0) {
    ++a.writer_holds;
    return 0;
  }
  for (int attempt = 0;; ++attempt) {
    switch (f->Lock(kLgrLockBase, kLgrReaderSlots)) {
      case os::LockResult::kLocked:
        ++a.writer_holds;
        return 0;
      case os::LockResult::kConflict:
        Backoff(attempt);
        break;
      case os::LockResult::kError:
        return os::kErrGeneric;
    }
  }
}

void LgrReleaseWriterRange(LgrBTreeFile& file) {
  LgrAccessState& a = file.access;
  if (a.writer_holds == 0) file.internal_errors.Report(2358);
  if (--a.writer_holds > 0) return;
  if (os::File* f = OsFile(file)) {
    if (f->Unlock(kLgrLockBase, kLgrReaderSlots) != 0) file.internal_errors.Report(2358);
  }
}

int LgrLockNumber(LgrBTreeFile& file, const std::uint8_t number[4]) {
  os::File* f = OsFile(file);
  if (f == nullptr) return 0;
  switch (f->Lock(LgrNumberLockOffset(number), 1)) {
    case os::LockResult::kLocked:
      return 0;
    case os::LockResult::kConflict:
      return kErrLocked;
    case os::LockResult::kError:
      break;
  }
  return os::kErrGeneric;
}

void LgrUnlockNumber(LgrBTreeFile& file, const std::uint8_t number[4]) {
  os::File* f = OsFile(file);
  if (f == nullptr) return;
  if (f->Unlock(LgrNumberLockOffset(number), 1) != 0) file.internal_errors.Report(2358);
}

namespace {

// How many attempts' time a station that has just unlocked gives a waiter.
constexpr int kYieldAttempts = 10;

// Whether another open is marked as waiting for a table lock.
bool AnotherStationWaits(os::File* f) {
  switch (f->Lock(kLgrTableWaiterByte, 1)) {
    case os::LockResult::kLocked:
      f->Unlock(kLgrTableWaiterByte, 1);
      return false;
    case os::LockResult::kConflict:
      return true;
    case os::LockResult::kError:
      break;
  }
  return false;
}

// The waiting mark of one LOCK: taken when the first attempt fails (or
// later, while another waiter holds it), dropped when the wait ends.
class WaiterMark {
 public:
  explicit WaiterMark(os::File* f) : f_(f) {}
  ~WaiterMark() {
    if (held_) f_->Unlock(kLgrTableWaiterByte, 1);
  }
  WaiterMark(const WaiterMark&) = delete;
  WaiterMark& operator=(const WaiterMark&) = delete;
  void Take() {
    if (!held_) held_ = f_->Lock(kLgrTableWaiterByte, 1) == os::LockResult::kLocked;
  }

 private:
  os::File* f_;
  bool held_ = false;
};

}  // namespace

int LgrLockTable(LgrBTreeFile& file, const std::uint8_t number[4], int seconds) {
  os::File* f = OsFile(file);
  if (f == nullptr) return 0;
  // 64-bit elapsed time: a limit beyond the 32-bit tick clock's wrap (about
  // 497 days) still ends, instead of being measured modulo the wrap.
  LgrElapsedClock clock;
  const std::uint64_t limit = LgrWaitLimit(seconds);
  if (file.access.table_lock_released) {
    file.access.table_lock_released = false;
    for (int turn = 0; turn < kYieldAttempts && AnotherStationWaits(f); ++turn) {
      di::WaitBetweenAttempts();
    }
  }
  WaiterMark mark(f);
  for (;;) {
    const int err = LgrLockNumber(file, number);
    if (err != kErrLocked) return err;
    mark.Take();
    if (seconds >= 0 && clock.Elapsed() >= limit) return kErrLocked;
    di::WaitBetweenAttempts();
  }
}

void LgrUnlockTable(LgrBTreeFile& file, const std::uint8_t number[4]) {
  LgrUnlockNumber(file, number);
  file.access.table_lock_released = true;
}

}  // namespace lgr
