#pragma once
// The group of an application-menu entry: the first main category of the
// Desktop Menu Specification that its Categories list names, under the
// menu's usual caption. A pure function.

#include <QString>
#include <QStringList>

namespace pegrl32 {

inline constexpr char16_t kOtherGroup[] = u"Other";

// The group caption for categories ("Accessories", "Sound & Video", ...);
// kOtherGroup when none of them is a main category.
QString menuGroupOf(const QStringList& categories);

}  // namespace pegrl32
