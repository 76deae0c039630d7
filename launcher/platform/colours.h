#pragma once
// Stored colours become drawing colours only when something is drawn: a
// plain colour is 0x00BBGGRR; 0x800000nn names system colour nn, which is
// taken from the palette current at that moment.

#include <QColor>
#include <QPalette>

#include "launcher/config/value_forms.h"

namespace pegrl32 {

QColor colourFromStored(StoredColour stored, const QPalette& palette);
// The stored form of a plain colour (alpha is dropped).
StoredColour storedFromColour(const QColor& colour);

}  // namespace pegrl32
