#pragma once
// Finding the configuration file at start-up, and the one-bar-per-display
// lock.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace pegrl32 {

class Prompts;

// The file that "/I" names: "/I" (any case) takes the next argument whole;
// a single argument "/I name" takes the rest of itself, so names with
// blanks work either way. nullopt when there is no "/I".
std::optional<QString> configFileArgument(const QStringList& arguments);

struct ConfigSearch {
  QString programDir;  // the program's folder
  QString configHome;  // the user's XDG config folder
};

// The configuration file: the named one in the program folder, then as
// written; then pegrl32.ini in the program folder, then in the user's
// config folder under pegrl32/; else asks the user, who may pick one. ""
// when the user gives none (after telling that the bar will end).
QString locateConfigFile(const std::optional<QString>& named, const ConfigSearch& where,
                         Prompts& prompts);

// The restart's file dialog when a load names no existing file; "" when
// cancelled.
QString askForConfigFile(Prompts& prompts, int helpContext);

// One bar per user and X display: a lock file under folder (the runtime
// folder, else the config folder) held for the lock's lifetime. Released
// when the object goes (or the process ends).
class InstanceLock {
 public:
  // The lock, or null when another holder has it (or the file cannot be
  // made).
  static std::unique_ptr<InstanceLock> acquire(const QString& folder, const QString& display);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_;
};

// The lock's folder: $XDG_RUNTIME_DIR, else the user's config folder.
QString instanceLockFolder();

}  // namespace pegrl32
