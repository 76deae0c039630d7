#pragma once
// Path chores of the launcher. "/" separates folders and "\" is read as a
// separator too; there are no drive letters. Comparisons are exact.

#include <QString>

namespace pegrl32 {

// path with "/" added unless it already ends with a separator; "" gives "/".
QString appendSlash(const QString& path);

// There are no drives: always "".
QString driveOf(const QString& path);

// False for an empty path or one holding "*" or "?" (the disk is not
// touched then); else true when the path names something that is not a
// folder.
bool fileExists(const QString& path);

// The path up to and including its last separator; for a name without a
// separator the current folder followed by "/".
QString directoryOf(const QString& path);

// The text after the last separator (the whole path when there is none);
// with noExtension cut before the first ".".
QString fileNameOf(const QString& path, bool noExtension);

// path when it has at most maxLen characters; else its first 3 characters,
// "..." and the tail that starts at the first separator found from position
// length - (maxLen - 6) onward (no tail when there is none).
QString abbreviatePath(const QString& path, int maxLen);

}  // namespace pegrl32
