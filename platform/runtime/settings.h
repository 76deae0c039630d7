#pragma once
// The settings file ("SITLOG.INI"): read entries with a default, write
// entries. A bare file name lives in "the Windows directory" (SITLOG_INI_DIR,
// else $XDG_CONFIG_HOME, else ~/.config; created when missing); a name with
// a folder is used as given. Every read sees the file as the last writer
// (this or another thread or process) left it, and every write changes
// exactly the entries it names. Section and key names ignore case.
// REQUIRES: safe to use from several threads and processes at once.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "os/file_layer.h"

namespace runtime {

class SettingsFile {
 public:
  explicit SettingsFile(std::string name = "SITLOG.INI");

  // The entry's text, or `def` when the file, section or entry is missing.
  // A present empty entry reads as "".
  std::string Read(std::string_view section, std::string_view key, std::string_view def) const;
  // Several entries of one section read at once: each entry's text, or its
  // default (`keys[i].second`) when missing.
  std::vector<std::string> ReadEach(
      std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys) const;
  // Creates the file, section and entry as needed. Returns 0, or the
  // Windows-style error number of the failure (for example 5 for a
  // read-only folder); the file is then unchanged.
  os::OsError Write(std::string_view section, std::string_view key, std::string_view value) const;
  // Several entries of one section written at once, as Write writes each
  // in their order; either all of them land or the file stays as it was.
  os::OsError WriteEach(std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& entries) const;

  // The file's full name as it resolves now.
  std::string Path() const;

 private:
  // The same name without making a missing Windows directory: a look that
  // finds the file has found its folder.
  std::string PathAsNamed() const;
  // Makes the Windows directory when it is missing, as Path() does.
  void MakeFolder() const;

  std::string name_;
};

}  // namespace runtime
