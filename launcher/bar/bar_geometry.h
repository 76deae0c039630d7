#pragma once
// Where the bar goes and what it shows: pure functions of the layout, the
// button metrics and the screen, in device-independent pixels. The bar
// window applies them; tests read them as tables.

#include <QRect>

#include "launcher/commands/builtin_commands.h"

namespace pegrl32 {

// Bar locations as the configuration file numbers them.
enum BarLocation {
  LocationTop = 1,
  LocationRight,
  LocationBottom,
  LocationLeft,
  LocationFloatHorizontal,
  LocationFloatVertical,
  LocationFixedHorizontal,
  LocationFixedVertical,
};

// Odd locations lie along the X axis.
inline bool isHorizontal(int location) { return location % 2 == 1; }
inline bool isFloating(int location) {
  return location == LocationFloatHorizontal || location == LocationFloatVertical;
}
inline bool isDocked(int location) { return location >= LocationTop && location <= LocationLeft; }

struct ButtonMetrics {
  int width = 34;  // button size + 2 borders
  int height = 34;
  int spacing = 1;  // 1 with OnePixelBorder, else 0
};

struct PlacementInput {
  int location = LocationTop;
  int justification = 1;
  int displayed = 1;   // NumberOfButtonsDisplayed
  int numButtons = 1;  // Num_Buttons
  ButtonMetrics metrics;
  QRect screen;    // the bar's screen
  QRect workArea;  // that screen without panels
  int floatX = 0;  // FloatX and FloatY as read (pixels)
  int floatY = 0;
};

// The bar's window and its two parts. The parts are in client coordinates:
// the client area lies inside the bar's drawn one-pixel border.
struct BarPlacement {
  int location = LocationTop;
  int justification = 1;
  QRect window;  // screen coordinates, border included
  bool stripShown = false;
  QRect strip;
  bool scrollerShown = false;
  QRect scroller;
  // Where the command button starts along the bar: the end of the strip.
  int stripEnd() const;
};

// Places the bar. A location outside 1..8 and a justification outside 1..3
// become 1. A docked bar keeps to its own screen's work area; a floating or
// fixed one outside the work area comes back one button from its top left.
BarPlacement placeBar(const PlacementInput& in);

// The FloatX (or FloatY) to store for a bar edge at pos on a screen of
// extent: 0 when negative or beyond the screen.
int storedFloatCoordinate(int pos, int screenExtent);

// The first shown button after a scroll command (Scroll To:, Scroll By:,
// Page To:, Page By:) with argument n; the current one for other commands.
// It never goes below 1, also when more buttons are shown than exist.
int scrollTarget(BuiltinCommand units, int n, int firstShown, int displayed, int numButtons);

// The button size of size type TitleBar for a caption height.
int titleBarButtonSize(int captionHeight);

}  // namespace pegrl32
