#pragma once
// Text appended to either end of a save: the QString that windows show, or
// the UTF-8 bytes that the profile functions write. A form written once
// through these overloads (a template over the output) gives the same text
// at both ends, and a save of a whole bar builds its bytes without a
// QString and a QByteArray in between for every value.

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <string>

namespace pegrl32 {

// Appends text as UTF-8, byte for byte what QString::toUtf8 gives.
void appendUtf8(std::string& out, QStringView text);
// text as UTF-8 (QString::toUtf8 as a std::string).
std::string utf8Of(QStringView text);

inline void appendText(QString& out, QStringView text) { out.append(text); }
inline void appendText(std::string& out, QStringView text) { appendUtf8(out, text); }
inline void appendText(QString& out, QLatin1StringView ascii) { out.append(ascii); }
inline void appendText(std::string& out, QLatin1StringView ascii) {
  out.append(ascii.data(), static_cast<std::size_t>(ascii.size()));
}
inline void appendText(QString& out, char ascii) { out.append(QLatin1Char(ascii)); }
inline void appendText(std::string& out, char ascii) { out.push_back(ascii); }
// A number in decimal, as QString::number writes it.
void appendText(QString& out, std::int64_t number);
void appendText(std::string& out, std::int64_t number);

}  // namespace pegrl32
