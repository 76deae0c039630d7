#pragma once
// The consistency checker (checker.h) extended to files that carry a
// journal: the journal must pass every check of recovery, and the state it
// describes (its blocks written home) must check clean. A header of 512 zero
// bytes is an empty database, like a 0-byte file. For tests.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lgr {

// The problems found; empty when the bytes, read through any pending
// journal, form a sound file.
std::vector<std::string> LgrCheckFileBytesThroughJournal(std::span<const std::uint8_t> bytes);

// The bytes a replay would leave: every journal block home and the journal
// cleared. False when the journal does not pass recovery's checks. Bytes
// without a journal come back unchanged.
bool LgrReplayBytes(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>* out);

}  // namespace lgr
