#pragma once
// What the options dialog reads from the bar and sets on it: the six
// properties (each writes its own option when it changes), the scroller's
// repeat delay, the caption height behind the TitleBar size, and the new
// layout after a save. The bar's side is BarOptions; tests may use a fake.

namespace pegrl32 {

struct BarProperties {
  bool toolTips = false;
  bool configInMenus = false;
  bool mouseKeysInMenus = false;
  bool rightClickMenus = false;
  bool alwaysOnTop = false;
  bool useHotKey = false;
  friend bool operator==(const BarProperties&, const BarProperties&) = default;
};

class OptionsBar {
 public:
  OptionsBar() = default;
  OptionsBar(const OptionsBar&) = delete;
  OptionsBar& operator=(const OptionsBar&) = delete;
  virtual ~OptionsBar() = default;

  virtual BarProperties properties() const = 0;
  // Sets each property; a property that changes writes its option.
  virtual void setProperties(const BarProperties& properties) = 0;
  // The scroller's repeat delay in milliseconds.
  virtual int scrollerDelay() const = 0;
  virtual void setScrollerDelay(int ms) = 0;
  // The window caption's height in pixels.
  virtual int captionHeight() const = 0;
  // Recomputes the drawing, reloads the pictures and places the bar,
  // coming from previousLocation.
  virtual void relayout(int previousLocation) = 0;
};

}  // namespace pegrl32
