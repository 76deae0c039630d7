#pragma once
// Opening and releasing the disk files of an engine. Every table of an
// engine that lives in one disk file shares one `LgrBTreeFile`; the first
// opener's mode decides how the disk file is opened, and later openers take
// the file as it is.
//
// Open modes: the low two bits give the access (0 read, 1 write, 2 read and
// write), 0x10 denies all, 0x20 denies writing, neither shares; 0x100 creates
// the file when missing, for this process alone (deny all), and never
// empties an existing file, which may hold other tables.
// REQUIRES: one thread at a time (the run baton).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "drivers/lgr/lgr_engine.h"
#include "os/file_layer.h"

namespace lgr {

inline constexpr std::intptr_t kOpenCreate = 0x100;
// A disk open that another station's share refuses is tried again through
// the wait hook for up to kShareWaitHundredths: a station that starts while
// another creates the file waits for it instead of failing.
inline constexpr std::intptr_t kOpenWaitForShare = 0x200;
// With kOpenCreate: when the file cannot be had alone because others use
// it, it is opened shared (read/write, deny none) instead. A CREATE that
// follows an OPEN which found no table uses it, so that a table another
// station created meanwhile is taken, never replaced (table_ops.h).
inline constexpr std::intptr_t kOpenKeepTable = 0x400;
// The open only reads the file (an OPEN of an existing table). When the
// engine kept the file's pages from its last close and nothing has written
// the file since, its lookups run on them without the writer range, as a
// read that can start again (refresh.h); the attach then reads again under
// the writer range if another station committed meanwhile (table_ops.h).
inline constexpr std::intptr_t kOpenReadsOnly = 0x800;
inline constexpr std::uint32_t kShareWaitHundredths = 500;
inline constexpr std::intptr_t kModeCreateTable = 0x142;  // create, read/write, deny none
inline constexpr std::intptr_t kModeReadWriteShared = 0x42;
inline constexpr std::intptr_t kModeBuild = 0x22;  // read/write, deny write

// Opens the disk file `path` for `mode` through `layer`, once (the wait
// bits are not looked at). Returns 0 or the layer's number, a sharing
// violation given as 5.
int LgrOpenOsFile(os::FileLayer& layer, const std::string& path, std::intptr_t mode,
                  std::unique_ptr<os::File>* out);

// `LgrOpenSharedFile`: the engine's node of the file `path` names, opened
// when no table of the engine has it open yet, with one more user counted.
// A file read-write mode asks for is put in write access. Returns 0 with
// *out set, or an error with *out null and nothing counted: the open's
// number, or `ErrInvalidDataFile` (36) when the file is no LGR file.
// A disk file this call opens gets the owner cipher when `owner` is not
// empty (a file already open keeps its first opener's cipher, as it keeps
// its mode). The owner text is not kept.
int LgrOpenSharedFile(LgrEngine& engine, const std::string& path, std::intptr_t mode,
                      std::string_view owner, LgrSharedFile** out);
inline int LgrOpenSharedFile(LgrEngine& engine, const std::string& path, std::intptr_t mode,
                             LgrSharedFile** out) {
  return LgrOpenSharedFile(engine, path, mode, {}, out);
}

// `LgrReleaseSharedFile`: one user less. The last user ends the access
// (committing), drops the node and closes the disk file; otherwise only the
// current access ends. Returns the commit's result.
int LgrReleaseSharedFile(LgrEngine& engine, LgrSharedFile* node);

}  // namespace lgr
