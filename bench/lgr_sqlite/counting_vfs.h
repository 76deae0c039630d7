#pragma once
// A SQLite VFS registered over the default one that counts the syncs
// (xSync) of every file it opens, and the folder sync the default VFS makes
// inside the first xSync of a journal it created, and forwards every call
// unchanged.
// It is never made the default: a connection asks for it by name.
// REQUIRES: RegisterCountingVfs before the first open through it; the
// count is safe to read from any thread.

#include <cstdint>

namespace bench {

inline constexpr const char* kCountingVfsName = "bench-counting";

// Registers the VFS once; later calls do nothing. Returns SQLITE_OK or the
// error of finding the default VFS or registering.
int RegisterCountingVfs();

// Syncs made through the VFS so far, by every connection.
std::uint64_t CountingVfsSyncs();

}  // namespace bench
