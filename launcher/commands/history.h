#pragma once
// The command history of the run dialog: a bounded list of launch-entry
// texts, newest first, without two entries that differ only in case.

#include <QString>
#include <QStringList>

namespace pegrl32 {

class ConfigFile;

// The section that keeps the history, oldest entry first.
inline constexpr char16_t kCommandHistorySection[] = u"CommandHistory";

class History {
 public:
  // Adds text at the top. Nothing when the capacity is 0, or when text is
  // empty and blanks are refused. An entry equal without regard to case
  // moves to the top in the new spelling; a full list drops its oldest.
  void add(const QString& text);
  void clear();
  // Entry index (0 the newest), or "" beyond the list.
  QString list(int index) const;
  int listCount() const { return static_cast<int>(entries_.size()); }
  int maxLength() const { return maxLength_; }
  // n outside 0 .. 30000 is ignored; otherwise the list keeps its n newest.
  void setMaxLength(int n);
  bool noBlanks() const { return noBlanks_; }
  void setNoBlanks(bool on) { noBlanks_ = on; }

  // Adds the last k lines of [CommandHistory], k = min(line count, capacity),
  // in file order (the last line ends on top); empty lines are skipped.
  void load(const ConfigFile& config);
  // Replaces [CommandHistory] by the entries, oldest first, keyed from
  // listCount - 1 down to 00. Returns whether the write landed.
  bool save(ConfigFile& config) const;

 private:
  QStringList entries_;  // newest first
  int maxLength_ = 0;
  bool noBlanks_ = true;
};

}  // namespace pegrl32
