#pragma once
// The bar's popup menus as plain models: the move menu, a button's menu,
// the main menu and the sections menu. A choice is carried by the item's
// id; captions keep "&" as a mnemonic.

#include <QStringList>
#include <vector>

#include "launcher/bar/bar_button.h"
#include "launcher/platform/prompts.h"

namespace pegrl32 {

// Main-menu item ids (the item numbers).
inline constexpr int kMainMenuItems = 21;

// Items 1..8, the current location checked.
std::vector<MenuItem> moveMenu(int location);
// Items 1..21 with 7, 13, 15 and 16 hidden.
std::vector<MenuItem> mainMenu();
// Item 1 "Configure Button..." and a separator when configInMenus; then
// item b × 10 + s for each named entry of mouse key b and shift state s
// whose command is not "Menu", with the key's name after the Tab when
// mouseKeysInMenus.
std::vector<MenuItem> buttonMenu(const BarButton& button, bool configInMenus,
                                 bool mouseKeysInMenus);
// Items 1..n, one per section.
std::vector<MenuItem> sectionsMenu(const QStringList& sections);
// True when an item would show (not hidden, not a separator).
bool anyShownItem(const std::vector<MenuItem>& items);

// The command of a main-menu caption: "&" removed, a trailing "..." cut.
QString commandOfCaption(const QString& caption);

}  // namespace pegrl32
