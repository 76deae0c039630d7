/*
 * Adapts the live Bar to the OptionsBar interface the options dialog uses. Every call goes
 * straight through bar_ and nothing is cached here, so properties() always reads the bar's current
 * flags and setProperties() changes the bar at once.
 */
#include "launcher/setup/bar_options.h"

#include "launcher/bar/bar_window.h"
#include "launcher/bar/spin_arrows.h"

namespace pegrl32 {

BarProperties BarOptions::properties() const {
  BarProperties p;
  p.toolTips = bar_.toolTips();
  p.configInMenus = bar_.configInMenus();
  p.mouseKeysInMenus = bar_.mouseKeysInMenus();
  p.rightClickMenus = bar_.rightClickMenus();
  p.alwaysOnTop = bar_.alwaysOnTop();
  p.useHotKey = bar_.useHotKey();
  return p;
}

// Each flag is written through its own setter on the bar, in this order.
void BarOptions::setProperties(const BarProperties& p) {
  bar_.setRightClickMenus(p.rightClickMenus);
  bar_.setUseHotKey(p.useHotKey);
  bar_.setMouseKeysInMenus(p.mouseKeysInMenus);
  bar_.setToolTips(p.toolTips);
  bar_.setConfigInMenus(p.configInMenus);
  bar_.setAlwaysOnTop(p.alwaysOnTop);
}

// The repeat delay is in milliseconds and belongs to the bar's scroller object.
int BarOptions::scrollerDelay() const { return bar_.scroller()->repeatDelay(); }
void BarOptions::setScrollerDelay(int ms) { bar_.scroller()->setRepeatDelay(ms); }
int BarOptions::captionHeight() const { return bar_.captionHeight(); }
void BarOptions::relayout(int previousLocation) { bar_.relayout(previousLocation); }

}  // namespace pegrl32
