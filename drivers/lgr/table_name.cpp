/*
 * Splits a FILE's name text into the disk name and the table name, expands the disk name to a full
 * path, and builds the name an open table answers from the path and the table.
 */
#include "drivers/lgr/table_name.h"

#include <climits>

#include "drivers/driver_interface/error_codes.h"
#include "os/chartable.h"
#include "os/paths.h"

namespace lgr {

LgrTableName LgrSplitTableName(std::string_view name) {
  const std::size_t at = name.find(kTableSeparator);
  // With no separator, the whole text is the disk name and the table is UNNAMED.
  if (at == std::string_view::npos) return {std::string(name), std::string(kUnnamedTable)};
  // Only the text after the first separator is upper-cased; any later separator stays inside the
  // table name, so "t\!u" gives "T\!U".
  return {std::string(name.substr(0, at)), os::Upper(name.substr(at + kTableSeparator.size()))};
}

int LgrExpandDiskName(std::string_view disk_name, std::string* full_path) {
  full_path->clear();
  std::string full = os::FullPath(disk_name, kDefaultExtension);
  // An empty expansion or one of PATH_MAX bytes or more gives 45.
  if (full.empty() || full.size() >= PATH_MAX) return di::ErrInvalidFilename;
  *full_path = std::move(full);
  return 0;
}

std::string LgrOpenedTableName(const std::string& full_path, std::string_view table) {
  // UNNAMED is left out, so splitting the answered name again gives UNNAMED back.
  if (table == kUnnamedTable) return full_path;
  return full_path + std::string(kTableSeparator) + std::string(table);
}

}  // namespace lgr
