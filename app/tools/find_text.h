#pragma once
// The text viewers' line search: from the selected line (not searched
// itself) line by line up or down, the first occurrence of the find text
// in each line only. Pure: the caller asks at an edge whether to go on
// from the other end.

#include <string>
#include <string_view>
#include <vector>

namespace sitlog {

enum class FindDirection { kUp, kDown };

struct FindSettings {
  std::string text;  // searched without its trailing blanks
  bool whole_word = false;
  bool match_case = false;
  FindDirection direction = FindDirection::kDown;
};

struct FindResult {
  bool found = false;
  int line = 0;  // found: the line (1-based)
};

// Whether `line` holds the find text as the settings ask: without "Match
// Case" both are compared upper-cased (ASCII and Latin-1 letters, lengths
// unchanged); a whole word needs a blank (or the line's edge) on both
// sides of the first occurrence, the line's trailing blanks not counted.
bool LineMatches(std::string_view line, const FindSettings& s);

// Searches from `start` (1-based; 0 before the first line, count + 1 after
// the last) in the settings' direction. Not found: the edge was reached.
FindResult FindText(const std::vector<std::string>& lines, const FindSettings& s, int start);

}  // namespace sitlog
