/*
 * Maps an application's Categories list to a menu group caption through a fixed table of main
 * categories, falling back to kOtherGroup.
 */
#include "launcher/import/app_menu_grouping.h"

namespace pegrl32 {
namespace {

struct MainCategory {
  const char16_t* category;
  const char16_t* group;
};

constexpr MainCategory kMainCategories[] = {
    {u"AudioVideo", u"Sound & Video"}, {u"Audio", u"Sound & Video"}, {u"Video", u"Sound & Video"},
    {u"Development", u"Programming"},  {u"Education", u"Education"}, {u"Game", u"Games"},
    {u"Graphics", u"Graphics"},        {u"Network", u"Internet"},    {u"Office", u"Office"},
    {u"Science", u"Science"},          {u"Settings", u"Settings"},   {u"System", u"System"},
    {u"Utility", u"Accessories"},
};

}  // namespace

QString menuGroupOf(const QStringList& categories) {
  // The outer loop walks the entry's own categories, so the first main category in the entry's
  // order wins, not the table's order; the comparison is case-sensitive.
  for (const QString& c : categories) {
    for (const MainCategory& m : kMainCategories) {
      if (c == QStringView(m.category)) return QString::fromUtf16(m.group);
    }
  }
  return QString::fromUtf16(kOtherGroup);
}

}  // namespace pegrl32
