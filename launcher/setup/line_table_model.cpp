/*
 * Edits one configuration section's lines in memory and writes them back only through save, which
 * replaces the section whole; wipe deletes it instead. While a section is loaded there is at least
 * one line and current_ indexes one of them. changed_ marks edits since the last load or
 * successful save.
 */
#include "launcher/setup/line_table_model.h"

#include "launcher/config/config_file.h"

namespace pegrl32 {

void LineTableModel::load(const QString& section) {
  section_ = section;
  lines_.clear();
  if (!section.isEmpty()) {
    for (const QString& text : config_.readSection(section)) {
      lines_.push_back(parseLaunchEntry(text));
    }
    // A missing or empty section still gets one blank line, so currentEntry has something to edit.
    if (lines_.empty()) lines_.emplace_back();
  }
  current_ = 0;
  changed_ = false;
}

void LineTableModel::clear() { load(QString()); }

bool LineTableModel::setCurrent(int line) {
  if (line < 0 || line >= count() || line == current_) return false;
  current_ = line;
  return true;
}

LineTableModel::AddResult LineTableModel::addLine() {
  changed_ = true;
  if (count() >= kMaxSectionLines) return AddResult::Full;
  // The blank line goes in after the current one: with lines a, b, c and current 1 it lands at 2,
  // and c moves to 3.
  lines_.insert(lines_.begin() + current_ + 1, LaunchEntry{});
  ++current_;
  return AddResult::Added;
}

LineTableModel::RemoveResult LineTableModel::removeLine() {
  changed_ = true;
  if (count() <= 1) return RemoveResult::OnlyLine;
  lines_.erase(lines_.begin() + current_);
  if (current_ > 0) --current_;
  return RemoveResult::Removed;
}

int LineTableModel::lineWithComma() const {
  for (int i = 0; i < count(); ++i) {
    if (!lines_[i].isEmpty() && !fitsTextForm(lines_[i])) return i;
  }
  return -1;
}

bool LineTableModel::save() {
  if (!hasSection()) return false;
  QStringList texts;
  // Each line is normalized and formatted, and the whole list replaces the section; a failed write
  // leaves changed_ set.
  for (const LaunchEntry& line : lines_) texts.append(formatLaunchEntry(normalize(line)));
  if (!config_.writeLineSection(section_, texts)) return false;
  config_.flushConfig();
  changed_ = false;
  return true;
}

bool LineTableModel::wipe() {
  const bool deleted = config_.deleteSection(section_);
  // clear runs even when the delete fails, so the model forgets the section either way.
  clear();
  return deleted;
}

}  // namespace pegrl32
