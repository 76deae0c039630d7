#include "launcher/bar/system_texts.h"

#include <cmath>

#include "launcher/platform/desktop_ports.h"

namespace pegrl32 {
namespace {

// Returns 10^style. Style 3 gives 1000, so a figure stays in a unit until it reaches 1000 of that
// unit.
double powerOfTen(int style) { return std::pow(10.0, style); }

// llround rounds halves away from zero, so 1.5 MB prints as "2MB".
QString withLabel(double value, const QString& label) {
  return groupedNumber(std::llround(value)) + label;
}

}  // namespace

// Commas go in from the right every three digits, so 1234567 becomes "1,234,567". The sign is kept
// apart so that no comma follows it.
QString groupedNumber(long long n) {
  const bool negative = n < 0;
  QString digits = QString::number(negative ? -n : n);
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, u',');
  return negative ? QStringLiteral("-") + digits : digits;
}

QString freeMemoryPercentText(SystemFigures& figures, int style) {
  const std::optional<int> load = figures.memoryLoadPercent();
  if (!load) return QStringLiteral("???");
  // The figure read is the load, so the free share is 100 minus it: a load of 37 gives "63 %".
  QString text = QString::number(100 - *load) + QStringLiteral(" %");
  if (style > 3) text += QStringLiteral(" Free");
  return text;
}

QString freeMemoryText(SystemFigures& figures, int style) {
  const std::optional<std::uint64_t> total = figures.totalPhysicalBytes();
  if (!total) return QStringLiteral("???");
  const bool shortForm = style <= 3;
  const double bytes = static_cast<double>(*total);
  // 16 GiB at style 3 passes 1000 × 1024³ and prints "16GB". At style 5 it stays below 10^5 ×
  // 1048576 and prints "16,384 MB".
  const double limit = powerOfTen(style);
  // The total is no free figure: its long labels carry no "Free".
  if (bytes < limit)
    return withLabel(bytes, shortForm ? QStringLiteral(" B") : QStringLiteral(" Bytes"));
  if (bytes < limit * 1024)
    return withLabel(bytes / 1024, shortForm ? QStringLiteral("KB") : QStringLiteral(" KB"));
  if (bytes < limit * 1048576) {
    return withLabel(bytes / 1048576, shortForm ? QStringLiteral("MB") : QStringLiteral(" MB"));
  }
  return withLabel(bytes / 1073741824.0, shortForm ? QStringLiteral("GB") : QStringLiteral(" GB"));
}

QString freeDiskSpaceText(SystemFigures& figures, const QString& path, int style) {
  const std::optional<std::uint64_t> free =
      figures.freeBytes(path.isEmpty() ? QStringLiteral("/") : path);
  if (!free) return QStringLiteral("???");
  const bool shortForm = style <= 3;
  // Integer division first truncates to whole KB, so the scale starts at KB. 512 MiB is 524288 KB;
  // at style 5 that is above 10^5, so it becomes "512 MB Free".
  const double kb = static_cast<double>(*free / 1024);
  const double limit = powerOfTen(style);
  if (kb < limit)
    return withLabel(kb, shortForm ? QStringLiteral("KB") : QStringLiteral(" KB Free"));
  if (kb < limit * 1024) {
    return withLabel(kb / 1024, shortForm ? QStringLiteral("MB") : QStringLiteral(" MB Free"));
  }
  return withLabel(kb / 1048576, shortForm ? QStringLiteral("GB") : QStringLiteral(" GB Free"));
}

}  // namespace pegrl32
