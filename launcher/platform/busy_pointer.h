#pragma once
// The hourglass: the mouse pointer that shows that the bar is busy.

namespace pegrl32 {

class BusyPointer {
 public:
  BusyPointer() = default;
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
  virtual ~BusyPointer() = default;

  // Shows the hourglass (true) or the normal pointer (false); setting the
  // state it already has does nothing.
  virtual void setBusy(bool on) = 0;
};

}  // namespace pegrl32
