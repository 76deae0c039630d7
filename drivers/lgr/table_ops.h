#pragma once
// The table level of the LGR driver: attaching a described table to its
// disk file (open and create, with the name record, definition and
// counters), closing it, EMPTY and REMOVE. Each works on the table's
// description (LgrTableDesc) under the engine it was built in; each leaves
// the file's access open for the caller's end of the operation, except
// close, which ends it.
// REQUIRES: one thread at a time (the run baton).

#include <cstdint>
#include <string>
#include <string_view>

#include "drivers/lgr/table_desc.h"

namespace lgr {

// The metadata record's counters (little-endian on disk).
struct LgrMetaCounts {
  std::uint32_t count = 0;
  std::uint32_t mark = 0;  // KeyMark: 0 when the key is complete
};

// `LgrAttachTable`: opens the table's disk file through the engine's list and
// finds (or with 0x100 in `mode` creates) the table. With `delete_name` the
// table's name record is deleted (CREATE replaces a table, REMOVE drops it).
// Returns 0; `ErrInvalidFilename` (45) for a name that cannot be a path; the
// open's error; `ErrFileNotFound` (2) when the file has no such table (without
// create); `ErrInvalidRecordDeclaration` (47) when the stored definition
// differs in structure (the table stays attached so that the caller can close
// it); or the tree's error. On every outcome the caller closes the table.
// With kOpenKeepTable (shared_file.h) in a create mode, an existing table
// is kept as it is instead of replaced. A disk name that is a symbolic link
// to a missing file gives the driver's own error (`ErrDriverOwnError`, 90),
// whose message names the path and says so.
int LgrAttachTable(LgrTableDesc& table, std::intptr_t mode, bool delete_name);

// The full path of the table's disk file as its name gives it now; empty
// for a name that cannot be a path.
std::string LgrDiskPathOf(const LgrTableDesc& table);

// `LgrCloseTable`: commits, cuts the file behind its page area (not from a
// read-only open), frees the cursors, images and dynamic trees and
// releases the shared file. Returns the commit's result; 0 for a table
// that is not attached.
int LgrCloseTable(LgrTableDesc& table);

// EMPTY: deletes every record of the table, forgets its dynamic indexes and
// writes the definition and counters anew under the same number. Returns 0
// or the tree's error. REQUIRES: attached with write access.
int LgrEmptyTable(LgrTableDesc& table);

// REMOVE: drops the table from its file; the file itself goes when no table is
// left in it. Returns 0; `ErrAccessDenied` (5) when the file would go while
// another table state of the engine, or another station, has it open (nothing
// changes then); or the attach's, tree's or file layer's error. REQUIRES: not
// attached.
int LgrRemoveTable(LgrTableDesc& table);

// COPY (rename false) and RENAME (true) to `new_name`. Without "\!" in either
// name the disk file is copied or renamed whole (never over an existing file);
// when that fails, or a name holds "\!", the table is copied record by record
// into the target file (created when missing), renumbered above the target's
// last number; a RENAME within one file only renames. Returns 0;
// `ErrAccessDenied` (5) when RENAME meets an existing target table or the
// renumbered records would not fit the number range (nothing changes); or the
// open's, tree's or commit's error. An empty name does nothing. REQUIRES: not
// attached.
int LgrCopyTable(LgrTableDesc& table, std::string_view new_name, bool rename);

// Deletes every record whose key begins with `table_number`. Returns 0 or
// the tree's error. REQUIRES: write access.
int LgrEmptyTableRecords(LgrBTreeFile& file, std::uint32_t table_number);

// Reads / writes the counters at a metadata cursor (parked or attached). Read
// returns 0 with *counts, `ErrRecordNotFound` (35) when the record is gone, or
// the tree's error; write changes the record in place and marks its page.
int LgrReadMeta(LgrCursor& cursor, LgrMetaCounts* counts);
int LgrWriteMeta(LgrCursor& cursor, const LgrMetaCounts& counts);

}  // namespace lgr
