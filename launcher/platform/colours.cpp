#include "launcher/platform/colours.h"

#include <array>

namespace pegrl32 {
namespace {

// System colour numbers in their order, as palette roles.
constexpr std::array<QPalette::ColorRole, 25> kSystemRoles = {
    QPalette::Window,           // 0 scroll bar
    QPalette::Window,           // 1 desktop
    QPalette::Highlight,        // 2 active caption
    QPalette::Mid,              // 3 inactive caption
    QPalette::Window,           // 4 menu
    QPalette::Base,             // 5 window
    QPalette::Shadow,           // 6 window frame
    QPalette::WindowText,       // 7 menu text
    QPalette::Text,             // 8 window text
    QPalette::HighlightedText,  // 9 caption text
    QPalette::Window,           // 10 active border
    QPalette::Window,           // 11 inactive border
    QPalette::Dark,             // 12 application workspace
    QPalette::Highlight,        // 13 highlight
    QPalette::HighlightedText,  // 14 highlighted text
    QPalette::Button,           // 15 button face
    QPalette::Dark,             // 16 button shadow
    QPalette::PlaceholderText,  // 17 grey text
    QPalette::ButtonText,       // 18 button text
    QPalette::WindowText,       // 19 inactive caption text
    QPalette::Light,            // 20 button highlight
    QPalette::Shadow,           // 21 3-D dark shadow
    QPalette::Midlight,         // 22 3-D light
    QPalette::ToolTipText,      // 23 tip text
    QPalette::ToolTipBase,      // 24 tip background
};

}  // namespace

QColor colourFromStored(StoredColour stored, const QPalette& palette) {
  if (isSystemColour(stored)) {
    const unsigned index = stored & 0xFFu;
    const QPalette::ColorRole role =
        index < kSystemRoles.size() ? kSystemRoles[index] : QPalette::Window;
    return palette.color(QPalette::Active, role);
  }
  return QColor(static_cast<int>(stored & 0xFFu), static_cast<int>((stored >> 8) & 0xFFu),
                static_cast<int>((stored >> 16) & 0xFFu));
}

StoredColour storedFromColour(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return static_cast<StoredColour>(rgb.red()) | (static_cast<StoredColour>(rgb.green()) << 8) |
         (static_cast<StoredColour>(rgb.blue()) << 16);
}

}  // namespace pegrl32
