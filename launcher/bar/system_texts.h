#pragma once
// The memory and disk texts that special icons, tips and the About window
// show. Style 3 or less gives the short labels, more the long ones; the
// style also sets where the unit steps up (below 10^style of a unit).
// Numbers carry thousands separators; zero prints as "0".

#include <QString>

namespace pegrl32 {

class SystemFigures;

// The free share of physical memory: "63 %", long "63 % Free"; "???" when
// it cannot be read.
QString freeMemoryPercentText(SystemFigures& figures, int style);
// The total physical memory: "16GB", long "16,384 MB"; "???" when unknown.
QString freeMemoryText(SystemFigures& figures, int style);
// The space free to the user on the file system of path ("" means "/"):
// "512MB", long "512 MB Free"; "???" when it cannot be asked.
QString freeDiskSpaceText(SystemFigures& figures, const QString& path, int style);

// n with thousands separators ("###,###,###"), "0" for zero.
QString groupedNumber(long long n);

}  // namespace pegrl32
