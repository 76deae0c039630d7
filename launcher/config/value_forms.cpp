/*
 * Parses the configuration file's text forms. The profile integer takes leading digits, while
 * numericValue takes a whole "&H" hexadecimal or decimal number; roundedInt16, numericLong and
 * readColour build on numericValue. Failures come back as nullopt or as the caller's default.
 */
#include "launcher/config/value_forms.h"

#include <cmath>
#include <limits>

#include "launcher/config/text_fold.h"

namespace pegrl32 {
namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView trimmedBlanks(QStringView text) {
  while (!text.isEmpty() && isBlank(text.front())) text = text.sliced(1);
  while (!text.isEmpty() && isBlank(text.back())) text.chop(1);
  return text;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::optional<std::int32_t> profileInteger(const QString& text) {
  QStringView rest = text;
  while (!rest.isEmpty() && isBlank(rest.front())) rest = rest.sliced(1);
  bool negative = false;
  if (!rest.isEmpty() && (rest.front() == u'-' || rest.front() == u'+')) {
    negative = rest.front() == u'-';
    rest = rest.sliced(1);
  }
  if (rest.isEmpty() || !isDigit(rest.front())) return std::nullopt;
  std::int64_t value = 0;
  for (QChar c : rest) {
    if (!isDigit(c)) break;
    value = value * 10 + (c.unicode() - u'0');
    // Stops once the value passes 2^32, well before int64 could overflow; anything smaller is left
    // to the 32-bit range check after the sign.
    if (value > std::int64_t{1} << 32) return std::nullopt;
  }
  if (negative) value = -value;
  // Once the sign is applied the range is asymmetric: "-2147483648" fits and "2147483648" does
  // not.
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::int16_t profileInt16(const QString& text, std::int16_t def) {
  const std::optional<std::int32_t> v = profileInteger(text);
  if (!v) return def;
  if (*v < std::numeric_limits<std::int16_t>::min() ||
      *v > std::numeric_limits<std::int16_t>::max()) {
    return 0;
  }
  return static_cast<std::int16_t>(*v);
}

std::optional<double> numericValue(const QString& text) {
  const QStringView t = trimmedBlanks(text);
  // Needs at least one character after "&H"; a bare "&H" falls through to the decimal filter,
  // which rejects "&".
  if (t.size() > 2 && t[0] == u'&' && (t[1] == u'H' || t[1] == u'h')) {
    const QStringView digits = t.sliced(2);
    if (digits.size() > 8) return std::nullopt;
    bool ok = false;
    const quint32 v = digits.toString().toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return static_cast<double>(v);
  }
  if (t.isEmpty()) return std::nullopt;
  // Only plain decimal notation: no "0x", no "inf" or "nan".
  for (QChar c : t) {
    if (!isDigit(c) && c != u'.' && c != u'-' && c != u'+' && c != u'e' && c != u'E') {
      return std::nullopt;
    }
  }
  bool ok = false;
  const double v = t.toString().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::int16_t> roundedInt16(const QString& text) {
  const std::optional<double> v = numericValue(text);
  if (!v) return std::nullopt;
  // std::round moves halves away from zero, so "2.5" gives 3 and "-2.5" gives -3; the range is
  // checked after rounding, so "32767.4" still fits.
  const double r = std::round(*v);
  if (r < std::numeric_limits<std::int16_t>::min() ||
      r > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> numericLong(const QString& text) {
  // t is trimmed here only to tell whether the text was hexadecimal; numericValue does its own
  // trimming.
  const QStringView t = trimmedBlanks(text);
  const std::optional<double> v = numericValue(text);
  if (!v) return std::nullopt;
  if (t.size() > 2 && t[0] == u'&') {
    // Hexadecimal keeps its bit pattern: "&H8000000F" is 2147483663.0, which becomes 0x8000000F as
    // unsigned and a negative int32. At most 8 digits always fit in 32 bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*v));
  }
  const double r = std::round(*v);
  if (r < std::numeric_limits<std::int32_t>::min() ||
      r > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(r);
}

bool readYesNo(const QString& text, bool def) {
  for (const char16_t* yes : {u"YES", u"ON", u"TRUE"}) {
    // Matching goes through sameText, so case is ignored but surrounding blanks are not.
    if (sameText(text, QStringView(yes))) return true;
  }
  for (const char16_t* no : {u"NO", u"OFF", u"FALSE"}) {
    if (sameText(text, QStringView(no))) return false;
  }
  return def;
}

QString formatYesNo(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

StoredColour readColour(const QString& text, StoredColour def) {
  const std::optional<std::int32_t> v = numericLong(text);
  if (!v) return def;
  // Casting back to unsigned restores the bits, so "-2147483633" and "&H8000000F" give the same
  // colour.
  return static_cast<StoredColour>(*v);
}

QString formatColour(StoredColour colour) {
  // QString::number writes base 16 without leading zeros, and toUpper turns 12632256 into
  // "&HC0C0C0".
  return QStringLiteral("&H") + QString::number(colour, 16).toUpper();
}

}  // namespace pegrl32
