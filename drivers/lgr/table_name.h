#pragma once
// Table names: a FILE's name text names a disk file and a table in it, as
// "disk name\!TABLE", or the disk name alone for the table "UNNAMED".

#include <string>
#include <string_view>

namespace lgr {

inline constexpr std::string_view kTableSeparator = "\\!";
inline constexpr std::string_view kUnnamedTable = "UNNAMED";
inline constexpr std::string_view kDefaultExtension = ".LGR";

struct LgrTableName {
  std::string disk_name;  // as written, before expansion
  std::string table;      // upper case
};

// Splits at the first "\!"; the table part is upper-cased, "UNNAMED" when
// there is no separator.
LgrTableName LgrSplitTableName(std::string_view name);

// The full path of a disk name against the current folder, ".LGR" added when
// the last component has no extension. Returns 0, or `ErrInvalidFilename` (45)
// for an empty name or one the system cannot take (longer than PATH_MAX).
int LgrExpandDiskName(std::string_view disk_name, std::string* full_path);

// The name an open table answers: the full path, then "\!" and the table,
// or the full path alone for "UNNAMED".
std::string LgrOpenedTableName(const std::string& full_path, std::string_view table);

}  // namespace lgr
