#pragma once
// Durability of a folder's entries. A flush of a file makes its bytes and
// length durable, not the entry that names it: a file just created, or
// renamed, or removed is lost or back after a crash unless its folder is
// flushed too, and a commit that depends on such a name is reported done
// only after that.

#include <string>

#include "os/file_layer.h"

namespace os {

// The folder that holds `path`: "." for a bare name, "/" for a name at the
// root.
std::string FolderOf(const std::string& path);

// Makes a change to the entries of the folder that holds `path` durable.
// Returns 0, or the error of opening or flushing the folder; a file system
// that cannot flush a folder answers 0, its entries being as durable as
// they get.
OsError SyncFolder(const std::string& path);

}  // namespace os
