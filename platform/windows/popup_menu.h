#pragma once
// The text of a POPUP menu: items split at "|"; a leading "~" makes an item
// unavailable; a lone "-" is a separator, which is not counted; a leading
// "-" or "+" makes a check item, unchecked or checked. The answer of a
// POPUP is the 1-based number of the chosen item among the counted ones,
// 0 when the menu was dismissed.

#include <string>
#include <string_view>
#include <vector>

namespace windows {

struct PopupItem {
  std::string text;  // without the leading marks, "&" kept
  bool separator = false;
  bool available = true;
  bool check_item = false;
  bool checked = false;
  int number = 0;  // 1-based among the counted items; 0 for a separator
};

std::vector<PopupItem> ParsePopupText(std::string_view text);

}  // namespace windows
