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

os::OsError SettingsFile::Write(std::string_view section, std::string_view key,
                                std::string_view value) const {
  return os::WriteProfileString(Path(), section, key, value);
}

}  // namespace runtime
