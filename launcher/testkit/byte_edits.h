#pragma once
// Reads and edits of little-endian words in the bytes of a fixture, as
// the cases of the file readers' tests break one thing at a time; and the
// bytes as the plain C++ readers take them.

#include <QByteArray>
#include <QtEndian>
#include <cstdint>

namespace pegrl32::testkit {

inline const std::uint8_t* bytesOf(const QByteArray& b) {
  return reinterpret_cast<const std::uint8_t*>(b.constData());
}
inline int get16(const QByteArray& b, int at) {
  return qFromLittleEndian<quint16>(b.constData() + at);
}
inline quint32 get32(const QByteArray& b, int at) {
  return qFromLittleEndian<quint32>(b.constData() + at);
}
inline void set16(QByteArray& b, int at, int v) {
  qToLittleEndian<quint16>(static_cast<quint16>(v), b.data() + at);
}
inline void set32(QByteArray& b, int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }

}  // namespace pegrl32::testkit
