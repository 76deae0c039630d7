#pragma once
// The clock port over Qt's event loop.
//
// REQUIRES: the GUI thread; a running event loop for the calls to happen.

#include <QElapsedTimer>
#include <QObject>
#include <map>

#include "launcher/platform/clock.h"

class QTimer;

namespace pegrl32 {

class QtClock : public Clock {
 public:
  QtClock();
  ~QtClock() override;

  std::int64_t nowMs() override;
  QDateTime localNow() override;
  TimerId callAfter(int ms, std::function<void()> fn) override;
  void cancel(TimerId id) override;

 private:
  QElapsedTimer elapsed_;
  std::map<TimerId, QTimer*> timers_;
  TimerId next_ = 1;
};

}  // namespace pegrl32
