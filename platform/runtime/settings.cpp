/*
 * Reads and writes settings-file entries through the os profile layer. A name holding a slash is
 * used as given; a bare name is joined to the Windows directory. Lookups go through PathAsNamed,
 * which makes no folder, and a read that finds nothing then calls MakeFolder. A write first asks
 * whether the file already holds the values: if so it returns 0 untouched, else it writes through
 * Path().
 */
#include "platform/runtime/settings.h"

#include <algorithm>

#include "os/paths.h"
#include "os/profile.h"

namespace runtime {

SettingsFile::SettingsFile(std::string name) : name_(std::move(name)) {
  // Backslashes become slashes, so a name like "sub\SITLOG.INI" counts as a name with a folder in
  // every path method.
  std::replace(name_.begin(), name_.end(), '\\', '/');
}

std::string SettingsFile::Path() const {
  if (name_.find('/') != std::string::npos) return name_;
  // Resolved at each use, so the folder follows SITLOG_INI_DIR as it is now.
  return os::WindowsDirectory() + "/" + name_;
}

std::string SettingsFile::PathAsNamed() const {
  if (name_.find('/') != std::string::npos) return name_;
  return os::WindowsDirectoryName() + "/" + name_;
}

void SettingsFile::MakeFolder() const {
  // Called only for the folder os::WindowsDirectory() makes; a name with a folder makes nothing.
  if (name_.find('/') == std::string::npos) os::WindowsDirectory();
}

std::string SettingsFile::Read(std::string_view section, std::string_view key,
                               std::string_view def) const {
  std::vector<std::optional<std::string>> value =
      os::ReadProfileValues(PathAsNamed(), section, {std::string(key)});
  // One key asked, so the result has one element.
  if (value[0]) return std::move(*value[0]);
  // Nothing found: the file may be missing, and with it the folder, which a
  // read makes as a write does.
  MakeFolder();
  return std::string(def);
}

std::vector<std::string> SettingsFile::ReadEach(
    std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys) const {
  std::vector<std::string> names;
  names.reserve(keys.size());
  for (const auto& [key, def] : keys) names.push_back(key);
  std::vector<std::optional<std::string>> values =
      os::ReadProfileValues(PathAsNamed(), section, names);
  std::vector<std::string> out;
  out.reserve(keys.size());
  bool found = false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // One present entry is enough to skip MakeFolder; for keys {Width, Height} with only Height
    // present, the result is {"w" default, Height's text}.
    found = found || values[i].has_value();
    out.push_back(values[i] ? std::move(*values[i]) : keys[i].second);
  }
  if (!found) MakeFolder();
  return out;
}

os::OsError SettingsFile::Write(std::string_view section, std::string_view key,
                                std::string_view value) const {
  // An entry the file already holds is left alone, so its folder is there.
  if (os::ProfileHoldsValues(PathAsNamed(), section, {{std::string(key), std::string(value)}})) {
    return 0;
  }
  return os::WriteProfileString(Path(), section, key, value);
}

os::OsError SettingsFile::WriteEach(
    std::string_view section,
    const std::vector<std::pair<std::string, std::string>>& entries) const {
  if (os::ProfileHoldsValues(PathAsNamed(), section, entries)) return 0;
  std::vector<os::ProfileEdit> edits;
  edits.reserve(entries.size());
  for (const auto& [key, value] : entries) {
    // All entries go to one ApplyProfileEdits call, as set-value edits in their given order.
    edits.push_back({os::ProfileEdit::Kind::kSetValue, std::string(section), key, value});
  }
  return os::ApplyProfileEdits(Path(), edits);
}

}  // namespace runtime
