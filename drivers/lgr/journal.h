#pragma once
// The journal behind the page area: page images exactly as they go home
// (each names its home in `PageOffset`), then the new 512-byte header, from
// `JournalStart` to `JournalEnd`. A journal comes from a file we did not
// necessarily write, so it is checked whole before anything trusts it.

#include <cstdint>
#include <span>
#include <vector>

#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/header.h"

namespace lgr {

struct LgrJournalBlock {
  std::uint64_t home = 0;  // where replay writes it (0 for the header)
  std::uint64_t at = 0;    // its offset in the journal
  std::uint32_t size = 0;  // bytes, a multiple of 256
};

struct LgrJournal {
  std::vector<LgrJournalBlock> blocks;  // in journal order, the header last
  LgrFileHeader header;                 // the journaled (new) header
};

// Reads, walks and checks the journal that `disk` (the header at offset 0)
// names: inside the file and behind the old page area; every block a whole
// number of units up to the largest page; the walk ending exactly at
// `JournalEnd` with a sane header last and no other header; every page block
// on a slot start of the new header's blocks, of its block's class, and
// below the journal. Returns 0, di::ErrInvalidDataFile for any violation, or the
// file layer's error number. Changes nothing.
int LgrMapJournal(LgrPhysicalFile& physical, const LgrFileHeader& disk, LgrJournal* out);
// The same over bytes held in memory.
int LgrMapJournalBytes(std::span<const std::uint8_t> bytes, LgrJournal* out);

// Replay (`LgrApplyJournal`): copies every block home, header included.
// Returns 0 or the first read or write error (the sticky error is cleared
// first). Does not flush.
int LgrApplyJournal(LgrPhysicalFile& physical, const LgrJournal& journal);

// `LgrClearJournal`: flushes, reads the header at offset 0, sets its journal
// bounds to its page-area end, writes it back and flushes. *written gets the
// bytes written. Returns 0, di::ErrInvalidDataFile for a header that does not
// decode, or the first error.
int LgrClearJournal(LgrPhysicalFile& physical, std::uint8_t written[kHeaderBytes]);

// Decodes a disk header: 512 zero bytes are an empty database like a 0-byte
// file (a crash in a file's first commit leaves pages behind a header never
// written). Returns 0 or di::ErrInvalidDataFile.
int LgrDecodeDiskHeader(const std::uint8_t bytes[kHeaderBytes], LgrFileHeader* out);
// Decodes the header at offset 0 as recovery reads it: as
// LgrDecodeDiskHeader does, or, when that fails, a header torn by a crash
// inside its write during phase 1 or a replay, recognised by the journal
// it names, whose own header then stands for it (*torn set). Returns 0,
// ErrInvalidDataFile, or the file layer's error number.
int LgrDecodeRecoverableHeader(LgrPhysicalFile& physical, const std::uint8_t bytes[kHeaderBytes],
                               LgrFileHeader* out, bool* torn);
// The same over the whole file's bytes held in memory.
int LgrDecodeRecoverableHeaderBytes(std::span<const std::uint8_t> bytes, LgrFileHeader* out,
                                    bool* torn);
// The header image of an empty database.
LgrFileHeader LgrEmptyHeader();

}  // namespace lgr
