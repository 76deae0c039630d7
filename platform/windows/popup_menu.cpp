#include "platform/windows/popup_menu.h"

namespace windows {

// Splits popup text at each "|" into items. A part that is just "-" becomes a separator; any other
// part loses its leading "~", "-" and "+" marks and takes the next number from 1.
std::vector<PopupItem> ParsePopupText(std::string_view text) {
  std::vector<PopupItem> items;
  int number = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find('|', start);
    std::string_view part =
        text.substr(start, bar == std::string_view::npos ? text.npos : bar - start);
    PopupItem item;
    if (part == "-") {
      item.separator = true;
    } else {
      // The marks may come in either order ("~-Item" or "-~Item").
      for (bool more = true; more && !part.empty();) {
        switch (part.front()) {
          case '~':
            item.available = false;
            break;
          case '-':
            item.check_item = true;
            item.checked = false;
            break;
          case '+':
            item.check_item = true;
            item.checked = true;
            break;
          default:
            more = false;
            continue;
        }
        part.remove_prefix(1);
      }
      item.text = std::string(part);
      // Separators take no number: "A|-|+B" gives A the number 1 and the checked B the number 2.
      // Empty text gives one item with empty text.
      item.number = ++number;
    }
    items.push_back(std::move(item));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return items;
}

}  // namespace windows
