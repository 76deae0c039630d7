#pragma once
// A launch entry: what a button's mouse key, a line of a user section, the
// command history or the file viewer holds, and its one-line text form of
// 11 comma-separated fields: Name, Command, StartDir, Size word, X, Y,
// Width, Height, LaunchType word, TaskSwitch word, Parameters. There is no
// quoting: a comma ends every field but the last, and Parameters is the rest
// of the line after the tenth comma (so it may hold commas).

#include <QString>
#include <cstdint>
#include <string>

namespace pegrl32 {

// The values of LaunchEntry::launchType.
enum LaunchType : std::int16_t { LaunchNormal = 0, LaunchHidden = 1, LaunchOnTop = 2 };

struct LaunchEntry {
  QString name;           // menu caption, may hold "&"
  QString command;        // program, document or built-in command
  QString startDir;       // "" leaves the current folder
  std::int16_t size = 1;  // 1 normal, 2 minimized, 3 maximized, 4 custom
  QString parameters;     // arguments, or the built-in command's argument
  std::int16_t x = 0, y = 0, width = 0, height = 0;  // size 4 only
  std::int16_t launchType = LaunchNormal;            // a LaunchType
  bool taskSwitch = false;
  std::uint64_t window = 0;  // the instance started last; memory only, 0 none

  bool isEmpty() const { return command.isEmpty(); }
  // Equal in every field that the text form carries (window is left out).
  bool sameFields(const LaunchEntry& other) const;
};

// Fills entry from its text form; never fails. The window is kept.
void parseLaunchEntry(const QString& text, LaunchEntry& entry);
LaunchEntry parseLaunchEntry(const QString& text);

// The text form of the entry as it stands (a pure function).
QString formatLaunchEntry(const LaunchEntry& entry);
// The same text as UTF-8, byte for byte formatLaunchEntry(entry).toUtf8().
std::string launchEntryUtf8(const LaunchEntry& entry);

// The entry with the fields that its text form does not carry reset, so that
// normalize(e) has the same fields as parse(format(e)) whenever
// fitsTextForm(e). Code that stores an entry stores it normalized.
LaunchEntry normalize(const LaunchEntry& entry);
// entry = normalize(entry), and launchEntryUtf8(normalize(entry)) appended
// to text, for a save that stores every entry of the bar.
void normalizeInPlace(LaunchEntry& entry);
void appendNormalizedEntryUtf8(std::string& text, const LaunchEntry& entry);

// False when a field written before Parameters holds a comma: such an entry
// cannot be stored as text and come back the same.
bool fitsTextForm(const LaunchEntry& entry);

}  // namespace pegrl32
