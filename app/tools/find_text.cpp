/*
 * Line search for the text viewers. LineMatches upper-cases both sides unless case must match and,
 * for a whole word, checks only the first occurrence for blanks around it. FindText walks the
 * 1-based lines from the one after start in either direction and stops at the first match or at an
 * edge.
 */
#include "app/tools/find_text.h"

#include "os/chartable.h"
#include "platform/runtime/text.h"

namespace sitlog {

bool LineMatches(std::string_view line, const FindSettings& s) {
  const std::string_view wanted = runtime::Clip(s.text);
  std::string folded_line;
  std::string folded_text;
  std::string_view in = line;
  std::string_view what = wanted;
  if (!s.match_case) {
    folded_line = os::Upper(line);
    folded_text = os::Upper(wanted);
    in = folded_line;
    what = folded_text;
  }
  const std::size_t at = in.find(what);
  if (at == std::string_view::npos) return false;
  if (!s.whole_word) return true;
  // Only blanks separate words; the first occurrence alone counts.
  if (at > 0 && in[at - 1] != ' ') return false;
  const std::size_t end = at + what.size();
  const std::string_view kept = runtime::Clip(in);
  return end >= kept.size() || in[end] == ' ';
}

FindResult FindText(const std::vector<std::string>& lines, const FindSettings& s, int start) {
  const int count = static_cast<int>(lines.size());
  const int step = s.direction == FindDirection::kDown ? 1 : -1;
  for (int line = start + step; line >= 1 && line <= count; line += step) {
    if (LineMatches(lines[static_cast<std::size_t>(line - 1)], s)) return {true, line};
  }
  return {};
}

}  // namespace sitlog
