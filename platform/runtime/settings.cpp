#include "platform/runtime/settings.h"

#include <algorithm>

#include "os/paths.h"
#include "os/profile.h"

namespace runtime {

SettingsFile::SettingsFile(std::string name) : name_(std::move(name)) {
  std::replace(name_.begin(), name_.end(), '\\', '/');
}

std::string SettingsFile::Path() const {
  if (name_.find('/') != std::string::npos) return name_;
  // Resolved at each use, so the folder follows SITLOG_INI_DIR as it is now.
  return os::WindowsDirectory() + "/" + name_;
}

std::string SettingsFile::Read(std::string_view section, std::string_view key,
                               std::string_view def) const {
  return os::ReadProfileString(Path(), section, key, def);
}

std::vector<std::string> SettingsFile::ReadEach(
    std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys) const {
  std::vector<std::string> names;
  names.reserve(keys.size());
  for (const auto& [key, def] : keys) names.push_back(key);
  std::vector<std::optional<std::string>> values = os::ReadProfileValues(Path(), section, names);
  std::vector<std::string> out;
  out.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    out.push_back(values[i] ? std::move(*values[i]) : keys[i].second);
  }
  return out;
}

os::OsError SettingsFile::Write(std::string_view section, std::string_view key,
                                std::string_view value) const {
  return os::WriteProfileString(Path(), section, key, value);
}

}  // namespace runtime
