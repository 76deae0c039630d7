#pragma once
// The hourglass over Qt's override cursor. REQUIRES: the GUI thread.

#include "launcher/platform/busy_pointer.h"

namespace pegrl32 {

class QtBusyPointer : public BusyPointer {
 public:
  ~QtBusyPointer() override;
  void setBusy(bool on) override;

 private:
  bool busy_ = false;
};

}  // namespace pegrl32
