/*
 * Keeps the run dialog's command history as a newest-first QStringList capped at maxLength_, with
 * add handling case-folded duplicates and trimming. load feeds file lines through add, and save
 * writes the list back in reverse, so the file holds the oldest entry first.
 */
#include "launcher/commands/history.h"

#include "launcher/config/config_file.h"
#include "launcher/config/text_fold.h"

namespace pegrl32 {

void History::add(const QString& text) {
  if (maxLength_ <= 0 || (noBlanks_ && text.isEmpty())) return;
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    // The match is replaced by the new spelling at the top. The size does not change on this path,
    // so no trim is needed.
    if (sameText(entries_[i], text)) {
      entries_.removeAt(i);
      entries_.prepend(text);
      return;
    }
  }
  // Only a new entry can overflow. For example, capacity 3 holding 3,2,1 gets 4 and drops 1.
  entries_.prepend(text);
  while (entries_.size() > maxLength_) entries_.removeLast();
}

void History::clear() { entries_.clear(); }

QString History::list(int index) const {
  if (index < 0 || index >= entries_.size()) return QString();
  return entries_[index];
}

void History::setMaxLength(int n) {
  // A rejected value leaves both the capacity and the entries as they were.
  if (n < 0 || n > 30000) return;
  maxLength_ = n;
  while (entries_.size() > maxLength_) entries_.removeLast();
}

void History::load(const ConfigFile& config) {
  if (maxLength_ <= 0) return;
  const QStringList lines = config.readSection(kCommandHistorySection);
  // The file holds the oldest first: its last lines are the newest, which
  // are the ones a smaller capacity keeps.
  const qsizetype k = std::min<qsizetype>(lines.size(), maxLength_);
  // With 10 lines and capacity 5, i runs from 5 to 9. The last line is added last and ends on top;
  // duplicates merge through add.
  for (qsizetype i = lines.size() - k; i < lines.size(); ++i) {
    if (!lines[i].isEmpty()) add(lines[i]);
  }
}

bool History::save(ConfigFile& config) const {
  QStringList lines;
  // Walking down from the last index writes the oldest entry first. Three entries get keys 02, 01,
  // 00.
  for (qsizetype i = entries_.size() - 1; i >= 0; --i) {
    lines.append(lineKey(static_cast<int>(i)) + u'=' + entries_[i]);
  }
  return config.writeSectionLines(kCommandHistorySection, lines);
}

}  // namespace pegrl32
