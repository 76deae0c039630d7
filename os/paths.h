#pragma once
// Path helpers. Case is kept; "\" counts as a folder separator like "/";
// nothing is upper-cased and no length limit applies beyond the system's.

#include <string>
#include <string_view>

namespace os {

// The full path of `name` against the current folder, "\" turned into "/",
// "." and ".." folded. `default_ext` (with its dot, for example ".LGR") is
// appended when the last component has no "."; "." means none. Returns ""
// for an empty or blank name.
std::string FullPath(std::string_view name, std::string_view default_ext = ".");

// "The Windows directory": $SITLOG_INI_DIR, else $XDG_CONFIG_HOME, else
// ~/.config; created when missing. No trailing "/".
std::string WindowsDirectory();
// The same folder's full name without looking at the disk: for a look at
// a file in it that finds the folder there whenever it finds the file
// (WindowsDirectory() still makes a missing folder).
std::string WindowsDirectoryName();

// The folder part and the last component of a path ("/" or "\" separated).
std::string DirectoryOf(std::string_view path);
std::string BaseNameOf(std::string_view path);

// The folder of the running program's executable, without a trailing
// "/"; "" when the system cannot tell.
std::string ExecutableDirectory();

}  // namespace os
