#pragma once
// Control scaling: a window that remembers, per control, its position and
// size as thousandths of the window's width and height, and lays its
// controls out again in proportion whenever the window is resized.
//
// The settings file keeps, in the procedure's section, the layout stamp
// ("WindowScaled") and one 12-digit entry per control ("Ctrl<n>Size":
// x, y, width, height, three digits each). Control n is the control with
// field number n, tabs included. Entries that belong to another layout
// (another stamp) or that are damaged (not exactly 12 digits) are not
// applied: the designed layout is recorded again.
//
// REQUIRES: used on the procedure's thread holding the run baton.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/standard/procedure.h"

namespace sitlog {

class ControlScaling {
 public:
  // `stamp`: the window layout's stamp ("714364299590"); `count`: the
  // controls 1..count that scale.
  ControlScaling(std::string stamp, int count);

  // After the window opened and its position was restored: with a
  // matching stamp and sound entries the window takes its position once
  // more and the stored fractions are laid out; otherwise the designed
  // layout is recorded (nothing while the window's width or height is 0)
  // and the controls keep their places.
  void SetUp(Procedure& procedure);

  // EVENT:Sized: keeps the window's position (unless maximized) and places
  // every control at its fractions of the window's size, truncated. Does
  // nothing while the window is iconized or before SetUp found fractions.
  // After the first display the window is redisplayed, so that a list
  // refills for its new height.
  void Layout(Procedure& procedure);

  // Thousandths of the window (x, y, width, height) per control 1..count;
  // empty until SetUp.
  const std::vector<std::array<int, 4>>& fractions() const { return fractions_; }

 private:
  void Record(Procedure& procedure);
  // Layout; `save_position`: false when the settings file is known to hold
  // the window's position already.
  void PlaceControls(Procedure& procedure, bool save_position);

  std::string stamp_;
  int count_;
  std::vector<std::array<int, 4>> fractions_;
};

// A control-size entry: four thousandths (each clamped to 0..999) as 12
// digits.
std::string ControlSizeText(const std::array<int, 4>& thousandths);
// The four thousandths of an entry, or false when it is not exactly 12
// digits.
bool ParseControlSize(std::string_view text, std::array<int, 4>* thousandths);
// `part` of `whole` in thousandths, rounded half up and clamped to 0..999
// (a control as wide as its window is stored as 999). REQUIRES: whole > 0.
int Thousandths(int part, int whole);

}  // namespace sitlog
