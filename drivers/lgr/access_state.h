#pragma once
// What the commit, the refresh rule and the locks keep per open LGR file
// (`LgrBTreeFile::access`): the header bytes last read or written, the
// committed header image that a discard goes back to, the locks held, and
// the work that phase 0 hands to phase 1. A plain struct; the functions of
// commit.h, refresh.h and lock_area.h own its rules.
// REQUIRES: one thread at a time (the run baton), like the file it belongs to.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drivers/lgr/header.h"

namespace lgr {

// Answers whether the multi-file transaction that wrote a journal still runs,
// i.e. whether its id is still listed in its control file. Returns 0 with
// *listed set (a missing control file lists nothing), or an error number:
// recovery then fails the access with it and changes nothing.
class LgrTransactionCheck {
 public:
  LgrTransactionCheck() = default;
  LgrTransactionCheck(const LgrTransactionCheck&) = delete;
  LgrTransactionCheck& operator=(const LgrTransactionCheck&) = delete;
  virtual ~LgrTransactionCheck() = default;
  virtual int IsListed(std::uint32_t id, const std::string& control_path, bool* listed) = 0;
};

// A page image that phase 0 journaled and phase 1 writes home: its home
// offset and where it lies in `LgrAccessState::journal_bytes`.
struct LgrJournaledPage {
  std::uint64_t home = 0;
  std::size_t at = 0;
  std::uint32_t size = 0;
};

struct LgrAccessState {
  // The tree stands for a disk file (its handle may have gone since); a tree
  // without one commits nothing and keeps its changes.
  bool disk_file = false;

  // The reader slot (0..1022) and the locks this open holds now.
  std::uint32_t lock_slot = 0;
  bool slot_chosen = false;
  bool slot_held = false;
  int writer_holds = 0;  // nested takers of the writer range
  // This open's last table-lock call was an UNLOCK: its next LOCK first lets
  // a station that waits for a table lock have its turn.
  bool table_lock_released = false;

  // The 512 header bytes last read from or written to offset 0; any
  // difference at the next access reloads (and recovers).
  std::array<std::uint8_t, kHeaderBytes> seen{};
  bool seen_valid = false;
  // The header image that matches the committed state the cache holds; a
  // discard restores it.
  LgrFileHeader base;
  bool base_valid = false;

  bool in_refresh = false;  // recovery searches the tree: no nested refresh

  // The operation under way may run on the cached pages without the reader
  // slot while the header is unchanged (set around the reads that can start
  // again), and this access does so now.
  bool may_read_unlocked = false;
  bool reading_unlocked = false;

  // Such reads that still take the slot before the header view is first
  // looked at: a file read only a few times before its close does not pay
  // for mapping the view (none when the view is kept from an earlier open).
  std::uint32_t locked_reads_left = 4;

  // Phase 0 done, phase 1 not yet: the new header (naming the journal) and
  // the journaled images, in home order. `journal_bytes` holds the images
  // of the write-out (its storage goes back to the thread's spare buffers
  // after phase 1, placement.h).
  bool phase0_done = false;
  LgrFileHeader committed;
  std::vector<LgrJournaledPage> journaled;
  std::vector<std::uint8_t> journal_bytes;

  // Not owned; null answers "not listed" for every journal.
  LgrTransactionCheck* transaction_check = nullptr;
  // Tests and the station program: called at named points of a commit
  // ("journal-flushed", "commit-point", "phase1-pages", "phase1-header").
  std::function<void(const char* point)> crash_point;
};

}  // namespace lgr
