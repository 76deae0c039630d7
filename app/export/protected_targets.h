#pragma once
// Files an export must never replace: the data files in the current
// directory (the four of this version and the three of the earlier one),
// the LGR transaction control file, and "SITLOG.INI". Compared by file
// identity (device and inode), so another spelling, a link or a relative
// name is caught as well.
//
// REQUIRES: called holding the run baton (it reads the LGR engine's
// control-file setting).

#include <string>

namespace sitlog {

// Whether `path` names one of the program's own files that exist now.
bool IsProgramFile(const std::string& path);

}  // namespace sitlog
