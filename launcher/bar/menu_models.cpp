/*
 * Builds the bar's popup menus as plain lists of MenuItem values, where each item's id carries the
 * choice. Three local helpers make a captioned item, a separator or a hidden placeholder, and the
 * public builders combine them into a fresh vector on each call. anyShownItem and commandOfCaption
 * then read those lists back. Nothing is kept between calls.
 */
#include "launcher/bar/menu_models.h"

#include "launcher/config/config_file.h"
#include "launcher/config/text_fold.h"

namespace pegrl32 {
namespace {

// An omitted shortcut becomes an empty string, not a null one.
MenuItem item(int id, const char16_t* caption, const char16_t* shortcut = u"") {
  MenuItem m;
  m.id = id;
  m.caption = QString::fromUtf16(caption);
  m.shortcut = QString::fromUtf16(shortcut);
  return m;
}

MenuItem separator(int id) {
  MenuItem m;
  m.id = id;
  m.separator = true;
  return m;
}

// A hidden item keeps its id's slot, so in mainMenu each item's index stays its id minus one.
MenuItem hidden(int id) {
  MenuItem m;
  m.id = id;
  m.hidden = true;
  return m;
}

}  // namespace

std::vector<MenuItem> moveMenu(int location) {
  static const char16_t* const kNames[] = {u"Top",
                                           u"Right",
                                           u"Bottom",
                                           u"Left",
                                           u"Float Horizontal",
                                           u"Float Vertical",
                                           u"Fixed Horizontal",
                                           u"Fixed Vertical"};
  std::vector<MenuItem> items;
  // Ids run 1..8 and name kNames[i - 1], so location 3 checks "Bottom"; a location outside 1..8
  // checks nothing.
  for (int i = 1; i <= 8; ++i) {
    MenuItem m = item(i, kNames[i - 1]);
    m.checked = i == location;
    items.push_back(m);
  }
  return items;
}

std::vector<MenuItem> mainMenu() {
  return {
      item(1, u"About Pegrail"),
      separator(2),
      item(3, u"Configure Pegrail", u"Ctrl+C"),
      item(4, u"Configure Buttons", u"Ctrl+B"),
      item(5, u"Edit Ini File", u"Ctrl+I"),
      item(6, u"Load Ini File:...", u"Ctrl+L"),
      hidden(7),
      item(8, u"Minimize", u"Ctrl+F9"),
      separator(9),
      item(10, u"Command Line...", u"Ctrl+R"),
      separator(11),
      item(12, u"Restart Pegrail"),
      hidden(13),
      item(14, u"Logoff"),
      hidden(15),
      hidden(16),
      separator(17),
      item(18, u"Pegrail Help", u"F1"),
      item(19, u"Pegrail Tutorial"),
      separator(20),
      item(21, u"Exit Pegrail", u"Alt+F4"),
  };
}

std::vector<MenuItem> buttonMenu(const BarButton& button, bool configInMenus,
                                 bool mouseKeysInMenus) {
  std::vector<MenuItem> items;
  // With config off, item 1 is still present but hidden, so a button with no listed entries has
  // nothing shown.
  if (configInMenus) {
    items.push_back(item(1, u"Configure Button...", mouseKeysInMenus ? u"Ctrl-Left" : u""));
    items.push_back(separator(2));
  } else {
    items.push_back(hidden(1));
  }
  for (int b = 1; b <= kMouseKeys; ++b) {
    for (int s = 0; s < kShiftStates; ++s) {
      const LaunchEntry& e = button.entry(s, b);
      // Entries with no name are skipped, and so are entries whose trimmed command matches "Menu".
      if (e.name.isEmpty() || sameText(e.command.trimmed(), u"Menu")) continue;
      MenuItem m;
      // For example, mouse key 3 with shift state 2 gives id 32. Ids stay unique while shift
      // states stay below 10, and the loop order leaves the items sorted by id.
      m.id = b * 10 + s;
      m.caption = e.name;
      if (mouseKeysInMenus) m.shortcut = mouseKeyName(s, b);
      items.push_back(m);
    }
  }
  return items;
}

std::vector<MenuItem> sectionsMenu(const QStringList& sections) {
  std::vector<MenuItem> items;
  for (int i = 0; i < sections.size(); ++i) {
    MenuItem m;
    // Section i gets id i + 1; an empty list yields an empty menu.
    m.id = i + 1;
    m.caption = sections[i];
    items.push_back(m);
  }
  return items;
}

bool anyShownItem(const std::vector<MenuItem>& items) {
  for (const MenuItem& m : items) {
    if (!m.hidden && !m.separator) return true;
  }
  return false;
}

QString commandOfCaption(const QString& caption) {
  QString c = caption;
  // Every "&" is removed, so "&Open..." becomes "Open"; then only one trailing "..." is cut, so
  // "Load Ini File:..." becomes "Load Ini File:".
  c.remove(u'&');
  if (c.endsWith(QStringLiteral("..."), Qt::CaseInsensitive)) c.chop(3);
  return c;
}

}  // namespace pegrl32
