#pragma once
// The lines of one line section as the section editor edits them, with no
// widget: loaded through the configuration file, stepped through, grown
// and shrunk within the section's line limit, and written back whole.

#include <QString>
#include <vector>

#include "launcher/commands/launch_entry.h"

namespace pegrl32 {

class ConfigFile;

class LineTableModel {
 public:
  // config must outlive the model.
  explicit LineTableModel(ConfigFile& config) : config_(config) {}

  // Loads section: one entry per line in file order (keys ignored), or one
  // empty entry when it has none; line 0 current, not changed.
  void load(const QString& section);
  // No section: nothing to edit, not changed.
  void clear();
  // Loads the section again, discarding the edits.
  void reset() { load(section_); }

  const QString& section() const { return section_; }
  bool hasSection() const { return !section_.isEmpty(); }
  int count() const { return static_cast<int>(lines_.size()); }
  int current() const { return current_; }
  const LaunchEntry& entry(int line) const { return lines_.at(line); }
  // The current line, for the edits. REQUIRES: hasSection().
  LaunchEntry& currentEntry() { return lines_.at(current_); }

  // Moves to line when it exists; true when the current line changed.
  bool setCurrent(int line);

  bool changed() const { return changed_; }
  void markChanged() { changed_ = true; }

  enum class AddResult { Added, Full };
  // An empty line after the current one, which becomes current; Full at the
  // line limit. Either way the section counts as changed.
  AddResult addLine();

  enum class RemoveResult { Removed, OnlyLine };
  // Removes the current line and steps one line back (not past line 0);
  // the only line is not removed (OnlyLine: the caller may wipe the
  // section). Either way the section counts as changed.
  RemoveResult removeLine();

  // The first line whose text form would not read back the same (a comma
  // before its parameters), or -1.
  int lineWithComma() const;

  // Writes every line that has a command, numbered from 00, as the whole
  // section; not changed afterwards. False when the write failed.
  bool save();
  // Deletes the section from the file and forgets it (no section, not
  // changed), so that nothing can write it back. False when the delete
  // failed.
  bool wipe();

 private:
  ConfigFile& config_;
  QString section_;
  std::vector<LaunchEntry> lines_;
  int current_ = 0;
  bool changed_ = false;
};

}  // namespace pegrl32
