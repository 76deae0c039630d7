#pragma once
// The one comparison "without regard to case" of the launcher: command
// names, option words, prefixes, reserved section names and history
// duplicates all fold through the os character tables, so that the launcher
// and the configuration file agree on which names are the same.

#include <QString>
#include <QStringView>

namespace pegrl32 {

// The text with its letters folded to upper case (ASCII and the Latin-1
// letters; every other character stands as it is).
QString foldedText(QStringView text);

// True when a and b are the same text without regard to case.
bool sameText(QStringView a, QStringView b);

// True when text begins with prefix, without regard to case.
bool startsWithText(QStringView text, QStringView prefix);

}  // namespace pegrl32
