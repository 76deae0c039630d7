#pragma once
// Small PE files with icon resources, made by the tests themselves: a DOS
// stub header, the PE headers, one ".rsrc" section with RT_ICON and
// RT_GROUP_ICON entries. Icon frames are the images that Qt's ICO writer
// stores, so the fixtures need nothing from elsewhere.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace pegrl32::testkit {

// A PE image whose icon groups, in resource order, hold the frames given.
QByteArray peWithIconGroups(const QList<QList<QImage>>& groups);

// The colour of icon index in the fixtures below (and in FakeIconSource).
QColor iconFixtureColour(int index);

// Square frames of the sizes given, filled with the colours in turn.
QList<QImage> squareFrames(const QList<int>& sizes, const QList<QColor>& colours);

// A PE image of count icon groups; group i holds a 16 × 16 and a 32 × 32
// frame filled with iconFixtureColour(i).
QByteArray peWithIcons(int count);

// Writes bytes to path; false when that fails.
bool writeFixture(const QString& path, const QByteArray& bytes);

}  // namespace pegrl32::testkit
