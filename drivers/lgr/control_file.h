#pragma once
// The transaction control file: an LGR file that lists, by id, the
// multi-file commits under way. Its records have a 4-byte little-endian id
// as key and no data. Its own `LastNumber` keeps the last id handed out, so
// that ids strictly increase for each control file and are never used
// twice, whatever the clocks of the stations say: a journal that names an
// id which is no longer listed can never be mistaken for one of a later
// transaction that is.
// REQUIRES: one thread at a time per open control file.

#include <cstdint>
#include <memory>
#include <string>

#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/record_keys.h"
#include "os/file_layer.h"

namespace lgr {

// The key of id's record.
LgrKey LgrTransactionIdKey(std::uint32_t id);

// Opens the control file `path` for a multi-file commit, outside the engine's
// shared-file list, with mode 0x142: created when missing, read/write, for this
// process alone, which keeps every other station's commit and check out until
// it is closed. It follows the refresh rule in exclusive mode and never asks
// about a transaction mark of its own. Returns 0 with *out set, or the open's
// error (`ErrAccessDenied` (5) while another station holds it) or
// `ErrInvalidDataFile` (36) for a file that is no LGR file, with *out null.
int LgrOpenControlFile(os::FileLayer& layer, const std::string& path,
                       std::unique_ptr<LgrBTreeFile>* out);

// Lists a new transaction: id = max(`now`, last id + 1), kept as the last id,
// its record inserted, and the file committed. Returns 0 with *id,
// `kErrNoMoreNumbers` (112) when the ids are used up, or the tree's or the
// commit's error (nothing listed).
int LgrListTransaction(LgrBTreeFile& control, std::uint32_t now, std::uint32_t* id);

// Deletes id's record and commits: the commit point of the transaction.
// Returns 0, or the tree's or commit's error (the id may then still be
// listed on disk).
int LgrUnlistTransaction(LgrBTreeFile& control, std::uint32_t id);

// Whether id is listed. Returns 0 with *listed, or the tree's error.
int LgrFindTransaction(LgrBTreeFile& control, std::uint32_t id, bool* listed);

}  // namespace lgr
