#pragma once
// Small PE and NE files with icon resources, made by the tests
// themselves: a DOS stub header, then either the PE headers and one
// ".rsrc" section with RT_ICON and RT_GROUP_ICON entries, or the NE header
// and its resource table with the same two types. Icon frames are the images that Qt's ICO writer
// stores, so the fixtures need nothing from elsewhere.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace pegrl32::testkit {

// A PE image whose icon groups, in resource order, hold the frames given.
QByteArray peWithIconGroups(const QList<QList<QImage>>& groups);

// An NE image whose icon groups, in resource order, hold the frames given;
// its resource offsets count units of 2^alignShift bytes.
QByteArray neWithIconGroups(const QList<QList<QImage>>& groups, int alignShift = 4);

// The colour of icon index in the fixtures below (and in FakeIconSource).
QColor iconFixtureColour(int index);

// Square frames of the sizes given, filled with the colours in turn.
QList<QImage> squareFrames(const QList<int>& sizes, const QList<QColor>& colours);

// A PE image of count icon groups; group i holds a 16 × 16 and a 32 × 32
// frame filled with iconFixtureColour(i).
QByteArray peWithIcons(int count);
// The same as an NE image.
QByteArray neWithIcons(int count);

// Writes bytes to path; false when that fails.
bool writeFixture(const QString& path, const QByteArray& bytes);

}  // namespace pegrl32::testkit
