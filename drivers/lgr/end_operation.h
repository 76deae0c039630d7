#pragma once
// `LgrEndOperation`: the last step of every operation that ran. It commits
// the file's changes and ends its access, so that between operations a file
// holds no lock; but while the disk file takes part in a transaction (any
// table state's LOGOUT on it) nothing happens until COMMIT or ROLLBACK, and
// in STREAM mode nothing happens while fewer than 40 pages are changed.
// REQUIRES: one thread at a time (the run baton).

#include <cstdint>

#include "drivers/lgr/table_desc.h"

namespace lgr {

inline constexpr std::uint32_t kStreamCommitPages = 40;

// Returns the commit's result; 0 for a table that is not attached or when
// nothing is done.
int LgrEndOperation(LgrTableDesc& table);

// Commits and ends the access now, whatever STREAM says (FLUSH), unless the
// file is in a transaction. Returns the commit's result.
int LgrFlushTable(LgrTableDesc& table);

}  // namespace lgr
