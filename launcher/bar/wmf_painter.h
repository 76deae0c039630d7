#pragma once
// Windows metafiles drawn with QPainter: the player of wmf_records.h reads
// the records, and the canvas here draws each shape. The window the
// records set (at first the picture's frame) fills the image; text stays
// upright whichever way the window's axes run, as the system drew it.
//
// REQUIRES: a QGuiApplication, for the fonts of text records.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace pegrl32 {

// Metafiles larger than this are not read.
inline constexpr qint64 kMaxWmfFileBytes = 64 << 20;

// The metafile bytes drawn into a transparent image of size; a null image
// when they are no metafile, have no frame or draw nothing.
QImage renderWmf(const QByteArray& bytes, QSize size);

// The same for a file; a null image when it cannot be read.
QImage wmfFileImage(const QString& file, QSize size);

}  // namespace pegrl32
