#pragma once
// The name of the filesystem a folder lies on, for the benchmark's header.

#include <string>

namespace bench {

// For example "ext4/ext3/ext2 (0xef53)" or "tmpfs (0x1021994)"; "unknown"
// when the system cannot tell.
std::string FilesystemType(const std::string& folder);

// True for filesystems held in memory, whose flushes cost nothing.
bool IsMemoryFilesystem(const std::string& folder);

}  // namespace bench
