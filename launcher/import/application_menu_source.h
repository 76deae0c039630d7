#pragma once
// Where the import window takes its programs from: the application menu,
// as named groups of program items. The desktop's side is
// DesktopApplicationMenu; tests use a fake.

#include <QString>
#include <QStringList>
#include <vector>

namespace pegrl32 {

// One program item of a group: what the receivers of the import take.
struct AppMenuItem {
  QString name;
  QString command;   // the program and its arguments, as the runner splits them
  QString startDir;  // "" leaves the current folder
  int size = 1;      // always normal
  QString iconFile;  // a theme name, an absolute file, or ""
  int iconIndex = 0;
  friend bool operator==(const AppMenuItem&, const AppMenuItem&) = default;
};

class ApplicationMenuSource {
 public:
  ApplicationMenuSource() = default;
  ApplicationMenuSource(const ApplicationMenuSource&) = delete;
  ApplicationMenuSource& operator=(const ApplicationMenuSource&) = delete;
  virtual ~ApplicationMenuSource() = default;

  // Reads the menu again; its group names sorted by name. Empty when the
  // menu has no entries (or cannot be read).
  virtual QStringList groups() = 0;
  // The items of a group of the last groups(), sorted by name; empty for
  // an unknown group.
  virtual std::vector<AppMenuItem> items(const QString& group) = 0;
};

}  // namespace pegrl32
