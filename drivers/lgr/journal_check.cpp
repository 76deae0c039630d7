/*
 * Replays a file's pending journal onto a copy of its bytes, then runs the consistency checker on
 * that copy. LgrReplayBytes writes each journal block to its home offset and rewrites the header
 * with an empty journal. LgrCheckFileBytesThroughJournal checks the result.
 */
#include "drivers/lgr/journal_check.h"

#include <algorithm>
#include <cstring>

#include "drivers/lgr/checker.h"
#include "drivers/lgr/journal.h"

namespace lgr {

bool LgrReplayBytes(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>* out) {
  out->assign(bytes.begin(), bytes.end());
  // A file too short to hold a header, or one whose header does not decode, is returned as is so
  // the checker can report it.
  if (bytes.size() < kHeaderBytes) return true;
  LgrFileHeader disk;
  if (LgrDecodeRecoverableHeaderBytes(bytes, &disk, nullptr) != 0)
    return true;  // the checker says why
  if (disk.journal_start == disk.journal_end) return true;
  LgrJournal journal;
  if (LgrMapJournalBytes(bytes, &journal) != 0) return false;
  for (const LgrJournalBlock& b : journal.blocks) {
    if (out->size() < b.home + b.size) out->resize(b.home + b.size);
    std::memcpy(out->data() + b.home, bytes.data() + b.at, b.size);
  }
  LgrFileHeader h = journal.header;
  // Setting both journal ends to the end of the page area marks the journal as cleared.
  h.journal_start = h.journal_end = static_cast<std::uint32_t>(LgrPageAreaEnd(h));
  LgrEncodeHeader(h, out->data());
  return true;
}

std::vector<std::string> LgrCheckFileBytesThroughJournal(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= kHeaderBytes && std::all_of(bytes.begin(), bytes.begin() + kHeaderBytes,
                                                  [](std::uint8_t b) { return b == 0; })) {
    // A header of zero bytes counts as an empty database and has no problems.
    return {};
  }
  std::vector<std::uint8_t> replayed;
  if (!LgrReplayBytes(bytes, &replayed)) return {"the journal is damaged"};
  return LgrCheckFileBytes(replayed);
}

}  // namespace lgr
